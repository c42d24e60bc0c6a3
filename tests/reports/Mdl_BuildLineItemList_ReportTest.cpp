/*
 * Tests the cash book listing that Mdl_BuildLineItemList::BuildLineItemReport builds into a
 * Cls_CellMatrix. Each test seeds line items through the fixture and calls Sync. It then builds
 * through Build and reads the page back as rows of cell texts joined by '|'. Build first calls
 * Mdl_LineItenReport::SetEnableBalance, so the wish for a running balance is a static setting that
 * the following build reads. The cases cover the running balance and its carries, which choices
 * drop the balance column, the title and filter row, refused input returning 2 without a page, the
 * forward row reader against the recordset, and 100,000 line items.
 */
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "reports/Mdl_BuildLineItemList_Report.h"
#include "reports/Mdl_LineItenReport.h"

#include "ReportFixture.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

// Cash book 現金 (10,000 brought over) with line items before and inside the year from
// 2024-04-01, and one line item of another cash book that must show nowhere.
class Mdl_BuildLineItemListTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // The opening balance is 10,000 on 2024-04-01. The 2,000 expenditure of 2024-03-20 lies
        // before the chosen year, so it is folded into the brought-forward 8,000 instead of being
        // listed.
        db.addAccount(key(2), u"現金"_s, false, D(2024, 4, 1), Currency::fromYen(10000));
        db.addAccount(key(3), u"銀行"_s, true, D(2024, 4, 1));
        db.addPerson(key(40), ado::ZeroGuid, u"教会"_s, Value::null(), false);
        db.addPerson(key(41), key(40), u"山田"_s, Value(u"ヤマダ"_s));
        db.addItem({.guid = key(1), .name = u"科目"_s, .code = 0, .recordableFlag = false});
        db.addItem(
            {.guid = key(10), .parentGuid = key(1), .name = u"月定献金"_s, .code = 10, .opponentFlag = true});
        db.addItem({.guid = key(20), .parentGuid = key(1), .name = u"礼拝費"_s, .code = 20, .payFlag = true});
        db.addItem(
            {.guid = key(30), .parentGuid = key(1), .name = u"預金"_s, .code = 30, .insideFlag = true});
        add(2, D(2024, 3, 20), D(2024, 3, 20), 20, 0, 2000);
        // This income has entry time 4/6 10:00, and the 1,000 expenditure added next has 4/5 9:00
        // for the same transaction date. The expenditure is therefore listed first, because rows
        // follow the transaction date and then the entry date.
        add(2, D(2024, 4, 5), D(2024, 4, 6, 10), 10, 3000, 0, key(41), Value(D(2024, 4, 1)),
            Value(u"4月分"_s));
        add(2, D(2024, 4, 5), D(2024, 4, 5, 9), 20, 0, 1000);
        add(2, D(2024, 5, 10), D(2024, 5, 10), 10, 5000, 0, key(41), Value(D(2025, 4, 1)));
        add(2, D(2024, 5, 11), D(2024, 5, 11), 30, 0, 4000, key(3));
        add(2, D(2024, 6, 1), D(2024, 6, 1), 20, 0, 700);
        // This line item belongs to the other cash book, key(3), so its 99,999 must appear in no
        // row and no total.
        add(3, D(2024, 4, 10), D(2024, 4, 10), 10, 99999, 0);
    }
    // Adds one line item to the given cash book, keyed from 100 upward by n in call order. A zero
    // amount becomes a null column, and only item 30 is flagged as a transfer inside.
    void add(int account, const DateTime& date, const DateTime& entry, int item, int64_t income,
             int64_t expenditure, const QString& opponent = QString(), const Value& target = Value::null(),
             const Value& note = Value::null()) {
        db.addLineItem({.guid = key(100 + n++),
                        .transactDate = Value(date),
                        .entryDate = Value(entry),
                        .accountGuid = key(account),
                        .itemGuid = key(item),
                        .opponentGuid = opponent.isEmpty() ? Value::null() : Value(opponent),
                        .insideFlag = item == 30,
                        .income = income ? Yen(income) : Value::null(),
                        .expenditure = expenditure ? Yen(expenditure) : Value::null(),
                        .targetDate = target,
                        .note = note});
    }
    // Holds the arguments of one build. The defaults give the fiscal year of cash book key(2),
    // every item and opponent through the zero key, and no target month.
    struct Choice {
        QString start = u"2024/04/01"_s;
        // Designated initialisers in the case tables leave the others at these values.
        QString end = u"2025/03/31"_s;
        QStringList items{ado::ZeroGuid};
        QStringList opponents{ado::ZeroGuid};
        QString targetStart;
        QString targetEnd;
        bool balance = true;
        QString account = key(2);
    };
    // Returns the builder's status, which these tests expect to be 0 on success and 2 on refused
    // input. The built page is left in cm.
    int Build(Choice c) {
        Mdl_LineItenReport::SetEnableBalance(c.balance);
        return Mdl_BuildLineItemList::BuildLineItemReport(cm, c.account, c.start, c.end, c.items, c.opponents,
                                                          c.targetStart, c.targetEnd);
    }
    // Turns each matrix row into its cell texts joined by '|'. When no matrix was built it returns
    // an empty list.
    QStringList Rows() {
        QStringList rows;
        if (!cm) return rows;
        const CellMatrixCellArray cells = Cells(*cm);
        for (int r = 0; r < cm->RowNum(); ++r)
            rows << Row(cells, *cm, r);
        return rows;
    }
    int n = 0;
    std::shared_ptr<Cls_CellMatrix> cm;
};

