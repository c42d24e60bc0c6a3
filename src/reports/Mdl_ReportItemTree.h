#pragma once
// The item tree as the monthly accounting report and the statement of income and
// expenditure walk it: every item that is no transfer item, in tree order, with its budget
// and three figures the report fills; the sums of line items per item over a period; and
// one walk of a section that hands each item and each subtree's total to the report.
// Items whose parent chain does not reach the root are left out with their subtrees.

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class Cls_CellMatrix;

namespace Mdl_ReportItemTree {

/// Three figures of a row, added column by column.
struct Figures {
    Currency a, b, c;
    Figures& operator+=(const Figures& o) {
        a += o.a, b += o.b, c += o.c;
        return *this;
    }
    Figures& operator-=(const Figures& o) {
        a -= o.a, b -= o.b, c -= o.c;
        return *this;
    }
};

struct Item {
    QString guid;
    QString name;
    int32_t level = 0; ///< 0 for the root, 1 below it
    bool payFlag = false;
    bool ordinaryFlag = false;
    Currency budget; ///< income less expenditure of its budget rows
    Figures figures; ///< what the report shows for the item itself
};

/// The items in tree order, the root first; 2 when there is no item or no root.
int ReadItemTree(std::vector<Item>& o_rItems);

/// Income less expenditure per item key of the line items (no transfers) dated from i_dtFrom
/// to i_dtTo, of the chosen cash books (all for an empty list).
int InqItemSums(QHash<QString, Currency>& o_rSums, const DateTime& i_dtFrom, const DateTime& i_dtTo,
                const QStringList& i_astAccountGuids = {});

/// Adds income less expenditure of the chosen cash books' line items (no transfers) dated
/// before the fiscal start.
int InqCarryForward(Currency& o_rcyCarry, const QStringList& i_astAccountGuids = {});

/// The value as an amount; zero for Null, an error for any other kind.
Currency CurrencyOf(const Value& i_vrValue);

/// Walks the items of one section (pay and ordinary flags, the root left out) in tree order.
/// `item` is called for each item; `subtree` after the items below an item, with the item's
/// figures and those of everything below it. A deeper item whose parent lies in another section
/// counts under the item before it. Returns the section's total.
Figures WalkSection(const std::vector<Item>& i_rItems, bool i_blPay, bool i_blOrdinary,
                    const std::function<void(const Item&)>& i_obItem,
                    const std::function<void(const Item&, const Figures&)>& i_obSubtree);

/// True when the section holds an item.
bool HasSection(const std::vector<Item>& i_rItems, bool i_blPay, bool i_blOrdinary);

/// Lays out the five columns both reports print on: left margin and widths in points,
/// rows of 20 points by default.
void SetFiveColumns(Cls_CellMatrix& io_rCellMatrix, int32_t i_loLeftMargin, const int32_t (&i_aloWidths)[5]);

} // namespace Mdl_ReportItemTree
