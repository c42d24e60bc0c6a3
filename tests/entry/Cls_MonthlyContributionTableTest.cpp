// The data of the monthly offerings table: what loading reads (paid months of this fiscal
// year, the last amount), the count of marked months, the booking of marked months with the
// amount shared over them, and the all-or-nothing saving; and the sharing of an amount.

#include "entry/Cls_MonthlyContributionTable.h"

#include "data/Mdl_Guid.h"
#include "entry/Mdl_MonthlyShare.h"
#include "support/EntryFixture.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>

#include <bit>
#include <cstdio>
#include <optional>

namespace cls_monthly_contribution_table_test {

using namespace Qt::StringLiterals;
using namespace EntryKeys;
using Table = Cls_MonthlyContributionTable;

// Every part is the quotient of the amount divided by the count, cut toward zero, and the whole
// remainder goes to the first part. For 10000 over 3, 3333 × 3 = 9999, so the first part is 3334.
// For 2 over 3 the parts are 2, 0, 0. For -99999999999999 over 12 the remainder is -3, so the
// first part is -8333333333336.
TEST(MonthlyShareTest, PartsAddUpToTheAmount) {
    const struct {
        int64_t yen;
        int count;
        std::vector<int64_t> parts;
    } cases[] = {
        {10000, 3, {3334, 3333, 3333}},
        {-100, 3, {-34, -33, -33}},
        {-1000, 3, {-334, -333, -333}},
        {2, 3, {2, 0, 0}},
        {12, 12, std::vector<int64_t>(12, 1)},
        {99999999999999, 2, {50000000000000, 49999999999999}},
        {12345678901234, 2, {6172839450617, 6172839450617}},
        {-99999999999999,
         12,
         {-8333333333336, -8333333333333, -8333333333333, -8333333333333, -8333333333333, -8333333333333,
          -8333333333333, -8333333333333, -8333333333333, -8333333333333, -8333333333333, -8333333333333}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yen);
        const std::vector<Currency> parts = Mdl_MonthlyShare::SplitAmount(Currency::fromYen(c.yen), c.count);
        ASSERT_EQ(parts.size(), c.parts.size());
        int64_t sum = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i], Currency::fromYen(c.parts[i])) << i;
            sum += c.parts[i];
        }
        EXPECT_EQ(sum, c.yen);
    }
    // A count of 0 gives no parts at all, not a division by zero.
    EXPECT_TRUE(Mdl_MonthlyShare::SplitAmount(Currency::fromYen(5), 0).empty());
}