TEST_F(Mdl_BuildLineItemListTest, WholeYearWithRunningBalance) {
    Sync();
    // Choice{} gives the whole fiscal year with nothing narrowed and the balance wished.
    ASSERT_EQ(Build({}), 0);
    // The balance runs 8,000 − 1,000 = 7,000, + 3,000 = 10,000, + 5,000 = 15,000, − 4,000 =
    // 11,000, − 700 = 10,300. The totals are 3,000 + 5,000 = 8,000 and 1,000 + 4,000 + 700 =
    // 5,700. The target 2024-04-01 shows as 4月, while 2025-04-01 shows as 25/04.
    const QStringList expected = {
        u"現金出納帳(2024年4月1日～2025年3月31日)|||||||"_s,
        u"|||||||"_s,
        u"日付|科目|相手|月|備考|収入|支出|残高"_s,
        u"||||【前期繰越】|||8,000"_s,
        u"2024/04/05|礼拝費|||||1,000|7,000"_s,
        u"2024/04/05|月定献金|山田|4月|4月分|3,000||10,000"_s,
        u"2024/05/10|月定献金|山田|25/04||5,000||15,000"_s,
        u"2024/05/11|預金|銀行||||4,000|11,000"_s,
        u"2024/06/01|礼拝費|||||700|10,300"_s,
        u"||||【合計】|8,000|5,700|"_s,
        u"||||【次期繰越】|||10,300"_s,
    };
    EXPECT_EQ(Rows(), expected);
    // These are the eight column widths when the balance column is present.
    const int widths[] = {80, 100, 90, 45, 140, 80, 80, 90};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(cm->ColumnWidth(c), widths[c]);
    EXPECT_EQ(cm->LeftMargin(), 44);
    EXPECT_EQ(cm->TopMargin(), 60);
    const CellMatrixCellArray cells = Cells(*cm);
    EXPECT_EQ(At(cells, *cm, 0, 0).FontSize, 14);
    EXPECT_EQ(At(cells, *cm, 4, 0).FontSize, 11);
    // Row 5 is the 月定献金 line with the note 4月分. Its note cell wraps, its income aligns right and
    // its item aligns left.
    EXPECT_TRUE(At(cells, *cm, 5, 4).ReturnFlag);
    EXPECT_TRUE(At(cells, *cm, 5, 5).TextRightFlag);
    EXPECT_TRUE(At(cells, *cm, 5, 1).TextLeftFlag);
    EXPECT_TRUE(At(cells, *cm, 10, 4).TextRightFlag); // right-aligned again after the box ended
    // Row 10 is the 次期繰越 row, closed by a bottom line of width 2 under the balance.
    EXPECT_EQ(At(cells, *cm, 10, 7).BottomLineWidth, 2);
}

TEST_F(Mdl_BuildLineItemListTest, EveryColumnStaysOnThePageDownToA6AndNarrowerPaperNamesWhatItLeavesOut) {
    Sync();
    const struct {
        const char* name;
        bool balance;
        QStringList cut;      // on paper 350 pixels wide, narrower than A6
        QStringList postcard; // on a postcard upright; across every column stays
    } cases[] = {
        {"with the balance", true, {u"支出"_s, u"残高"_s}, {u"残高"_s}},
        {"without it", false, {u"収入"_s, u"支出"_s}, {u"支出"_s}},
    };
    // Only the balance wish differs between the cases. At 350 pixels the last two columns fall
    // off: 支出 and 残高 with the balance, 収入 and 支出 without it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Build({.balance = c.balance}), 0);
        ExpectEveryColumnOnEveryPaper(*cm);
        EXPECT_EQ(ColumnsPastPaper(*cm, QSize(350, 794)), c.cut);
        EXPECT_EQ(LeftOutOn(*cm, Postcard()), c.postcard);
        EXPECT_EQ(LeftOutOn(*cm, PostcardAcross()), QStringList());
    }
}

