#include "data/Mdl_TreeReach.h"

#include "platform/ado/Storage.h"

namespace Mdl_TreeReach {

ado::Query WithReached(const QString& i_rstTable, const ado::Query& i_rSelect) {
    const QString table = ado::quoted(i_rstTable);
    // A row is reached when its parent is the zero key or a reached row. Only the rows that
    // parent others are walked, step by step ("Parents": a few dozen groups in a register
    // of thousands); every row is then reached through its parent in one pass. UNION, not
    // UNION ALL: a chain that runs in a circle ends instead of growing for ever.
    ado::Query query(
        QStringLiteral("WITH RECURSIVE \"Parents\"(\"Guid\", \"ParentGuid\") AS MATERIALIZED (SELECT "
                       "\"Guid\", \"ParentGuid\" FROM %1 WHERE \"Guid\" IN (SELECT \"ParentGuid\" FROM "
                       "%1)), \"ReachedParents\"(\"Guid\") AS (VALUES(?) UNION SELECT C.\"Guid\" FROM "
                       "\"Parents\" AS C JOIN \"ReachedParents\" AS R ON C.\"ParentGuid\" = R.\"Guid\"), "
                       "\"Reached\"(\"Guid\") AS (SELECT \"Guid\" FROM %1 WHERE \"ParentGuid\" IN (SELECT "
                       "\"Guid\" FROM \"ReachedParents\")) ")
                .arg(table) +
            i_rSelect.sql,
        QList<Value>{Value(ado::ZeroGuid)} + i_rSelect.params);
    query.columnTypes = i_rSelect.columnTypes;
    return query;
}

} // namespace Mdl_TreeReach
