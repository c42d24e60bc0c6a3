/*
 * Checks MdlTbl_RelatedCount, which counts the rows that refer to a given key. For a person it
 * counts direct child rows and line items naming it as opponent. For an item it counts direct
 * child items and line items booked on it. For a cash book it counts line items on it or naming it
 * as opponent. SetUp builds a small tree of items and persons plus three line items, and each
 * parameter case checks one count. A failing query is expected to throw rather than return a
 * count.
 */
#include "data/MdlTbl_RelatedCount.h"
#include "data/MdlTbl_LineItem.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Two cash books (1 cash, 2 bank), an item group 20 with item 21 and an empty group 22,
// a member group 30 with member 31 and an empty group 32, a member 33 under the root.
// Line items: 21 booked twice on cash book 1, once with member 31 as opponent; one
// transfer on cash book 1 naming cash book 2 as opponent.
class MdlTbl_RelatedCountTest : public ::testing::Test {
protected:
    // Item 10 and person 40 are the roots that the fixture's description leaves out.
    void SetUp() override {
        db.addAccount(key(1), u"現金"_s);
        db.addAccount(key(2), u"普通預金"_s, true);
        db.addItem(key(10), ado::ZeroGuid, u"科目"_s, Value::null(), false);
        db.addItem(key(20), key(10), u"収入"_s, Value(int32_t(1000)), false);
        db.addItem(key(21), key(20), u"献金"_s, Value(int32_t(1100)));
        db.addItem(key(22), key(10), u"空"_s, Value(int32_t(2000)), false);
        db.addItem(key(23), key(10), u"預金"_s, Value(int32_t(3000)));
        db.addPerson(key(40), ado::ZeroGuid, u"教会"_s, Value::null(), false);
        db.addPerson(key(30), key(40), u"青年会"_s, Value::null(), false);
        db.addPerson(key(31), key(30), u"阿部"_s);
        db.addPerson(key(32), key(40), u"婦人会"_s, Value::null(), false);
        db.addPerson(key(33), key(40), u"佐藤"_s);
        // Each call adds a line item of 1000 yen dated the same day. Its opponent is person 31,
        // nobody, or cash book 2.
        line(50, 1, 21, 31);
        line(51, 1, 21, 0);
        line(52, 1, 23, 2);
        ASSERT_EQ(MdlTbl_LineItem::Open(db.connection()), 0);
    }
    void line(int n, int account, int item, int opponent) {
        const Value date(DateTime::fromDate(QDate(2024, 5, 1)));
        db.addLineItem({.guid = key(n),
                        .transactDate = date,
                        .entryDate = date,
                        .accountGuid = key(account),
                        .itemGuid = key(item),
                        .opponentGuid = opponent ? Value(key(opponent)) : Value::null(),
                        .income = Value(Currency::fromYen(1000))});
    }
    TestDatabase db;
};

// One case pairs a counting function with a key number and the count it must return. The name
// becomes the test's suffix.
struct CountCase {
    const char* name;
    int32_t (*count)(const QString&);
    int guid;
    int32_t expected;
};

class MdlTbl_RelatedCountCases : public MdlTbl_RelatedCountTest,
                                 public ::testing::WithParamInterface<CountCase> {};

// The function pointer lets one body check persons, items and cash books.
TEST_P(MdlTbl_RelatedCountCases, CountsWhatStandsInTheWay) {
    const CountCase& c = GetParam();
    EXPECT_EQ(c.count(key(c.guid)), c.expected);
}

// Person 40 counts 3: its direct children 30, 32 and 33. Grandchild 31 is not counted, and neither
// are line items on item 21 for group 20.
INSTANTIATE_TEST_SUITE_P(
    Records, MdlTbl_RelatedCountCases,
    ::testing::Values(CountCase{"GroupWithAMember", MdlTbl_RelatedCount::OfPerson, 30, 1},
                      CountCase{"EmptyGroup", MdlTbl_RelatedCount::OfPerson, 32, 0},
                      CountCase{"MemberNamedAsOpponent", MdlTbl_RelatedCount::OfPerson, 31, 1},
                      CountCase{"MemberWithoutLineItems", MdlTbl_RelatedCount::OfPerson, 33, 0},
                      CountCase{"RootWithTwoGroupsAndAMember", MdlTbl_RelatedCount::OfPerson, 40, 3},
                      CountCase{"ItemGroupWithAnItem", MdlTbl_RelatedCount::OfItem, 20, 1},
                      CountCase{"EmptyItemGroup", MdlTbl_RelatedCount::OfItem, 22, 0},
                      CountCase{"ItemBookedTwice", MdlTbl_RelatedCount::OfItem, 21, 2},
                      CountCase{"CashBookWithLineItems", MdlTbl_RelatedCount::OfAccount, 1, 3},
                      CountCase{"CashBookNamedAsOpponentOnly", MdlTbl_RelatedCount::OfAccount, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MdlTbl_RelatedCountTest, ARefusedQueryReachesTheCaller) {
    // With the table gone, the count query cannot run.
    db.execute(ado::Query(u"DROP TABLE \"PersonTable\""_s));
    // The failure reaches the caller as ado::Error instead of being turned into a count.
    EXPECT_THROW(MdlTbl_RelatedCount::OfPerson(key(30)), ado::Error);
}

} // namespace