TEST_F(Mdl_BuildLineItemListTest, BalanceColumnOnlyWhenWishedAndNothingButThePeriodNarrows) {
    Sync();
    const struct {
        const char* name;
        QStringList items;
        QStringList opponents;
        QString targetStart, targetEnd;
        bool wish;
        int columns;
    } cases[] = {
        {"wished", {ado::ZeroGuid}, {ado::ZeroGuid}, {}, {}, true, 8},
        {"not wished", {ado::ZeroGuid}, {ado::ZeroGuid}, {}, {}, false, 7},
        {"an item", {key(10)}, {ado::ZeroGuid}, {}, {}, true, 7},
        {"an opponent", {ado::ZeroGuid}, {key(41)}, {}, {}, true, 7},
        {"a target month", {ado::ZeroGuid}, {ado::ZeroGuid}, u"2024/04/01"_s, u"2024/04/01"_s, true, 7},
        // A running balance over rows that something narrows would be no balance of the
        // cash book: a target end alone and a chosen key after the zero key narrow too.
        {"a target end alone", {ado::ZeroGuid}, {ado::ZeroGuid}, {}, u"2024/04/30"_s, true, 7},
        {"the zero key, then an item", {ado::ZeroGuid, key(10)}, {ado::ZeroGuid}, {}, {}, true, 7},
        {"the zero key, then an opponent", {ado::ZeroGuid}, {ado::ZeroGuid, key(41)}, {}, {}, true, 7},
        {"empty key lists", {}, {}, {}, {}, true, 8},
    };
    // Each case rebuilds from a reset matrix. Eight columns carry the balance together with both
    // carries, and seven drop all three. Empty key lists count as no narrowing, like the zero key
    // alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Choice choice;
        choice.items = c.items;
        choice.opponents = c.opponents;
        choice.targetStart = c.targetStart;
        choice.targetEnd = c.targetEnd;
        choice.balance = c.wish;
        cm.reset();
        ASSERT_EQ(Build(choice), 0);
        EXPECT_EQ(cm->ColumnNum(), c.columns);
        // When the balance column goes, the note column takes its 90 pixels: 140 + 90 = 230.
        EXPECT_EQ(cm->ColumnWidth(4), c.columns == 8 ? 140 : 230);
        const QStringList rows = Rows();
        EXPECT_EQ(rows.filter(u"【前期繰越】"_s).size(), c.columns == 8 ? 1 : 0);
        EXPECT_EQ(rows.filter(u"【次期繰越】"_s).size(), c.columns == 8 ? 1 : 0);
    }
}

TEST_F(Mdl_BuildLineItemListTest, FilterRowNamesTheChoicesAndTheTotalsFollowThem) {
    Sync();
    Choice c;
    // The filter row keeps the given order of the items, but an item with no listed line item is
    // left out of it.
    c.items = QStringList{key(20), key(10)};
    c.opponents = QStringList{key(41)};
    // The unpadded date is accepted, and the filter row shows the target as 4月分(2024).
    c.targetStart = c.targetEnd = u"2024/4/1"_s;
    ASSERT_EQ(Build(c), 0);
    // 礼拝費 has no line item among the rows: no name.
    const QStringList expected = {
        u"現金出納帳(2024年4月1日～2025年3月31日)||||||"_s,
        u"【月定献金／山田／4月分(2024)】||||||"_s,
        u"日付|科目|相手|月|備考|収入|支出"_s,
        u"2024/04/05|月定献金|山田|4月|4月分|3,000|"_s,
        u"||||【合計】|3,000|0"_s,
    };
    // Narrowed, the page has seven columns and no carries, and the empty expenditure total prints
    // as 0.
    EXPECT_EQ(Rows(), expected);

    // Choosing items alone keeps every row of both items in the year. The totals become 3,000 +
    // 5,000 = 8,000 and 1,000 + 700 = 1,700.
    Choice items;
    items.items = QStringList{key(20), key(10)};
    ASSERT_EQ(Build(items), 0);
    const QStringList rows = Rows();
    ASSERT_GT(rows.size(), 2);
    EXPECT_EQ(rows[1], u"【礼拝費、月定献金】||||||"_s);
    EXPECT_EQ(rows.last(), u"||||【合計】|8,000|1,700"_s);

    // A target month alone names just that month, with its year, in the filter row.
    Choice month;
    month.targetStart = month.targetEnd = u"2025/04/01"_s;
    ASSERT_EQ(Build(month), 0);
    EXPECT_EQ(Rows().value(1), u"【4月分(2025)】||||||"_s);
}

