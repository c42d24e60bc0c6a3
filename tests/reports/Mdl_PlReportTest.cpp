/*
 * Builds the statement of income and expenditure over a small fiscal year and checks it as shown
 * text, and also checks its layout, its choice of cash books, its failures and its speed. SetUp
 * fills the database through the fixture. Each test then calls Build, which syncs the cache, runs
 * Mdl_PlReport::BuildPlReport and reads every row back with its columns joined by "|". Build keeps
 * the page model in built for the cell checks. Budgets count whichever cash books are chosen,
 * while balances and line items count only for the chosen books.
 */
#include "reports/Mdl_PlReport.h"

#include "ReportFixture.h"

#include <iostream>
#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

// A fiscal year from 2024-04-01 with a cash book (10,000 brought over) and a bank book
// (5,000), an income group with two children, an extraordinary income, one expenditure
// and a transfer item.
class Mdl_PlReportTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // The two books' opening balances of 10,000 and 5,000, plus the 1,000 taken in on
        // 2024-03-15 before the year, make the 16,000 前年度繰越金. The 7,000 transfer paid out of the
        // bank before the year is left out of that figure.
        db.addAccount(key(2), u"現金"_s, false, D(2024, 4, 1), Currency::fromYen(10000));
        db.addAccount(key(3), u"銀行"_s, true, D(2024, 4, 1), Currency::fromYen(5000));
        db.addPerson(key(40), ado::ZeroGuid, u"教会"_s, Value::null(), false);
        // The root has code 0 and is not recordable, and every other item hangs below it. 特別献金 is
        // a non-recordable group, so its row shows its children's budgets added up: 30,000 +
        // 20,000 = 50,000.
        db.addItem({.guid = key(1), .name = u"科目"_s, .code = 0, .recordableFlag = false});
        db.addItem({.guid = key(10), .parentGuid = key(1), .name = u"月定献金"_s, .code = 10});
        db.addItem({.guid = key(11),
                    .parentGuid = key(1),
                    .name = u"特別献金"_s,
                    .code = 11,
                    .recordableFlag = false});
        db.addItem({.guid = key(12), .parentGuid = key(11), .name = u"イースター献金"_s, .code = 12});
        db.addItem({.guid = key(13), .parentGuid = key(11), .name = u"夏季献金"_s, .code = 13});
        // With ordinaryFlag false, 雑収入 falls under 経常外収入 with no budget, so its 800 shows a
        // difference of 0 − 800 = -800.
        db.addItem(
            {.guid = key(14), .parentGuid = key(1), .name = u"雑収入"_s, .code = 14, .ordinaryFlag = false});
        // payFlag moves 礼拝費 to the expenditure side, where 4,000 + 1,500 make its 5,500.
        // insideFlag on 預金 below keeps that item out of every row.
        db.addItem({.guid = key(20), .parentGuid = key(1), .name = u"礼拝費"_s, .code = 20, .payFlag = true});
        db.addItem(
            {.guid = key(30), .parentGuid = key(1), .name = u"預金"_s, .code = 30, .insideFlag = true});
        db.addBudget({.guid = key(50), .itemGuid = key(10), .income = Yen(120000)});
        db.addBudget({.guid = key(51), .itemGuid = key(12), .income = Yen(30000)});
        db.addBudget({.guid = key(52), .itemGuid = key(13), .income = Yen(20000)});
        db.addBudget({.guid = key(53), .itemGuid = key(20), .expenditure = Yen(100000)});
        add(2, D(2024, 3, 15), 10, 1000, 0); // before the year: brought in
        add(2, D(2024, 4, 10), 10, 5000, 0);
        add(3, D(2024, 5, 1), 10, 7000, 0);
        add(2, D(2024, 5, 20), 12, 3000, 0);
        add(3, D(2024, 6, 10), 13, 2000, 0);
        add(2, D(2024, 5, 12), 14, 800, 0);
        add(2, D(2024, 4, 15), 20, 0, 4000);
        add(3, D(2024, 7, 1), 20, 0, 1500);
        add(2, D(2025, 3, 31, 23, 59, 59), 10, 1, 0); // the year's last second counts
        add(2, D(2025, 4, 1), 10, 9999, 0);           // the next year does not
        add(2, D(2024, 5, 15), 30, 50000, 0, true);   // a transfer counts nowhere
        add(3, D(2024, 3, 15), 30, 0, 7000, true);
    }
    // Each call takes the next key, 100 + n, so line items never share a key. A zero amount is
    // stored as Null rather than 0, and the entry date is the transaction date.
    void add(int account, const DateTime& date, int item, int64_t income, int64_t expenditure,
             bool inside = false) {
        db.addLineItem({.guid = key(100 + n++),
                        .transactDate = Value(date),
                        .entryDate = Value(date),
                        .accountGuid = key(account),
                        .itemGuid = key(item),
                        .insideFlag = inside,
                        .income = income ? Yen(income) : Value::null(),
                        .expenditure = expenditure ? Yen(expenditure) : Value::null()});
    }
    // Sync runs first so the fiscal-year cache sees rows added after SetUp. A nonzero result fails
    // the expectation. A null model gives an empty list. built keeps the last model for the cell
    // checks that follow.
    QStringList Build(const QStringList& accounts) {
        Sync();
        std::shared_ptr<Cls_CellMatrix> cm;
        EXPECT_EQ(Mdl_PlReport::BuildPlReport(cm, accounts), 0);
        if (!cm) return {};
        built = cm;
        const CellMatrixCellArray cells = Cells(*cm);
        QStringList rows;
        for (int r = 0; r < cm->RowNum(); ++r)
            rows << Row(cells, *cm, r);
        return rows;
    }
    int n = 0;
    std::shared_ptr<Cls_CellMatrix> built;
};

