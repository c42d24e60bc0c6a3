/*
 * Tests the report of received offerings that Mdl_DonationAcceptReport::BuildDonationAcceptReport
 * builds for a month index of the fiscal year; index 1 gives May, because the fixture's year
 * starts in April. The page has a left block of monthly givers, grouped by the first kana of their
 * reading, and a right block of other offerings by day. Build reads the page back as '|'-joined
 * rows and keeps the matrix in built for cell checks. The tests cover ordering, line widths, empty
 * months, a missing monthly item, refused months and connection, paper fit, the monthly balance
 * left behind and 100,000 line items.
 */
#include "reports/Mdl_DonationAcceptReport.h"
#include "reports/Mdl_MonthlyBalance.h"

#include "ReportFixture.h"

#include <iostream>
#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

// A fiscal year from 2024-04-01 with members of several kana groups, one monthly offering
// item, two special offering items under a group and an offering item without opponent.
class Mdl_DonationAcceptReportTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        db.addAccount(key(2), u"現金"_s, false, D(2024, 4, 1), Currency::fromYen(10000));
        db.addPerson(key(40), ado::ZeroGuid, u"教会"_s, Value::null(), false);
        db.addPerson(key(41), key(40), u"山田太郎"_s, Value(u"ヤマダタロウ"_s));
        db.addPerson(key(42), key(40), u"佐藤花子"_s, Value(u"サトウハナコ"_s));
        db.addPerson(key(43), key(40), u"青木"_s, Value(u"アオキ"_s));
        db.addPerson(key(44), key(40), u"伊藤"_s, Value(u"イトウ"_s));
        db.addPerson(key(45), key(40), u"渡辺"_s, Value(u"わたなべ"_s)); // typed in hiragana
        // Smith has an empty reading and is listed under 他, right after the gift without an
        // opponent.
        db.addPerson(key(46), key(40), u"Smith"_s, Value(u""_s));
        db.addItem({.guid = key(1), .name = u"科目"_s, .code = 0, .recordableFlag = false});
        db.addItem({.guid = key(10),
                    .parentGuid = key(1),
                    .name = u"月定献金"_s,
                    .code = 10,
                    .opponentFlag = true,
                    .monthlyFlag = true});
        db.addItem({.guid = key(11),
                    .parentGuid = key(1),
                    .name = u"特別献金"_s,
                    .code = 11,
                    .recordableFlag = false});
        db.addItem({.guid = key(12),
                    .parentGuid = key(11),
                    .name = u"イースター献金"_s,
                    .code = 12,
                    .opponentFlag = true});
        db.addItem({.guid = key(13),
                    .parentGuid = key(11),
                    .name = u"感謝献金"_s,
                    .code = 13,
                    .opponentFlag = true});
        // 礼拝献金 has no opponent flag, and its 10,000 on 5/15 appears in neither block.
        db.addItem({.guid = key(14), .parentGuid = key(1), .name = u"礼拝献金"_s, .code = 14});
        db.addItem({.guid = key(20), .parentGuid = key(1), .name = u"礼拝費"_s, .code = 20, .payFlag = true});
        // 山田太郎 gives twice on 5/5, for May and for June, so that date shows as 5/5(5,6).
        monthly(D(2024, 5, 5), 41, 5);
        monthly(D(2024, 5, 5), 41, 6);
        monthly(D(2024, 5, 19), 41, 7);
        monthly(D(2024, 5, 12), 42, 5);
        monthly(D(2024, 5, 12), 43, 5);
        monthly(D(2024, 5, 12), 0, 5); // without opponent
        monthly(D(2024, 5, 26), 45, 5);
        monthly(D(2024, 5, 26), 46, 5);
        monthly(D(2024, 4, 30), 44, 5); // another month
        special(D(2024, 5, 20), 12, 42, 3000, Value(u"復活祭"_s));
        special(D(2024, 5, 20), 12, 41, 2000);
        // Times of day set the order within 5/20: the 12:00 gift added below is listed before this
        // 18:00 one.
        special(D(2024, 5, 20, 18), 13, 41, 1000);
        special(D(2024, 5, 3), 13, 44, 5000);
        special(D(2024, 5, 20, 12), 12, 41, 500);
        special(D(2024, 5, 15), 14, 0, 10000); // no offering item
        special(D(2024, 5, 15), 12, 99, 700);  // opponent is no member
    }
    // Adds a 1,000 monthly gift on item 10 for the given target month of 2024. A person of 0 means
    // there is no opponent.
    void monthly(const DateTime& date, int person, int targetMonth) {
        add(date, 10, person, 1000, Value(D(2024, targetMonth, 1)), Value::null());
    }
    void special(const DateTime& date, int item, int person, int64_t income,
                 const Value& note = Value::null()) {
        add(date, item, person, income, Value::null(), note);
    }
    // Every line item here is income on cash book key(2), with its entry date equal to its
    // transaction date.
    void add(const DateTime& date, int item, int person, int64_t income, const Value& target,
             const Value& note) {
        db.addLineItem({.guid = key(100 + n++),
                        .transactDate = Value(date),
                        .entryDate = Value(date),
                        .accountGuid = key(2),
                        .itemGuid = key(item),
                        .opponentGuid = person ? Value(key(person)) : Value::null(),
                        .income = Yen(income),
                        .targetDate = target,
                        .note = note});
    }
    // Syncs, builds the page for the month index, expects status 0 and keeps the matrix in built.
    // An empty list means nothing was built.
    QStringList Build(int month) {
        Sync();
        std::shared_ptr<Cls_CellMatrix> cm;
        EXPECT_EQ(Mdl_DonationAcceptReport::BuildDonationAcceptReport(cm, month), 0);
        if (!cm) return {};
        built = cm;
        const CellMatrixCellArray cells = Cells(*cm);
        QStringList rows;
        for (int r = 0; r < cm->RowNum(); ++r)
            rows << Row(cells, *cm, r);
        return rows;
    }
    // A row of the page from its left block (columns 0 to 3) and its right block (4 to 7).
    static QString R(const QStringList& left, const QStringList& right) {
        return QStringList(left + right).join(u'|');
    }
    int n = 0;
    std::shared_ptr<Cls_CellMatrix> built;
};

