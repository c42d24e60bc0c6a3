/*
 * Checks the cache of fiscal-year facts that Sync reads from the open Account, Item and Person
 * modules: the year's start and end, the month starts, the sum of the start balances, the name of
 * the member root, and the entry date. Fill seeds cash books, one item and a member root "教会" with
 * two members. OpenAndSync opens the three modules and then syncs. Sync returns 2 when a module is
 * closed or a needed row is missing. Looping tests reset between cases with TearDown and by
 * emptying the three tables, then fill again.
 */
#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_Person.h"

#include "support/TableModulesFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace mdl_table_info_cache_test {

DateTime D(int y, int m, int d) {
    return DateTime::fromDate(QDate(y, m, d));
}

class Mdl_TableInfoCacheTest : public TableModulesFixture {
protected:
    // Cash books with the start date and balances, one item, the member root "教会" with two members.
    void Fill(const DateTime& start, std::initializer_list<int64_t> balances = {0}) {
        int n = 1;
        for (int64_t yen : balances)
            db.addAccount(key(n), u"口座%1"_s.arg(n), n > 1, start, Currency::fromYen(yen)), ++n;
        db.addItem(key(50), ado::ZeroGuid, u"科目"_s, Value(int32_t(0)), false);
        db.addPerson(key(60), key(61), u"会員"_s, Value(u"カイイン"));
        db.addPerson(key(61), ado::ZeroGuid, u"教会"_s, Value::null(), false);
        db.addPerson(key(62), key(61), u"別の会員"_s, Value(u"ベツ"));
    }
    int OpenAndSync() {
        EXPECT_EQ(MdlTbl_Account::Open(db.connection()), 0);
        EXPECT_EQ(MdlTbl_Item::Open(db.connection()), 0);
        EXPECT_EQ(MdlTbl_Person::Open(db.connection()), 0);
        return Mdl_TableInfoCache::Sync();
    }
    void SyncWithStart(const DateTime& start) {
        Fill(start);
        ASSERT_EQ(OpenAndSync(), 0);
    }
};

TEST_F(Mdl_TableInfoCacheTest, SyncReadsTheYearTheTotalAndTheRootAndRestoresTheCursors) {
    // The three start balances sum to 1000 + 25000 - 300 = 25700, the expected total.
    Fill(D(2008, 4, 1), {1000, 25000, -300});
    ASSERT_EQ(MdlTbl_Account::Open(db.connection()), 0);
    ASSERT_EQ(MdlTbl_Item::Open(db.connection()), 0);
    ASSERT_EQ(MdlTbl_Person::Open(db.connection()), 0);
    // The cursors are moved off the first rows beforehand, so the checks after Sync show where
    // each one ends up.
    ASSERT_EQ(MdlTbl_Account::Search(u"Guid = "_s + key(3)), 0);
    ASSERT_EQ(MdlTbl_Person::Search(u"Guid = "_s + key(62)), 0);

    ASSERT_EQ(Mdl_TableInfoCache::Sync(), 0);
    EXPECT_EQ(Mdl_TableInfoCache::MonthStartDate(0), D(2008, 4, 1));
    EXPECT_EQ(Mdl_TableInfoCache::EndDate(), D(2009, 3, 31));
    EXPECT_EQ(Mdl_TableInfoCache::TotalStartBalance(), Currency::fromYen(25700));
    EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"教会"_s);
    // The cash books end on the first; the members where they stood.
    QString guid;
    EXPECT_EQ(MdlTbl_Account::InqGuid(guid), 0);
    EXPECT_EQ(guid, key(1));
    EXPECT_EQ(MdlTbl_Person::InqGuid(guid), 0);
    EXPECT_EQ(guid, key(62));
}