TEST_F(Mdl_BuildLineItemListTest, TitleShowsThePeriodAsGiven) {
    Sync();
    const struct {
        QString start, end, title;
    } cases[] = {
        {u"2024/04/05"_s, u"2024/04/05"_s, u"現金出納帳(2024年4月5日)"_s},
        {u"2024/05/01"_s, {}, u"現金出納帳(2024年5月1日～)"_s},
        {{}, u"2024/05/31"_s, u"現金出納帳(～2024年5月31日)"_s},
        {{}, {}, u"現金出納帳()"_s},
    };
    // An empty bound drops its date from the title but keeps the range sign, and both empty leave
    // empty brackets.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        Choice choice;
        choice.start = c.start;
        choice.end = c.end;
        ASSERT_EQ(Build(choice), 0);
        EXPECT_EQ(Text(Cells(*cm), *cm, 0, 0), c.title);
    }
    // Without a start the brought-forward amount is the opening balance alone.
    Choice open;
    // With the start cleared, 2024-03-20 becomes an ordinary row after the opening 10,000: 10,000
    // − 2,000 = 8,000.
    open.start.clear();
    ASSERT_EQ(Build(open), 0);
    EXPECT_EQ(Rows().value(3), u"||||【前期繰越】|||10,000"_s);
    EXPECT_EQ(Rows().value(4), u"2024/03/20|礼拝費|||||2,000|8,000"_s);
}

TEST_F(Mdl_BuildLineItemListTest, NoLineItemGivesAMessagePage) {
    Sync();
    Choice c;
    c.start = c.end = u"2024/12/24"_s;
    // No line item falls on 12/24. The build still returns 0 and gives a single message row
    // spanning seven columns.
    ASSERT_EQ(Build(c), 0);
    ASSERT_EQ(cm->RowNum(), 1);
    const CellMatrixCellArray cells = Cells(*cm);
    EXPECT_EQ(Text(cells, *cm, 0, 0), u"該当するデータは存在しません。"_s);
    EXPECT_EQ(At(cells, *cm, 0, 0).FontSize, 14);
    EXPECT_TRUE(At(cells, *cm, 0, 0).TextLeftFlag);
    EXPECT_EQ(At(cells, *cm, 0, 0).UnionColumnNum, 7);
}

