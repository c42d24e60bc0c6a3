/*
 * Tests the line item query calls against a fixture of two cash books, a root item with two
 * children and two members, plus line items added in each test. The queries cover sums per cash
 * book and date range, months paid by each giver, and the distinct days, months, items and
 * opponents in use. They also cover the last transaction date and the mirrored row of a transfer.
 * SetUp opens the line item module once, and every query runs through that connection. A query
 * made while another connection holds an exclusive lock raises ado::Error with cause Busy instead
 * of waiting.
 */
#include "data/MdlTbl_LineItem_Queries.h"
#include "data/MdlTbl_LineItem.h"
#include "support/ExclusiveLock.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Named: the test programs are built a few files at a time as one translation unit.
namespace LineItemQueriesCases {

// Fixed keys for the two cash books, the items and the members that the line items point at.
const QString Cash = key(1), Bank = key(2);
const QString Root = key(10), Monthly = key(11), Office = key(12);
const QString Yamada = key(20), Sato = key(21);
// Nine times this, 899,999,999,999,991 yen, is 8,999,999,999,999,910,000 in ten-thousandths and
// fits in int64. Ten times exceeds the int64 maximum.
constexpr int64_t Largest = 99'999'999'999'999; // fourteen digits of yen

// The optional hour lets a row fall late in a day, to check that a range's end day includes its
// evening.
Value day(int y, int m, int d, int h = 0) {
    return Value(DateTime::fromDate(QDate(y, m, d), h));
}

class LineItemQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.addAccount(Cash, u"現金"_s);
        db.addAccount(Bank, u"普通預金"_s, true);
        db.addItem(Root, ado::ZeroGuid, u"科目"_s, Value::null(), false);
        db.addItem({.guid = Monthly, .parentGuid = Root, .name = u"月定献金"_s, .index = 2});
        db.addItem({.guid = Office, .parentGuid = Root, .name = u"事務費"_s, .payFlag = true, .index = 1});
        db.addPerson(Yamada, ado::ZeroGuid, u"山田"_s);
        db.addPerson(Sato, ado::ZeroGuid, u"佐藤"_s);
        ASSERT_EQ(MdlTbl_LineItem::Open(db.connection()), 0);
    }
    // Adds line item key(100 + n), by default on the cash book and not a transfer. EntryDate is
    // set to the transaction date; the transfer test changes one afterwards.
    void add(int n, const Value& transact, const QString& item, const Value& income, const Value& expenditure,
             const Value& opponent = Value::null(), const Value& target = Value::null(),
             const QString& account = Cash, bool inside = false) {
        db.addLineItem({.guid = key(100 + n),
                        .transactDate = transact,
                        .entryDate = transact,
                        .accountGuid = Value(account),
                        .itemGuid = Value(item),
                        .opponentGuid = opponent,
                        .insideFlag = inside,
                        .income = income,
                        .expenditure = expenditure,
                        .targetDate = target});
    }
    static Value yen(int64_t y) { return Value(Currency::fromYen(y)); }

    TestDatabase db;
};