// Income adds to 186,000 budgeted and 33,801 actual. 次年度繰越金 takes the rest: 186,000 − 100,000 =
// 86,000 budgeted and 33,801 − 5,500 = 28,301 actual, so both 総計 rows match. The 12,001 of 月定献金 is
// 5,000 + 7,000 + 1.
TEST_F(Mdl_PlReportTest, AllCashBooksGiveSectionsCarriesAndEqualGrandTotals) {
    const QStringList rows = Build({key(2), key(3)});
    const QStringList expected = {
        u"教会 2024年度収支決算書||||"_s,
        u"||||"_s,
        u"||(自 2024年4月1日   至 2025年3月31日)||（単位 円）"_s,
        u"科目||年度||予算差額"_s,
        u"||予算額(Ａ)|決算額(Ｂ)|(Ａ)－(Ｂ)"_s,
        u"経常収入|月定献金|120,000|12,001|107,999"_s,
        u"|特別献金|50,000|5,000|45,000"_s,
        u"||||"_s,
        u"|小計|170,000|17,001|152,999"_s,
        u"経常外収入|雑収入|0|800|-800"_s,
        u"|前年度繰越金|16,000|16,000|0"_s,
        u"||||"_s,
        u"|小計|16,000|16,800|-800"_s,
        u"|総計|186,000|33,801|152,199"_s,
        u"経常支出|礼拝費|100,000|5,500|94,500"_s,
        u"||||"_s,
        u"|小計|100,000|5,500|94,500"_s,
        u"経常外支出|次年度繰越金|86,000|28,301|57,699"_s,
        u"||||"_s,
        u"|小計|86,000|28,301|57,699"_s,
        u"|総計|186,000|33,801|152,199"_s,
    };
    EXPECT_EQ(rows, expected);

    const Cls_CellMatrix& cm = *built;
    EXPECT_EQ(cm.LeftMargin(), 81);
    const int widths[] = {27, 173, 144, 144, 144};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(cm.ColumnWidth(c), widths[c]);
    const CellMatrixCellArray cells = Cells(cm);
    EXPECT_EQ(At(cells, cm, 0, 0).FontSize, 14);
    EXPECT_EQ(At(cells, cm, 2, 0).FontSize, 8);
    EXPECT_EQ(At(cells, cm, 2, 2).FontSize, 11);
    EXPECT_EQ(At(cells, cm, 3, 0).UnionColumnNum, 1); // 科目 over both heading rows
    EXPECT_EQ(At(cells, cm, 3, 0).UnionRowNum, 1);
    EXPECT_EQ(At(cells, cm, 3, 4).BottomLineWidth, 0);
    EXPECT_EQ(At(cells, cm, 4, 4).TopLineWidth, 0);
    EXPECT_TRUE(At(cells, cm, 5, 0).VerticalFlag);
    EXPECT_EQ(At(cells, cm, 5, 0).UnionRowNum, 3);  // rows 5 to 8
    EXPECT_EQ(At(cells, cm, 9, 0).UnionRowNum, 3);  // rows 9 to 12
    EXPECT_EQ(At(cells, cm, 17, 0).UnionRowNum, 2); // rows 17 to 19
    EXPECT_TRUE(At(cells, cm, 5, 1).TextLeftFlag);
    EXPECT_TRUE(At(cells, cm, 5, 3).TextRightFlag);
    // On both 総計 rows the label and section columns read as one cell: no line between them.
    for (int row : {13, 20}) {
        EXPECT_EQ(At(cells, cm, row, 0).RightLineWidth, 0) << row;
        EXPECT_EQ(At(cells, cm, row, 1).LeftLineWidth, 0) << row;
    }
    EXPECT_EQ(At(cells, cm, 13, 3).Value, Value(Currency::fromYen(33801))); // amounts stay values
}

