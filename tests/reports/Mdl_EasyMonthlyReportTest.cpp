/*
 * Tests the simple accounting report that Mdl_EasyMonthlyReport::BuildEasyMonthlyReport builds for
 * a period. The page has an income part and an expenditure part, each listing the items used with
 * their child items in brackets and their notes, followed by a total, a carry and a grand total;
 * the difference between income and expenditure comes last. Build syncs, builds, expects status 0,
 * keeps the matrix in built and returns the rows joined by '|'. The cases cover the amounts and
 * carries, paper fit, reversed and empty periods, refunds, periods outside the year, refused
 * input, note order, the year's monthly balance left in Mdl_MonthlyBalance, and 100,000 line
 * items.
 */
#include "reports/Mdl_EasyMonthlyReport.h"
#include "reports/Mdl_MonthlyBalance.h"

#include "ReportFixture.h"

#include <iostream>
#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

// A fiscal year from 2024-04-01 with 15,000 brought over, an income group with two
// children, an expenditure group with one child and a transfer item.
class Mdl_EasyMonthlyReportTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // Cash 10,000 and bank 5,000 make the 15,000 brought over.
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
        // 雑収入 gets no line item, so it never shows.
        db.addItem(
            {.guid = key(14), .parentGuid = key(1), .name = u"雑収入"_s, .code = 14, .ordinaryFlag = false});
        db.addItem({.guid = key(20), .parentGuid = key(1), .name = u"礼拝費"_s, .code = 20, .payFlag = true});
        db.addItem({.guid = key(21),
                    .parentGuid = key(1),
                    .name = u"会堂費"_s,
                    .code = 21,
                    .payFlag = true,
                    .recordableFlag = false});
        db.addItem(
            {.guid = key(22), .parentGuid = key(21), .name = u"修繕費"_s, .code = 22, .payFlag = true});
        db.addItem(
            {.guid = key(30), .parentGuid = key(1), .name = u"預金"_s, .code = 30, .insideFlag = true});
        add(D(2024, 3, 15), 10, 1000, 0); // before the year
        add(D(2024, 4, 10), 10, 5000, 0, u"4月分"_s);
        // This note is empty, so April's 月定献金 row would list only 4月分.
        add(D(2024, 4, 20), 10, 2000, 0, u""_s);
        add(D(2024, 4, 15), 20, 0, 4000);
        add(D(2024, 5, 1), 10, 7000, 0, u"5月分"_s);
        add(D(2024, 5, 20), 12, 3000, 0, u"イースター"_s);
        add(D(2024, 5, 12), 20, 0, 1500, u"花"_s);
        add(D(2024, 5, 13), 20, 0, 500, u"花"_s);
        add(D(2024, 5, 15), 22, 0, 4000);
        add(D(2024, 5, 16), 22, 1000, 0);                               // a refund lowers the expenditure
        add(D(2024, 5, 31, 23, 59, 59), 30, 50000, 0, u"移動"_s, true); // a transfer counts nowhere
        // June's 9,999 lies after May and raises only the later carries.
        add(D(2024, 6, 1), 10, 9999, 0);
    }
    // Every line item goes to cash book key(2) without an opponent, and a zero amount becomes a
    // null column.
    void add(const DateTime& date, int item, int64_t income, int64_t expenditure,
             const Value& note = Value::null(), bool inside = false) {
        db.addLineItem({.guid = key(100 + n++),
                        .transactDate = Value(date),
                        .entryDate = Value(date),
                        .accountGuid = key(2),
                        .itemGuid = key(item),
                        .insideFlag = inside,
                        .income = income ? Yen(income) : Value::null(),
                        .expenditure = expenditure ? Yen(expenditure) : Value::null(),
                        .note = note});
    }
    QStringList Build(const DateTime& start, const DateTime& end) {
        Sync();
        std::shared_ptr<Cls_CellMatrix> cm;
        EXPECT_EQ(Mdl_EasyMonthlyReport::BuildEasyMonthlyReport(cm, start, end), 0);
        if (!cm) return {};
        built = cm;
        const CellMatrixCellArray cells = Cells(*cm);
        QStringList rows;
        for (int r = 0; r < cm->RowNum(); ++r)
            rows << Row(cells, *cm, r);
        return rows;
    }
    // Gives the date of printing in the form the report writes beside ［収入の部］.
    static QString Today() { return Format(Value(DateTime::today()), u"yyyy年m月d日"_s); }
    int n = 0;
    std::shared_ptr<Cls_CellMatrix> built;
};

