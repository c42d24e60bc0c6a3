/*
 * Tests of Mdl_OfficialMonthlyReport::BuildOfficialMonthlyReport and the Mdl_MonthlyBalance
 * figures it shares. The fixture's line items fall before, inside and after months of the fiscal
 * year. Build(month) syncs them, builds the report for a month counted from 0 for April, keeps the
 * matrix in built for layout checks and returns each row's texts joined with '|'. The tests check
 * the whole May report, its layout and fit, April, refunds, a tree without items, refused months,
 * failures and the month-by-month balance chain.
 */
#include "reports/Mdl_OfficialMonthlyReport.h"
#include "reports/Mdl_MonthlyBalance.h"

#include "ReportFixture.h"

using namespace Qt::StringLiterals;

namespace mdl_official_monthly_report_test {

// A fiscal year from 2024-04-01 with two cash books (15,000 brought over), an item tree
// with an income group, an extraordinary income, one expenditure and a transfer item.
class Mdl_OfficialMonthlyReportTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        db.addAccount(key(2), u"現金"_s, false, D(2024, 4, 1), Currency::fromYen(10000));
        db.addAccount(key(3), u"銀行"_s, true, D(2024, 4, 1), Currency::fromYen(5000));
        db.addPerson(key(40), ado::ZeroGuid, u"教会"_s, Value::null(), false);
        db.addItem({.guid = key(1), .name = u"科目"_s, .code = 0, .recordableFlag = false});
        db.addItem({.guid = key(10), .parentGuid = key(1), .name = u"月定献金"_s, .code = 10});
        db.addItem({.guid = key(11),
                    .parentGuid = key(1),
                    .name = u"特別献金"_s,
                    .code = 11,
                    .recordableFlag = false});
        db.addItem({.guid = key(12), .parentGuid = key(11), .name = u"イースター献金"_s, .code = 12});
        db.addItem({.guid = key(13), .parentGuid = key(11), .name = u"夏季献金"_s, .code = 13});
        db.addItem(
            {.guid = key(14), .parentGuid = key(1), .name = u"雑収入"_s, .code = 14, .ordinaryFlag = false});
        db.addItem({.guid = key(20), .parentGuid = key(1), .name = u"礼拝費"_s, .code = 20, .payFlag = true});
        db.addItem(
            {.guid = key(30), .parentGuid = key(1), .name = u"預金"_s, .code = 30, .insideFlag = true});
        db.addBudget({.guid = key(50), .itemGuid = key(10), .income = Yen(120000)});
        db.addBudget({.guid = key(51), .itemGuid = key(12), .income = Yen(30000)});
        db.addBudget({.guid = key(52), .itemGuid = key(13), .income = Yen(20000)});
        db.addBudget({.guid = key(53), .itemGuid = key(20), .expenditure = Yen(100000)});
        // 1,000 received before 2024-04-01 joins the 15,000 of the two cash books, giving the
        // carry of 16,000 in the budget column.
        add(D(2024, 3, 15), 10, 1000, 0); // before the year: brought forward
        add(D(2024, 4, 10), 10, 5000, 0);
        add(D(2024, 4, 15), 20, 0, 4000);
        add(D(2024, 5, 1), 10, 7000, 0);
        add(D(2024, 5, 10), 20, 0, 1500);
        add(D(2024, 5, 12), 14, 800, 0);
        add(D(2024, 5, 20), 12, 3000, 0);
        // The last second of May still counts in May, so 特別献金 for May is 3,000 + 2,000 = 5,000.
        add(D(2024, 5, 31, 23, 59, 59), 13, 2000, 0);
        // June 1 falls outside May and outside the cumulative April-to-May column.
        add(D(2024, 6, 1), 10, 9999, 0);
        add(D(2024, 5, 15), 30, 50000, 0, true); // a transfer counts nowhere
    }
    // Every line goes to cash book key(2). A zero amount is stored as null, and n gives each line
    // its own key from key(100) up.
    void add(const DateTime& date, int item, int64_t income, int64_t expenditure, bool inside = false) {
        db.addLineItem({.guid = key(100 + n++),
                        .transactDate = Value(date),
                        .entryDate = Value(date),
                        .accountGuid = key(2),
                        .itemGuid = key(item),
                        .insideFlag = inside,
                        .income = income ? Yen(income) : Value::null(),
                        .expenditure = expenditure ? Yen(expenditure) : Value::null()});
    }
    // month counts from 0 for April, so 1 builds the May report; a null matrix yields an empty
    // list, which the row checks then fail on.
    QStringList Build(int month) {
        Sync();
        std::shared_ptr<Cls_CellMatrix> cm;
        EXPECT_EQ(Mdl_OfficialMonthlyReport::BuildOfficialMonthlyReport(cm, month), 0);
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

TEST_F(Mdl_OfficialMonthlyReportTest, MayReportListsSectionsTotalsAndBalances) {
    const QStringList rows = Build(1);
    const QStringList expected = {
        u"教会 2024年度5月分会計報告||||"_s,
        u"||||"_s + Format(Value(DateTime::today()), u"yyyy年m月d日"_s),
        u"[収入の部]||||"_s,
        u"項目||2024年度予算|5月度決算|4月からの累積"_s,
        u"経常収入|1.月定献金|120,000|7,000|12,000"_s,
        u"|2.特別献金|50,000|5,000|5,000"_s,
        u"|  (3)イースター献金|(30,000)|(3,000)|(3,000)"_s,
        u"|  (4)夏季献金|(20,000)|(2,000)|(2,000)"_s,
        u"5.経常収入合計||170,000|12,000|17,000"_s,
        u"||||"_s,
        u"経常外収入|6.雑収入|0|800|800"_s,
        u"7.経常外収入合計||0|800|800"_s,
        u"8.収入合計||170,000|12,800|17,800"_s,
        u"9.前期繰越金||16,000|17,000|16,000"_s,
        u"10.総計||186,000|29,800|33,800"_s,
        u"||||"_s,
        u"||||"_s,
        u"[支出の部]||||"_s,
        u"経常支出|11.礼拝費|100,000|1,500|5,500"_s,
        u"12.支出合計||100,000|1,500|5,500"_s,
        u"13.次期繰越金||86,000|28,300|28,300"_s,
        u"14.総計||186,000|29,800|33,800"_s,
    };
    // Worked figures: May opens at 16,000 + 5,000 − 4,000 = 17,000; its total is 12,800 + 17,000 =
    // 29,800, and the next carry is 29,800 − 1,500 = 28,300. The cumulative column opens at 16,000
    // and adds April and May: 月定献金 5,000 + 7,000 = 12,000.
    EXPECT_EQ(rows, expected);
    // No CalcMonthlyBalance call precedes these checks: the figures are the ones building the May
    // report left behind.
    EXPECT_EQ(Mdl_MonthlyBalance::StartBalance(1), Currency::fromYen(17000));
    EXPECT_EQ(Mdl_MonthlyBalance::EndBalance(1), Currency::fromYen(28300));

    // Layout: widths, merges, fonts and the vertical section name.
    const Cls_CellMatrix& cm = *built;
    EXPECT_EQ(cm.LeftMargin(), 108);
    const int widths[] = {27, 190, 120, 120, 120};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(cm.ColumnWidth(c), widths[c]);
    const CellMatrixCellArray cells = Cells(cm);
    EXPECT_EQ(At(cells, cm, 0, 0).FontSize, 14);
    EXPECT_EQ(At(cells, cm, 0, 0).UnionColumnNum, 4);
    EXPECT_TRUE(At(cells, cm, 4, 0).VerticalFlag);
    EXPECT_EQ(At(cells, cm, 4, 0).UnionRowNum, 3); // rows 4 to 7
    // Row 6, the bracketed child of a group, uses size 9 against 11 on an ordinary row.
    EXPECT_EQ(At(cells, cm, 6, 2).FontSize, 9);
    EXPECT_EQ(At(cells, cm, 5, 2).FontSize, 11);
    EXPECT_TRUE(At(cells, cm, 4, 1).TextLeftFlag);
    EXPECT_TRUE(At(cells, cm, 4, 2).TextRightFlag);
    EXPECT_EQ(At(cells, cm, 12, 2).Value, Value(Currency::fromYen(170000))); // amounts stay values
}

TEST_F(Mdl_OfficialMonthlyReportTest, EveryColumnStaysOnThePageDownToA6AndOnAPostcard) {
    Build(1);
    ASSERT_TRUE(built);
    ExpectEveryColumnOnEveryPaper(*built);
    // The date of printing moves in beside the fourth column; the heading names the fifth.
    EXPECT_EQ(LeftOutOn(*built, Postcard()), QStringList{u"4月からの累積"_s});
    EXPECT_EQ(LeftOutOn(*built, PostcardAcross()), QStringList());
}

TEST_F(Mdl_OfficialMonthlyReportTest, FirstMonthShowsTheMonthAsTheCumulativeResult) {
    const QStringList rows = Build(0);
    ASSERT_GT(rows.size(), 14);
    // In April the month and cumulative columns both hold 5,000, the carry is 16,000 in every
    // column, and the total is 16,000 + 5,000 = 21,000.
    EXPECT_EQ(rows[4], u"経常収入|1.月定献金|120,000|5,000|5,000"_s);
    EXPECT_EQ(rows[13], u"9.前期繰越金||16,000|16,000|16,000"_s);
    EXPECT_EQ(rows.last(), u"14.総計||186,000|21,000|21,000"_s);
}

TEST_F(Mdl_OfficialMonthlyReportTest, RefundOnAnExpenditureItemKeepsBothGrandTotalsEqual) {
    add(D(2024, 5, 25), 20, 500, 0); // a refund of a payment
    add(D(2024, 5, 26), 10, 0, 300); // an offering given back
    const QStringList rows = Build(1);
    ASSERT_EQ(rows.size(), 22);
    // The 300 paid out on an income item lowers its income to 7,000 − 300 = 6,700 for May and
    // 12,000 − 300 = 11,700 cumulative. The 500 received on 礼拝費 lowers its expenditure to 1,000
    // and 5,000.
    EXPECT_EQ(rows[4], u"経常収入|1.月定献金|120,000|6,700|11,700"_s);
    EXPECT_EQ(rows[18], u"経常支出|11.礼拝費|100,000|1,000|5,000"_s);
    // Closing balance: 17,000 + 12,500 - 1,000.
    EXPECT_EQ(rows[20], u"13.次期繰越金||86,000|28,500|28,500"_s);
    // Both grand totals agree: income side 12,500 + 17,000 = 29,500, expenditure side 1,000 +
    // 28,500 = 29,500.
    EXPECT_EQ(rows[14], u"10.総計||186,000|29,500|33,500"_s);
    EXPECT_EQ(rows[21], u"14.総計||186,000|29,500|33,500"_s);
}

TEST_F(Mdl_OfficialMonthlyReportTest, PartsWithoutItemsGetZeroTotalsNumberedFromOne) {
    // Only the root stays, so no section rows are drawn and the numbered totals start from 1;
    // every amount is the carry of 16,000 or zero.
    db.execute(ado::Query(u"DELETE FROM \"ItemTable\" WHERE \"Guid\" <> ?"_s, {key(1)}));
    const QStringList rows = Build(1);
    const QStringList expected = {
        rows.value(0),
        rows.value(1),
        u"[収入の部]||||"_s,
        u"項目||2024年度予算|5月度決算|4月からの累積"_s,
        u"1.収入合計||0|0|0"_s,
        u"2.前期繰越金||16,000|16,000|16,000"_s,
        u"3.総計||16,000|16,000|16,000"_s,
        u"||||"_s,
        u"||||"_s,
        u"[支出の部]||||"_s,
        u"4.支出合計||0|0|0"_s,
        u"5.次期繰越金||16,000|16,000|16,000"_s,
        u"6.総計||16,000|16,000|16,000"_s,
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(Mdl_OfficialMonthlyReportTest, RefusesMonthsOutsideTheYearAndFailuresGiveTwo) {
    Sync();
    // Months count 0 to 11 from April; −1 and 12 return 2 and leave the matrix null.
    for (int month : {-1, 12}) {
        std::shared_ptr<Cls_CellMatrix> cm;
        EXPECT_EQ(Mdl_OfficialMonthlyReport::BuildOfficialMonthlyReport(cm, month), 2);
        EXPECT_EQ(cm, nullptr);
    }
    // No item root.
    db.execute(
        ado::Query(u"UPDATE \"ItemTable\" SET \"ParentGuid\" = ? WHERE \"Guid\" = ?"_s, {key(10), key(1)}));
    std::shared_ptr<Cls_CellMatrix> cm;
    EXPECT_EQ(Mdl_OfficialMonthlyReport::BuildOfficialMonthlyReport(cm, 1), 2);
    // No connection.
    Mdl_Main::Connection().reset();
    EXPECT_EQ(Mdl_OfficialMonthlyReport::BuildOfficialMonthlyReport(cm, 1), 2);
}

TEST_F(Mdl_OfficialMonthlyReportTest, RefundLowersTheExpenditureOfMonthAndYear) {
    add(D(2024, 5, 25), 20, 300, 0);             // a refund on an expenditure item
    add(D(2024, 4, 5), 99, 70000, 0);            // an item that is gone shows nowhere
    add(D(2024, 3, 31, 23, 59, 59), 20, 0, 200); // the carry's last second
    const QStringList rows = Build(1);
    ASSERT_EQ(rows.size(), 22);
    // The 200 paid at 2024-03-31 23:59:59 lowers the carry to 16,000 − 200 = 15,800, and May opens
    // at 15,800 + 1,000 = 16,800; the 70,000 on item 99 shows in no figure.
    EXPECT_EQ(rows[13], u"9.前期繰越金||15,800|16,800|15,800"_s);
    // The 300 refund takes May's 1,500 to 1,200 and the cumulative 5,500 to 5,200.
    EXPECT_EQ(rows[18], u"経常支出|11.礼拝費|100,000|1,200|5,200"_s);
    // 16,800 + 12,800 − 1,200 = 28,400; the budget column gives 15,800 + 170,000 − 100,000 =
    // 85,800.
    EXPECT_EQ(rows[20], u"13.次期繰越金||85,800|28,400|28,400"_s);
}

TEST_F(Mdl_OfficialMonthlyReportTest, MonthlyBalanceChainsAndForgetsOldFigures) {
    Sync();
    // CalcMonthlyBalance takes the year's first day and its own opening balance, 100 here. Month 2
    // is June, whose only line is the 9,999 on 2024-06-01.
    ASSERT_EQ(Mdl_MonthlyBalance::CalcMonthlyBalance(D(2024, 4, 1), Currency::fromYen(100)), 0);
    EXPECT_EQ(Mdl_MonthlyBalance::MonthlyIncome(2), Currency::fromYen(9999));
    db.execute(
        ado::Query(u"DELETE FROM \"LineItemTable\" WHERE \"TransactDate\" >= ?"_s, {Value(D(2024, 6, 1))}));
    // Recalculated after deleting June onward, June's income comes back as zero, so figures from
    // the previous call are not kept.
    ASSERT_EQ(Mdl_MonthlyBalance::CalcMonthlyBalance(D(2024, 4, 1), Currency::fromYen(100)), 0);
    EXPECT_EQ(Mdl_MonthlyBalance::MonthlyIncome(2), Currency());
    // Each month ends at its start plus income minus expenditure, and the next month starts where
    // it ended.
    for (int m = 0; m < 12; ++m) {
        EXPECT_EQ(Mdl_MonthlyBalance::EndBalance(m), Mdl_MonthlyBalance::StartBalance(m) +
                                                         Mdl_MonthlyBalance::MonthlyIncome(m) -
                                                         Mdl_MonthlyBalance::MonthlyExpenditure(m));
        if (m < 11) {
            EXPECT_EQ(Mdl_MonthlyBalance::StartBalance(m + 1), Mdl_MonthlyBalance::EndBalance(m));
        }
    }
    // Only April (5,000 − 4,000) and May (12,800 − 1,500) still have lines; the March 1,000 is
    // outside the year and the 50,000 transfer counts nowhere.
    EXPECT_EQ(Mdl_MonthlyBalance::EndBalance(11), Currency::fromYen(100 + 5000 - 4000 + 12800 - 1500));
    // Indices outside 0 to 11 give an empty Currency.
    EXPECT_EQ(Mdl_MonthlyBalance::StartBalance(12), Currency());
    EXPECT_EQ(Mdl_MonthlyBalance::EndBalance(-1), Currency());
}

TEST_F(Mdl_OfficialMonthlyReportTest, MonthlyBalanceBordersRefundsAndMissingItems) {
    db.execute(ado::Query(u"DELETE FROM \"LineItemTable\""_s));
    struct Case {
        DateTime date;
        int item; // 99: no such item
        int64_t income, expenditure;
    };
    // Amounts are powers of two, so each sum shows which lines were counted. Month 1 income is 32
    // − 64 = −32 and expenditure 16 − 8 = 8, and the lines of 1, 128 and 512 show in no month.
    const Case cases[] = {
        {D(2024, 3, 31, 23, 59, 59), 10, 1, 0},   // before the year
        {D(2024, 4, 1), 10, 2, 0},                // the year's first second
        {D(2024, 4, 30, 23, 59, 59), 20, 0, 4},   // a month's last second
        {D(2024, 5, 1), 20, 8, 16},               // a refund lowers the expenditure
        {D(2024, 5, 2), 10, 32, 64},              // a return lowers the income
        {D(2024, 5, 3), 99, 128, 0},              // an item that is gone counts nowhere
        {D(2025, 3, 31, 23, 59, 59), 14, 256, 0}, // the year's last second
        {D(2025, 4, 1), 10, 512, 0},              // after the year
    };
    for (const Case& c : cases)
        add(c.date, c.item, c.income, c.expenditure);
    Sync();
    ASSERT_EQ(Mdl_MonthlyBalance::CalcMonthlyBalance(D(2024, 4, 1), Currency::fromYen(1000)), 0);
    EXPECT_EQ(Mdl_MonthlyBalance::MonthlyIncome(0), Currency::fromYen(2));
    EXPECT_EQ(Mdl_MonthlyBalance::MonthlyExpenditure(0), Currency::fromYen(4));
    EXPECT_EQ(Mdl_MonthlyBalance::MonthlyIncome(1), Currency::fromYen(32 - 64));
    EXPECT_EQ(Mdl_MonthlyBalance::MonthlyExpenditure(1), Currency::fromYen(16 - 8));
    EXPECT_EQ(Mdl_MonthlyBalance::MonthlyIncome(11), Currency::fromYen(256));
    // 1000 + 2 − 4 − 32 − 8 + 256 = 1,214, with the year's last second still falling in month 11.
    EXPECT_EQ(Mdl_MonthlyBalance::EndBalance(11), Currency::fromYen(1000 + 2 - 4 - 32 - 8 + 256));
}

} // namespace mdl_official_monthly_report_test
