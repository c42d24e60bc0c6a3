#include "data/Mdl_TreeReach.h"

#include "platform/ado/Storage.h"

namespace Mdl_TreeReach {

ado::Query WithReached(const QString& i_rstTable, const ado::Query& i_rSelect) {
    const QString table = ado::quoted(i_rstTable);
    // UNION, not UNION ALL: a chain that runs in a circle ends instead of growing for ever.
    ado::Query query(
        QStringLiteral("WITH RECURSIVE \"Reached\"(\"Guid\") AS (SELECT \"Guid\" FROM %1 WHERE "
                       "\"ParentGuid\" = ? UNION SELECT C.\"Guid\" FROM %1 AS C JOIN \"Reached\" AS "
                       "R ON C.\"ParentGuid\" = R.\"Guid\") ")
                .arg(table) +
            i_rSelect.sql,
        QList<Value>{Value(ado::ZeroGuid)} + i_rSelect.params);
    query.columnTypes = i_rSelect.columnTypes;
    return query;
}

} // namespace Mdl_TreeReach