// The cash rows are 1000 in on 1 April, 300 out at 23:00 on 10 April, and 5 in on 11 April; the
// bank's 7000 never counts. Up to 10 April gives 1000 and 300 because the evening row is included.
// From 10 April gives 5 and 300. A side with no rows is nullopt, not zero yen.
TEST_F(LineItemQueriesTest, SumsCoverBothDaysOfTheRangeAndOneCashBook) {
    add(1, day(2024, 4, 1, 10), Monthly, yen(1000), Value::null());
    add(2, day(2024, 4, 10, 23), Office, Value::null(), yen(300));
    add(3, day(2024, 4, 11), Monthly, yen(5), Value::null());
    add(4, day(2024, 4, 10), Monthly, yen(7000), Value::null(), Value::null(), Value::null(), Bank);
    const struct {
        const char* name;
        std::optional<DateTime> from, to;
        std::optional<int64_t> income, expenditure;
    } cases[] = {
        {"whole cash book", std::nullopt, std::nullopt, 1005, 300},
        {"up to a day, its evening included", std::nullopt, DateTime::fromDate(QDate(2024, 4, 10)), 1000,
         300},
        {"from a day", DateTime::fromDate(QDate(2024, 4, 10)), std::nullopt, 5, 300},
        {"one day", DateTime::fromDate(QDate(2024, 4, 11)), DateTime::fromDate(QDate(2024, 4, 11)), 5,
         std::nullopt},
        {"no line item", DateTime::fromDate(QDate(2025, 1, 1)), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MdlTbl_LineItem::Sums sums = MdlTbl_LineItem::InqAccountSums(Cash, c.from, c.to);
        const auto yenOf = [](std::optional<int64_t> y) {
            return y ? std::optional<Currency>(Currency::fromYen(*y)) : std::nullopt;
        };
        EXPECT_EQ(sums.income, yenOf(c.income));
        EXPECT_EQ(sums.expenditure, yenOf(c.expenditure));
    }
}

// SQLite's SUM over the stored ten-thousandths fails rather than round: nine payments of the
// largest amount still sum exactly, the tenth leaves the range.
TEST_F(LineItemQueriesTest, ASumPastTheCurrencyRangeIsAnErrorNeverARoundedFigure) {
    for (int n = 1; n <= 9; ++n)
        add(n, day(2024, 4, n), Office, Value::null(), yen(Largest));
    EXPECT_EQ(MdlTbl_LineItem::InqAccountSums(Cash, std::nullopt, std::nullopt).expenditure,
              std::optional(Currency::fromYen(9 * Largest)));
    add(10, day(2024, 4, 10), Office, Value::null(), yen(Largest));
    EXPECT_THROW(MdlTbl_LineItem::InqAccountSums(Cash, std::nullopt, std::nullopt), ado::Error);
    // Starting on 2 April leaves out row 1, so nine payments remain and the sum is exact again.
    EXPECT_EQ(MdlTbl_LineItem::InqAccountSums(Cash, DateTime::fromDate(QDate(2024, 4, 2)), std::nullopt)
                  .expenditure,
              std::optional(Currency::fromYen(9 * Largest)));
}

// Every query, the delete included, raises Busy while the lock is held. The count of 1 after
// release shows that the refused delete removed nothing.
TEST_F(LineItemQueriesTest, AQueryUnderAnotherProgramsLockIsRefusedAsBusy) {
    add(1, day(2024, 4, 1), Monthly, yen(1000), Value::null(), Value(Yamada), day(2024, 4, 1));
    ExclusiveLock other(db.path());
    ASSERT_TRUE(other.holds());
    const std::function<void()> reads[] = {
        [] { MdlTbl_LineItem::InqAccountSums(Cash, std::nullopt, std::nullopt); },
        [] { MdlTbl_LineItem::InqPaidMonths(); },
        [] { MdlTbl_LineItem::InqUsedItems(Cash); },
        [] { MdlTbl_LineItem::InqTransferSide(key(101)); },
        [] { MdlTbl_LineItem::DeleteLineItem(key(101)); },
    };
    for (const auto& read : reads) {
        try {
            read();
            ADD_FAILURE() << "no error";
        } catch (const ado::Error& e) {
            EXPECT_EQ(e.cause(), ado::ErrorCause::Busy);
        }
    }
    other.release();
    EXPECT_EQ(db.count(u"LineItemTable"_s), 1);
    EXPECT_EQ(MdlTbl_LineItem::DeleteLineItem(key(101)), 0);
    EXPECT_EQ(db.count(u"LineItemTable"_s), 0);
}

// Only rows 1 and 2 qualify: row 3 has no giver, row 4 no target month, and row 5 is a transfer.
// Row 2 is on the bank, so cash books are not filtered. The result is sorted because its order is
// not checked.
TEST_F(LineItemQueriesTest, PaidMonthsAreTheRowsWithAGiverAndAMonthOfEveryCashBook) {
    add(1, day(2024, 4, 1), Monthly, yen(1000), Value::null(), Value(Yamada), day(2024, 4, 1));
    add(2, day(2024, 4, 2), Monthly, yen(1000), Value::null(), Value(Sato), day(2024, 5, 1), Bank);
    add(3, day(2024, 4, 3), Monthly, yen(1000), Value::null(), Value::null(), day(2024, 6, 1)); // no giver
    add(4, day(2024, 4, 4), Monthly, yen(1000), Value::null(), Value(Yamada));                  // no month
    add(5, day(2024, 4, 5), Monthly, yen(1000), Value::null(), Value(Yamada), day(2024, 7, 1), Cash,
        true); // transfer
    std::vector<MdlTbl_LineItem::PaidMonth> months = MdlTbl_LineItem::InqPaidMonths();
    std::sort(months.begin(), months.end(),
              [](const auto& a, const auto& b) { return a.targetDate < b.targetDate; });
    ASSERT_EQ(months.size(), 2u);
    EXPECT_EQ(months[0].opponentGuid, Yamada);
    EXPECT_EQ(months[0].itemGuid, Monthly);
    EXPECT_EQ(months[0].targetDate, DateTime::fromDate(QDate(2024, 4, 1)));
    EXPECT_EQ(months[1].opponentGuid, Sato);
    EXPECT_EQ(months[1].targetDate, DateTime::fromDate(QDate(2024, 5, 1)));
}

// Days are calendar dates: the 9:00 and 15:00 rows of 1 April give one day, and ZeroGuid takes
// every cash book, adding the bank's 3 June. The target months 1 April and 20 April both give the
// month 2024/04/01.
TEST_F(LineItemQueriesTest, ListValuesComeOncePerDayMonthItemAndOpponent) {
    add(1, day(2024, 4, 1, 9), Monthly, yen(1000), Value::null(), Value(Yamada), day(2024, 4, 1));
    add(2, day(2024, 4, 1, 15), Monthly, yen(1000), Value::null(), Value(Sato), day(2024, 4, 20));
    add(3, day(2024, 5, 2), Office, Value::null(), yen(10), Value(Bank));
    add(4, day(2024, 6, 3), Office, Value::null(), yen(10), Value::null(), Value::null(), Bank);
    EXPECT_EQ(MdlTbl_LineItem::InqTransactDays(Cash), (QList<QDate>{QDate(2024, 4, 1), QDate(2024, 5, 2)}));
    EXPECT_EQ(MdlTbl_LineItem::InqTransactDays(ado::ZeroGuid),
              (QList<QDate>{QDate(2024, 4, 1), QDate(2024, 5, 2), QDate(2024, 6, 3)}));
    EXPECT_EQ(MdlTbl_LineItem::InqTargetMonths(Cash), QList<QDate>{QDate(2024, 4, 1)});
    const auto items = MdlTbl_LineItem::InqUsedItems(Cash);
    // The order is Office before Monthly, following the stored item Index values 1 and 2, not the
    // order the rows were used.
    ASSERT_EQ(items.size(), 2u); // in item tree order
    EXPECT_EQ(items[0].key, Office);
    EXPECT_EQ(items[1].key, Monthly);
    EXPECT_EQ(items[1].name, u"月定献金"_s);
    const auto opponents = MdlTbl_LineItem::InqUsedOpponents(Cash);
    // Yamada and Sato from rows 1 and 2, then the bank named by row 3.
    ASSERT_EQ(opponents.size(), 3u); // members, then cash books
    EXPECT_EQ(opponents[2].key, Bank);
    EXPECT_EQ(opponents[2].name, u"普通預金"_s);
}

TEST_F(LineItemQueriesTest, TheLatestTransactDateOrNoneWithoutLineItems) {
    // With no line items at all the result is an empty optional.
    EXPECT_FALSE(MdlTbl_LineItem::InqLastTransactDate().has_value());
    add(1, day(2024, 4, 1), Monthly, yen(1), Value::null());
    add(2, day(2024, 9, 30, 18), Monthly, yen(1), Value::null(), Value::null(), Value::null(), Bank);
    EXPECT_EQ(MdlTbl_LineItem::InqLastTransactDate(), DateTime::fromDate(QDate(2024, 9, 30), 18));
}

// Each case looks for a transfer's other side on the opponent book, matched by day and amount.
TEST_F(LineItemQueriesTest, ATransfersOtherSideIsTheMirroredRowOnTheOpponentCashBook) {
    const QString Reserve = key(3), Closed = key(4);
    db.addAccount(Reserve, u"定期預金"_s, true);
    db.addAccount(Closed, u"旧口座"_s, true);
    // 1 and 2: 100,000 from the cash book to the bank on 1 April, entered together.
    const auto transfer = [&](int n, const Value& date, const QString& from, const QString& to, int64_t y) {
        add(n, date, Office, Value::null(), yen(y), Value(to), Value::null(), from, true);
        add(n + 1, date, Monthly, yen(y), Value::null(), Value(from), Value::null(), to, true);
    };
    transfer(1, day(2024, 4, 1), Cash, Bank, 100000);
    transfer(3, day(2024, 4, 1), Cash, Bank, 50000);    // same day and books, another amount
    transfer(5, day(2024, 4, 2), Cash, Reserve, 70000); // its other side changed below
    transfer(7, day(2024, 4, 3), Bank, Closed, 10000);  // the book of its other side deleted below
    add(9, day(2024, 4, 4), Office, Value::null(), yen(300), Value(Yamada));
    // Two transfers alike on one day, and a third whose bank side was later changed to their
    // amount: it mirrors them, but each of them has its own other side already.
    transfer(10, day(2025, 3, 27), Cash, Bank, 324000);
    transfer(12, day(2025, 3, 27), Cash, Bank, 324000);
    transfer(14, day(2025, 3, 27), Cash, Bank, 430000);
    // Row 106, the reserve side of transfer 5, becomes 120000 and no longer mirrors row 105's
    // 70000.
    db.execute(ado::Query(u"UPDATE \"LineItemTable\" SET \"Income\" = ? WHERE \"Guid\" = ?"_s,
                          {yen(120000), Value(key(106))}));
    // Row 115, the bank side of the 430000 transfer, becomes 324000 with a later entry date. It
    // now matches the amount of rows 110 and 112, which already pair with 111 and 113.
    db.execute(
        ado::Query(u"UPDATE \"LineItemTable\" SET \"Income\" = ?, \"EntryDate\" = ? WHERE \"Guid\" = ?"_s,
                   {yen(324000), day(2025, 4, 1, 9), Value(key(115))}));
    // With the Closed book deleted, row 108 still pairs with 107, but the book name comes back
    // empty.
    db.execute(ado::Query(u"DELETE FROM \"AccountTable\" WHERE \"Guid\" = ?"_s, {Value(Closed)}));
    const struct {
        const char* name;
        int row;
        std::optional<QString> side; // "book | date | amount | other row"
    } cases[] = {
        {"the cash side names the bank's row", 1, u"普通預金 | 2024/04/01 | 100000 | "_s + key(102)},
        {"the bank side names the cash row", 2, u"現金 | 2024/04/01 | 100000 | "_s + key(101)},
        {"of two transfers that day, the one of the same amount", 4,
         u"現金 | 2024/04/01 | 50000 | "_s + key(103)},
        {"the other side changed: the book and day, no row", 5, u"定期預金 | 2024/04/02 | 70000 | "_s},
        {"the other book deleted: no name", 7, u" | 2024/04/03 | 10000 | "_s + key(108)},
        {"alike transfers pair in order of entry: the first", 10,
         u"普通預金 | 2025/03/27 | 324000 | "_s + key(111)},
        {"alike transfers pair in order of entry: the second", 12,
         u"普通預金 | 2025/03/27 | 324000 | "_s + key(113)},
        {"a bank side alike", 13, u"現金 | 2025/03/27 | 324000 | "_s + key(112)},
        {"changed to the amount of two others: their other sides are taken", 15,
         u"現金 | 2025/03/27 | 324000 | "_s},
        {"the side it left", 14, u"普通預金 | 2025/03/27 | 430000 | "_s},
        {"no transfer", 9, std::nullopt},
        {"no such line item", 99, std::nullopt},
    };
    // A side is shown as book, date, plain amount and row key. A side found without a matching row
    // shows an empty key, and no transfer at all gives nullopt.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<MdlTbl_LineItem::TransferSide> side =
            MdlTbl_LineItem::InqTransferSide(key(100 + c.row));
        std::optional<QString> shown;
        if (side)
            shown = QStringList{side->accountName, side->transactDate.date().toString(u"yyyy/MM/dd"_s),
                                side->amount.toPlainText(), side->counterpartGuid}
                        .join(u" | "_s);
        EXPECT_EQ(shown, c.side);
    }
}

} // namespace LineItemQueriesCases