TEST_F(Mdl_BuildLineItemListTest, RefusedInputsGiveTwoAndNoPage) {
    Sync();
    const struct {
        const char* name;
        Choice c;
    } cases[] = {
        {"zero key", {.account = ado::ZeroGuid}},
        {"short key", {.account = u"{1234}"_s}},
        {"unknown cash book", {.account = key(9)}},
        {"start no date", {.start = u"2024/13/01"_s}},
        {"end no date", {.end = u"yesterday"_s}},
        {"reversed period", {.start = u"2024/05/02"_s, .end = u"2024/05/01"_s}},
        {"reversed target", {.targetStart = u"2024/06/01"_s, .targetEnd = u"2024/05/01"_s}},
        {"target no date", {.targetStart = u"x' OR 1=1 --"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting first proves that a refused build sets no matrix at all.
        cm.reset();
        // Each case returns 2: a zero, malformed or unknown cash book key, an unreadable date, a
        // start after the end, or a target start after the target end.
        EXPECT_EQ(Build(c.c), 2);
        EXPECT_EQ(cm, nullptr);
    }
    // A key with a quote is bound as a value, never read as SQL.
    Choice quoted;
    quoted.items = QStringList{u"{00000000-0000-0000-0000-0000' OR 1=1}"_s};
    // The odd key matches no line item, so the build succeeds with the message page.
    ASSERT_EQ(Build(quoted), 0);
    EXPECT_EQ(Rows().value(0), u"該当するデータは存在しません。||||||"_s);
}

TEST_F(Mdl_BuildLineItemListTest, TheRowsReadForwardAreTheRecordsetsRows) {
    Sync();
    const struct {
        const char* name;
        Choice c;
    } cases[] = {
        {"the whole cash book", {.start = {}, .end = {}}},
        {"the year", {}},
        {"items and an opponent", {.items = {key(10), key(20)}, .opponents = {key(41)}}},
        {"a target month", {.targetStart = u"2024/04/01"_s, .targetEnd = u"2024/04/30"_s}},
        {"nothing", {.start = u"2024/12/24"_s, .end = u"2024/12/24"_s}},
    };
    for (const auto& [name, c] : cases) {
        SCOPED_TRACE(name);
        ado::RecordsetPtr rs;
        // The recordset and the forward reader are opened with the same arguments, and both must
        // return 0.
        ASSERT_EQ(Mdl_LineItenReport::OpenReportRecordSet(rs, c.account, c.start, c.end, c.items, c.opponents,
                                                          c.targetStart, c.targetEnd),
                  0);
        Mdl_LineItenReport::ReportRows rows;
        ASSERT_EQ(rows.Open(c.account, c.start, c.end, c.items, c.opponents, c.targetStart, c.targetEnd), 0);
        int read = 0;
        // Walks both in step. Every recordset field must be found by name in the reader and must
        // hold an equal value of the same type.
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            ASSERT_TRUE(rows.Next()) << read;
            for (int f = 0; f < rs->fieldCount(); ++f) {
                const int field = rows.FieldIndex(rs->field(f).name);
                ASSERT_GE(field, 0) << rs->field(f).name.toStdString();
                const Value value = rows.FieldValue(field);
                EXPECT_EQ(value.type(), rs->value(f).type())
                    << read << " " << rs->field(f).name.toStdString();
                EXPECT_EQ(value, rs->value(f)) << read << " " << rs->field(f).name.toStdString();
            }
            ++read;
        }
        // The reader must run out exactly where the recordset does.
        EXPECT_FALSE(rows.Next());
        EXPECT_EQ(read, rs->recordCount());

        // Narrowed by the period alone, the page model makes room for its rows at once.
        const bool periodOnly = c.items == QStringList{ado::ZeroGuid} &&
                                c.opponents == QStringList{ado::ZeroGuid} && c.targetStart.isEmpty();
        // Narrowed cases and empty results skip the capacity check.
        if (!periodOnly || read == 0) continue;
        EXPECT_EQ(Mdl_LineItenReport::CountLineItems(c.account, c.start, c.end),
                  std::optional<int32_t>(read));
        ASSERT_EQ(Build(c), 0);
        // The capacity is the counted line items plus 8, and the built rows must fit in it. For
        // example, the year's 5 line items give a capacity of 13.
        EXPECT_EQ(cm->RowCapacity(), read + 8);
        EXPECT_LE(cm->RowNum(), cm->RowCapacity());
    }
    // A reader that was never opened finds no field named Note.
    EXPECT_EQ(Mdl_LineItenReport::ReportRows().FieldIndex(u"Note"_s), -1);
    Mdl_LineItenReport::ReportRows refused;
    // An unreadable start refuses the open with 2, and Next then yields nothing.
    EXPECT_EQ(refused.Open(key(2), u"2024/13/01"_s, {}, {}, {}, {}, {}), 2);
    EXPECT_FALSE(refused.Next());
}

TEST_F(Mdl_BuildLineItemListTest, HundredThousandLineItemsBuildInSeconds) {
    Sync();
    std::vector<LineItemRow> rows;
    rows.reserve(100000);
    // Odd indexes add an income of 3 to item 10 with opponent 41, and even ones an expenditure of
    // 1 to item 20. Stepping i % 365 days from 2024-04-01 keeps every date inside the year, the
    // last one being 2025-03-31.
    for (int i = 0; i < 100000; ++i) {
        const DateTime date = D(2024, 4, 1).addDays(i % 365);
        rows.push_back({.guid = QStringLiteral("{10000000-0000-0000-0000-%1}").arg(i, 12, 10, QChar(u'0')),
                        .transactDate = Value(date),
                        .entryDate = Value(date),
                        .accountGuid = key(2),
                        .itemGuid = key(i % 2 ? 10 : 20),
                        .opponentGuid = i % 2 ? Value(key(41)) : Value::null(),
                        .income = i % 2 ? Yen(3) : Value::null(),
                        .expenditure = i % 2 ? Value::null() : Yen(1),
                        .note = Value(u"備考"_s)});
    }
    db.addLineItems(rows);
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(Build({}), 0);
    const qint64 ms = timer.elapsed();
    std::cout << "cash book report of 100,006 line items: " << ms << " ms\n";
    // The test fails if the build takes 25 seconds or more.
    EXPECT_LT(ms, 25000);
    const QStringList last = Rows().mid(cm->RowNum() - 2);
    // 50,000 x 3 + 8,000 income; 50,000 x 1 + 5,700 expenditure.
    EXPECT_EQ(last.value(0), u"||||【合計】|158,000|55,700|"_s);
    // The carry is 8,000 + 158,000 − 55,700 = 110,300.
    EXPECT_EQ(last.value(1), u"||||【次期繰越】|||110,300"_s);
}

} // namespace
