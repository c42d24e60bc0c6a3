#include "reports/Mdl_ReportFailure.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_Main.h"
#include "platform/ado/Ado.h"

#include <stdexcept>

namespace Mdl_ReportFailure {

namespace {

std::exception_ptr& lastFailure() {
    static std::exception_ptr s_failure;
    return s_failure;
}

// SQLite ends a SUM past the 64-bit range with "integer overflow": for the user that is an
// amount past the currency range, as the same sum made in memory reports it.
std::exception_ptr meaningOf(std::exception_ptr i_failure) {
    try {
        std::rethrow_exception(i_failure);
    } catch (const ado::Error& e) {
        if (QString::fromUtf8(e.what()).contains(QLatin1String("integer overflow"), Qt::CaseInsensitive))
            return std::make_exception_ptr(std::overflow_error(e.what()));
    } catch (...) {
    }
    return i_failure;
}

int open(ado::RecordsetPtr& io_rRcs, const ado::Query& i_rQuery, bool i_blClient) {
    Mdl_Ado::CloseRecordSet(io_rRcs);
    try {
        const int status =
            i_blClient ? Mdl_Ado::OpenClientRecordSet(io_rRcs, Mdl_Main::Connection(), i_rQuery, false)
                       : Mdl_Ado::OpenRecordSet(io_rRcs, Mdl_Main::Connection(), i_rQuery, false);
        if (status == 0) return 0;
    } catch (...) {
        Note();
    }
    Mdl_Ado::CloseRecordSet(io_rRcs);
    return 2;
}

} // namespace

void Clear() {
    lastFailure() = nullptr;
}

void Note() {
    // The first error is the cause; what fails after it only follows from it.
    if (!lastFailure()) lastFailure() = meaningOf(std::current_exception());
}

std::exception_ptr Last() {
    return lastFailure();
}

int OpenClientRecordSet(ado::RecordsetPtr& io_rRcs, const ado::Query& i_rQuery) {
    return open(io_rRcs, i_rQuery, true);
}

int OpenRecordSet(ado::RecordsetPtr& io_rRcs, const ado::Query& i_rQuery) {
    return open(io_rRcs, i_rQuery, false);
}

} // namespace Mdl_ReportFailure
