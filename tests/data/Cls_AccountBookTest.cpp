/*
 * Tests Cls_AccountBook against a TestDatabase. SetUp builds two cash books, an item tree, persons
 * and line items chosen to exercise the list's join, order and exclusions. It then points
 * Mdl_Main's shared connection at that database and opens MdlTbl_Account, without which Init
 * fails. Each test drives the model through Init, filters, requeries, changes of the active book,
 * Sync and Term, and checks the rows shown by their keys. TearDown undoes the setup in reverse:
 * the model first, then the table module, then the connection.
 */
#include "data/Cls_AccountBook.h"
#include "data/Mdl_Main.h"
#include "data/MdlTbl_Account.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every key in these tests comes from TestDatabase::key with a number; line item n gets key 100 +
// n, which L(n) reads back.
QString K(int n) {
    return TestDatabase::key(n);
}
// Dates are built as DateTime values, with an optional hour and minute for entry times.
Value D(int y, int m, int d, int h = 0, int mi = 0) {
    return DateTime::fromDate(QDate(y, m, d), h, mi);
}
Value Yen(int64_t y) {
    return Currency::fromYen(y);
}

const QString Cash = K(1), Bank = K(0xB2); // a key with letters, for the case test
// MissingItem and Nobody are never added, so L6 points at no item and L4 at no opponent.
const QString Offering = K(11), Payment = K(12), Group = K(13), MissingItem = K(98);
const QString Yamada = K(21), Sato = K(22), Nobody = K(99);

// Two cash books; line items of the first that exercise the join and the order:
// L1, L2 and L8 share their transaction and entry date (one entry of several months),
// L5 has a non-bookable item, L6 an item that does not exist, L4 an unknown opponent,
// L9 a cash book as opponent, L7 lies in the other cash book.
class AccountBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only Cash is given a start date and an amount; it is added first, and Init makes it
        // active id 0.
        db.addAccount(Cash, u"現金"_s, false, DateTime::fromDate(QDate(2024, 4, 1)),
                      Currency::fromYen(10000));
        db.addAccount(Bank, u"銀行"_s, true);
        db.addItem(K(10), ado::ZeroGuid, u"科目"_s, 0, false);
        db.addItem(
            {.guid = Offering, .parentGuid = K(10), .name = u"月定献金"_s, .code = 1, .opponentFlag = true});
        db.addItem(Payment, K(10), u"事務費"_s, 2, true, true);
        db.addItem(Group, K(10), u"献金グループ"_s, 3, false);
        db.addPerson(K(20), ado::ZeroGuid, u"教会"_s, Value(u"キョウカイ"_s), false);
        db.addPerson(Yamada, K(20), u"山田"_s, Value(u"ヤマダ"_s));
        db.addPerson(Sato, K(20), u"佐藤"_s, Value(u"サトウ"_s));
        // L1, L2 and L8 share this entry time and their transaction date, so their order falls to
        // the target date and then to the opponent's reading.
        const Value entry = D(2024, 4, 1, 10, 0);
        db.addLineItems({
            line(1, D(2024, 4, 1), entry, Offering, Yamada, Yen(1000), Value::null(), D(2024, 4, 1)),
            line(2, D(2024, 4, 1), entry, Offering, Yamada, Yen(1000), Value::null(), D(2024, 5, 1)),
            line(3, D(2024, 4, 10), D(2024, 4, 10, 9), Payment, Value::null(), Value::null(), Yen(500)),
            line(4, D(2024, 4, 30), D(2024, 4, 30, 9), Offering, Nobody, Yen(300), Value::null()),
            line(5, D(2024, 5, 1), D(2024, 5, 1, 9), Group, Value::null(), Yen(7), Value::null()),
            line(6, D(2024, 5, 2), D(2024, 5, 2, 9), MissingItem, Value::null(), Yen(8), Value::null()),
            line(8, D(2024, 4, 1), entry, Offering, Sato, Yen(2000), Value::null(), D(2024, 4, 1)),
            line(9, D(2024, 5, 10), D(2024, 5, 10, 9), Payment, Bank, Value::null(), Yen(4000)),
        });
        LineItemRow other =
            line(7, D(2024, 4, 2), D(2024, 4, 2, 9), Offering, Yamada, Yen(50), Value::null());
        // L7 is added on its own because its cash book is changed to Bank after line() sets Cash.
        other.accountGuid = Bank;
        db.addLineItem(other);

        // The model and the table module both work through this shared connection, and Open must
        // succeed before any test calls Init.
        Mdl_Main::Connection() = db.connection();
        ASSERT_EQ(MdlTbl_Account::Open(Mdl_Main::Connection()), 0);
    }

    void TearDown() override {
        // Term runs even when a test never reached Init, and its result is not checked here.
        model.Term();
        MdlTbl_Account::Close();
        Mdl_Main::Connection().reset();
    }

    static LineItemRow line(int n, Value transact, Value entry, const QString& item, Value opponent,
                            Value income, Value expenditure, Value target = Value::null()) {
        return LineItemRow{.guid = K(100 + n),
                           .transactDate = transact,
                           .entryDate = entry,
                           .accountGuid = Value(Cash),
                           .itemGuid = Value(item),
                           .opponentGuid = opponent,
                           .income = income,
                           .expenditure = expenditure,
                           .targetDate = target};
    }
    static QString L(int n) { return K(100 + n); }

    // The keys of the rows the active list shows, in order.
    QStringList shown() {
        ado::RecordsetPtr rs;
        // A failing alias yields a marker rather than an empty list, so a missing list cannot pass
        // for an empty one.
        if (model.InqActiveRecordSetAlias(rs) != 0) return {u"<none>"_s};
        QStringList keys;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            keys << rs->value(u"Guid"_s).asString();
        return keys;
    }

    QStringList filterTexts() {
        QString a, b, c, d, e, f;
        if (model.InqActiveRecordSetFilter(a, b, c, d, e, f) != 0) return {u"<none>"_s};
        // The order is transaction start, transaction end, item, opponent, target start and target
        // end, the same order SetActiveRecordSetFilter takes.
        return {a, b, c, d, e, f};
    }

    TestDatabase db;
    Cls_AccountBook model;
};

