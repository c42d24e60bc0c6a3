/*
 * Builds the year statement of income and expenditure into a five-column cell matrix.
 * BuildPlReport sets up the columns and two grid boxes, one for the headings and one for the
 * items. buildRows gathers the opening balance and each item's year result, writes the title,
 * period and headings, and calls PutSection once per section. PutSection leaves carry and subtotal
 * rows that buildRows fills once the part's totals are known. Amounts stay signed as income minus
 * expenditure and are negated only when an expenditure row is written.
 */
#include "reports/Mdl_PlReport.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_Main.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/ScopedRecordSet.h"
#include "platform/Format.h"
#include "reports/Mdl_ReportFailure.h"
#include "reports/Mdl_ReportItemTree.h"

#include <QHash>

namespace Mdl_PlReport {

namespace {

using Mdl_ReportItemTree::Figures;
using Mdl_ReportItemTree::Item;

const QString AmountFormat = QStringLiteral("#,##0");

// What one build keeps between its steps.
struct Build {
    Cls_CellMatrix* cm = nullptr;
    // Box ids from OpenGridBox in BuildPlReport, -1 until then: headerBox frames the two heading
    // rows, itemBox each part from its first section row down to its 総計 row.
    int32_t headerBox = -1;
    int32_t itemBox = -1;
    QStringList keys; // the chosen cash books, each once; empty = all
};

// The rows a section wrote that the builder fills in afterwards.
struct SectionRows {
    int32_t carry = -1;    // 前年度繰越金 or 次年度繰越金
    int32_t subtotal = -1; // 小計
};

Value opt(int32_t v) {
    return Value(v);
}

// The balances brought over from the previous year by the chosen cash books; 2 when a key
// names no cash book.
int InqStartBalance(Currency& o_rcyBalance, const QStringList& keys) {
    QList<Value> params;
    QString sql =
        QStringLiteral("SELECT COUNT(*) AS \"Num\", SUM(\"Balance\") AS \"Bal\" FROM \"AccountTable\"");
    if (!keys.isEmpty()) {
        QStringList marks;
        for (const QString& key : keys) {
            marks << QStringLiteral("?");
            params << Value(key);
        }
        sql += QStringLiteral(" WHERE \"Guid\" IN (") + marks.join(u',') + u')';
    }
    ado::Query query(sql, params);
    query.type(QStringLiteral("Num"), ado::adInteger).type(QStringLiteral("Bal"), ado::adCurrency);
    ScopedRecordSet rs;
    // An aggregate without GROUP BY yields one row even when nothing matches, so eof means the
    // query went wrong; a null SUM reads as zero through CurrencyOf.
    if (Mdl_ReportFailure::OpenClientRecordSet(rs, query) != 0 || rs->eof()) return 2;
    const int32_t found = rs->value(0).toLong().value_or(0);
    const Currency balance = Mdl_ReportItemTree::CurrencyOf(rs->value(1));
    // COUNT counts matching cash books, so with the keys already unique a shortfall means some key
    // matched none; keys {k1, k2} with only k1 present give found 1, not 2, and 2 is returned.
    if (!keys.isEmpty() && found != keys.size()) return 2;
    o_rcyBalance += balance;
    return 0;
}

// Budget, result and difference go to columns 2, 3 and 4 of the active row; negate turns
// expenditure, held as a negative income-minus-expenditure amount, into a positive figure on the
// page.
void putAmounts(Cls_CellMatrix& cm, Currency b, Currency a, Currency d, bool negate) {
    cm.SetCellValue(2, Value(negate ? -b : b), AmountFormat);
    cm.SetCellValue(3, Value(negate ? -a : a), AmountFormat);
    cm.SetCellValue(4, Value(negate ? -d : d), AmountFormat);
}

// One section: its item rows (each level-1 item with the figures of its whole subtree), the
// carry row of an extraordinary section, an empty row, the subtotal and the vertical section
// name over all of them.
SectionRows PutSection(Build& b, const std::vector<Item>& items, Figures& io_sum, bool expenditure,
                       bool extraordinary, const QString& section) {
    Cls_CellMatrix& cm = *b.cm;
    SectionRows rows;
    // The row before the section; the section's first row is p + 1, where the merged section-name
    // cell starts.
    const int32_t p = cm.ActiveRow();
    QHash<const Item*, int32_t> rowOf;
    const Figures s = Mdl_ReportItemTree::WalkSection(
        items, expenditure, !extraordinary,
        [&](const Item& item) {
            // Deeper items get no row, but the walk still adds their figures to s and to their
            // level-1 item's subtree total.
            if (item.level != 1) return;
            cm.AddNewRow();
            const int32_t r = cm.ActiveRow();
            rowOf.insert(&item, r);
            // The box frames a part from its first written row on; once started, this is a
            // no-op, so a section that opens with a deeper item cannot leave it unstarted.
            if (r >= p + 1) cm.StartGridBox(Value(b.itemBox));
            cm.SetActiveColumn(1);
            cm.SetActiveCellText(item.name);
            // The item's own figures first; if it has descendants in the section, the subtree
            // callback below overwrites them with the subtree's total.
            putAmounts(cm, item.figures.a, item.figures.b, item.figures.c, expenditure);
        },
        [&](const Item& item, const Figures& total) {
            const auto row = rowOf.constFind(&item);
            if (row == rowOf.cend()) return;
            // The totals are written on the item's own row, and the active row is put back
            // afterwards wherever it stood.
            const int32_t active = cm.ActiveRow();
            cm.SetActiveRow(*row);
            putAmounts(cm, total.a, total.b, total.c, expenditure);
            cm.SetActiveRow(active);
        });
    // The carry row's amounts are left for buildRows, which knows the other totals of the part.
    if (extraordinary) {
        cm.AddNewRow();
        cm.StartGridBox(Value(b.itemBox));
        cm.SetCellText(1, expenditure ? QStringLiteral("次年度繰越金") : QStringLiteral("前年度繰越金"));
        rows.carry = cm.ActiveRow();
    }
    // The first of the two rows stays empty as a spacer; the second is the subtotal.
    cm.AddNewRow();
    cm.AddNewRow();
    rows.subtotal = cm.ActiveRow();
    cm.SetCellText(1, QStringLiteral("小計"));
    putAmounts(cm, s.a, s.b, s.c, expenditure);
    // Column 0 is merged from the section's first row to the last row so far, so the section name
    // spans the items, the carry row, the spacer and the subtotal.
    cm.SetUnion(opt(0), opt(p + 1), opt(0), opt(cm.RowNum() - 1));
    cm.SetActiveRow(p + 1);
    cm.SetActiveColumn(0);
    cm.SetActiveCellVerticalFlag(true);
    cm.SetActiveCellTextTopFlag(true);
    cm.SetActiveCellTextBottomFlag(true);
    cm.SetCellValue(0, Value(section), QString());
    cm.SetActiveRow(rows.subtotal);
    io_sum += s;
    return rows;
}

// The 総計 row of a part, the item box ended on it.
void putGrandTotal(Build& b, Currency x, Currency y, Currency z) {
    Cls_CellMatrix& cm = *b.cm;
    cm.AddNewRow();
    cm.SetCellText(1, QStringLiteral("総計"));
    putAmounts(cm, x, y, z, false);
    // The item box ends on the 総計 row; the next part's first item row starts it again through
    // StartGridBox.
    cm.EndGridBox(Value(b.itemBox));
    // Label column and section column read as one cell.
    cm.SetActiveColumn(0);
    cm.SetActiveCellRightLineWidth(0);
    cm.SetActiveColumn(1);
    cm.SetActiveCellLeftLineWidth(0);
}

int buildRows(Build& b) {
    Cls_CellMatrix& cm = *b.cm;
    // The fiscal start; the year ends one second before the same date a year later, because
    // BETWEEN in InqItemSums includes both ends.
    const DateTime start = Mdl_TableInfoCache::MonthStartDate(0);

    // Cash book balances plus the net of every line before the fiscal start.
    Currency carryIn;
    if (InqStartBalance(carryIn, b.keys) != 0) return 2;
    if (Mdl_ReportItemTree::InqCarryForward(carryIn, b.keys) != 0) return 2;

    std::vector<Item> items;
    QHash<QString, Currency> yearSums;
    if (Mdl_ReportItemTree::ReadItemTree(items) != 0 ||
        Mdl_ReportItemTree::InqItemSums(yearSums, start,
                                        DateTime::fromSeconds(start.addYears(1).seconds() - 1), b.keys) != 0)
        return 2;
    for (Item& item : items) {
        const Currency amount = yearSums.value(item.guid);
        // All three figures are signed income minus expenditure: budget (Ａ), result (Ｂ) and
        // (Ａ)－(Ｂ). An item without lines gets a result of zero from QHash::value.
        item.figures = Figures{item.budget, amount, item.budget - amount};
    }

    // Title, an empty row and the period.
    cm.AddNewRow();
    cm.SetUnion(opt(0), std::nullopt, opt(4), std::nullopt);
    cm.SetActiveCellTextLeftFlag(false);
    cm.SetActiveCellTextRightFlag(false);
    cm.SetFontSize(14);
    cm.SetCellValue(0,
                    Value(Mdl_TableInfoCache::RootGroupName() +
                          Format(Value(start), QStringLiteral(" yyyy年度")) + QStringLiteral("収支決算書")),
                    QString());
    cm.AddNewRow();
    cm.SetFontSize(8);
    cm.AddNewRow();
    cm.SetFontSize(11);
    cm.SetActiveColumn(2);
    cm.SetUnion(opt(2), std::nullopt, opt(3), std::nullopt);
    cm.SetActiveCellTextLeftFlag(false);
    cm.SetActiveCellTextRightFlag(false);
    cm.SetCellText(2,
                   Format(Value(start), QStringLiteral("(自 yyyy年m月d日")) +
                       Format(Value(Mdl_TableInfoCache::EndDate()), QStringLiteral("   至 yyyy年m月d日)")));
    cm.SetActiveColumn(4);
    cm.SetActiveCellTextLeftFlag(false);
    cm.SetActiveCellTextRightFlag(true);
    cm.SetCellText(4, QStringLiteral("（単位 円）"));

    // The two heading rows; no line between 予算差額 and (Ａ)－(Ｂ).
    cm.AddNewRow();
    const int32_t headingRow = cm.ActiveRow();
    cm.StartGridBox(Value(b.headerBox));
    cm.SetActiveColumn(2);
    cm.SetUnion(opt(2), std::nullopt, opt(3), std::nullopt);
    cm.SetCellText(2, QStringLiteral("年度"));
    cm.SetActiveColumn(4);
    cm.SetActiveCellBottomLineWidth(0);
    cm.SetCellText(4, QStringLiteral("予算差額"));
    cm.AddNewRow();
    cm.SetCellText(2, QStringLiteral("予算額(Ａ)"));
    cm.SetCellText(3, QStringLiteral("決算額(Ｂ)"));
    cm.SetCellText(4, QStringLiteral("(Ａ)－(Ｂ)"));
    cm.EndGridBox(Value(b.headerBox));
    cm.SetActiveColumn(4);
    cm.SetActiveCellTopLineWidth(0);
    cm.SetUnion(opt(0), opt(headingRow), opt(1), opt(headingRow + 1));
    cm.SetActiveRow(headingRow);
    cm.SetCellText(0, QStringLiteral("科目"));
    cm.SetActiveRow(headingRow + 1);

    // Income part.
    Figures ord, ext;
    // An ordinary section is written only when it has items; the extraordinary one always is,
    // because it holds the carry row.
    if (Mdl_ReportItemTree::HasSection(items, false, true))
        PutSection(b, items, ord, false, false, QStringLiteral("経常収入"));
    SectionRows rows = PutSection(b, items, ext, false, true, QStringLiteral("経常外収入"));
    int32_t active = cm.ActiveRow();
    cm.SetActiveRow(rows.carry);
    putAmounts(cm, carryIn, carryIn, Currency(), false);
    // The brought-forward balance counts equally in budget and result, so the difference column
    // keeps ext.c.
    ext.a += carryIn, ext.b += carryIn;
    cm.SetActiveRow(rows.subtotal);
    putAmounts(cm, ext.a, ext.b, ext.c, false);
    cm.SetActiveRow(active);
    // incomeB holds the budget column, incomeA the result and incomeD the difference of the income
    // grand total.
    const Currency incomeB = ord.a + ext.a, incomeA = ord.b + ext.b, incomeD = ord.c + ext.c;
    putGrandTotal(b, incomeB, incomeA, incomeD);

    // Expenditure part, signed as income less expenditure until it is shown.
    Figures pay, xp;
    if (Mdl_ReportItemTree::HasSection(items, true, true))
        PutSection(b, items, pay, true, false, QStringLiteral("経常支出"));
    rows = PutSection(b, items, xp, true, true, QStringLiteral("経常外支出"));
    Currency payB = pay.a, payA = pay.b, payD = pay.c;
    Currency xpB = xp.a, xpA = xp.b, xpD = xp.c;
    // s and t are the budget and result left once all expenditure is taken from income, which is
    // the amount carried to next year. Income budget 1000, ordinary expenditure -600 and
    // extraordinary -100 give s = 300.
    const Currency s = incomeB + payB + xpB, t = incomeA + payA + xpA;
    active = cm.ActiveRow();
    cm.SetActiveRow(rows.carry);
    putAmounts(cm, s, t, s - t, false);
    // Taking the carry out of xp makes the extraordinary subtotal show its expenditure plus the
    // carry: -(-100 - 300) = 400.
    xpB -= s, xpA -= t, xpD -= s - t;
    cm.SetActiveRow(rows.subtotal);
    putAmounts(cm, xpB, xpA, xpD, true);
    cm.SetActiveRow(active);
    // Negated back for display. With the numbers above, -(-600 + -400) = 1000, so the expenditure
    // grand total equals the income grand total.
    putGrandTotal(b, -(payB + xpB), -(payA + xpA), -(payD + xpD));
    return 0;
}

} // namespace

int BuildPlReport(std::shared_ptr<Cls_CellMatrix>& o_rCellMatrix, const QStringList& i_astAccountGuids) {
    o_rCellMatrix = std::make_shared<Cls_CellMatrix>();
    Cls_CellMatrix& cm = *o_rCellMatrix;
    Build b;
    b.cm = &cm;
    // A key given twice is kept once, so InqStartBalance can compare its count with the number of
    // keys.
    for (const QString& key : i_astAccountGuids)
        if (!b.keys.contains(key)) b.keys << key;
    Mdl_ReportItemTree::SetFiveColumns(cm, 81, {27, 173, 144, 144, 144});
    for (int32_t* box : {&b.headerBox, &b.itemBox}) {
        *box = cm.OpenGridBox(0, 4);
        cm.SetGridBoxFrameWidth(*box, 2);
        cm.SetGridBoxInnerWidth(*box, 1);
    }
    cm.SetGridBoxCellTextLeftFlag(b.itemBox, 1, true);
    for (int32_t c = 2; c <= 4; ++c)
        cm.SetGridBoxCellTextRightFlag(b.itemBox, c, true);
    try {
        return buildRows(b);
    } catch (const std::exception&) {
        // Any std::exception from the build is noted through Mdl_ReportFailure and becomes 2; the
        // partly filled model stays in o_rCellMatrix.
        Mdl_ReportFailure::Note();
        return 2;
    }
}

} // namespace Mdl_PlReport