// Each case rebuilds the seed and breaks it in one way. "no member root" points the root's parent,
// which was the zero key, at member 62, so no row has the zero parent left.
TEST_F(Mdl_TableInfoCacheTest, SyncFailsWithoutACashBookAnItemOrTheMemberRoot) {
    const struct {
        const char* name;
        const char16_t* change;
    } cases[] = {
        {"no cash book", u"DELETE FROM \"AccountTable\""},
        {"no item", u"DELETE FROM \"ItemTable\""},
        {"no member", u"DELETE FROM \"PersonTable\""},
        {"no member root",
         u"UPDATE \"PersonTable\" SET \"ParentGuid\" = '{00000000-0000-0000-0000-000000000062}' "
         u"WHERE \"ParentGuid\" = '{00000000-0000-0000-0000-000000000000}'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        db.execute(ado::Query(
            u"DELETE FROM \"AccountTable\"; DELETE FROM \"ItemTable\"; DELETE FROM \"PersonTable\""_s));
        Fill(D(2008, 4, 1));
        db.execute(ado::Query(QString::fromUtf16(c.change)));
        EXPECT_EQ(OpenAndSync(), 2);
    }
    // A module that is not open.
    TearDown();
    db.execute(ado::Query(
        u"DELETE FROM \"AccountTable\"; DELETE FROM \"ItemTable\"; DELETE FROM \"PersonTable\""_s));
    Fill(D(2008, 4, 1));
    ASSERT_EQ(OpenAndSync(), 0);
    // Closing any one of the three modules makes Sync fail. Reopening all three makes it succeed
    // again, so the next close starts from a working state.
    for (int (*close)() : {MdlTbl_Account::Close, MdlTbl_Item::Close, MdlTbl_Person::Close}) {
        close();
        EXPECT_EQ(Mdl_TableInfoCache::Sync(), 2);
        ASSERT_EQ(MdlTbl_Account::Open(db.connection()), 0);
        ASSERT_EQ(MdlTbl_Item::Open(db.connection()), 0);
        ASSERT_EQ(MdlTbl_Person::Open(db.connection()), 0);
        EXPECT_EQ(Mdl_TableInfoCache::Sync(), 0);
    }
    // A filter that leaves no cash book counts as none.
    EXPECT_EQ(MdlTbl_Account::SetFilter(u"BankFlag = TRUE"_s), 0);
    EXPECT_EQ(Mdl_TableInfoCache::Sync(), 2);
}

