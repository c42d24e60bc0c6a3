#include "data/MdlTbl_LineItem.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/ScopedRecordSet.h"

#include <QStringList>

namespace MdlTbl_LineItem {

namespace {

ado::ConnectionPtr& connection() {
    static ado::ConnectionPtr s_connection;
    return s_connection;
}

const QStringList& requiredColumns() {
    static const QStringList s_columns = {
        QStringLiteral("Guid"),        QStringLiteral("TransactDate"), QStringLiteral("EntryDate"),
        QStringLiteral("AccountGuid"), QStringLiteral("ItemGuid"),     QStringLiteral("OpponentGuid"),
        QStringLiteral("InsideFlag"),  QStringLiteral("Income"),       QStringLiteral("Expenditure"),
        QStringLiteral("TargetDate"),  QStringLiteral("Note")};
    return s_columns;
}

// No row is read, whatever the size of the table: an empty result still has its fields, and
// a value of another form in some row is not a missing column.
int CheckColumns() {
    ScopedRecordSet recordSet;
    int result = 2;
    try {
        if (OpenRecordSet(recordSet, ado::Query(QStringLiteral("SELECT * FROM \"LineItemTable\" LIMIT 0"))) ==
            0) {
            result = 0;
            for (const QString& name : requiredColumns()) {
                if (recordSet->fieldIndex(name) < 0) {
                    result = 2;
                    break;
                }
            }
        }
    } catch (const ado::Error&) {
        // A missing table or a file the database cannot read fails the check.
        result = 2;
    }
    return result;
}

} // namespace

int Open(ado::ConnectionPtr& i_robCnc) {
    if (!Mdl_TableInfoCache::IsConnectionOpen(i_robCnc)) return 2;
    connection() = i_robCnc;
    return CheckColumns();
}

bool IsOpen() {
    return connection() != nullptr;
}

int OpenRecordSet(ado::RecordsetPtr& io_robRcs, const ado::Query& i_rstSql) {
    if (i_rstSql.sql.isEmpty() || !Mdl_TableInfoCache::IsConnectionOpen(connection())) return 2;
    CloseRecordSet(io_robRcs);
    return Mdl_Ado::OpenRecordSet(io_robRcs, connection(), i_rstSql, false);
}

int CloseRecordSet(ado::RecordsetPtr& io_robRcs) {
    return Mdl_Ado::CloseRecordSet(io_robRcs);
}

int Execute(const ado::Query& i_rstSql) {
    if (i_rstSql.sql.isEmpty() || !Mdl_TableInfoCache::IsConnectionOpen(connection())) return 2;
    connection()->execute(i_rstSql);
    return 0;
}

} // namespace MdlTbl_LineItem
