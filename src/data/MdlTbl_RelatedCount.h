#pragma once
// What stands in the way of deleting a master record: the line items that refer to it
// and, for a group or an item group, the rows that hang under it (a group deleted with
// its members would leave them without a place in the tree). The deletion dialogs show
// the count and delete only at 0. Each count is one query on the line-item module's
// connection; an error of the database reaches the caller; -1 while that module is not open.

#include <QString>

#include <cstdint>

namespace MdlTbl_RelatedCount {

/// Line items, on any cash book, that name the member or group as opponent, plus the
/// members of the group.
int32_t OfPerson(const QString& i_rstGuid);
/// Line items, on any cash book, booked on the item, plus the items of the item group.
int32_t OfItem(const QString& i_rstGuid);
/// Line items of the cash book, and line items of any cash book that name it as opponent
/// (the other half of a transfer).
int32_t OfAccount(const QString& i_rstGuid);

} // namespace MdlTbl_RelatedCount