class MonthlyContributionTableTest : public EntryFixture {
protected:
    void SetUp() override {
        EntryFixture::SetUp();
        // A third member, read before the others.
        db.addPerson(K(24), K(PersonRoot), u"青木一郎"_s, u"あおきいちろう"_s);
        // OpenAll comes after the extra member is added, so the modules include him.
        OpenAll();
        // Rows the table books go to the Cash book for the Monthly item. Paid uses the Bank book
        // by default, so Written shows only the table's own rows.
        table.SetTargetAccountGuid(K(Cash));
        table.SetTargetItemGuid(K(Monthly));
    }
    void Paid(int member, const QDate& target, const QDate& transact, int64_t yen, int item = Monthly,
              int account = Bank) {
        // Each call takes the next key from K(201) upward. An invalid date leaves its column null.
        db.addLineItem(
            {.guid = K(++next),
             .transactDate = transact.isValid() ? Value(DateTime::fromDate(transact)) : Value::null(),
             .entryDate = Value(DateTime::fromDate(QDate(2024, 4, 1))),
             .accountGuid = K(account),
             .itemGuid = K(item),
             .opponentGuid = K(member),
             .income = Value(Currency::fromYen(yen)),
             .targetDate = target.isValid() ? Value(DateTime::fromDate(target)) : Value::null()});
    }
    // Makes the work recordset and loads it for the Monthly item, expecting 0 from both steps.
    ado::RecordsetPtr Loaded() {
        ado::RecordsetPtr rs;
        EXPECT_EQ(Table::CreateWorkRecordSet(rs), 0);
        EXPECT_EQ(Table::LoadTable(K(Monthly), rs), 0);
        return rs;
    }
    // Searches from the first row for the member's row. The ASSERT returns only from Go when the
    // member has no line.
    static void Go(const ado::RecordsetPtr& rs, int member) {
        rs->moveFirst();
        rs->find(u"PersonGuid = "_s + K(member));
        ASSERT_FALSE(rs->eof());
    }
    /// "FlgPay:Pay" of the twelve months of the current row.
    static QString Months(const ado::RecordsetPtr& rs) {
        QStringList months;
        for (int i = 0; i < 12; ++i)
            months << rs->value(Table::FlagField(i)).toString() + u":"_s +
                          rs->value(Table::PayField(i)).toString();
        return months.join(u' ');
    }
    // Marks the given months of a member with the Marked flag and a pay text of "<B>" followed by
    // the date. It then sets the amount and ModifyFlag and stores the row.
    static void Mark(const ado::RecordsetPtr& rs, int member, std::initializer_list<int> months,
                     const QDate& date, const Value& money) {
        Go(rs, member);
        for (int i : months) {
            rs->setValue(Table::FlagField(i), Value(int32_t(Table::Marked)));
            rs->setValue(Table::PayField(i), Value(u"<B>"_s + DateTime::fromDate(date).toText()));
        }
        rs->setValue(u"Money"_s, money);
        rs->setValue(u"ModifyFlag"_s, Value(true));
        rs->update();
    }
    /// "person month-target transact income" of every row written, in writing order.
    QStringList Written() {
        // Reads only Cash-book rows, in insert order. Every row booked by the table is expected to
        // have no note, no expenditure and a false InsideFlag.
        QStringList rows;
        ado::RecordsetPtr rs = db.open(ado::Query(
            u"SELECT \"OpponentGuid\", \"TargetDate\", \"TransactDate\", \"Income\", \"AccountGuid\", "
            u"\"Note\", "
            u"\"InsideFlag\", \"Expenditure\" FROM \"LineItemTable\" WHERE \"AccountGuid\" = ? ORDER BY \"rowid\""_s,
            {Value(K(Cash))}));
        for (; !rs->eof(); rs->moveNext()) {
            EXPECT_TRUE(rs->value(5).isNull());
            EXPECT_TRUE(rs->value(7).isNull());
            EXPECT_EQ(rs->value(6).toString(), Value(false).toString());
            // Prints the target as a full date and the transaction date as month and day. For
            // example, Sato's first booked month reads "S 2024-04-01 05-05 3334".
            rows << u"%1 %2 %3 %4"_s.arg(
                Who(rs->value(0).toString()), rs->value(1).asDate().date().toString(u"yyyy-MM-dd"_s),
                rs->value(2).asDate().date().toString(u"MM-dd"_s), rs->value(3).asCurrency().toPlainText());
        }
        return rows;
    }

    static QString Who(const QString& guid) {
        return guid == K(Sato) ? u"S"_s : guid == K(Yamada) ? u"Y"_s : guid == K(24) ? u"A"_s : guid;
    }

    Table table;
    // The starting point for the keys Paid gives its rows.
    int next = 200;
};