TEST_F(Mdl_DonationAcceptReportTest, MayListsMonthlyGiversByKanaAndSpecialOfferingsByDay) {
    const QStringList rows = Build(1);
    // 伊藤's monthly gift of 4/30 falls outside May, so he appears only for his 5/3 special
    // offering. On 5/20, a date, item or name that repeats the row above is left blank.
    const QStringList expected = {
        u"≪5月分献金受領感謝報告≫|||||||"_s,
        u"|||||||"_s + Format(Value(DateTime::today()), u"yyyy年m月d日"_s),
        R({u"［月定献金］"_s, {}, {}, {}}, {u"［特別献金］"_s, {}, {}, {}}),
        R({u"ア"_s, u"青木"_s, u"5/12(5) "_s, {}}, {u"5月3日"_s, u"感謝献金"_s, u"伊藤"_s, u"5,000円"_s}),
        R({u"サ"_s, u"佐藤花子"_s, u"5/12(5) "_s, {}},
          {u"5月20日"_s, u"イースター献金"_s, u"佐藤花子"_s, u"「復活祭」3,000円"_s}),
        R({u"ヤ"_s, u"山田太郎"_s, u"5/5(5,6) 5/19(7) "_s, {}}, {{}, {}, u"山田太郎"_s, u"2,000円"_s}),
        R({u"ワ"_s, u"渡辺"_s, u"5/26(5) "_s, {}}, {{}, {}, {}, u"500円"_s}),
        R({u"他"_s, {}, u"5/12(5) "_s, {}}, {{}, u"感謝献金"_s, u"山田太郎"_s, u"1,000円"_s}),
        R({{}, u"Smith"_s, u"5/26(5) "_s, {}}, {{}, {}, {}, {}}),
    };
    EXPECT_EQ(rows, expected);

    // Rows 3 to 8 hold the six monthly givers. The right block fills rows 3 to 7 and leaves row 8
    // empty.
    const Cls_CellMatrix& cm = *built;
    EXPECT_EQ(cm.LeftMargin(), 51);
    const int widths[] = {20, 112, 120, 15, 70, 105, 112, 138};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(cm.ColumnWidth(c), widths[c]);
    const CellMatrixCellArray cells = Cells(cm);
    EXPECT_EQ(At(cells, cm, 0, 0).FontSize, 14);
    EXPECT_EQ(At(cells, cm, 0, 0).UnionColumnNum, 7);
    EXPECT_EQ(At(cells, cm, 3, 0).TopLineWidth, 2); // the boxes start on the first giver
    EXPECT_EQ(At(cells, cm, 4, 0).TopLineWidth, 1); // a new kana group
    EXPECT_EQ(At(cells, cm, 8, 0).TopLineWidth, 0); // the same group
    EXPECT_EQ(At(cells, cm, 8, 1).TopLineWidth, 1); // names are lined
    EXPECT_EQ(At(cells, cm, 8, 1).BottomLineWidth, 2);
    EXPECT_TRUE(At(cells, cm, 8, 2).ReturnFlag);
    // Names wrap rather than being cut: "イースター献金" is wider than its column.
    EXPECT_TRUE(At(cells, cm, 8, 1).ReturnFlag);
    EXPECT_TRUE(At(cells, cm, 4, 5).ReturnFlag);
    EXPECT_TRUE(At(cells, cm, 4, 6).ReturnFlag);
    EXPECT_TRUE(At(cells, cm, 3, 0).TextLeftFlag);
    EXPECT_EQ(At(cells, cm, 5, 5).TopLineWidth, 0); // same day and item: only the person
    EXPECT_EQ(At(cells, cm, 5, 6).TopLineWidth, 1);
    EXPECT_EQ(At(cells, cm, 6, 6).TopLineWidth, 0);
    EXPECT_EQ(At(cells, cm, 6, 7).TopLineWidth, 1);
    // A new item on the same day lines the item and the person, not the date.
    EXPECT_EQ(At(cells, cm, 7, 4).TopLineWidth, 0);
    EXPECT_EQ(At(cells, cm, 7, 5).TopLineWidth, 1);
    EXPECT_EQ(At(cells, cm, 7, 6).TopLineWidth, 1);
    EXPECT_EQ(At(cells, cm, 4, 4).TopLineWidth, 1); // a new day lines all three
    EXPECT_TRUE(At(cells, cm, 3, 7).TextRightFlag);
    EXPECT_EQ(At(cells, cm, 3, 7).Value, Value(Currency::fromYen(5000))); // amounts stay values
}