TEST_F(Mdl_EasyMonthlyReportTest, MayListsUsedItemsWithNotesCarriesAndDifference) {
    const QStringList rows = Build(D(2024, 5, 1), D(2024, 5, 31));
    // The carry in is 15,000 + 1,000 (March) + 5,000 + 2,000 − 4,000 (April) = 19,000. Income is
    // 7,000 + 3,000 = 10,000. Expenditure is 1,500 + 500 on 礼拝費 plus 4,000 − 1,000 on 修繕費, giving
    // 5,000. The carry out is 19,000 + 10,000 − 5,000 = 24,000, and both grand totals come to
    // 29,000.
    const QStringList expected = {
        u"≪　会計報告書　≫||"_s,
        u"2024年05月01日 ～ 2024年05月31日||"_s,
        u"［収入の部］||"_s + Today(),
        u"項目|決算額|明細"_s,
        u"月定献金|7,000|5月分"_s,
        u"特別献金|3,000|"_s,
        u" (イースター献金)|(3,000)|イースター"_s,
        u"合計|10,000|"_s,
        u"繰越金|19,000|指定期間までの繰越金"_s,
        u"総計|29,000|"_s,
        u"||"_s,
        u"［支出の部］||"_s,
        u"項目|決算額|明細"_s,
        u"礼拝費|2,000|花, 花"_s,
        u"会堂費|3,000|"_s,
        u" (修繕費)|(3,000)|"_s,
        u"合計|5,000|"_s,
        u"繰越金|24,000|指定期間以後の繰越金"_s,
        u"総計|29,000|"_s,
        u"||"_s,
        u"［収入-支出］||"_s,
        u"差額|5,000|"_s,
    };
    EXPECT_EQ(rows, expected);

    const Cls_CellMatrix& cm = *built;
    EXPECT_EQ(cm.LeftMargin(), 89);
    EXPECT_EQ(cm.ColumnWidth(0), 165);
    EXPECT_EQ(cm.ColumnWidth(1), 90);
    EXPECT_EQ(cm.ColumnWidth(2), 360);
    const CellMatrixCellArray cells = Cells(cm);
    EXPECT_EQ(At(cells, cm, 0, 0).FontSize, 14);
    EXPECT_EQ(At(cells, cm, 0, 0).UnionColumnNum, 2);
    // Row 6 is the bracketed child line, whose amount is set smaller than its note.
    EXPECT_EQ(At(cells, cm, 6, 1).FontSize, 9);
    EXPECT_EQ(At(cells, cm, 6, 2).FontSize, 11);
    EXPECT_TRUE(At(cells, cm, 6, 2).ReturnFlag);
    EXPECT_TRUE(At(cells, cm, 4, 0).TextLeftFlag);
    EXPECT_TRUE(At(cells, cm, 4, 1).TextRightFlag);
    EXPECT_EQ(At(cells, cm, 8, 1).Value, Value(Currency::fromYen(19000))); // amounts stay values
}

TEST_F(Mdl_EasyMonthlyReportTest, EveryColumnStaysOnThePageDownToA6AndOnAPostcard) {
    Build(D(2024, 5, 1), D(2024, 5, 31));
    ASSERT_TRUE(built);
    ExpectEveryColumnOnEveryPaper(*built);
    // Upright the notes are left out; the date of printing beside ［収入の部］ moves in to the
    // page's right edge, past the amounts where the notes stood.
    EXPECT_EQ(LeftOutOn(*built, Postcard()), QStringList{u"明細"_s});
    EXPECT_EQ(LeftOutOn(*built, PostcardAcross()), QStringList());
}

TEST_F(Mdl_EasyMonthlyReportTest, ReversedPeriodGivesTheSameReport) {
    const QStringList forward = Build(D(2024, 5, 1), D(2024, 5, 31));
    EXPECT_EQ(Build(D(2024, 5, 31), D(2024, 5, 1)), forward);
}