TEST_F(MonthlyContributionTableTest, Loading) {
    Paid(Sato, QDate(2023, 6, 1), QDate(2023, 6, 2), 2500);    // last fiscal year only
    Paid(Yamada, QDate(2024, 5, 20), QDate(2024, 6, 3), 3000); // May of this year, paid 3 June
    Paid(Yamada, QDate(2025, 2, 1), QDate(), 4000, Monthly, Cash);
    Paid(Yamada, QDate(), QDate(2024, 7, 1), 9999); // no month: neither marks nor sets the last amount
    Paid(Yamada, QDate(2024, 8, 1), QDate(2024, 8, 1), 7777, Special);

    ado::RecordsetPtr rs = Loaded();
    // Only the three natural members get a line. They come in the order their readings sort, which
    // puts the member read "あおき" first with Index 0.
    ASSERT_EQ(rs->recordCount(), 3) << "natural persons only";
    QStringList order;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        order << rs->value(u"PersonName"_s).toString() + rs->value(u"Index"_s).toString();
    EXPECT_EQ(order, (QStringList{u"青木一郎0"_s, u"佐藤花子1"_s, u"山田太郎2"_s}));
    // The work recordset has 32 fields, with PersonName at position 3, the first Pay field at 16
    // and Money at 28.
    EXPECT_EQ(rs->fieldCount(), 32);
    EXPECT_EQ(rs->field(3).name, u"PersonName"_s);
    EXPECT_EQ(rs->field(16).name, u"Pay00"_s);
    EXPECT_EQ(rs->field(28).name, u"Money"_s);

    Go(rs, Sato);
    // A payment from an earlier fiscal year marks no month here, yet its 2500 still becomes the
    // last amount.
    EXPECT_EQ(Months(rs), u"0: 0: 0: 0: 0: 0: 0: 0: 0: 0: 0: 0:"_s);
    EXPECT_EQ(rs->value(u"PrePay"_s), Value(Currency::fromYen(2500)));
    EXPECT_TRUE(rs->value(u"Money"_s).isNull());
    Go(rs, Yamada);
    // Month index 1 (May 2024) shows the flag 3 with the transaction date. Index 10 (February
    // 2025) shows 3 without a date, since that row has no transaction date. The Cash book's row
    // counts as well as the Bank one.
    EXPECT_EQ(Months(rs), u"0: 3:2024/06/03 0: 0: 0: 0: 0: 0: 0: 0: 3: 0:"_s);
    // The last amount is the 4000 paid for February 2025. It wins over the 3000 for May, while the
    // no-month 9999 and the Special 7777 do not count.
    EXPECT_EQ(rs->value(u"PrePay"_s), Value(Currency::fromYen(4000)));
    Go(rs, 24);
    // A member with no payments gets an amount of 0, not null.
    EXPECT_EQ(rs->value(u"PrePay"_s), Value(Currency()));

    ado::RecordsetPtr none;
    Table::CreateWorkRecordSet(none);
    // Loading is refused for the zero item key. It is also refused when no person is natural.
    EXPECT_EQ(Table::LoadTable(Mdl_Guid::ZeroGuid(), none), 2);
    db.execute(ado::Query(u"UPDATE \"PersonTable\" SET \"NaturalFlag\" = 0"_s));
    EXPECT_EQ(Table::LoadTable(K(Monthly), none), 2) << "no natural person";
}

TEST_F(MonthlyContributionTableTest, AMemberWhoseGroupIsGoneGetsNoLine) {
    db.addPerson(K(60), K(99), u"旧会員"_s, u"あ"_s); // its group K(99) is no row
    Paid(60, QDate(2024, 5, 1), QDate(2024, 5, 1), 1000);
    ado::RecordsetPtr rs = Loaded();
    // The member whose group key names no row is left out, so the count stays 3.
    EXPECT_EQ(rs->recordCount(), 3);
    rs->moveFirst();
    rs->find(u"PersonGuid = "_s + K(60));
    EXPECT_TRUE(rs->eof());
}

TEST_F(MonthlyContributionTableTest, CountNewMonths) {
    ado::RecordsetPtr rs = Loaded();
    Mark(rs, Sato, {0, 4, 11}, QDate(2024, 5, 5), Value::null());
    Go(rs, Sato);
    EXPECT_EQ(Table::CountNewMonths(rs), 3);
    Go(rs, Yamada);
    EXPECT_EQ(Table::CountNewMonths(rs), 0);
    // Counts the marked months of the current row: 3 for Sato, 0 for Yamada, and 0 for no
    // recordset.
    EXPECT_EQ(Table::CountNewMonths(nullptr), 0);
}

