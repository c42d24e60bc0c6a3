/*
 * Builds the monthly accounting report for one month of the fiscal year. It reads the item tree,
 * then reads every non-transfer line item up to the year's end once. That single pass yields the
 * carry from earlier years, the months' balances through MonthSums, and each item's month and
 * cumulative figures. It then writes an income part and an expenditure part, each with its
 * sections, a part total, a carry-forward row and a grand total. Build carries the matrix, three
 * grid boxes and the running row number shared by every row writer. months.Store must run before
 * StartBalance or EndBalance is read.
 */
#include "reports/Mdl_OfficialMonthlyReport.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_Main.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/ScopedRecordSet.h"
#include "platform/Format.h"
#include "reports/Mdl_MonthlyBalance.h"
#include "reports/Mdl_ReportFailure.h"
#include "reports/Mdl_ReportItemTree.h"
#include "reports/Mdl_ReportQuery.h"

#include <QHash>

namespace Mdl_OfficialMonthlyReport {

namespace {

using Mdl_ReportItemTree::Figures;
using Mdl_ReportItemTree::Item;

// Used for amounts: item rows below level 1 show their figures in brackets with the sub-item
// format.
const QString AmountFormat = QStringLiteral("#,##0");
const QString SubItemFormat = QStringLiteral("(#,##0);(-#,##0)");

// What one build keeps between its steps.
struct Build {
    // A non-owning pointer into the shared model created by BuildOfficialMonthlyReport.
    Cls_CellMatrix* cm = nullptr;
    int32_t bodyFontSize = 11;
    int32_t headerBox = -1;
    int32_t itemBox = -1;
    int32_t totalsBox = -1;
    // Each item row and each total row takes the current number and then increments it.
    int32_t number = 1; // running number of item and total rows
};

Value opt(int32_t v) {
    return Value(v);
}

// Merges columns 0 to endColumn on the current row.
void mergeColumns(Cls_CellMatrix& cm, int32_t endColumn) {
    cm.SetUnion(opt(0), std::nullopt, opt(endColumn), std::nullopt);
}

// Applied to the first second of the next month, this gives the last second of month m.
DateTime lastSecondBefore(const DateTime& d) {
    return DateTime::fromSeconds(d.seconds() - 1);
}

// The line items (no transfers) up to the year's end, read once: those before the fiscal
// start make the carry, those of the year the months, those from the fiscal start to
// `i_dtUpper` each item's cumulative figure and those from `i_dtMonthStart` on its month's.
int ReadLineItems(std::vector<Item>& io_rItems, Currency& o_rcyCarry,
                  Mdl_MonthlyBalance::MonthSums& io_rMonths, const DateTime& i_dtMonthStart,
                  const DateTime& i_dtUpper) {
    const auto keys = Mdl_ReportQuery::KeyPositions::OfGuids(io_rItems);
    // SQL computes three flags per row: column 4 is on or after the fiscal start, column 5 falls
    // from the month start to the upper bound, and column 6 is up to the upper bound. The WHERE
    // clause caps rows at the year's last second.
    const ado::Query query(
        QStringLiteral(
            "SELECT \"ItemGuid\", \"TransactDate\", \"Income\", \"Expenditure\", \"TransactDate\" >= ?, "
            "\"TransactDate\" BETWEEN ? AND ?, \"TransactDate\" <= ? FROM \"LineItemTable\" WHERE "
            "\"TransactDate\" <= ? AND \"InsideFlag\" = 0"),
        {Value(io_rMonths.First()), Value(i_dtMonthStart), Value(i_dtUpper), Value(i_dtUpper),
         Value(io_rMonths.Last())});
    Currency carryIn, carryOut;
    // Income and expenditure of each item, of the month and cumulative.
    std::vector<Currency> monthIn(io_rItems.size()), monthOut(io_rItems.size());
    std::vector<Currency> cumulativeIn(io_rItems.size()), cumulativeOut(io_rItems.size());
    const int status = Mdl_ReportQuery::ForEachRow(query, [&](const ado::Statement& row) {
        const Currency in = Mdl_ReportQuery::AmountAt(row, 2);
        const Currency out = Mdl_ReportQuery::AmountAt(row, 3);
        // Rows before the fiscal start go into the carry only, never into the months or the items.
        if (row.integer(4) == 0) {
            carryIn += in;
            carryOut += out;
            return;
        }
        // Every row of the year reaches the months, including rows after i_dtUpper and rows whose
        // item is not in the tree.
        io_rMonths.Add(row, 0, 1, 2, 3);
        if (row.integer(6) == 0) return;
        const std::optional<size_t> p = keys.Find(row, 0);
        // An item missing from the tree counts in the months but in no item's figures.
        if (!p) return;
        cumulativeIn[*p] += in;
        cumulativeOut[*p] += out;
        // The cumulative figures start at the fiscal start, and the month figures only at the
        // month start. A row dated in month 3, for a report on month 5, is cumulative only.
        if (row.integer(5) == 0) return;
        monthIn[*p] += in;
        monthOut[*p] += out;
    });
    if (status != 0) return 2;
    // The carry is income minus expenditure of every line item before the fiscal start.
    o_rcyCarry = carryIn - carryOut;
    for (size_t i = 0; i < io_rItems.size(); ++i)
        io_rItems[i].figures =
            Figures{io_rItems[i].budget, monthIn[i] - monthOut[i], cumulativeIn[i] - cumulativeOut[i]};
    return 0;
}

// Expenditure sections pass negate, so figures computed as income minus expenditure show with the
// opposite sign.
void putAmounts(Cls_CellMatrix& cm, Currency b, Currency m, Currency c, bool negate, const QString& format) {
    cm.SetCellValue(2, Value(negate ? -b : b), format);
    cm.SetCellValue(3, Value(negate ? -m : m), format);
    cm.SetCellValue(4, Value(negate ? -c : c), format);
}

// One section: its item rows (each item with its own figures, an item with items below it
// with those of its whole subtree), the vertical section name and the section total.
int PutSection(Build& b, const std::vector<Item>& items, Figures& io_sum, bool expenditure, bool ordinary,
               const QString& section) {
    Cls_CellMatrix& cm = *b.cm;
    // The section's first item row is the next row added, where the item box starts.
    const int32_t first = cm.ActiveRow() + 1;
    QHash<const Item*, int32_t> rowOf;
    const Figures s = Mdl_ReportItemTree::WalkSection(
        items, expenditure, ordinary,
        [&](const Item& item) {
            // Levels up to 1 read "3.name"; deeper levels read "  (3)name" for the number 3.
            const QString label = item.level <= 1 ? QString::number(b.number) + u'.' + item.name
                                                  : QStringLiteral("  (%1)").arg(b.number) + item.name;
            cm.AddNewRow();
            const int32_t r = cm.ActiveRow();
            rowOf.insert(&item, r);
            if (r == first) cm.StartGridBox(Value(b.itemBox));
            cm.SetActiveColumn(1);
            cm.SetFontSize(b.bodyFontSize);
            cm.SetActiveCellText(label);
            QString format = AmountFormat;
            if (item.level > 1) {
                cm.SetFontSize(9);
                format = SubItemFormat;
            }
            putAmounts(cm, item.figures.a, item.figures.b, item.figures.c, expenditure, format);
            ++b.number;
        },
        [&](const Item& item, const Figures& total) {
            const int32_t active = cm.ActiveRow();
            cm.SetActiveRow(rowOf.value(&item));
            cm.SetFontSize(b.bodyFontSize);
            putAmounts(cm, total.a, total.b, total.c, expenditure, AmountFormat);
            cm.SetActiveRow(active);
        });
    const Currency sb = s.a, sm = s.b, sc = s.c;
    cm.EndGridBox(Value(b.itemBox));
    // Column 0 of every item row is merged into one cell that holds the vertical section name.
    cm.SetUnion(opt(0), opt(first), opt(0), opt(cm.RowNum() - 1));
    cm.SetActiveRow(first);
    cm.SetActiveColumn(0);
    cm.SetActiveCellVerticalFlag(true);
    cm.SetActiveCellTextTopFlag(true);
    cm.SetActiveCellTextBottomFlag(true);
    cm.SetCellValue(0, Value(section), QString());

    cm.AddNewRow();
    mergeColumns(cm, 1);
    cm.StartGridBox(Value(b.totalsBox));
    cm.SetFontSize(b.bodyFontSize);
    cm.SetActiveColumn(0);
    cm.SetActiveCellText(QString::number(b.number) + u'.' + section + QStringLiteral("合計"));
    putAmounts(cm, sb, sm, sc, expenditure, AmountFormat);
    cm.EndGridBox(Value(b.totalsBox));
    ++b.number;
    // The section total is added into the part's sum, which buildRows turns into the part total.
    io_sum += s;
    return 0;
}

// pattern is the number format applied to b.number; for example, "#0.総計" with the number 7 gives a
// label such as "7." followed by the text.
void putNumberedTotal(Build& b, const QString& pattern, Currency x, Currency y, Currency z) {
    Cls_CellMatrix& cm = *b.cm;
    cm.AddNewRow();
    cm.StartGridBox(Value(b.totalsBox));
    mergeColumns(cm, 1);
    cm.SetCellValue(0, Value(b.number), pattern);
    putAmounts(cm, x, y, z, false, AmountFormat);
    cm.EndGridBox(Value(b.totalsBox));
    ++b.number;
}

// The part total: on the one section's total row when only one section was written, else
// on a row of its own.
void putPartTotal(Build& b, int sections, const QString& pattern, Currency x, Currency y, Currency z) {
    // With one section, the section total row written last is relabelled with the part pattern and
    // its own number, since its amounts already equal the part's. Zero or two sections get a row
    // of their own.
    if (sections != 1) {
        putNumberedTotal(b, pattern, x, y, z);
        return;
    }
    Cls_CellMatrix& cm = *b.cm;
    --b.number;
    cm.StartGridBox(Value(b.totalsBox));
    mergeColumns(cm, 1);
    cm.SetFontSize(b.bodyFontSize);
    cm.SetCellValue(0, Value(b.number), pattern);
    cm.EndGridBox(Value(b.totalsBox));
    ++b.number;
}

// Writes the sections of one part; the number of sections written.
int putPart(Build& b, const std::vector<Item>& items, bool expenditure, Figures& io_sum) {
    int written = 0;
    // Ordinary sections are written first. A blank row separates the non-ordinary section.
    for (bool ordinary : {true, false}) {
        if (!Mdl_ReportItemTree::HasSection(items, expenditure, ordinary)) continue;
        if (!ordinary) b.cm->AddNewRow();
        const QString section = expenditure
                                    ? (ordinary ? QStringLiteral("経常支出") : QStringLiteral("経常外支出"))
                                    : (ordinary ? QStringLiteral("経常収入") : QStringLiteral("経常外収入"));
        PutSection(b, items, io_sum, expenditure, ordinary, section);
        ++written;
    }
    return written;
}

int buildRows(Build& b, int32_t m) {
    Cls_CellMatrix& cm = *b.cm;
    const DateTime start = Mdl_TableInfoCache::MonthStartDate(0);
    const DateTime monthStart = Mdl_TableInfoCache::MonthStartDate(m);

    // The carry, the months' balances and the items' figures come from one reading of the
    // line items.
    Mdl_MonthlyBalance::MonthSums months;
    // Begin must come before ReadLineItems, because Add needs the income-item map and First and
    // Last give the query's bounds.
    if (months.Begin(start) != 0) return 2;
    std::vector<Item> items;
    Currency opening;
    if (Mdl_ReportItemTree::ReadItemTree(items) != 0 ||
        ReadLineItems(items, opening, months, monthStart, lastSecondBefore(monthStart.addMonths(1))) != 0)
        return 2;
    // The year's opening is the carry from before the fiscal start plus the total start balance,
    // and it becomes month 0's opening.
    opening += Mdl_TableInfoCache::TotalStartBalance();
    months.Store(opening);

    // Title and date.
    cm.AddNewRow();
    mergeColumns(cm, 4);
    cm.SetActiveCellTextLeftFlag(false);
    cm.SetActiveCellTextRightFlag(false);
    cm.SetFontSize(14);
    cm.SetCellValue(0,
                    Value(Mdl_TableInfoCache::RootGroupName() +
                          Format(Value(start), QStringLiteral(" yyyy年度")) +
                          Format(Value(monthStart), QStringLiteral("m月分会計報告"))),
                    QString());
    cm.SetFontSize(b.bodyFontSize);
    cm.AddNewRow();
    cm.SetActiveColumn(4);
    cm.SetActiveCellTextLeftFlag(false);
    cm.SetActiveCellTextRightFlag(true);
    const QString dateFormat = QStringLiteral("yyyy年m月d日");
    cm.SetCellFormat(4, dateFormat);
    cm.SetCellValue(4, Value(DateTime::now()), dateFormat);

    // Income part.
    cm.AddNewRow();
    mergeColumns(cm, 1);
    cm.SetActiveCellTextLeftFlag(true);
    cm.SetActiveCellTextRightFlag(false);
    cm.SetCellText(0, QStringLiteral("[収入の部]"));
    cm.AddNewRow();
    cm.StartGridBox(Value(b.headerBox));
    mergeColumns(cm, 1);
    cm.SetCellText(0, QStringLiteral("項目"));
    cm.SetCellValue(2, Value(start), QStringLiteral("yyyy年度予算"));
    cm.SetCellValue(3, Value(monthStart), QStringLiteral("m月度決算"));
    cm.SetCellValue(4, Value(start), QStringLiteral("m月からの累積"));
    cm.EndGridBox(Value(b.headerBox));

    Figures income;
    const int incomeSections = putPart(b, items, false, income);
    const Currency bI = income.a, mI = income.b, cI = income.c;
    putPartTotal(b, incomeSections, QStringLiteral("#0.収入合計"), bI, mI, cI);
    // Read from the months just stored by months.Store.
    const Currency startOfMonth = Mdl_MonthlyBalance::StartBalance(m);
    // The budget and cumulative columns show the year's opening; the month column shows the
    // month's own opening.
    putNumberedTotal(b, QStringLiteral("#0.前期繰越金"), opening, startOfMonth, opening);
    const Currency gB = bI + opening, gM = mI + startOfMonth, gC = cI + opening;
    putNumberedTotal(b, QStringLiteral("#0.総計"), gB, gM, gC);
    cm.AddNewRow();
    cm.AddNewRow();

    // Expenditure part.
    cm.AddNewRow();
    mergeColumns(cm, 1);
    cm.SetActiveCellTextLeftFlag(true);
    cm.SetActiveCellTextRightFlag(false);
    cm.SetActiveCellText(QStringLiteral("[支出の部]"));
    Figures spent;
    const int expenditureSections = putPart(b, items, true, spent);
    // Sums of expenditure items are negated for display: for example, spent.b = -300 gives mX =
    // 300.
    const Currency bX = -spent.a, mX = -spent.b, cX = -spent.c;
    putPartTotal(b, expenditureSections, QStringLiteral("#0.支出合計"), bX, mX, cX);
    const Currency endOfMonth = Mdl_MonthlyBalance::EndBalance(m);
    // The month and cumulative columns both carry the month's closing balance; the budget column
    // is the budget grand total less budgeted expenditure.
    putNumberedTotal(b, QStringLiteral("#0.次期繰越金"), gB - bX, endOfMonth, endOfMonth);
    putNumberedTotal(b, QStringLiteral("#0.総計"), gB, mX + endOfMonth, cX + endOfMonth);
    return 0;
}

} // namespace

int BuildOfficialMonthlyReport(std::shared_ptr<Cls_CellMatrix>& o_rCellMatrix, int32_t i_loMonthIndex) {
    // An index outside 0 to 11 returns 2 before any model is made, leaving o_rCellMatrix
    // untouched.
    if (i_loMonthIndex < 0 || i_loMonthIndex > 11) return 2;
    o_rCellMatrix = std::make_shared<Cls_CellMatrix>();
    Cls_CellMatrix& cm = *o_rCellMatrix;
    Build b;
    b.cm = &cm;
    // Columns 0 and 1 carry section names and item labels, and columns 2 to 4 carry the budget,
    // month and cumulative amounts.
    Mdl_ReportItemTree::SetFiveColumns(cm, 108, {27, 190, 120, 120, 120});
    // All three boxes span columns 0 to 4 with the same frame and inner widths.
    int32_t* boxes[] = {&b.headerBox, &b.itemBox, &b.totalsBox};
    for (int32_t* box : boxes) {
        *box = cm.OpenGridBox(0, 4);
        cm.SetGridBoxFrameWidth(*box, 2);
        cm.SetGridBoxInnerWidth(*box, 1);
    }
    // Labels align left and the three amount columns align right, in both the item box and the
    // totals box.
    cm.SetGridBoxCellTextLeftFlag(b.itemBox, 1, true);
    cm.SetGridBoxCellTextLeftFlag(b.totalsBox, 0, true);
    for (int32_t c = 2; c <= 4; ++c) {
        cm.SetGridBoxCellTextRightFlag(b.itemBox, c, true);
        cm.SetGridBoxCellTextRightFlag(b.totalsBox, c, true);
    }
    try {
        // An exception from any step is noted and returned as 2, with the model left partly built.
        return buildRows(b, i_loMonthIndex);
    } catch (const std::exception&) {
        Mdl_ReportFailure::Note();
        return 2;
    }
}

} // namespace Mdl_OfficialMonthlyReport