TEST_F(Mdl_EasyMonthlyReportTest, PeriodWithoutLineItemsShowsOnlyTheCarries) {
    const QStringList rows = Build(D(2024, 7, 1), D(2024, 7, 31));
    // July has no line items, so both totals are 0. Both carries are 24,000 + 9,999 from June =
    // 33,999.
    const QStringList expected = {
        u"≪　会計報告書　≫||"_s,
        u"2024年07月01日 ～ 2024年07月31日||"_s,
        u"［収入の部］||"_s + Today(),
        u"項目|決算額|明細"_s,
        u"合計|0|"_s,
        u"繰越金|33,999|指定期間までの繰越金"_s,
        u"総計|33,999|"_s,
        u"||"_s,
        u"［支出の部］||"_s,
        u"項目|決算額|明細"_s,
        u"合計|0|"_s,
        u"繰越金|33,999|指定期間以後の繰越金"_s,
        u"総計|33,999|"_s,
        u"||"_s,
        u"［収入-支出］||"_s,
        u"差額|0|"_s,
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(Mdl_EasyMonthlyReportTest, RefundBeyondTheExpenditureShowsMinusSigns) {
    // A further 5,000 refund on 修繕費 gives 4,000 − 1,000 − 5,000 = −2,000. The expenditure total
    // becomes 2,000 − 2,000 = 0, the carry out 19,000 + 10,000 = 29,000 and the difference 10,000.
    add(D(2024, 5, 17), 22, 5000, 0);
    const QStringList rows = Build(D(2024, 5, 1), D(2024, 5, 31));
    ASSERT_EQ(rows.size(), 22);
    EXPECT_EQ(rows[14], u"会堂費|-2,000|"_s);
    EXPECT_EQ(rows[15], u" (修繕費)|(-2,000)|"_s);
    EXPECT_EQ(rows[16], u"合計|0|"_s);
    EXPECT_EQ(rows[17], u"繰越金|29,000|指定期間以後の繰越金"_s);
    EXPECT_EQ(rows[18], u"総計|29,000|"_s);
    EXPECT_EQ(rows[21], u"差額|10,000|"_s);
}

TEST_F(Mdl_EasyMonthlyReportTest, PeriodOutsideTheYearSaysSo) {
    const QStringList expected = {u"≪　会計報告書　≫||"_s, u"||"_s, u"対象期間から外れています。||"_s};
    // March lies wholly before the year that starts on 2024-04-01, and the reversed 2025-04-01 to
    // 2025-05-01 lies wholly after it. Each gives the same three message rows.
    EXPECT_EQ(Build(D(2024, 3, 1), D(2024, 3, 31)), expected);
    EXPECT_EQ(Build(D(2025, 5, 1), D(2025, 4, 1)), expected);
    // Overlapping one day is enough.
    const QStringList rows = Build(D(2024, 3, 1), D(2024, 4, 1));
    ASSERT_GT(rows.size(), 8);
    // 3/15's 1,000 is listed inside the period, so the carry is the 15,000 brought over alone.
    EXPECT_EQ(rows[4], u"月定献金|1,000|"_s);
    EXPECT_EQ(rows[6], u"繰越金|15,000|指定期間までの繰越金"_s);
}

TEST_F(Mdl_EasyMonthlyReportTest, UnknownItemAndNoConnectionGiveTwo) {
    Sync();
    std::shared_ptr<Cls_CellMatrix> cm;
    // A line item on unknown item 99 inside the period refuses the build with 2 after a matrix has
    // been made.
    add(D(2024, 5, 3), 99, 100, 0);
    EXPECT_EQ(Mdl_EasyMonthlyReport::BuildEasyMonthlyReport(cm, D(2024, 5, 1), D(2024, 5, 31)), 2);
    EXPECT_NE(cm, nullptr);
    Mdl_Main::Connection().reset();
    EXPECT_EQ(Mdl_EasyMonthlyReport::BuildEasyMonthlyReport(cm, D(2024, 4, 1), D(2024, 4, 30)), 2);
}

TEST_F(Mdl_EasyMonthlyReportTest, NotesFollowTheDatesNotTheOrderOfEntry) {
    // Entered out of order: by transaction date, then entry date (none first), then as entered.
    struct Case {
        DateTime transact;
        Value entry;
        const char16_t* note;
    };
    const Case cases[] = {
        {D(2024, 8, 20), Value(D(2024, 8, 1)), u"三"},  {D(2024, 8, 10), Value(D(2024, 8, 12)), u"二"},
        {D(2024, 8, 10), Value(D(2024, 8, 11)), u"一"}, {D(2024, 8, 10), Value(D(2024, 8, 11)), u"一の二"},
        {D(2024, 8, 10), Value::null(), u"零"},
    };
    // Adds five expenditures of 100 on 礼拝費 in August.
    for (const Case& c : cases)
        db.addLineItem({.guid = key(100 + n++),
                        .transactDate = Value(c.transact),
                        .entryDate = c.entry,
                        .accountGuid = key(2),
                        .itemGuid = key(20),
                        .expenditure = Yen(100),
                        .note = Value(QString::fromUtf16(c.note))});
    // A line item before the period counts in the carry whatever its item.
    add(D(2024, 7, 31), 99, 1, 0);
    // The carry is 33,999 plus the 1 of the 7/31 line item = 34,000. The 17 rows list only 礼拝費, as
    // 500, in the expenditure part.
    const QStringList rows = Build(D(2024, 8, 1), D(2024, 8, 31));
    ASSERT_EQ(rows.size(), 17);
    EXPECT_EQ(rows[10], u"礼拝費|500|零, 一, 一の二, 二, 三"_s);
    EXPECT_EQ(rows[5], u"繰越金|34,000|指定期間までの繰越金"_s);
}

TEST_F(Mdl_EasyMonthlyReportTest, LeavesTheWholeYearsMonthlyBalanceBehind) {
    Build(D(2024, 5, 1), D(2024, 5, 31));
    std::vector<Currency> built;
    for (int m = 0; m < 12; ++m)
        built.insert(built.end(),
                     {Mdl_MonthlyBalance::StartBalance(m), Mdl_MonthlyBalance::MonthlyIncome(m),
                      Mdl_MonthlyBalance::MonthlyExpenditure(m), Mdl_MonthlyBalance::EndBalance(m)});
    // June's 9,999 lies outside the May period, yet it is in the balance.
    EXPECT_EQ(Mdl_MonthlyBalance::MonthlyIncome(2), Currency::fromYen(9999)); // after the period
    // 15,000 + 3,000 (April) + 5,000 (May) + 9,999 = 32,999. This is 1,000 below July's carry of
    // 33,999, because the balance starts from the 15,000 of 2024-04-01 without the March line
    // item.
    EXPECT_EQ(Mdl_MonthlyBalance::EndBalance(11), Currency::fromYen(15000 + 3000 + 5000 + 9999));
    // Recomputing from the year's start and opening balance must reproduce the four figures of
    // every month that the build left.
    ASSERT_EQ(Mdl_MonthlyBalance::CalcMonthlyBalance(D(2024, 4, 1), Currency::fromYen(15000)), 0);
    std::vector<Currency> calculated;
    for (int m = 0; m < 12; ++m)
        calculated.insert(calculated.end(),
                          {Mdl_MonthlyBalance::StartBalance(m), Mdl_MonthlyBalance::MonthlyIncome(m),
                           Mdl_MonthlyBalance::MonthlyExpenditure(m), Mdl_MonthlyBalance::EndBalance(m)});
    EXPECT_EQ(built, calculated);
}

TEST_F(Mdl_EasyMonthlyReportTest, HundredThousandLineItemsBuildInstantly) {
    std::vector<LineItemRow> rows;
    rows.reserve(100000);
    // Odd indexes add an income of 3 to 夏季献金, and even ones an expenditure of 1 to 修繕費. Notes fall
    // where i % 1000 == 1, on 100 odd indexes, all of them on 夏季献金.
    for (int i = 0; i < 100000; ++i) {
        const DateTime date = D(2024, 4, 1).addDays(i % 365);
        rows.push_back({.guid = QStringLiteral("{10000000-0000-0000-0000-%1}").arg(i, 12, 10, QChar(u'0')),
                        .transactDate = Value(date),
                        .entryDate = Value(date),
                        .accountGuid = key(2),
                        .itemGuid = key(i % 2 ? 13 : 22),
                        .income = i % 2 ? Yen(3) : Value::null(),
                        .expenditure = i % 2 ? Value::null() : Yen(1),
                        .note = i % 1000 == 1 ? Value(u"備考"_s) : Value::null()});
    }
    db.addLineItems(rows);
    Sync();
    QElapsedTimer timer;
    timer.start();
    std::shared_ptr<Cls_CellMatrix> cm;
    ASSERT_EQ(Mdl_EasyMonthlyReport::BuildEasyMonthlyReport(cm, D(2024, 4, 1), D(2025, 3, 31)), 0);
    const qint64 ms = timer.elapsed();
    std::cout << "simple accounting report over 100,012 line items: " << ms << " ms\n";
    EXPECT_LT(ms, 10000);
    const CellMatrixCellArray cells = Cells(*cm);
    QStringList shown;
    for (int r = 0; r < cm->RowNum(); ++r)
        shown << Row(cells, *cm, r);
    // 50,000 x 3 on 夏季献金 with 100 notes; 50,000 x 1 on 修繕費.
    EXPECT_TRUE(shown.contains(u"特別献金|153,000|"_s)) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.contains(u" (夏季献金)|(150,000)|"_s + QStringList(100, u"備考"_s).join(u", "_s)));
    // 修繕費 gives 50,000 plus the fixture's 4,000 − 1,000 = 53,000.
    EXPECT_TRUE(shown.contains(u"会堂費|53,000|"_s));
    // Income is 23,999 on 月定献金 + 153,000 = 176,999. Expenditure is 6,000 on 礼拝費 + 53,000 = 59,000.
    // The difference is 117,999.
    EXPECT_EQ(shown.last(), u"差額|117,999|"_s);
}

} // namespace
