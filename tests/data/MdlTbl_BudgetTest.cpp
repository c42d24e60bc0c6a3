/*
 * Tests two more table modules on the shared fixture. The budget module is reached by item key,
 * and its Income column stores NULL for either Null or the empty text. The natural person module
 * is reached by its own Guid, and its NULL text columns read back as the empty string. Both are
 * checked to open without writing, to filter and search, to write set values through Update, and
 * to add rows.
 */
#include "data/MdlTbl_Budget.h"
#include "data/MdlTbl_NaturalPerson.h"

#include "support/TableModulesFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using MdlTbl_BudgetTest = TableModulesFixture;
using MdlTbl_NaturalPersonTest = TableModulesFixture;

// Two budgets, one for item 11 with income and one for item 12 with expenditure.
TEST_F(MdlTbl_BudgetTest, ReachedByItemKeyAndAmountsTakeNull) {
    db.addBudget(BudgetRow{.guid = key(1), .itemGuid = key(11), .income = Value(Currency::fromYen(500))});
    db.addBudget(BudgetRow{.guid = key(2), .itemGuid = key(12), .expenditure = Value(Currency::fromYen(70))});
    const int64_t before = Changes();
    ASSERT_EQ(MdlTbl_Budget::Open(db.connection()), 0);
    EXPECT_EQ(Changes(), before);

    // SetFilter gives the count of passing rows: one budget has item 12. The null filter below
    // restores both, giving 2.
    EXPECT_EQ(MdlTbl_Budget::SetFilter(u"ItemGuid = "_s + key(12)), 1);
    Value expenditure{Currency()};
    EXPECT_EQ(MdlTbl_Budget::InqExpenditure(expenditure), 0);
    EXPECT_EQ(expenditure, Value(Currency::fromYen(70)));
    EXPECT_EQ(MdlTbl_Budget::SetFilter(QString()), 2);

    ASSERT_EQ(MdlTbl_Budget::Search(u"ItemGuid = "_s + key(11)), 0);
    // Each pass first stores 9 yen, so the check shows the empty value clearing Income to NULL
    // rather than leaving it as it was.
    for (const Value& empty : {Value::null(), Value(u"")}) {
        EXPECT_EQ(MdlTbl_Budget::SetIncome(Value(Currency::fromYen(9))), 0);
        EXPECT_EQ(MdlTbl_Budget::Update(), 0);
        EXPECT_EQ(MdlTbl_Budget::SetIncome(empty), 0);
        EXPECT_EQ(MdlTbl_Budget::Update(), 0);
        EXPECT_TRUE(Stored(u"BudgetTable"_s, u"Income"_s, key(1)).isNull());
    }
    // Reading the NULL income overwrites both starting values: the Currency variable gets zero yen
    // and the string variable the empty text.
    Value amount{Currency::fromYen(3)}, text{QString(u"x"_s)};
    EXPECT_EQ(MdlTbl_Budget::InqIncome(amount), 0);
    EXPECT_EQ(MdlTbl_Budget::InqIncome(text), 0);
    EXPECT_EQ(amount, Value(Currency()));
    EXPECT_EQ(text, Value(u""));

    ASSERT_EQ(MdlTbl_Budget::AddNew(), 0);
    EXPECT_EQ(MdlTbl_Budget::SetGuid(key(3)), 0);
    EXPECT_EQ(MdlTbl_Budget::SetItemGuid(key(13)), 0);
    // Income given as the text "1200" is parsed and stored as 1200 yen.
    EXPECT_EQ(MdlTbl_Budget::SetIncome(Value(u"1200")), 0);
    EXPECT_EQ(MdlTbl_Budget::SetNote(u"見込み"_s), 0);
    EXPECT_EQ(MdlTbl_Budget::Update(), 0);
    EXPECT_EQ(Stored(u"BudgetTable"_s, u"ItemGuid"_s, key(3)), Value(key(13)));
    EXPECT_EQ(Stored(u"BudgetTable"_s, u"Income"_s, key(3)), Value(Currency::fromYen(1200)));
    QString note;
    EXPECT_EQ(MdlTbl_Budget::InqNote(note), 0);
    EXPECT_EQ(note, u"見込み"_s);
    // Delete removes the row just added and current, leaving the two starting budgets.
    EXPECT_EQ(MdlTbl_Budget::Delete(), 0);
    EXPECT_EQ(db.count(u"BudgetTable"_s), 2);
}

