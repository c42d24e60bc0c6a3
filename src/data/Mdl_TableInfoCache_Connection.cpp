// The connection factory and test of Mdl_TableInfoCache; the fiscal-year facts are in
// Mdl_TableInfoCache.cpp.
#include "data/Mdl_TableInfoCache.h"

#include "data/Mdl_LastRefusal.h"

namespace Mdl_TableInfoCache {

bool IsConnectionOpen(const ado::ConnectionPtr& i_robCnc) {
    return i_robCnc && i_robCnc->state() == ado::adStateOpen;
}

int CreateConnection(ado::ConnectionPtr& io_robCnc, const QString& i_rstConnectionString) {
    if (io_robCnc) return 2;
    try {
        io_robCnc = std::make_shared<ado::Connection>();
        io_robCnc->setConnectionString(i_rstConnectionString);
        io_robCnc->open();
        return io_robCnc->state() == ado::adStateOpen ? 0 : 2;
    } catch (...) {
        // Why, for the caller that tells the user (another program holds the file, ...).
        Mdl_LastRefusal::Note();
        return 2;
    }
}

} // namespace Mdl_TableInfoCache
