/*
 * Opens and closes ADO recordsets and connections, maps ADO field types to Value types, and runs
 * the tree pass. Both recordset openers share one setup: a keyset cursor, optimistic locks and row
 * identity, on a server or client cursor. The tree pass runs Mdl_Misc::SetTreeInfo over the rows
 * inside one transaction when the connection is open.
 */
#include "data/Mdl_Ado.h"

#include "data/Mdl_Misc_Values.h"

#include <optional>

namespace Mdl_Ado {

namespace {
int openWith(ado::RecordsetPtr& io_robRcs, ado::ConnectionPtr& i_robCnc, const ado::Query& i_rstSource,
             bool i_blTrapError, int location) {
    // A pointer that already holds a recordset is refused, so the caller must call CloseRecordSet
    // before reopening.
    if (!i_robCnc || i_robCnc->state() != ado::adStateOpen || io_robRcs) return 2;
    try {
        // From here io_robRcs holds the recordset even when open throws or leaves it closed. A
        // retry therefore returns 2 until CloseRecordSet resets it.
        io_robRcs = std::make_shared<ado::Recordset>();
        io_robRcs->setActiveConnection(i_robCnc);
        io_robRcs->setSource(i_rstSource);
        io_robRcs->setCursorLocation(location);
        io_robRcs->setCursorType(ado::adOpenKeyset);
        io_robRcs->setLockType(ado::adLockOptimistic);
        io_robRcs->setProperty(QStringLiteral("IRowsetIdentity"), Value(true));
        io_robRcs->open();
    } catch (const std::exception&) {
        // With trapping off, any std::exception raised during setup or open reaches the caller.
        if (!i_blTrapError) throw;
        return 2;
    }
    return io_robRcs->state() == ado::adStateOpen ? 0 : 2;
}
} // namespace

int CloseConnection(ado::ConnectionPtr& io_robCnc) {
    // A null connection gives 2 here, while CloseRecordSet gives 0 for a null recordset.
    if (!io_robCnc) return 2;
    if (io_robCnc->state() == ado::adStateOpen) io_robCnc->close();
    io_robCnc.reset();
    return 0;
}

bool IsRecordSetOpen(const ado::RecordsetPtr& i_robRcs) {
    return i_robRcs && i_robRcs->state() == ado::adStateOpen;
}

int OpenRecordSet(ado::RecordsetPtr& io_robRcs, ado::ConnectionPtr& i_robCnc, const ado::Query& i_rstSource,
                  bool i_blTrapError) {
    return openWith(io_robRcs, i_robCnc, i_rstSource, i_blTrapError, ado::adUseServer);
}

int OpenClientRecordSet(ado::RecordsetPtr& io_robRcs, ado::ConnectionPtr& i_robCnc,
                        const ado::Query& i_rstSource, bool i_blTrapError) {
    return openWith(io_robRcs, i_robCnc, i_rstSource, i_blTrapError, ado::adUseClient);
}

int CloseRecordSet(ado::RecordsetPtr& io_robRcs) {
    if (!io_robRcs) return 0;
    if (io_robRcs->state() == ado::adStateOpen) io_robRcs->close();
    io_robRcs.reset();
    return 0;
}

// Returns -1 for any other type and leaves o_rvrSubstitute untouched. For example, adDate gives
// VarType::Date with the substitute 0.
int32_t InqFieldVarType(int32_t i_loDataType, Value& o_rvrSubstitute) {
    switch (i_loDataType) {
    case ado::adInteger:
        o_rvrSubstitute = Value::integer(0);
        return int32_t(VarType::Long);
    case ado::adCurrency:
        o_rvrSubstitute = Value::integer(0);
        return int32_t(VarType::Currency);
    case ado::adDate:
        o_rvrSubstitute = Value::integer(0);
        return int32_t(VarType::Date);
    case ado::adBoolean:
        o_rvrSubstitute = Value(false);
        return int32_t(VarType::Boolean);
    case ado::adGUID:
        o_rvrSubstitute = Value(ado::ZeroGuid);
        return int32_t(VarType::String);
    case ado::adBSTR:
    case ado::adVarWChar:
    case ado::adLongVarWChar:
        o_rvrSubstitute = Value::null();
        return int32_t(VarType::String);
    default:
        return -1;
    }
}

int BuildTreeInfo(ado::RecordsetPtr& io_robRcs) {
    if (!IsRecordSetOpen(io_robRcs)) return 2;
    // The sort is cleared before the rows are walked.
    io_robRcs->setSort(QString());

    // Every row of the pass is one UPDATE: one transaction spares a sync per row.
    // An error keeps what was written before it, as the rows in memory do.
    const ado::ConnectionPtr connection = io_robRcs->activeConnection();
    // Without an open connection no transaction is made, and each UPDATE stands alone.
    std::optional<ado::Connection::Transaction> transaction;
    if (connection && connection->state() == ado::adStateOpen) transaction.emplace(*connection);
    int32_t counter = 0;
    try {
        Mdl_Misc::SetTreeInfo(io_robRcs, ado::ZeroGuid, counter, -1);
    } catch (...) {
        // The error path commits rather than rolls back, so the file keeps the rows that memory
        // already holds.
        if (transaction) {
            try {
                transaction->commit();
            } catch (...) {
                // The original error is the one to report.
            }
        }
        throw;
    }
    if (transaction) transaction->commit();

    // Any filter a caller had set is gone after the pass, so RecordNum then counts every row.
    io_robRcs->setFilter(QString());
    return 0;
}

} // namespace Mdl_Ado