// With only the bank chosen, its 5,000 balance is the carry and 7,000, 2,000 and 1,500 are the
// figures, while the budgets stay whole. The total is 170,000 + 5,000 = 175,000 budgeted and 7,000
// + 2,000 + 5,000 = 14,000 actual. The next carry is 75,000 budgeted and 14,000 − 1,500 = 12,500
// actual.
TEST_F(Mdl_PlReportTest, OneCashBookCountsOnlyItsBalanceAndLineItems) {
    const QStringList rows = Build({key(3)});
    ASSERT_EQ(rows.size(), 21);
    EXPECT_EQ(rows[5], u"経常収入|月定献金|120,000|7,000|113,000"_s);
    EXPECT_EQ(rows[6], u"|特別献金|50,000|2,000|48,000"_s);
    EXPECT_EQ(rows[10], u"|前年度繰越金|5,000|5,000|0"_s);
    EXPECT_EQ(rows[13], u"|総計|175,000|14,000|161,000"_s);
    EXPECT_EQ(rows[14], u"経常支出|礼拝費|100,000|1,500|98,500"_s);
    EXPECT_EQ(rows[17], u"経常外支出|次年度繰越金|75,000|12,500|62,500"_s);
    EXPECT_EQ(rows[20], u"|総計|175,000|14,000|161,000"_s);
}

// An empty list selects every cash book, and a key given twice is counted once. Either way, the
// rows equal those built with both books named.
TEST_F(Mdl_PlReportTest, EmptyChoiceAndRepeatedKeysCountEveryCashBookOnce) {
    const QStringList all = Build({key(2), key(3)});
    EXPECT_EQ(Build({}), all);
    EXPECT_EQ(Build({key(3), key(2), key(3)}), all);
}

TEST_F(Mdl_PlReportTest, WithoutItemsOnlyTheCarriesStandInTheirSections) {
    // Only the root is left, so no item row is written. The 経常収入 and 経常支出 sections disappear, and
    // each 16,000 carry stands alone in its section, the item box spanning rows 5 to 7.
    db.execute(ado::Query(u"DELETE FROM \"ItemTable\" WHERE \"Guid\" <> ?"_s, {key(1)}));
    const QStringList rows = Build({});
    const QStringList expected = {
        rows.value(0),
        rows.value(1),
        rows.value(2),
        rows.value(3),
        rows.value(4),
        u"経常外収入|前年度繰越金|16,000|16,000|0"_s,
        u"||||"_s,
        u"|小計|16,000|16,000|0"_s,
        u"|総計|16,000|16,000|0"_s,
        u"経常外支出|次年度繰越金|16,000|16,000|0"_s,
        u"||||"_s,
        u"|小計|16,000|16,000|0"_s,
        u"|総計|16,000|16,000|0"_s,
    };
    EXPECT_EQ(rows, expected);
    const CellMatrixCellArray cells = Cells(*built);
    EXPECT_EQ(At(cells, *built, 5, 0).UnionRowNum, 2);
    EXPECT_EQ(At(cells, *built, 5, 0).TopLineWidth, 2); // the item box starts on the carry row
}