TEST_F(Mdl_DonationAcceptReportTest, MonthWithoutOfferingsSaysSoInBothBlocks) {
    // Index 3 is July, which has no line items. The page has the title, the date, the captions and
    // one message row in each block.
    const QStringList rows = Build(3);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[2], R({u"［月定献金］"_s, {}, {}, {}}, {u"［特別献金］"_s, {}, {}, {}}));
    EXPECT_EQ(rows[3], R({u"該当するデータは存在しません。"_s, {}, {}, {}},
                         {u"該当するデータは存在しません。"_s, {}, {}, {}}));
}

TEST_F(Mdl_DonationAcceptReportTest, WithoutMonthlyItemTheRightBlockStillFills) {
    // With the monthly item deleted, the left block names no item. The right block still holds the
    // five May offerings in rows 3 to 7.
    db.execute(ado::Query(u"DELETE FROM \"ItemTable\" WHERE \"Guid\" = ?"_s, {key(10)}));
    const QStringList rows = Build(1);
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[2], R({u"該当する科目は存在しません。"_s, {}, {}, {}}, {u"［特別献金］"_s, {}, {}, {}}));
    EXPECT_EQ(rows[7], R({{}, {}, {}, {}}, {{}, u"感謝献金"_s, u"山田太郎"_s, u"1,000円"_s}));
}

