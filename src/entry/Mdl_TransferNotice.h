#pragma once
// What the user is told when one line item of a transfer is changed or deleted: a transfer is
// two independent rows, one on each cash book, and a change or deletion of one leaves the
// other as it was, so the other side is named for the user to mend by hand. A change is told
// only when it touched what the other side mirrors (the date, the amount, a cash book, the
// transfer itself) and left a row without its other side: the row that was this one's
// other side before, or this row itself when no row mirrors its new values. Used by the
// change dialog around its write and by the main window's deletion question.

#include "data/MdlTbl_LineItem_Queries.h"

#include <QDate>
#include <QString>

#include <optional>

class Cls_LineItemRecord;

namespace Mdl_TransferNotice {

/// What became of the line item: changed and still a transfer, changed into no transfer
/// (another item), or about to be deleted.
enum class Action { Change, NoLongerTransfer, Deletion };

/// The notice for a transfer's side as MdlTbl_LineItem::InqTransferSide reads it: names the
/// other row's cash book, date and amount and what to do with it; or, when the line item has
/// no other side, which row the other cash book lacks (and, for a change, that its other
/// side is to be changed to match). Empty when the line item is no transfer.
QString Text(const std::optional<MdlTbl_LineItem::TransferSide>& i_rSide, Action i_enAction);

/// What the other side of a transfer mirrors of a line item: the day, the line item's cash
/// book and the opponent cash book, whether it is a transfer, and the amount in its column.
/// The note, the item and a member opponent's name are not among them.
struct Mirrored {
    QDate day;
    QString accountGuid;
    QString opponentGuid;
    bool inside = false;
    std::optional<Currency> income;
    std::optional<Currency> expenditure;
    /// A transfer has the flag and names the other cash book as its opponent.
    bool IsTransfer() const { return inside && !opponentGuid.isEmpty(); }
    friend bool operator==(const Mirrored&, const Mirrored&) = default;
};

/// The mirrored values of the row the record holds (as last read or written).
Mirrored MirroredOf(const Cls_LineItemRecord& i_rRecord);

/// The notice after a changed line item was written. i_rBefore is its transfer's other side
/// as read before the write, i_rAfter as read after it (none when it could not be read);
/// i_blMoved tells whether the mirrored values changed and i_blTransferNow whether the line
/// item is a transfer as written. Empty when the line item was no transfer, when nothing
/// mirrored changed (only the note, say), when the row that was its other side before still
/// is, and when it had none before and has one now (the user changed the other side first).
/// Else the other side as it was found before the write, still holding the old values; or,
/// when none was found either time, which row the other cash book lacks. A line item that
/// had no other side and is no transfer now is told nothing.
QString ChangeText(const std::optional<MdlTbl_LineItem::TransferSide>& i_rBefore,
                   const std::optional<MdlTbl_LineItem::TransferSide>& i_rAfter, bool i_blMoved,
                   bool i_blTransferNow);

} // namespace Mdl_TransferNotice
