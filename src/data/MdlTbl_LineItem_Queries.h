#pragma once
// The named queries on LineItemTable that the windows ask: a cash book's sums, the deletion
// of one line item, the latest transaction date, the marks of paid months and the values
// the filter lists offer. Every value is bound; each query reads its rows in one pass.
// Errors of the database (a file held by another program, read-only, full, a sum past the
// currency range) and stored values of the wrong type reach the caller as ado::Error.

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace MdlTbl_LineItem {

/// Income and expenditure summed over line items; none where no line item has an amount.
struct Sums {
    std::optional<Currency> income;
    std::optional<Currency> expenditure;
};

/// The sums of one cash book's line items whose transaction day lies from i_dtFrom to
/// i_dtTo, both days included; an empty end leaves that side open.
Sums InqAccountSums(const QString& i_rstAccountGuid, const std::optional<DateTime>& i_dtFrom,
                    const std::optional<DateTime>& i_dtTo);

/// Deletes the line item with the key: 0; 2 when the module has no open connection.
int DeleteLineItem(const QString& i_rstGuid);

/// What a transfer's line item says of its other side, the row on the opponent cash book.
struct TransferSide {
    QString accountName;     ///< the opponent cash book's name; empty when that book is gone
    DateTime transactDate;   ///< the transfer's date, as the line item holds it
    Currency amount;         ///< the line item's amount, whichever column holds it
    QString counterpartGuid; ///< the other side's key; empty when no row matches
};

/// The other side of a transfer: the inside line item on the cash book that the line item
/// names as its opponent, naming the line item's cash book as its own opponent, of the same
/// date, with the amount in the mirrored column (income there for expenditure here). Rows
/// alike are paired in order of entry (then key), the first alike row with the first such
/// row and so on; a row left over has no other side, even where a mirror of its values
/// exists, for that mirror is another row's other side. One query, whatever the count of
/// rows. None when the line item is no transfer (InsideFlag unset or no opponent) or does
/// not exist.
std::optional<TransferSide> InqTransferSide(const QString& i_rstGuid);

/// The latest transaction date of all line items; none when there is no line item.
std::optional<DateTime> InqLastTransactDate();

/// A line item that marks a month as paid: an opponent, a target month, no transfer.
struct PaidMonth {
    QString opponentGuid;
    QString itemGuid;
    DateTime targetDate;
};

/// Every line item of every cash book that marks a month as paid, in one query.
std::vector<PaidMonth> InqPaidMonths();

/// The transaction days of one cash book's line items (of all line items for the zero
/// GUID), each once, ascending.
QList<QDate> InqTransactDays(const QString& i_rstAccountGuid);

/// The target months (first day of each) of one cash book's line items, each once, ascending.
QList<QDate> InqTargetMonths(const QString& i_rstAccountGuid);

/// An entry of a pick list: the stored name and the key.
struct NamedKey {
    QString name;
    QString key;
};

/// The items used by one cash book's line items, each once, in item tree order.
std::vector<NamedKey> InqUsedItems(const QString& i_rstAccountGuid);

/// The opponents used by one cash book's line items, each once: members and groups in
/// member tree order, then the cash books used as opponents in the cash book table's order.
std::vector<NamedKey> InqUsedOpponents(const QString& i_rstAccountGuid);

} // namespace MdlTbl_LineItem