TEST_F(Mdl_DonationAcceptReportTest, TwoMonthlyItemsAreEachFollowedByAnEmptyRow) {
    db.addItem({.guid = key(15),
                .parentGuid = key(1),
                .name = u"維持献金"_s,
                .code = 15,
                .opponentFlag = true,
                .monthlyFlag = true});
    // May's nine rows come first. An empty row, the second item's caption, its message and another
    // empty row then make 13 rows.
    const QStringList rows = Build(1);
    ASSERT_EQ(rows.size(), 13);
    EXPECT_EQ(rows[9], u"|||||||"_s);
    EXPECT_EQ(rows[10], R({u"［維持献金］"_s, {}, {}, {}}, {{}, {}, {}, {}}));
    EXPECT_EQ(rows[11], R({u"該当するデータは存在しません。"_s, {}, {}, {}}, {{}, {}, {}, {}}));
    EXPECT_EQ(rows[12], u"|||||||"_s);
}

TEST_F(Mdl_DonationAcceptReportTest, GiftsFollowTheirDatesNotTheOrderOfEntry) {
    // June, entered out of order: by transaction date, target month and entry date (then as
    // entered); a transfer on an offering item is no gift.
    struct Case {
        DateTime transact;
        int item;
        Value target;
        DateTime entry;
        const char16_t* note;
        bool inside;
    };
    const Case cases[] = {
        {D(2024, 6, 2), 10, Value(D(2024, 8, 1)), D(2024, 6, 2), u"", false},
        {D(2024, 6, 2), 10, Value(D(2024, 7, 1)), D(2024, 6, 3), u"", false},
        {D(2024, 6, 9), 12, Value::null(), D(2024, 6, 11), u"後", false},
        {D(2024, 6, 9), 12, Value::null(), D(2024, 6, 10), u"先", false},
        {D(2024, 6, 9), 12, Value::null(), D(2024, 6, 10), u"先の二", false},
        {D(2024, 6, 1), 12, Value::null(), D(2024, 6, 1), u"移動", true},
        {D(2024, 6, 16), 10, Value::null(), D(2024, 6, 16), u"", false}, // no target month
    };
    // Each line item goes to key(41) with 100 of income.
    for (const Case& c : cases)
        db.addLineItem({.guid = key(100 + n++),
                        .transactDate = Value(c.transact),
                        .entryDate = Value(c.entry),
                        .accountGuid = key(2),
                        .itemGuid = key(c.item),
                        .opponentGuid = Value(key(41)),
                        .insideFlag = c.inside,
                        .income = Yen(100),
                        .targetDate = c.target,
                        .note = Value(QString::fromUtf16(c.note))});
    // Index 2 is June. The two 6/2 gifts are listed by target month, 7 before 8, although the
    // August one was entered first. 6/16 without a target shows empty brackets, and the inside
    // transfer is left out.
    const QStringList rows = Build(2);
    const QStringList expected = {
        R({u"［月定献金］"_s, {}, {}, {}}, {u"［特別献金］"_s, {}, {}, {}}),
        R({u"ヤ"_s, u"山田太郎"_s, u"6/2(7,8) 6/16() "_s, {}},
          {u"6月9日"_s, u"イースター献金"_s, u"山田太郎"_s, u"「先」100円"_s}),
        R({{}, {}, {}, {}}, {{}, {}, {}, u"「先の二」100円"_s}),
        R({{}, {}, {}, {}}, {{}, {}, {}, u"「後」100円"_s}),
    };
    // Six of the seven line items of 100 count as June income, giving 600. The transfer is not
    // income.
    EXPECT_EQ(rows.mid(2), expected);
    // The year's monthly balance is computed on the way.
    EXPECT_EQ(Mdl_MonthlyBalance::MonthlyIncome(2), Currency::fromYen(600));
}

TEST_F(Mdl_DonationAcceptReportTest, MonthOutsideTheYearAndNoConnectionGiveTwo) {
    Sync();
    // Indexes -1 and 12 lie outside the twelve months, so each returns 2 and leaves no matrix.
    for (int month : {-1, 12}) {
        std::shared_ptr<Cls_CellMatrix> cm;
        EXPECT_EQ(Mdl_DonationAcceptReport::BuildDonationAcceptReport(cm, month), 2);
        EXPECT_EQ(cm, nullptr);
    }
    // Without a connection the status is still 2, but a matrix has already been made.
    Mdl_Main::Connection().reset();
    std::shared_ptr<Cls_CellMatrix> cm;
    EXPECT_EQ(Mdl_DonationAcceptReport::BuildDonationAcceptReport(cm, 1), 2);
    EXPECT_NE(cm, nullptr);
}