// What a row books, the one rule of the saving and of the total the window shows.
TEST_F(MonthlyContributionTableTest, ARowBooksItsAmountOnlyWithAMonthMarkedNow) {
    ado::RecordsetPtr rs = Loaded();
    const struct {
        const char* name;
        std::initializer_list<int> months;
        Value money;
        bool modified;
        std::optional<int64_t> booked;
    } cases[] = {
        {"an amount over two marked months", {0, 5}, Value(Currency::fromYen(6000)), true, 6000},
        {"a negative amount", {3}, Value(Currency::fromYen(-500)), true, -500},
        {"no amount", {0}, Value::null(), true, std::nullopt},
        {"an amount of 0", {0}, Value(Currency()), true, std::nullopt},
        {"no month marked", {}, Value(Currency::fromYen(6000)), true, std::nullopt},
        {"a row never changed", {0}, Value(Currency::fromYen(6000)), false, std::nullopt},
    };
    // Each case first sets all twelve flags of Sato's row back to Open, so marks from the case
    // before do not carry over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Go(rs, Sato);
        for (int i = 0; i < 12; ++i)
            rs->setValue(Table::FlagField(i), Value(int32_t(Table::Open)));
        rs->update();
        Mark(rs, Sato, c.months, QDate(2024, 5, 5), c.money);
        rs->setValue(u"ModifyFlag"_s, Value(c.modified));
        rs->update();
        // The same BookingFields are passed to both BookedAmount and MarkedMonths.
        const Table::BookingFields fields(*rs);
        const std::optional<Currency> booked = Table::BookedAmount(*rs, fields);
        // An amount is booked only when the row is modified, at least one month is marked, and the
        // amount is neither null nor 0. A negative amount is booked as it stands.
        EXPECT_EQ(booked, c.booked ? std::optional(Currency::fromYen(*c.booked)) : std::nullopt);
        // MarkedMonths gives one bit per marked month, so its popcount equals the number of months
        // marked.
        EXPECT_EQ(std::popcount(Table::MarkedMonths(*rs, fields)), int(c.months.size()));
    }
}

TEST_F(MonthlyContributionTableTest, SavingBooksTheMarkedMonths) {
    ado::RecordsetPtr rs = Loaded();
    // Yamada comes last in the register's order but is marked first.
    Mark(rs, Yamada, {1, 9}, QDate(2024, 5, 10), Value(Currency::fromYen(-1001)));
    // Sato's months are marked out of order. They are still booked in month order, with the first
    // month taking the remainder: 10000 becomes 3334, 3333 and 3333.
    Mark(rs, Sato, {3, 0, 2}, QDate(2024, 5, 5), Value(Currency::fromYen(10000)));
    Go(rs, Sato);
    // Month 2 gets another pay date, so its row is booked on 07-01 while the other months use
    // 05-05.
    rs->setValue(Table::PayField(2), Value(u"<B>2024/07/01"_s)); // marked at another date
    rs->update();
    // An amount of 0 books nothing, so the third member adds no row.
    Mark(rs, 24, {5}, QDate(2024, 5, 5), Value(Currency())); // an amount of 0: nothing
    Go(rs, 24);
    rs->moveFirst();

    ASSERT_EQ(table.SaveModifiedRows(rs), 0);
    // Rows are written in the register's order, Sato before Yamada. Yamada's -1001 over two months
    // is -500 with a remainder of -1 on the first month, giving -501 and -500.
    EXPECT_EQ(Written(), (QStringList{u"S 2024-04-01 05-05 3334"_s, u"S 2024-06-01 07-01 3333"_s,
                                      u"S 2024-07-01 05-05 3333"_s, u"Y 2024-05-01 05-10 -501"_s,
                                      u"Y 2025-01-01 05-10 -500"_s}));
    const QString last =
        db.scalar(ado::Query(u"SELECT \"Guid\" FROM \"LineItemTable\" ORDER BY \"rowid\" DESC LIMIT 1"_s))
            .toString();
    // ExecutedGuid is the key of the last row written.
    EXPECT_EQ(table.ExecutedGuid(), last);
    // After saving, the recordset has no filter and is back on the row it was on before.
    EXPECT_EQ(rs->filter(), QString());
    EXPECT_EQ(rs->value(u"Index"_s), Value(int32_t(0))) << "the current row is kept";

    // Loading again shows the booked months as paid.
    ado::RecordsetPtr again = Loaded();
    Go(again, Sato);
    // Loading again shows months 0 and 2 flagged 3 with their pay dates, and month 1 still open.
    EXPECT_EQ(Months(again).left(20), u"3:2024/05/05 0: 3:20"_s);
}