// Each case returns 2: a cash-book key not in the table, a key carrying a quote, a root whose
// parent is set to its own child (so no item keeps the zero parent), and a reset connection. cm is
// still set after the first of these.
TEST_F(Mdl_PlReportTest, UnknownCashBookMissingRootAndNoConnectionGiveTwo) {
    Sync();
    std::shared_ptr<Cls_CellMatrix> cm;
    EXPECT_EQ(Mdl_PlReport::BuildPlReport(cm, {key(2), key(99)}), 2);
    EXPECT_NE(cm, nullptr);
    // A key with a quote is bound as a value, never read as SQL.
    EXPECT_EQ(Mdl_PlReport::BuildPlReport(cm, {u"{00000000-0000-0000-0000-0000' OR 1=1}"_s}), 2);
    db.execute(
        ado::Query(u"UPDATE \"ItemTable\" SET \"ParentGuid\" = ? WHERE \"Guid\" = ?"_s, {key(10), key(1)}));
    EXPECT_EQ(Mdl_PlReport::BuildPlReport(cm, {key(2)}), 2);
    Mdl_Main::Connection().reset();
    EXPECT_EQ(Mdl_PlReport::BuildPlReport(cm, {key(2)}), 2);
}

// Every budget row, including the expenditure one, gets this income. The sum of these incomes
// leaves the amount range, and the build gives 2 instead of a figure.
TEST_F(Mdl_PlReportTest, TotalsOverflowingTheAmountRangeGiveTwo) {
    db.execute(ado::Query(u"UPDATE \"BudgetTable\" SET \"Income\" = ?"_s, {Yen(500000000000000)}));
    Sync();
    std::shared_ptr<Cls_CellMatrix> cm;
    EXPECT_EQ(Mdl_PlReport::BuildPlReport(cm, {}), 2);
}

// At 350 pixels, and on an upright postcard, the right column 予算差額 and the unit beside the period
// fall off the page and are named. Across a postcard, everything fits.
TEST_F(Mdl_PlReportTest, EveryColumnStaysOnThePageDownToA6AndNarrowerPaperNamesTheColumnByItsHeading) {
    Build({key(2), key(3)});
    ASSERT_TRUE(built);
    ExpectEveryColumnOnEveryPaper(*built);
    // A4 is 793.7 display pixels wide; the same sheet in whole points (595) would be 793.
    EXPECT_EQ(ColumnsPastPaper(*built, QSize(793, 1123)), QStringList());
    // The unit stands beside the period, which leaves it no room: it is named too.
    EXPECT_EQ(ColumnsPastPaper(*built, QSize(350, 794)), (QStringList{u"予算差額"_s, u"（単位 円）"_s}));
    EXPECT_EQ(LeftOutOn(*built, Postcard()), (QStringList{u"予算差額"_s, u"（単位 円）"_s}));
    EXPECT_EQ(LeftOutOn(*built, PostcardAcross()), QStringList());
}

// Odd i go to the bank under 月定献金 at 3 each, and even i go to the cash book under 礼拝費 at 1 each.
// Their dates cycle through the year's 365 days, so all of them count. That gives 12,001 + 150,000
// = 162,001, 5,500 + 50,000 = 55,500, and totals of 33,801 + 150,000 = 183,801.
TEST_F(Mdl_PlReportTest, HundredThousandLineItemsBuildInstantly) {
    std::vector<LineItemRow> rows;
    rows.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        const DateTime date = D(2024, 4, 1).addDays(i % 365);
        rows.push_back({.guid = QStringLiteral("{10000000-0000-0000-0000-%1}").arg(i, 12, 10, QChar(u'0')),
                        .transactDate = Value(date),
                        .entryDate = Value(date),
                        .accountGuid = key(2 + i % 2),
                        .itemGuid = key(i % 2 ? 10 : 20),
                        .income = i % 2 ? Yen(3) : Value::null(),
                        .expenditure = i % 2 ? Value::null() : Yen(1)});
    }
    db.addLineItems(rows);
    Sync();
    QElapsedTimer timer;
    timer.start();
    std::shared_ptr<Cls_CellMatrix> cm;
    ASSERT_EQ(Mdl_PlReport::BuildPlReport(cm, {key(2), key(3)}), 0);
    const qint64 ms = timer.elapsed();
    std::cout << "statement of income and expenditure over 100,012 line items: " << ms << " ms\n";
    EXPECT_LT(ms, 10000);
    const CellMatrixCellArray cells = Cells(*cm);
    EXPECT_EQ(Row(cells, *cm, 5), u"経常収入|月定献金|120,000|162,001|-42,001"_s);
    EXPECT_EQ(Row(cells, *cm, 13), u"|総計|186,000|183,801|2,199"_s);
    EXPECT_EQ(Row(cells, *cm, 14), u"経常支出|礼拝費|100,000|55,500|44,500"_s);
    EXPECT_EQ(Row(cells, *cm, 20), u"|総計|186,000|183,801|2,199"_s);
}

} // namespace