TEST_F(Mdl_DonationAcceptReportTest, EveryColumnStaysOnThePageDownToA6AndNarrowerPaperNamesWhatItLeavesOut) {
    Build(1);
    ASSERT_TRUE(built);
    // Checks that every column fits on each paper down to A6.
    ExpectEveryColumnOnEveryPaper(*built);
    // A4 is 793.7 display pixels wide; the same sheet in whole points (595) would be 793.
    EXPECT_EQ(ColumnsPastPaper(*built, QSize(793, 1123)), QStringList());
    // Narrower than A6 the page would be drawn too small: columns are left out, each named by
    // what it holds (under one caption, 「［特別献金］、［特別献金］」 before).
    EXPECT_EQ(ColumnsPastPaper(*built, QSize(350, 794)), QStringList{u"金額"_s});
    EXPECT_EQ(ColumnsPastPaper(*built, QSize(300, 794)), (QStringList{u"氏名"_s, u"金額"_s}));
    // On a postcard upright the amounts are left out, the date of printing moves in; across,
    // every column stays.
    EXPECT_EQ(LeftOutOn(*built, Postcard()), QStringList{u"金額"_s});
    EXPECT_EQ(LeftOutOn(*built, PostcardAcross()), QStringList());
}

TEST_F(Mdl_DonationAcceptReportTest, HundredThousandLineItemsBuildInstantly) {
    // Adds 300 members with the readings カイイン000 to カイイン299.
    for (int p = 0; p < 300; ++p)
        db.addPerson(key(1000 + p), key(40), QStringLiteral("会員%1").arg(p),
                     Value(QStringLiteral("カイイン%1").arg(p, 3, 10, QChar(u'0'))));
    std::vector<LineItemRow> rows;
    rows.reserve(100000);
    // Odd indexes are monthly gifts on item 10, each targeting the month of its own date, with
    // January to March in 2025. Even indexes are special gifts on item 12. The giver cycles
    // through the 300 members.
    for (int i = 0; i < 100000; ++i) {
        const DateTime date = D(2024, 4, 1).addDays(i % 365);
        rows.push_back({.guid = QStringLiteral("{10000000-0000-0000-0000-%1}").arg(i, 12, 10, QChar(u'0')),
                        .transactDate = Value(date),
                        .entryDate = Value(date),
                        .accountGuid = key(2),
                        .itemGuid = key(i % 2 ? 10 : 12),
                        .opponentGuid = Value(key(1000 + (i / 2) % 300)),
                        .income = Yen(1000),
                        .targetDate = i % 2 ? Value(date.date().month() < 4 ? D(2025, date.date().month(), 1)
                                                                            : D(2024, date.date().month(), 1))
                                            : Value::null()});
    }
    db.addLineItems(rows);
    Sync();
    QElapsedTimer timer;
    timer.start();
    std::shared_ptr<Cls_CellMatrix> cm;
    ASSERT_EQ(Mdl_DonationAcceptReport::BuildDonationAcceptReport(cm, 1), 0);
    const qint64 ms = timer.elapsed();
    std::cout << "report of received offerings over 100,016 line items: " << ms << " ms\n";
    // The test fails if the build takes 10 seconds or more.
    EXPECT_LT(ms, 10000);
    // Every member gave monthly in May (the ten people of the fixture's month besides).
    const CellMatrixCellArray cells = Cells(*cm);
    // Counts the names in the left block. Each member must appear on exactly one row.
    int members = 0;
    for (int r = 0; r < cm->RowNum(); ++r)
        members += Text(cells, *cm, r, 1).startsWith(u"会員"_s) ? 1 : 0;
    EXPECT_EQ(members, 300);
}

} // namespace