// Open on an empty table succeeds and MoveFirst gives 2. Close lets the next Open see the rows
// added in between.
TEST_F(MdlTbl_NaturalPersonTest, ReachedByTheMembersKey) {
    ASSERT_EQ(MdlTbl_NaturalPerson::Open(db.connection()), 0);
    EXPECT_EQ(MdlTbl_NaturalPerson::MoveFirst(), 2); // no rows
    MdlTbl_NaturalPerson::Close();

    db.addNaturalPerson(NaturalPersonRow{.guid = key(5), .mail = Value(u"a@example.jp")});
    db.addNaturalPerson(NaturalPersonRow{.guid = key(6),
                                         .baptismalDay = Value(DateTime::fromDate(QDate(1990, 12, 24))),
                                         .baptismalPlace = Value(u"東京")});
    const int64_t before = Changes();
    ASSERT_EQ(MdlTbl_NaturalPerson::Open(db.connection()), 0);
    EXPECT_EQ(Changes(), before);
    EXPECT_EQ(MdlTbl_NaturalPerson::MailDefinedSize(), 255);
    EXPECT_EQ(MdlTbl_NaturalPerson::BaptismalPlaceDefinedSize(), 255);

    ASSERT_EQ(MdlTbl_NaturalPerson::Search(u"Guid = "_s + key(6)), 0);
    // Mail starts as "x" so the test shows a NULL Mail being read as the empty string, not
    // skipped.
    QString mail = u"x"_s, place;
    // A date read into a string Value comes out as yyyy/MM/dd.
    Value day{QString()};
    EXPECT_EQ(MdlTbl_NaturalPerson::InqMail(mail), 0);
    EXPECT_EQ(MdlTbl_NaturalPerson::InqBaptismalPlace(place), 0);
    EXPECT_EQ(MdlTbl_NaturalPerson::InqBaptismalDay(day), 0);
    EXPECT_EQ(mail, QString());
    EXPECT_EQ(place, u"東京"_s);
    EXPECT_EQ(day, Value(u"1990/12/24"));

    EXPECT_EQ(MdlTbl_NaturalPerson::SetMail(u"b@example.jp"_s), 0);
    // Null clears BaptismalDay to NULL, unlike the account start date, where Null stores the zero
    // date.
    EXPECT_EQ(MdlTbl_NaturalPerson::SetBaptismalDay(Value::null()), 0);
    EXPECT_EQ(MdlTbl_NaturalPerson::Update(), 0);
    EXPECT_EQ(Stored(u"NaturalPersonTable"_s, u"Mail"_s, key(6)), Value(u"b@example.jp"));
    EXPECT_TRUE(Stored(u"NaturalPersonTable"_s, u"BaptismalDay"_s, key(6)).isNull());

    // Only the Guid is set before Update, and the insert still succeeds.
    ASSERT_EQ(MdlTbl_NaturalPerson::AddNew(), 0);
    EXPECT_EQ(MdlTbl_NaturalPerson::SetGuid(key(7)), 0);
    EXPECT_EQ(MdlTbl_NaturalPerson::Update(), 0);
    EXPECT_EQ(db.count(u"NaturalPersonTable"_s), 3);
    EXPECT_EQ(MdlTbl_NaturalPerson::MoveFirst(), 0);
    // A key in no row gives 2.
    EXPECT_EQ(MdlTbl_NaturalPerson::Search(u"Guid = "_s + key(8)), 2);
}

} // namespace
