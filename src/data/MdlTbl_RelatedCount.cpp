/*
 * Counts the rows that refer to a key. Each count is one SELECT with the key bound twice, opened
 * through MdlTbl_LineItem::OpenRecordSet into a ScopedRecordSet, and the first column of its row
 * is read.
 */
#include "data/MdlTbl_RelatedCount.h"

#include "data/MdlTbl_LineItem.h"
#include "data/ScopedRecordSet.h"

namespace MdlTbl_RelatedCount {

namespace {

// The first column of the query's one row.
int32_t Count(const ado::Query& i_rQuery) {
    ScopedRecordSet counted;
    // Closing the recordset is left to ScopedRecordSet when it leaves scope.
    if (MdlTbl_LineItem::OpenRecordSet(counted, i_rQuery) != 0) return -1;
    if (!counted || !counted->hasCurrentRow() || counted->fieldCount() < 1) return -1;
    // A Null or non-numeric result also gives -1, the same as a set that failed to open.
    return counted->value(0).toLong().value_or(-1);
}

} // namespace

int32_t OfPerson(const QString& i_rstGuid) {
    return Count(ado::Query(
        QStringLiteral(
            "SELECT (SELECT COUNT(\"OpponentGuid\") FROM \"LineItemTable\" WHERE \"OpponentGuid\" = ?) + "
            "(SELECT COUNT(\"Guid\") FROM \"PersonTable\" WHERE \"ParentGuid\" = ?) AS \"Related\""),
        {Value(i_rstGuid), Value(i_rstGuid)}));
}

int32_t OfItem(const QString& i_rstGuid) {
    return Count(ado::Query(
        QStringLiteral("SELECT (SELECT COUNT(\"ItemGuid\") FROM \"LineItemTable\" WHERE \"ItemGuid\" = ?) + "
                       "(SELECT COUNT(\"Guid\") FROM \"ItemTable\" WHERE \"ParentGuid\" = ?) AS \"Related\""),
        {Value(i_rstGuid), Value(i_rstGuid)}));
}

// A single COUNT with OR counts a line item once even when it names the key in both columns.
int32_t OfAccount(const QString& i_rstGuid) {
    return Count(
        ado::Query(QStringLiteral("SELECT COUNT(\"Guid\") AS \"Related\" FROM \"LineItemTable\" WHERE "
                                  "\"OpponentGuid\" = ? OR \"AccountGuid\" = ?"),
                   {Value(i_rstGuid), Value(i_rstGuid)}));
}

} // namespace MdlTbl_RelatedCount
