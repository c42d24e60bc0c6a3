#pragma once
// What the user is told when one line item of a transfer is changed or deleted: a transfer is
// two independent rows, one on each cash book, and a change or deletion of one leaves the
// other as it was, so the other side is named for the user to mend by hand. Used by the
// change dialog after its write and by the main window's deletion question.

#include "data/MdlTbl_LineItem_Queries.h"

#include <QString>

#include <optional>

namespace Mdl_TransferNotice {

enum class Action { Change, Deletion };

/// The notice for a transfer's side as MdlTbl_LineItem::InqTransferSide reads it before the
/// action: names the other row's cash book, date and amount, or, when no row matches, says
/// where to look. Empty when the line item is no transfer.
QString Text(const std::optional<MdlTbl_LineItem::TransferSide>& i_rSide, Action i_enAction);

} // namespace Mdl_TransferNotice