TEST_F(AccountBookTest, InitReadsCashBooksInTableOrderAndListsTheFirst) {
    EXPECT_EQ(model.State(), 0);
    EXPECT_EQ(model.Num(), 0);
    ASSERT_EQ(model.Init(), 0);
    EXPECT_EQ(model.State(), 2);
    // A second Init on a live model returns 2 and leaves the state as it was.
    EXPECT_EQ(model.Init(), 2);
    EXPECT_EQ(model.Num(), 2);
    EXPECT_EQ(model.ActiveId(), 0);
    EXPECT_EQ(model.ActiveGuid(), Cash);
    EXPECT_EQ(model.ActiveName(), u"現金"_s);
    EXPECT_EQ(model.ActiveRecordFilter(), QString());
    EXPECT_EQ(filterTexts(), QStringList(6, QString()));
}

TEST_F(AccountBookTest, InitFailsWhileTheCashBookTableIsClosed) {
    MdlTbl_Account::Close();
    // With the table closed, nothing is read: the active id is -1, the key is the zero key, and
    // every list call returns 2.
    EXPECT_EQ(model.Init(), 2);
    EXPECT_EQ(model.State(), 0);
    EXPECT_EQ(model.ActiveId(), -1);
    EXPECT_EQ(model.ActiveGuid(), ado::ZeroGuid);
    EXPECT_EQ(model.ActiveName(), QString());
    ado::RecordsetPtr rs;
    EXPECT_EQ(model.InqActiveRecordSetAlias(rs), 2);
    std::vector<Value> marks;
    EXPECT_EQ(model.ActiveRecordSetRequery(marks), 2);
    EXPECT_EQ(model.SetActiveRecordSetFilter({}, {}, {}, {}, {}, {}), 2);
}

TEST_F(AccountBookTest, ListsBookableLineItemsOfTheCashBookInDateEntryTargetReadingOrder) {
    // L5 (a non-bookable item), L6 (a missing item) and L7 (the other cash book) are absent; the
    // rest run by transaction date.
    ASSERT_EQ(model.Init(), 0);
    // L8 and L1 differ only in the opponent's reading (サトウ before ヤマダ); L2 has the later target month.
    EXPECT_EQ(shown(), (QStringList{L(8), L(1), L(2), L(3), L(4), L(9)}));
}

