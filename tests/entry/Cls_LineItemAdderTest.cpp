// The line-item builder: which rows it refuses by the flags of their item, the row it
// writes, the values its setters take, and what it leaves behind when it refuses.

#include "entry/Cls_LineItemAdder.h"

#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_Person.h"
#include "support/EntryFixture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <functional>

namespace cls_line_item_adder_test {

using namespace Qt::StringLiterals;
using namespace EntryKeys;

// A 38-character braced key given to Init_AddNew in most tests. Later tests cut it to 37
// characters to get a key that is refused.
const QString kNew = u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"_s;
// The zero GUID counts as "not set": a cash book or item set to it makes Update return 2.
const QString kZero = ado::ZeroGuid;

class LineItemAdderTest : public EntryFixture {
protected:
    void SetUp() override {
        EntryFixture::SetUp();
        // The modules must be open: InitAddNewNeedsTheModulesAndAKey shows Init_AddNew returns 2
        // when the items, members or cash books module is closed.
        OpenAll();
    }
    // A row that every item would take but for its own demands: date, cash book, amount.
    void Prepare(Cls_LineItemAdder& adder, int item) {
        // An ASSERT inside this helper returns only from Prepare, not from the calling test.
        ASSERT_EQ(adder.Init_AddNew(kNew), 0);
        EXPECT_EQ(adder.SetTransactDate(Value(DateTime::fromDate(QDate(2024, 5, 3)))), 0);
        EXPECT_EQ(adder.SetAccountGuid(K(Cash)), 0);
        EXPECT_EQ(adder.SetItemGuid(K(item)), 0);
        // The text "1000" is stored as the integer 10000000, ten thousand units per yen, as
        // UnsetValuesStayNull checks.
        EXPECT_EQ(adder.SetIncome(Value(u"1000"_s)), 0);
    }
    // Gives the key of the item module's current row, or "(none)" when InqGuid returns nonzero. It
    // is used to see whether Update leaves the module where it was.
    QString CurrentItem() {
        QString guid;
        return MdlTbl_Item::InqGuid(guid) == 0 ? guid : u"(none)"_s;
    }
};

// Each case gives an item, an optional extra setter and the expected result of Update. A result of
// 0 must leave exactly one row and 2 must leave none.
TEST_F(LineItemAdderTest, RowsAreCheckedAgainstTheFlagsOfTheirItem) {
    struct Case {
        const char* name;
        int item;
        std::function<void(Cls_LineItemAdder&)> more;
        int update;
    };
    // Captures the key by value, so the setter it returns can be kept in the table of cases and
    // run later.
    const auto opponent = [](const QString& guid) {
        return [guid](Cls_LineItemAdder& a) { EXPECT_EQ(a.SetOpponentGuid(guid), 0); };
    };
    const auto target = [](Cls_LineItemAdder& a) { EXPECT_EQ(a.SetTargetDate(Value(u"2024/06/01"_s)), 0); };
    // An item asking for an opponent takes any non-zero 38-character key, even K(77), which names
    // no row. Only no opponent and the zero GUID are refused. A monthly item also needs a target
    // date, and InsideAlone is refused even with an opponent.
    const Case cases[] = {
        {"a plain payment item", Office, nullptr, 0},
        {"an item group", PayGroup, nullptr, 2},
        {"the root of the items", ItemRoot, nullptr, 2},
        {"an item that is not in the table", 99, nullptr, 2},
        {"opponent asked, none given", Special, nullptr, 2},
        {"opponent asked, the zero GUID", Special, opponent(kZero), 2},
        {"opponent asked, a member", Special, opponent(K(Yamada)), 0},
        {"opponent asked, a group", Special, opponent(K(Youth)), 0},
        {"opponent asked, a cash book", Special, opponent(K(Bank)), 0},
        {"opponent asked, a key of nothing", Special, opponent(K(77)), 0},
        {"month asked, no target date", Monthly, opponent(K(Sato)), 2},
        {"month asked, target date given", Monthly,
         [&](Cls_LineItemAdder& a) {
             opponent(K(Sato))(a);
             target(a);
         },
         0},
        {"transfer with the other book", Transfer, opponent(K(Bank)), 0},
        {"inside item without opponent flag", InsideAlone, opponent(K(Bank)), 2},
        {"no cash book", Office, [](Cls_LineItemAdder& a) { EXPECT_EQ(a.SetAccountGuid(kZero), 0); }, 2},
        {"no item", Office, [](Cls_LineItemAdder& a) { EXPECT_EQ(a.SetItemGuid(kZero), 0); }, 2},
        {"a key text that is no GUID", Office,
         [](Cls_LineItemAdder& a) {
             EXPECT_EQ(a.SetItemGuid(u"{not a key but 38 characters long....}"_s), 0);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is emptied before each case, so LineItemCount tells whether this case's row
        // was written.
        db.execute(ado::Query(u"DELETE FROM \"LineItemTable\""_s));
        // The item module is put on Honorarium first, so the check below can see whether Update
        // moves it back after looking up the row's item.
        ASSERT_EQ(MdlTbl_Item::Search(u"Guid = "_s + K(Honorarium)), 0);
        Cls_LineItemAdder adder;
        Prepare(adder, c.item);
        if (c.more) c.more(adder);
        EXPECT_EQ(adder.Update(), c.update);
        EXPECT_EQ(LineItemCount(), c.update == 0 ? 1 : 0);
        // Item 99 is absent from the table, and for it the module's position is not checked.
        if (c.item != 99) {
            EXPECT_EQ(CurrentItem(), K(Honorarium)) << "the item module is back on its row";
        }
    }
}

// Update returns 2 with nothing set. A builder with only a cash book and an item, with no date and
// no amount, is refused as well.
TEST_F(LineItemAdderTest, NothingSetIsRefused) {
    Cls_LineItemAdder adder;
    ASSERT_EQ(adder.Init_AddNew(kNew), 0);
    EXPECT_FALSE(adder.IsAllFieldReady());
    EXPECT_EQ(adder.Update(), 2);
    Cls_LineItemAdder noDate;
    ASSERT_EQ(noDate.Init_AddNew(kNew), 0);
    noDate.SetAccountGuid(K(Cash));
    noDate.SetItemGuid(K(Office));
    EXPECT_EQ(noDate.Update(), 2);
    EXPECT_EQ(LineItemCount(), 0);
}

// The setters are called in an unusual order while the item module sits on Sundry. The stored row
// must not depend on that order, and the module must stay on Sundry.
TEST_F(LineItemAdderTest, TheWrittenRow) {
    ASSERT_EQ(MdlTbl_Item::Search(u"Guid = "_s + K(Sundry)), 0);
    Cls_LineItemAdder adder;
    ASSERT_EQ(adder.Init_AddNew(kNew), 0);
    EXPECT_EQ(adder.SetNote(u"主日\r\n第二"_s), 0);
    EXPECT_EQ(adder.SetExpenditure(Value(u"-1234"_s)), 0);
    EXPECT_EQ(adder.SetItemGuid(K(Transfer)), 0);
    EXPECT_EQ(adder.SetAccountGuid(K(Cash)), 0);
    EXPECT_EQ(adder.SetOpponentGuid(K(Bank)), 0);
    EXPECT_EQ(adder.SetTransactDate(Value(u"2024/5/3"_s)), 0);
    // An empty note returns 0 yet keeps the earlier note, as the Note column checked below shows.
    EXPECT_EQ(adder.SetNote(QString()), 0) << "an empty note keeps the one before";

    // The moments before and after Update bracket the EntryDate stamp. They are compared as
    // storage text, whose "yyyy-MM-dd hh:mm:ss" form sorts in time order.
    const QString before = DateTime::now().toStorageText();
    ASSERT_EQ(adder.Update(), 0);
    const QString after = DateTime::now().toStorageText();

    EXPECT_EQ(LineItemCount(), 1);
    const QString entry = RawLineItem(kNew, u"EntryDate"_s);
    EXPECT_GE(entry, u"text "_s + before);
    EXPECT_LE(entry, u"text "_s + after);
    // RawLineItem gives each column as its storage type and value. "-1234" becomes the integer
    // -12340000 (ten thousand per yen), and an unset Income or TargetDate is null.
    const struct {
        const char16_t* column;
        QString stored;
    } columns[] = {
        {u"TransactDate", u"text 2024-05-03 00:00:00"_s},
        {u"AccountGuid", u"text "_s + K(Cash)},
        {u"ItemGuid", u"text "_s + K(Transfer)},
        {u"OpponentGuid", u"text "_s + K(Bank)},
        {u"InsideFlag", u"integer 1"_s}, // the transfer item's flag
        {u"Income", u"null "_s},
        {u"Expenditure", u"integer -12340000"_s},
        {u"TargetDate", u"null "_s},
        {u"Note", u"text 主日\r\n第二"_s},
    };
    for (const auto& c : columns)
        EXPECT_EQ(RawLineItem(kNew, QString::fromUtf16(c.column)), c.stored)
            << QString::fromUtf16(c.column).toStdString();
    // Update must not leave the item module on the Transfer row it looked up.
    EXPECT_EQ(CurrentItem(), K(Sundry)) << "the item module stays on its row";
}

// Only the date, cash book, Office item and an income of 1000 are set. Unset columns stay null,
// while InsideFlag is the integer 0 taken from the Office item.
TEST_F(LineItemAdderTest, UnsetValuesStayNull) {
    Cls_LineItemAdder adder;
    Prepare(adder, Office);
    ASSERT_EQ(adder.Update(), 0);
    EXPECT_EQ(RawLineItem(kNew, u"OpponentGuid"_s), u"null "_s);
    EXPECT_EQ(RawLineItem(kNew, u"Expenditure"_s), u"null "_s);
    EXPECT_EQ(RawLineItem(kNew, u"TargetDate"_s), u"null "_s);
    EXPECT_EQ(RawLineItem(kNew, u"Note"_s), u"null "_s);
    EXPECT_EQ(RawLineItem(kNew, u"InsideFlag"_s), u"integer 0"_s);
    EXPECT_EQ(RawLineItem(kNew, u"Income"_s), u"integer 10000000"_s);
}

// A setter returns 0 when its value converts and 2 otherwise. Key setters take only 38-character
// keys, so K(Bank).left(37) and K(Bank) with an extra "0" (39 characters) are both refused.
TEST_F(LineItemAdderTest, SettersTakeOnlyWhatConverts) {
    struct Case {
        const char* name;
        std::function<int(Cls_LineItemAdder&)> set;
        int result;
    };
    const Case cases[] = {
        {"amount digits", [](auto& a) { return a.SetIncome(Value(u"250"_s)); }, 0},
        {"amount with a minus sign", [](auto& a) { return a.SetIncome(Value(u"-250"_s)); }, 0},
        {"amount digits and a letter", [](auto& a) { return a.SetIncome(Value(u"12a"_s)); }, 2},
        {"amount a lone minus", [](auto& a) { return a.SetExpenditure(Value(u"-"_s)); }, 2},
        {"amount empty", [](auto& a) { return a.SetExpenditure(Value(QString())); }, 2},
        {"amount Null", [](auto& a) { return a.SetExpenditure(Value::null()); }, 2},
        {"date text", [](auto& a) { return a.SetTransactDate(Value(u"2024/6/30"_s)); }, 0},
        {"date that does not exist", [](auto& a) { return a.SetTransactDate(Value(u"2024/6/31"_s)); }, 2},
        {"date Null", [](auto& a) { return a.SetTargetDate(Value::null()); }, 2},
        {"date letters", [](auto& a) { return a.SetTargetDate(Value(u"六月"_s)); }, 2},
        {"key of 37 characters", [](auto& a) { return a.SetAccountGuid(K(Bank).left(37)); }, 2},
        {"key of 39 characters", [](auto& a) { return a.SetItemGuid(K(Bank) + u"0"_s); }, 2},
        {"opponent empty", [](auto& a) { return a.SetOpponentGuid(QString()); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cls_LineItemAdder adder;
        ASSERT_EQ(adder.Init_AddNew(kNew), 0);
        EXPECT_EQ(c.set(adder), c.result);
    }
}

// Each refused value, including the date 2024/2/30, which does not exist, leaves the value Prepare
// set: 1000 is still stored as 10000000, with 2024-05-03 and the Cash book.
TEST_F(LineItemAdderTest, ARefusedValueLeavesTheOneBefore) {
    Cls_LineItemAdder adder;
    Prepare(adder, Office);
    EXPECT_EQ(adder.SetIncome(Value(u"12a"_s)), 2);
    EXPECT_EQ(adder.SetTransactDate(Value(u"2024/2/30"_s)), 2);
    EXPECT_EQ(adder.SetAccountGuid(u"{short}"_s), 2);
    ASSERT_EQ(adder.Update(), 0);
    EXPECT_EQ(RawLineItem(kNew, u"Income"_s), u"integer 10000000"_s);
    EXPECT_EQ(RawLineItem(kNew, u"TransactDate"_s), u"text 2024-05-03 00:00:00"_s);
    EXPECT_EQ(RawLineItem(kNew, u"AccountGuid"_s), u"text "_s + K(Cash));
}

// A builder writes at most one row. After a write, both Update and CancelUpdate return 2. A
// builder that was never prepared also returns 2 for both, and cancelling a prepared builder
// returns 0 and leaves Update with nothing to write.
TEST_F(LineItemAdderTest, ABuilderWritesOnce) {
    Cls_LineItemAdder adder;
    Prepare(adder, Office);
    ASSERT_EQ(adder.Update(), 0);
    EXPECT_EQ(adder.Update(), 2);
    EXPECT_EQ(adder.CancelUpdate(), 2);
    EXPECT_EQ(LineItemCount(), 1);

    Cls_LineItemAdder cancelled;
    EXPECT_EQ(cancelled.CancelUpdate(), 2) << "nothing prepared";
    EXPECT_EQ(cancelled.Update(), 2);
    Prepare(cancelled, Office);
    EXPECT_EQ(cancelled.CancelUpdate(), 0);
    EXPECT_EQ(cancelled.Update(), 2);
    EXPECT_EQ(LineItemCount(), 1);
}

// A second Init_AddNew clears what Prepare set, so Update is refused and no row is written.
TEST_F(LineItemAdderTest, InitAddNewStartsAfresh) {
    Cls_LineItemAdder adder;
    Prepare(adder, Office);
    ASSERT_EQ(adder.Init_AddNew(kNew), 0);
    EXPECT_EQ(adder.Update(), 2) << "cash book, item and date were reset";
    EXPECT_EQ(LineItemCount(), 0);
}

TEST_F(LineItemAdderTest, InitAddNewNeedsTheModulesAndAKey) {
    Cls_LineItemAdder adder;
    EXPECT_EQ(adder.Init_AddNew(kNew.left(37)), 2);
    EXPECT_EQ(adder.Update(), 2);

    const struct {
        const char* name;
        int (*close)();
    } modules[] = {{"items", MdlTbl_Item::Close},
                   {"members", MdlTbl_Person::Close},
                   {"cash books", MdlTbl_Account::Close}};
    // OpenAll first reopens the module closed on the previous pass, so only one module is closed
    // at a time.
    for (const auto& m : modules) {
        SCOPED_TRACE(m.name);
        OpenAll();
        m.close();
        Cls_LineItemAdder closed;
        EXPECT_EQ(closed.Init_AddNew(kNew), 2);
        EXPECT_EQ(closed.CancelUpdate(), 2);
    }
}

// The existing row with the same key makes the insert fail. Update returns 2, the stored row keeps
// its Bank book, and the builder stays prepared, so CancelUpdate returns 0.
TEST_F(LineItemAdderTest, ARowTheDatabaseRefusesIsNotWritten) {
    // The key of a row that exists already: the database refuses the second row.
    db.addLineItem(LineItemRow{.guid = kNew, .accountGuid = K(Bank), .itemGuid = K(Office)});
    Cls_LineItemAdder adder;
    Prepare(adder, Office);
    EXPECT_EQ(adder.Update(), 2);
    EXPECT_EQ(LineItemCount(), 1);
    EXPECT_EQ(RawLineItem(kNew, u"AccountGuid"_s), u"text "_s + K(Bank));
    EXPECT_EQ(adder.CancelUpdate(), 0) << "the builder stays prepared";
}

TEST_F(LineItemAdderTest, AFilterThatHidesTheItemRefusesTheRow) {
    // A filter that hides the Office item makes Update refuse the row. The filter is cleared with
    // an empty string before the count is checked.
    ASSERT_GT(MdlTbl_Item::SetFilter(u"PayFlag = FALSE"_s), 0);
    Cls_LineItemAdder adder;
    Prepare(adder, Office);
    EXPECT_EQ(adder.Update(), 2);
    MdlTbl_Item::SetFilter(QString());
    EXPECT_EQ(LineItemCount(), 0);
}

// A year of 100,000 line items: adding one more reads one row, whatever the table holds.
TEST_F(LineItemAdderTest, AddingStaysQuickInALargeYear) {
    std::vector<LineItemRow> rows;
    rows.reserve(100000);
    // The new rows use keys K(1000) to K(100999), so the keys K(500) to K(519) used below cannot
    // collide with them. Dates repeat over 365 days from 2024-04-01.
    for (int n = 0; n < 100000; ++n)
        rows.push_back({.guid = K(1000 + n),
                        .transactDate = Value(DateTime::fromDate(QDate(2024, 4, 1).addDays(n % 365))),
                        .accountGuid = K(Cash),
                        .itemGuid = K(Office),
                        .expenditure = Value(Currency::fromYen(n))});
    db.addLineItems(rows);

    QElapsedTimer timer;
    timer.start();
    for (int n = 0; n < 20; ++n) {
        Cls_LineItemAdder adder;
        ASSERT_EQ(adder.Init_AddNew(K(500 + n)), 0);
        adder.SetTransactDate(Value(DateTime::fromDate(QDate(2024, 5, 3))));
        adder.SetAccountGuid(K(Cash));
        adder.SetItemGuid(K(Office));
        adder.SetExpenditure(Value(u"100"_s));
        ASSERT_EQ(adder.Update(), 0);
    }
    // The average is taken over 20 adds. RecordProperty puts it in the test's XML output, and it
    // must stay under 500 ms.
    const qint64 perRow = timer.elapsed() / 20;
    RecordProperty("MillisecondsPerRow", int(perRow));
    EXPECT_LT(perRow, 500) << "one row of a year of 100,000 took " << perRow << " ms";
    // The 100,000 rows already in the table plus the 20 added here.
    EXPECT_EQ(LineItemCount(), 100020);
}

} // namespace cls_line_item_adder_test