// The end date is one year on less a day, with the day clamped to the month: 29 February 2008
// gives 28 February 2009 less a day, 27 February. Month starts keep the start's day where the
// month has it, so 31 January + 1 month is 29 February 2008 and 28 February 2009. Indexes of 12
// and above give the start itself, while negative ones count back, -12 being the year before.
TEST_F(Mdl_TableInfoCacheTest, MonthArithmeticOfTheFiscalYear) {
    const struct {
        const char* name;
        DateTime start;
        DateTime end;
        std::vector<std::pair<int32_t, DateTime>> monthStarts;
    } cases[] = {
        {"1 April 2008",
         D(2008, 4, 1),
         D(2009, 3, 31),
         {{0, D(2008, 4, 1)},
          {1, D(2008, 5, 1)},
          {11, D(2009, 3, 1)},
          {12, D(2008, 4, 1)},
          {100, D(2008, 4, 1)},
          {-1, D(2008, 3, 1)},
          {-12, D(2007, 4, 1)}}},
        {"29 February 2008", D(2008, 2, 29), D(2009, 2, 27), {{1, D(2008, 3, 29)}, {11, D(2009, 1, 29)}}},
        {"31 January 2008", D(2008, 1, 31), D(2009, 1, 30), {{1, D(2008, 2, 29)}, {3, D(2008, 4, 30)}}},
        {"31 January 2009", D(2009, 1, 31), D(2010, 1, 30), {{1, D(2009, 2, 28)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        db.execute(ado::Query(
            u"DELETE FROM \"AccountTable\"; DELETE FROM \"ItemTable\"; DELETE FROM \"PersonTable\""_s));
        SyncWithStart(c.start);
        EXPECT_EQ(Mdl_TableInfoCache::EndDate(), c.end);
        for (const auto& [n, date] : c.monthStarts)
            EXPECT_EQ(Mdl_TableInfoCache::MonthStartDate(n), date) << n;
    }
}

// Only months are compared. With a start of 15 April, 1 April 2008 is already month 0 of 2008, and
// January 2008 is month 9 of 2007. 1999 shows that any year works, not only the books' own. With a
// January start, the fiscal year is the calendar year and the index is the month less one.
TEST_F(Mdl_TableInfoCacheTest, FiscalYearAndMonthIndexCompareMonthsOnly) {
    SyncWithStart(D(2008, 4, 15));
    const struct {
        DateTime date;
        int32_t year;
        int32_t month;
    } april[] = {
        {D(2009, 3, 15), 2008, 11}, {D(2009, 4, 1), 2009, 0}, {D(2008, 4, 1), 2008, 0},
        {D(2008, 12, 31), 2008, 8}, {D(2008, 1, 1), 2007, 9}, {D(1999, 7, 7), 1999, 3},
    };
    for (const auto& c : april) {
        EXPECT_EQ(Mdl_TableInfoCache::FiscalYear(c.date), c.year) << c.date.toText().toStdString();
        EXPECT_EQ(Mdl_TableInfoCache::MonthIndex(c.date), c.month) << c.date.toText().toStdString();
    }
    TearDown();
    db.execute(ado::Query(
        u"DELETE FROM \"AccountTable\"; DELETE FROM \"ItemTable\"; DELETE FROM \"PersonTable\""_s));
    SyncWithStart(D(2008, 1, 1));
    for (int month = 1; month <= 12; ++month) {
        EXPECT_EQ(Mdl_TableInfoCache::FiscalYear(D(2010, month, 28)), 2010);
        EXPECT_EQ(Mdl_TableInfoCache::MonthIndex(D(2010, month, 28)), month - 1);
    }
}

// Offsets count months from the start. Going back 22896 months is 1908 years, reaching April 100,
// and one month more gives the zero date. 95892 months is 7991 years, reaching April 9999, and
// 95893 gives the zero date. The extremes of int32_t also give the zero date. With a January 9999
// start, even one month ahead gives the zero date, while one month back stays valid.
TEST_F(Mdl_TableInfoCacheTest, MonthOffsetDateKeepsWithinTheYears100To9999) {
    SyncWithStart(D(2008, 4, 1));
    const struct {
        int32_t offset;
        DateTime date;
    } cases[] = {
        {0, D(2008, 4, 1)},     {13, D(2009, 5, 1)}, {-22896, D(100, 4, 1)},  {-22897, DateTime()},
        {95892, D(9999, 4, 1)}, {95893, DateTime()}, {INT32_MIN, DateTime()}, {INT32_MAX, DateTime()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mdl_TableInfoCache::MonthOffsetDate(c.offset), c.date) << c.offset;

    TearDown();
    db.execute(ado::Query(
        u"DELETE FROM \"AccountTable\"; DELETE FROM \"ItemTable\"; DELETE FROM \"PersonTable\""_s));
    SyncWithStart(D(9999, 1, 1));
    EXPECT_EQ(Mdl_TableInfoCache::MonthOffsetDate(0), D(9999, 1, 1));
    EXPECT_EQ(Mdl_TableInfoCache::MonthOffsetDate(1), DateTime());
    EXPECT_EQ(Mdl_TableInfoCache::MonthOffsetDate(11), DateTime());
    EXPECT_EQ(Mdl_TableInfoCache::MonthOffsetDate(-1), D(9998, 12, 1));
}

// The entry month and day are preset to 7 and 9, so the checks show Sync overwrote them. A start
// within the last twelve months counts today as in the books' year. The entry month is then
// today's distance from the start month, and the day is today's. Otherwise the entry month is 0
// and the day is the start's day. The 28th exists in every month; the 27th is taken when today is
// the 28th, so the start day differs from today's.
TEST_F(Mdl_TableInfoCacheTest, SyncResetsTheEntryDateToTodayWithinTheBooksYearElseToTheStart) {
    const QDate today = QDate::currentDate();
    const QDate threeBack = today.addMonths(-3);
    const struct {
        const char* name;
        QDate start;
        int32_t month;
        int32_t day;
    } cases[] = {
        // Days are not compared: a start later in today's month is still today's year.
        {"start later this month", QDate(today.year(), today.month(), today.day() == 28 ? 27 : 28), 0,
         today.day()},
        {"start three months back", QDate(threeBack.year(), threeBack.month(), 15), 3, today.day()},
        {"start a year earlier", QDate(threeBack.year() - 1, threeBack.month(), 15), 0, 15},
        {"start two months ahead", QDate(today.addMonths(2).year(), today.addMonths(2).month(), 20), 0, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        db.execute(ado::Query(
            u"DELETE FROM \"AccountTable\"; DELETE FROM \"ItemTable\"; DELETE FROM \"PersonTable\""_s));
        Mdl_TableInfoCache::SetEntryMonthIndex(7);
        Mdl_TableInfoCache::SetEntryDay(9);
        SyncWithStart(DateTime::fromDate(c.start));
        EXPECT_EQ(Mdl_TableInfoCache::EntryMonthIndex(), c.month);
        EXPECT_EQ(Mdl_TableInfoCache::EntryDay(), c.day);
    }
}

// Runs without the fixture, on the cache's stored entry date alone. SetEntryDay accepts 1 through
// 31 and returns 2 for anything else, keeping the previous day. SetEntryMonthIndex returns 0 and
// stores any month, even -5 or 40, as given.
TEST(Mdl_TableInfoCacheEntryTest, SettersOfTheEntryDate) {
    ASSERT_EQ(Mdl_TableInfoCache::SetEntryDay(10), 0);
    const struct {
        int32_t day;
        int result;
        int32_t kept;
    } days[] = {{0, 2, 10}, {32, 2, 10}, {-1, 2, 10}, {31, 0, 31}, {1, 0, 1}};
    for (const auto& c : days) {
        EXPECT_EQ(Mdl_TableInfoCache::SetEntryDay(c.day), c.result) << c.day;
        EXPECT_EQ(Mdl_TableInfoCache::EntryDay(), c.kept) << c.day;
    }
    for (int32_t month : {-5, 0, 11, 40}) {
        EXPECT_EQ(Mdl_TableInfoCache::SetEntryMonthIndex(month), 0);
        EXPECT_EQ(Mdl_TableInfoCache::EntryMonthIndex(), month);
    }
}

} // namespace mdl_table_info_cache_test