TEST_F(MonthlyContributionTableTest, NothingToBook) {
    ado::RecordsetPtr rs = Loaded();
    Mark(rs, Sato, {0}, QDate(2024, 5, 5), Value::null());
    Mark(rs, Yamada, {}, QDate(2024, 5, 5), Value(Currency::fromYen(3000)));
    EXPECT_EQ(table.SaveModifiedRows(rs), 0);
    EXPECT_EQ(LineItemCount(), 0);
    // When no row books anything, saving still returns 0, and ExecutedGuid stays the zero GUID.
    EXPECT_EQ(table.ExecutedGuid(), Mdl_Guid::ZeroGuid());
}

TEST_F(MonthlyContributionTableTest, ARefusedRowWritesNothing) {
    ado::RecordsetPtr rs = Loaded();
    Mark(rs, Sato, {0}, QDate(2024, 5, 5), Value(Currency::fromYen(100)));
    Mark(rs, Yamada, {0}, QDate(2024, 5, 5), Value(Currency::fromYen(100)));
    // The trigger makes the database refuse any row for Yamada.
    db.execute(ado::Query(
        u"CREATE TRIGGER \"NoYamada\" BEFORE INSERT ON \"LineItemTable\" WHEN NEW.\"OpponentGuid\" = '"_s +
        K(Yamada) + u"' BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    // Sato's row comes first and is accepted, but it is dropped with Yamada's, so nothing is kept
    // and ExecutedGuid stays zero.
    EXPECT_EQ(table.SaveModifiedRows(rs), 2);
    EXPECT_EQ(LineItemCount(), 0) << "Sato's row is not kept without Yamada's";
    EXPECT_EQ(table.ExecutedGuid(), Mdl_Guid::ZeroGuid());
}

TEST_F(MonthlyContributionTableTest, AddLineItemRefusesBadInput) {
    const DateTime date = DateTime::fromDate(QDate(2024, 5, 5));
    const Currency yen = Currency::fromYen(100);
    // AddLineItem refuses the zero item, a short member key, and a month index outside 0 to 11.
    EXPECT_EQ(table.AddLineItem(Mdl_Guid::ZeroGuid(), K(Sato), 0, yen, date), 2);
    EXPECT_EQ(table.AddLineItem(K(Monthly), u"{short}"_s, 0, yen, date), 2);
    EXPECT_EQ(table.AddLineItem(K(Monthly), K(Sato), 12, yen, date), 2);
    EXPECT_EQ(table.AddLineItem(K(Monthly), K(Sato), -1, yen, date), 2);
    // A table with no cash book set refuses to book.
    Table noBook;
    noBook.SetTargetItemGuid(K(Monthly));
    EXPECT_EQ(noBook.AddLineItem(K(Monthly), K(Sato), 0, yen, date), 2);
    EXPECT_EQ(LineItemCount(), 0);
    // A key that is not 38 characters is refused, and the cash book set before stays.
    EXPECT_EQ(table.SetTargetAccountGuid(u"x"_s), 2);
    EXPECT_EQ(table.TargetAccountGuid(), K(Cash));
    // Month index 11 targets 2025-03-01, the twelfth month counted from April 2024.
    EXPECT_EQ(table.AddLineItem(K(Monthly), K(Sato), 11, yen, date), 0);
    EXPECT_EQ(Written(), QStringList{u"S 2025-03-01 05-05 100"_s});
}

TEST_F(MonthlyContributionTableTest, AFiscalYearFromTheFifteenth) {
    db.execute(ado::Query(u"UPDATE \"AccountTable\" SET \"StartDate\" = '2024-04-15 00:00:00'"_s));
    // The modules are opened again after the start date changes to 2024-04-15.
    OpenAll();
    EXPECT_EQ(table.AddLineItem(K(Monthly), K(Sato), 0, Currency::fromYen(100),
                                DateTime::fromDate(QDate(2024, 4, 20))),
              0);
    // With the year starting on the 15th, month 0 still targets 2024-04-01.
    EXPECT_EQ(Written(), QStringList{u"S 2024-04-01 04-20 100"_s});
    ado::RecordsetPtr rs = Loaded();
    Go(rs, Sato);
    // The payment of 04-20 shows as paid in month 0 when the table is loaded again.
    EXPECT_EQ(Months(rs).left(12), u"3:2024/04/20"_s);
}

} // namespace cls_monthly_contribution_table_test

namespace cls_monthly_contribution_table_test {

// Unlike MonthlyContributionTableTest, this fixture adds no third member and sets up no table.
class MonthlyContributionTableTiming : public EntryFixture {};

TEST_F(MonthlyContributionTableTiming, HundredThousandLineItems) {
    // 1,000 members, each with 100 monthly offerings over the years.
    db.execute(ado::Query(u"BEGIN"_s));
    // The thousand inserts run inside one BEGIN and COMMIT.
    for (int p = 0; p < 1000; ++p)
        db.addPerson(K(1000 + p), K(PersonRoot), u"会員%1"_s.arg(p),
                     u"かいいん%1"_s.arg(p, 4, 10, QChar(u'0')));
    db.execute(ado::Query(u"COMMIT"_s));
    std::vector<LineItemRow> rows;
    rows.reserve(100000);
    for (int n = 0; n < 100000; ++n) {
        // Member n/100 gets 100 consecutive months from April 2017, one line item each.
        const DateTime target = DateTime::fromDate(QDate(2017, 4, 1).addMonths(n % 100));
        rows.push_back({.guid = K(10000 + n),
                        .transactDate = Value(target),
                        .entryDate = Value(target),
                        .accountGuid = K(Cash),
                        .itemGuid = K(Monthly),
                        .opponentGuid = K(1000 + n / 100),
                        .income = Value(Currency::fromYen(1000 + n % 7)),
                        .targetDate = Value(target)});
    }
    db.addLineItems(rows);
    OpenAll();

    QElapsedTimer clock;
    clock.start();
    ado::RecordsetPtr rs;
    Cls_MonthlyContributionTable::CreateWorkRecordSet(rs);
    ASSERT_EQ(Cls_MonthlyContributionTable::LoadTable(K(Monthly), rs), 0);
    const qint64 loading = clock.restart();
    // The thousand members plus the fixture's two natural members.
    ASSERT_EQ(rs->recordCount(), 1002);

    // Every member pays the next three months.
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        // Each line sets the first three flags to 1 and shares 10000 over those months.
        for (int i : {0, 1, 2})
            rs->setValue(Cls_MonthlyContributionTable::FlagField(i), Value(int32_t(1)));
        rs->setValue(u"Money"_s, Value(Currency::fromYen(10000)));
        rs->setValue(u"ModifyFlag"_s, Value(true));
        rs->update();
    }
    Cls_MonthlyContributionTable table;
    table.SetTargetAccountGuid(K(Cash));
    table.SetTargetItemGuid(K(Monthly));
    clock.restart();
    ASSERT_EQ(table.SaveModifiedRows(rs), 0);
    const qint64 saving = clock.elapsed();
    // Three booked months for each of the 1002 lines gives 3006 new rows.
    EXPECT_EQ(LineItemCount(), 100000 + 3006);
    std::printf("load of 1,002 persons over 100,000 line items: %lld ms; booking 3,006 months: %lld ms\n",
                static_cast<long long>(loading), static_cast<long long>(saving));
    // Loading and saving each have 3000 ms.
    EXPECT_LT(loading, 3000);
    EXPECT_LT(saving, 3000);
}

} // namespace cls_monthly_contribution_table_test