TEST_F(AccountBookTest, JoinGivesNamesAndNullForAnUnknownOpponent) {
    ASSERT_EQ(model.Init(), 0);
    ado::RecordsetPtr rs;
    ASSERT_EQ(model.InqActiveRecordSetAlias(rs), 0);
    struct Case {
        QString guid;
        Value itemName, opponentName, pronunciation;
    } cases[] = {
        {L(1), u"月定献金"_s, u"山田"_s, u"ヤマダ"_s},
        {L(3), u"事務費"_s, Value::null(), Value::null()},
        {L(4), u"月定献金"_s, Value::null(), Value::null()},
        {L(9), u"事務費"_s, u"銀行"_s, u"銀行"_s}, // a cash book's name stands in both places
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guid.toStdString());
        // find searches from the current row onward, so the moveFirst after each case lets the
        // next key be found even if it lies earlier.
        rs->find(u"Guid = "_s + c.guid);
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(rs->value(u"ItemName"_s), c.itemName);
        EXPECT_EQ(rs->value(u"OpponentName"_s), c.opponentName);
        EXPECT_EQ(rs->value(u"Pronunciation"_s), c.pronunciation);
        rs->moveFirst();
    }
}

TEST_F(AccountBookTest, ColumnsKeepTheirTypes) {
    ASSERT_EQ(model.Init(), 0);
    ado::RecordsetPtr rs;
    ASSERT_EQ(model.InqActiveRecordSetAlias(rs), 0);
    const QStringList names{u"Guid"_s,         u"EntryDate"_s,    u"TransactDate"_s, u"ItemName"_s,
                            u"OpponentName"_s, u"TargetDate"_s,   u"Note"_s,         u"Income"_s,
                            u"Expenditure"_s,  u"AccountGuid"_s,  u"OpponentFlag"_s, u"ItemGuid"_s,
                            u"OpponentGuid"_s, u"Pronunciation"_s};
    // Exactly these 14 columns, by name and in this order.
    ASSERT_EQ(rs->fieldCount(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(rs->field(i).name, names[i]);
    EXPECT_EQ(rs->field(rs->fieldIndex(u"TransactDate"_s)).type, ado::adDate);
    EXPECT_EQ(rs->field(rs->fieldIndex(u"TargetDate"_s)).type, ado::adDate);
    EXPECT_EQ(rs->field(rs->fieldIndex(u"Income"_s)).type, ado::adCurrency);
    EXPECT_EQ(rs->field(rs->fieldIndex(u"OpponentFlag"_s)).type, ado::adBoolean);
    rs->moveFirst();
    EXPECT_EQ(rs->value(u"TransactDate"_s).type(), VarType::Date);
    EXPECT_EQ(rs->value(u"Income"_s).type(), VarType::Currency);
    EXPECT_EQ(rs->value(u"OpponentFlag"_s).type(), VarType::Boolean);
    EXPECT_EQ(rs->value(u"OpponentName"_s).type(), VarType::String);
    // The first row is L8, whose income is 2000.
    EXPECT_EQ(rs->value(u"Income"_s), Yen(2000));
}

// An end date becomes a strict bound on the next day, rolling over month and year ends. A time of
// day is dropped, and both date separators are read. The parts join with AND in the order
// transaction date, item, opponent, target date.
TEST_F(AccountBookTest, FilterTextsBuildTheFilter) {
    const QString item = Offering, opp = Yamada;
    struct Case {
        const char* name;
        QString ts, te, it, op, gs, ge;
        QString filter;
    } cases[] = {
        {"none", {}, {}, {}, {}, {}, {}, {}},
        {"start only", u"2024/4/1"_s, {}, {}, {}, {}, {}, u"TransactDate >= 2024/04/01"_s},
        {"end only", {}, u"2024/4/30"_s, {}, {}, {}, {}, u"TransactDate < 2024/05/01"_s},
        {"range",
         u"2024/4/1"_s,
         u"2024/4/30"_s,
         {},
         {},
         {},
         {},
         u"TransactDate >= 2024/04/01 AND TransactDate < 2024/05/01"_s},
        {"range and item",
         u"2024/4/1"_s,
         u"2024/4/30"_s,
         item,
         {},
         {},
         {},
         u"TransactDate >= 2024/04/01 AND TransactDate < 2024/05/01 AND ItemGuid = "_s + item},
        {"time of day dropped",
         u"2024/4/1 13:00"_s,
         u"2024-4-1"_s,
         {},
         {},
         {},
         {},
         u"TransactDate >= 2024/04/01 AND TransactDate < 2024/04/02"_s},
        {"year end", {}, u"2024/12/31"_s, {}, {}, {}, {}, u"TransactDate < 2025/01/01"_s},
        {"all four in order",
         u"2024/4/1"_s,
         {},
         item,
         opp,
         u"2024/5/1"_s,
         u"2024/5/31"_s,
         u"TransactDate >= 2024/04/01 AND ItemGuid = "_s + item + u" AND OpponentGuid = "_s + opp +
             u" AND TargetDate >= 2024/05/01 AND TargetDate < 2024/06/01"_s},
        {"target end only", {}, {}, {}, {}, {}, u"2024/5/31"_s, u"TargetDate < 2024/06/01"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded with text so that the "none" case proves MakeFilter wrote an empty filter.
        QString filter = u"untouched"_s;
        EXPECT_EQ(Cls_AccountBook::MakeFilter(c.ts, c.te, c.it, c.op, c.gs, c.ge, filter), 0);
        EXPECT_EQ(filter, c.filter);
    }
}

// The end day is inclusive: L4, on the last day of April, shows when the end is that day.
TEST_F(AccountBookTest, FilterShowsTheMatchingRowsAndKeepsTheTextsAsGiven) {
    ASSERT_EQ(model.Init(), 0);
    struct Case {
        const char* name;
        QStringList texts;
        QStringList rows;
    } cases[] = {
        {"one day", {u"2024/4/1"_s, u"2024/4/1"_s, {}, {}, {}, {}}, {L(8), L(1), L(2)}},
        {"end day included", {u"2024/4/2"_s, u"2024/4/30"_s, {}, {}, {}, {}}, {L(3), L(4)}},
        {"item", {{}, {}, Payment, {}, {}, {}}, {L(3), L(9)}},
        {"opponent", {{}, {}, {}, Yamada, {}, {}}, {L(1), L(2)}},
        {"cash book as opponent", {{}, {}, {}, Bank, {}, {}}, {L(9)}},
        {"target month", {{}, {}, {}, {}, u"2024/5/1"_s, u"2024/5/31"_s}, {L(2)}},
        {"item and month", {{}, {}, Offering, {}, u"2024/4/1"_s, u"2024/4/30"_s}, {L(8), L(1)}},
        {"nothing passes", {u"2025/1/1"_s, {}, {}, {}, {}, {}}, {}},
        {"cleared", QStringList(6, QString()), {L(8), L(1), L(2), L(3), L(4), L(9)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList& t = c.texts;
        ASSERT_EQ(model.SetActiveRecordSetFilter(t[0], t[1], t[2], t[3], t[4], t[5]), 0);
        // The texts come back as they were given, not in the form the filter is written in.
        EXPECT_EQ(filterTexts(), t);
        EXPECT_EQ(shown(), c.rows);
        EXPECT_EQ(model.ActiveRecordSetNum(), c.rows.size());
    }
}

// A refused text must leave every stored text and the rows shown as they were, so that
// the buttons, the totals and the report defaults keep agreeing with the list.
TEST_F(AccountBookTest, ARefusedFilterTextChangesNothing) {
    ASSERT_EQ(model.Init(), 0);
    const QStringList before{u"2024/4/1"_s, u"2024/4/30"_s, Offering, {}, {}, {}};
    ASSERT_EQ(
        model.SetActiveRecordSetFilter(before[0], before[1], before[2], before[3], before[4], before[5]), 0);
    const QStringList rowsBefore = shown();
    const QString filterBefore = model.ActiveRecordFilter();
    const QString shortGuid = Payment.left(37);
    const QStringList good{u"2024/5/1"_s, u"2024/5/31"_s, Payment, Bank, u"2024/5/1"_s, u"2024/5/31"_s};
    // Each round spoils one of the six texts while the other five stay valid: keys are cut to 37
    // characters, and dates get month 13. Every call must still leave everything unchanged.
    for (int refused = 0; refused < 6; ++refused) {
        SCOPED_TRACE(refused);
        QStringList t = good;
        t[refused] = (refused == 2 || refused == 3) ? shortGuid : u"2024/13/1"_s;
        EXPECT_EQ(model.SetActiveRecordSetFilter(t[0], t[1], t[2], t[3], t[4], t[5]), 2);
        EXPECT_EQ(filterTexts(), before);
        EXPECT_EQ(model.ActiveRecordFilter(), filterBefore);
        EXPECT_EQ(shown(), rowsBefore);
    }
    // Letters, a day that does not exist and a date without a year are refused as well.
    for (const QString& notADate : {u"abc"_s, u"2024/2/30"_s, u"4/1"_s}) {
        EXPECT_EQ(model.SetActiveRecordSetFilter(notADate, {}, {}, {}, {}, {}), 2);
        EXPECT_EQ(filterTexts(), before);
    }
}

TEST_F(AccountBookTest, FiltersBelongToTheirCashBook) {
    ASSERT_EQ(model.Init(), 0);
    ASSERT_EQ(model.SetActiveRecordSetFilter({}, {}, Payment, {}, {}, {}), 0);
    // Switching to Bank shows its own empty filter and only L7; switching back restores the item
    // filter of Cash and its two rows.
    ASSERT_EQ(model.SetActiveId(1), 0);
    EXPECT_EQ(filterTexts(), QStringList(6, QString()));
    EXPECT_EQ(shown(), QStringList{L(7)});
    ASSERT_EQ(model.SetActiveId(0), 0);
    EXPECT_EQ(filterTexts()[2], Payment);
    EXPECT_EQ(shown(), (QStringList{L(3), L(9)}));
}

TEST_F(AccountBookTest, RequeryKeepsTheFilterAndGivesBookmarksInOrder) {
    ASSERT_EQ(model.Init(), 0);
    ASSERT_EQ(model.SetActiveRecordSetFilter({}, {}, Offering, {}, {}, {}), 0);
    // L10 passes the Offering filter and falls by date between L2 and L4, while L11 carries
    // Payment and stays out.
    db.addLineItem(line(10, D(2024, 4, 5), D(2024, 4, 5, 9), Offering, Sato, Yen(5), Value::null()));
    db.addLineItem(line(11, D(2024, 4, 6), D(2024, 4, 6, 9), Payment, Value::null(), Value::null(), Yen(6)));
    std::vector<Value> marks;
    ASSERT_EQ(model.ActiveRecordSetRequery(marks), 0);
    EXPECT_EQ(shown(), (QStringList{L(8), L(1), L(2), L(10), L(4)}));
    ado::RecordsetPtr rs;
    ASSERT_EQ(model.InqActiveRecordSetAlias(rs), 0);
    ASSERT_EQ(marks.size(), 5u);
    const QStringList expected{L(8), L(1), L(2), L(10), L(4)};
    // Each bookmark in turn leads to the row at the same position in the list.
    for (size_t i = 0; i < marks.size(); ++i) {
        rs->setBookmark(marks[i]);
        EXPECT_EQ(rs->value(u"Guid"_s).asString(), expected[int(i)]);
    }
}

// A list is read again only when the database changed, through the shared connection or
// through another one; either change must show.
TEST_F(AccountBookTest, RequerySeesChangesOfEveryConnection) {
    ASSERT_EQ(model.Init(), 0);
    std::vector<Value> marks;
    ado::RecordsetPtr rs;
    ASSERT_EQ(model.InqActiveRecordSetAlias(rs), 0);
    rs->moveLast();
    ASSERT_EQ(model.ActiveRecordSetRequery(marks), 0);
    EXPECT_EQ(rs->value(u"Guid"_s).asString(), L(8)); // unchanged: the first row is current all the same
    EXPECT_EQ(marks.size(), 6u);

    // A second connection changes the note of L3 and closes, and the next requery still shows the
    // change.
    auto other = std::make_shared<ado::Connection>();
    other->setConnectionString(db.connectionString());
    other->open();
    other->execute(ado::Query(u"UPDATE \"LineItemTable\" SET \"Note\" = ? WHERE \"Guid\" = ?"_s,
                              {Value(u"changed"_s), L(3)}));
    other->close();
    ASSERT_EQ(model.ActiveRecordSetRequery(marks), 0);
    rs->find(u"Guid = "_s + L(3));
    EXPECT_EQ(rs->value(u"Note"_s), Value(u"changed"_s));

    // A deletion through the shared connection removes L4 from the next read.
    db.execute(ado::Query(u"DELETE FROM \"LineItemTable\" WHERE \"Guid\" = ?"_s, {L(4)}));
    ASSERT_EQ(model.ActiveRecordSetRequery(marks), 0);
    EXPECT_EQ(shown(), (QStringList{L(8), L(1), L(2), L(3), L(9)}));
}

TEST_F(AccountBookTest, BookmarksOfAnEmptyListAreOneZero) {
    ASSERT_EQ(model.Init(), 0);
    ASSERT_EQ(model.SetActiveId(1), 0);
    ASSERT_EQ(model.SetActiveRecordSetFilter(u"2030/1/1"_s, {}, {}, {}, {}, {}), 0);
    // The vector starts with two stale values to show that the requery replaces its contents.
    std::vector<Value> marks{Value(5), Value(6)};
    ASSERT_EQ(model.ActiveRecordSetRequery(marks), 0);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].toLong(), 0);
    EXPECT_EQ(model.ActiveRecordSetNum(), 0);
}

TEST_F(AccountBookTest, RequeryPutsTheCursorBackWhereItWas) {
    ASSERT_EQ(model.Init(), 0);
    ado::RecordsetPtr rs;
    ASSERT_EQ(model.InqActiveRecordSetAlias(rs), 0);
    std::vector<Value> marks;
    ASSERT_EQ(model.ActiveRecordSetRequery(marks), 0);
    // After a requery the first row is current; collecting the bookmarks leaves it there.
    EXPECT_EQ(rs->value(u"Guid"_s).asString(), L(8));
}

TEST_F(AccountBookTest, ActiveCashBookByIdAndByKey) {
    ASSERT_EQ(model.Init(), 0);
    struct Case {
        const char* name;
        QString guid;
        int result;
    } guidCases[] = {
        {"empty", QString(), 2}, {"zero", ado::ZeroGuid, 2},          {"lower case", Bank.toLower(), 2},
        {"unknown", K(77), 2},   {"37 characters", Bank.left(37), 2}, {"bank", Bank, 0},
    };
    for (const Case& c : guidCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(model.SetActiveId(0), 0);
        // Only an exact match of a listed cash book's key succeeds; the empty, zero, lower-case,
        // unknown and 37-character keys return 2 and leave id 0.
        EXPECT_EQ(model.SetActiveGuid(c.guid), c.result);
        EXPECT_EQ(model.ActiveId(), c.result == 0 ? 1 : 0);
    }
    for (int id : {-1, 2, 100}) {
        // Ids outside 0 to Num()-1 return 2 and keep id 1, which the last key case set.
        EXPECT_EQ(model.SetActiveId(id), 2);
        EXPECT_EQ(model.ActiveId(), 1);
    }
}

TEST_F(AccountBookTest, SyncAfterANewCashBookOpensItUnfiltered) {
    ASSERT_EQ(model.Init(), 0);
    ASSERT_EQ(model.SetActiveRecordSetFilter({}, {}, Payment, {}, {}, {}), 0);
    ado::RecordsetPtr before;
    ASSERT_EQ(model.InqActiveRecordSetAlias(before), 0);
    db.addAccount(K(3), u"郵便貯金"_s, true);
    LineItemRow r = line(12, D(2024, 6, 1), D(2024, 6, 1, 9), Payment, Value::null(), Value::null(), Yen(1));
    r.accountGuid = K(3);
    db.addLineItem(r);
    ASSERT_EQ(MdlTbl_Account::Open(Mdl_Main::Connection()), 0);
    ASSERT_EQ(model.Sync(), 0);
    EXPECT_EQ(model.Num(), 3);
    EXPECT_EQ(model.ActiveId(), 0);
    ado::RecordsetPtr after;
    ASSERT_EQ(model.InqActiveRecordSetAlias(after), 0);
    // Sync re-reads the active list in place rather than replacing the recordset object.
    EXPECT_EQ(after, before); // the kept list is the same object, re-read
    EXPECT_EQ(filterTexts()[2], Payment);
    ASSERT_EQ(model.SetActiveGuid(K(3)), 0);
    EXPECT_EQ(model.ActiveName(), u"郵便貯金"_s);
    // The new cash book starts without a filter and lists only its own line item, L12.
    EXPECT_EQ(filterTexts(), QStringList(6, QString()));
    EXPECT_EQ(shown(), QStringList{L(12)});
}

TEST_F(AccountBookTest, SyncAfterARenameKeepsListAndFilter) {
    ASSERT_EQ(model.Init(), 0);
    ASSERT_EQ(model.SetActiveRecordSetFilter({}, {}, Payment, {}, {}, {}), 0);
    ASSERT_EQ(MdlTbl_Account::Search(u"Guid = "_s + Cash), 0);
    ASSERT_EQ(MdlTbl_Account::SetName(u"小口現金"_s), 0);
    ASSERT_EQ(MdlTbl_Account::Update(), 0);
    db.addLineItem(line(13, D(2024, 6, 1), D(2024, 6, 1, 9), Payment, Value::null(), Value::null(), Yen(1)));
    ASSERT_EQ(model.Sync(), 0);
    EXPECT_EQ(model.ActiveName(), u"小口現金"_s);
    EXPECT_EQ(filterTexts()[2], Payment);
    // The renamed book's list is read again, so L13, added after the filter was set, shows with
    // the filter still applied.
    EXPECT_EQ(shown(), (QStringList{L(3), L(9), L(13)}));
    // The cash book table's cursor is back on the row it stood on.
    QString current;
    ASSERT_EQ(MdlTbl_Account::InqGuid(current), 0);
    EXPECT_EQ(current, Cash);
}

TEST_F(AccountBookTest, SyncAfterADeletionClosesItsListAndKeepsTheActiveId) {
    ASSERT_EQ(model.Init(), 0);
    ASSERT_EQ(model.SetActiveId(1), 0);
    ado::RecordsetPtr bankList;
    ASSERT_EQ(model.InqActiveRecordSetAlias(bankList), 0);
    ASSERT_EQ(MdlTbl_Account::Search(u"Guid = "_s + Bank), 0);
    ASSERT_EQ(MdlTbl_Account::Delete(), 0);
    ASSERT_EQ(MdlTbl_Account::MoveFirst(), 0);
    ASSERT_EQ(model.Sync(), 0);
    EXPECT_EQ(model.Num(), 1);
    // Sync closes the deleted book's list, and ActiveGuid gives the zero key while the id points
    // past the one remaining book.
    EXPECT_EQ(bankList->state(), ado::adStateClosed);
    EXPECT_EQ(model.ActiveId(), 1); // beyond the list until the caller sets one
    EXPECT_EQ(model.ActiveGuid(), ado::ZeroGuid);
    ASSERT_EQ(model.SetActiveGuid(Cash), 0);
    EXPECT_EQ(model.ActiveName(), u"現金"_s);
}

TEST_F(AccountBookTest, TermKeepsTheListAndInitStartsAfresh) {
    ASSERT_EQ(model.Init(), 0);
    ASSERT_EQ(model.SetActiveId(1), 0);
    ASSERT_EQ(model.SetActiveRecordSetFilter({}, {}, Offering, {}, {}, {}), 0);
    ado::RecordsetPtr list;
    ASSERT_EQ(model.InqActiveRecordSetAlias(list), 0);
    ASSERT_EQ(model.Term(), 0);
    EXPECT_EQ(model.Term(), 2);
    EXPECT_EQ(model.State(), 0);
    // Term closes the list but keeps the count, active id, name and filter texts; Sync then
    // returns 2 until the next Init.
    EXPECT_EQ(list->state(), ado::adStateClosed);
    EXPECT_EQ(model.Num(), 2);
    EXPECT_EQ(model.ActiveId(), 1);
    EXPECT_EQ(model.ActiveName(), u"銀行"_s);
    EXPECT_EQ(filterTexts()[2], Offering);
    EXPECT_EQ(model.Sync(), 2);
    ASSERT_EQ(model.Init(), 0);
    EXPECT_EQ(model.ActiveId(), 0);
    ASSERT_EQ(model.SetActiveId(1), 0);
    // Init starts afresh: the active id goes back to 0, and the item filter of Bank is gone.
    EXPECT_EQ(filterTexts(), QStringList(6, QString()));
}

TEST(AccountBookSql, RefusesAKeyThatIsNot38Characters) {
    ado::Query q;
    // MakeSql takes only a 38-character key; an empty key or a 37-character key returns 2.
    EXPECT_EQ(Cls_AccountBook::MakeSql(QString(), q), 2);
    EXPECT_EQ(Cls_AccountBook::MakeSql(TestDatabase::key(1).left(37), q), 2);
    ASSERT_EQ(Cls_AccountBook::MakeSql(TestDatabase::key(1), q), 0);
    ASSERT_EQ(q.params.size(), 1);
    EXPECT_EQ(q.params[0], Value(TestDatabase::key(1))); // bound, never pasted into the text
    EXPECT_FALSE(q.sql.contains(TestDatabase::key(1)));
}

} // namespace
