#pragma once
// The rows of the member tree (PersonTable) or the item tree (ItemTable) that hang from
// the root: a row whose chain of ParentGuid breaks (its group deleted behind the
// program's back, or a file read in with such a row) is kept in the file, as it is the
// user's data, but no list that walks the tree shows it or its subtree.

#include "platform/ado/Ado.h"

namespace Mdl_TreeReach {

/// i_rSelect preceded by the common table expression "Reached"("Guid"): the keys of the
/// rows of i_rstTable ("PersonTable" or "ItemTable") whose ParentGuid chain reaches the
/// root, the row whose ParentGuid is the zero GUID (the root among them). The select
/// narrows to them with "Guid" IN (SELECT "Guid" FROM "Reached"), or, quicker where it
/// reads i_rstTable itself, with its "ParentGuid" IN (SELECT "Guid" FROM "ReachedParents")
/// (the zero GUID and the reached rows that parent others). Its own bound values follow
/// the one of the expression.
ado::Query WithReached(const QString& i_rstTable, const ado::Query& i_rSelect);

} // namespace Mdl_TreeReach
