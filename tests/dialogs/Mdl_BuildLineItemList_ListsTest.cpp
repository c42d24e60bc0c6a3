// The filter lists of line items, built into list and combo boxes from a small database:
// the entries a user picks from, the keys behind them, and the entry selected.

#include "dialogs/Mdl_BuildLineItemList_Lists.h"

#include "data/Mdl_Main.h"
#include "data/MdlTbl_LineItem.h"
#include "support/TestDatabase.h"
#include "support/WidgetTestApp.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>

namespace mdl_build_line_item_list_lists_test {

using namespace Qt::StringLiterals;
using namespace Mdl_BuildLineItemList;

// K turns a small number into one of TestDatabase's test keys. Accounts use 1 to 3, items 11 to
// 14, persons 21 to 23, and line items start at 101.
QString K(int n) {
    return TestDatabase::key(n);
}
Value D(int y, int m, int d) {
    return DateTime::fromDate(QDate(y, m, d));
}

// The zero GUID is the key behind the All and Multi entries. It is also the cash book key that
// asks for no single cash book.
const QString Zero = ado::ZeroGuid;
// Both labels start with a space.
const QString All = u" (全表示)"_s, Multi = u" (複数選択)"_s;
const QString Cash = K(1), Bank = K(2), Empty = K(3);
const QString Monthly = K(11), Special = K(12), Office = K(13), Unused = K(14);
const QString Yamada = K(21), Sato = K(22), Aoki = K(23);

class BuildLineItemListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }

    void SetUp() override {
        db.addAccount(Cash, u"現金"_s);
        db.addAccount(Bank, u"普通預金"_s, true);
        // Empty is a cash book without any line items, so its lists hold only All.
        db.addAccount(Empty, u"郵便貯金"_s, true);
        // Tree order (Index) differs from key order and from name order.
        db.addItem({.guid = Office, .name = u"事務費"_s, .code = 21, .payFlag = true, .index = 3});
        db.addItem({.guid = Special, .name = u"特別献金"_s, .code = 12, .index = 2});
        db.addItem({.guid = Monthly, .name = u"月定献金"_s, .code = 11, .index = 1});
        db.addItem({.guid = Unused, .name = u"雑収入"_s, .code = 13, .index = 4});
        // The Index values give the persons the order Sato, Aoki, Yamada.
        db.addPerson({.guid = Yamada, .name = u"山田"_s, .index = 3});
        db.addPerson({.guid = Sato, .name = u"佐藤"_s, .index = 1});
        db.addPerson({.guid = Aoki, .name = u"青木"_s, .index = 2});
        int n = 100;
        // Each line is worth one yen of income, and its entry date is the same as its transaction
        // date. Without a target the target date is null, and such lines add no target month.
        const auto line = [&](const QString& account, const Value& day, const QString& item,
                              const Value& opponent, const Value& target = Value::null()) {
            db.addLineItem({.guid = K(++n),
                            .transactDate = day,
                            .entryDate = day,
                            .accountGuid = Value(account),
                            .itemGuid = Value(item),
                            .opponentGuid = opponent,
                            .income = Currency::fromYen(1),
                            .targetDate = target});
        };
        // The Cash lines fall on 4/10, on 4/1 twice, on 5/3 and on 2025/1/2. Their target months
        // are 2024/04 twice and 2025/01. The first two lines have their target days in the
        // opposite order to their transaction days.
        line(Cash, D(2024, 4, 10), Monthly, Value(Yamada), D(2024, 4, 1));
        line(Cash, D(2024, 4, 1), Monthly, Value(Sato), D(2024, 4, 15));
        line(Cash, D(2024, 4, 1), Special, Value(Yamada));
        line(Cash, D(2024, 5, 3), Office, Value(Bank));
        line(Cash, D(2025, 1, 2), Monthly, Value(Aoki), D(2025, 1, 1));
        // The only Bank line has Cash as its opponent and no target date.
        line(Bank, D(2024, 6, 30), Unused, Value(Cash));
        // The shared connection is set here, and TearDown resets it, so no test's database
        // outlives that test.
        Mdl_Main::Connection() = db.connection();
        ASSERT_EQ(MdlTbl_LineItem::Open(db.connection()), 0);
    }
    void TearDown() override { Mdl_Main::Connection().reset(); }

    static QStringList Entries(const QListWidget& l) {
        QStringList t;
        for (int i = 0; i < l.count(); ++i)
            t << l.item(i)->text();
        return t;
    }

    TestDatabase db;
};

// The selection text is rewritten to yyyy/MM/dd, and a time part is dropped. "2025-1-2 10:30"
// becomes "2025/01/02" and selects row 4. An unparsable text becomes empty and selects row 0. A
// valid day with no line, such as 4/2, is rewritten but selects row 0. The zero GUID lists days
// from every cash book, so the Bank line's 6/30 appears. Days are listed once each in ascending
// order.
TEST_F(BuildLineItemListTest, TransactionDaysRunFromTheEarliestAndSelectTheRewrittenDay) {
    struct Case {
        QString account;
        QString select, rewritten;
        QStringList entries;
        int selected;
    } cases[] = {
        {Cash,
         u"2024/4/1"_s,
         u"2024/04/01"_s,
         {All, u"2024/04/01"_s, u"2024/04/10"_s, u"2024/05/03"_s, u"2025/01/02"_s},
         1},
        {Cash,
         u"2025-1-2 10:30"_s,
         u"2025/01/02"_s,
         {All, u"2024/04/01"_s, u"2024/04/10"_s, u"2024/05/03"_s, u"2025/01/02"_s},
         4},
        {Cash,
         u"not a date"_s,
         QString(),
         {All, u"2024/04/01"_s, u"2024/04/10"_s, u"2024/05/03"_s, u"2025/01/02"_s},
         0},
        {Cash,
         u"2024/4/2"_s,
         u"2024/04/02"_s,
         {All, u"2024/04/01"_s, u"2024/04/10"_s, u"2024/05/03"_s, u"2025/01/02"_s},
         0},
        {Zero,
         QString(),
         QString(),
         {All, u"2024/04/01"_s, u"2024/04/10"_s, u"2024/05/03"_s, u"2024/06/30"_s, u"2025/01/02"_s},
         0},
        {Empty, u"2024/4/1"_s, u"2024/04/01"_s, {All}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select.toStdString());
        QListWidget list;
        QString select = c.select;
        ASSERT_EQ(BuildTransactDateList(&list, c.account, select), 0);
        EXPECT_EQ(select, c.rewritten);
        EXPECT_EQ(Entries(list), c.entries);
        EXPECT_EQ(list.currentRow(), c.selected);
    }
}

// Target days collapse to one entry per month: 4/1 and 4/15 both give 2024/04. The selection is
// rewritten to yyyy/MM, so "2024/04/20" selects row 1 and "2025/1/1" selects row 2.
TEST_F(BuildLineItemListTest, TargetMonthsGiveOneEntryPerMonth) {
    QListWidget list;
    QString select = u"2024/04/20"_s;
    ASSERT_EQ(BuildTargetDateList(&list, Cash, select), 0);
    EXPECT_EQ(select, u"2024/04"_s);
    EXPECT_EQ(Entries(list), (QStringList{All, u"2024/04"_s, u"2025/01"_s}));
    EXPECT_EQ(list.currentRow(), 1);
    select = u"2025/1/1"_s;
    ASSERT_EQ(BuildTargetDateList(&list, Cash, select), 0);
    EXPECT_EQ(list.currentRow(), 2);
    select = QString();
    ASSERT_EQ(BuildTargetDateList(&list, Bank, select), 0);
    EXPECT_EQ(Entries(list), QStringList{All}); // line items without a target month add none
}

// Only items used on the cash book's lines are listed, and they are listed in Index order. keys
// runs parallel to the entries, with Zero behind All. An empty selection is rewritten to Zero.
// Matching is exact, so a lower-case key selects row 0. The multi list inserts Multi, also keyed
// Zero, which moves Special from row 2 to row 3.
TEST_F(BuildLineItemListTest, ItemsInTreeOrderWithTheirKeys) {
    QListWidget list;
    QStringList keys;
    QString select;
    ASSERT_EQ(BuildItemList(&list, keys, Cash, select), 0);
    EXPECT_EQ(select, Zero);
    EXPECT_EQ(Entries(list), (QStringList{All, u"月定献金"_s, u"特別献金"_s, u"事務費"_s}));
    EXPECT_EQ(keys, (QStringList{Zero, Monthly, Special, Office}));
    EXPECT_EQ(list.currentRow(), 0);

    select = Office;
    ASSERT_EQ(BuildItemList(&list, keys, Cash, select), 0);
    EXPECT_EQ(list.currentRow(), 3);
    select = Office.toLower(); // keys compare exactly
    ASSERT_EQ(BuildItemList(&list, keys, Cash, select), 0);
    EXPECT_EQ(list.currentRow(), 0);

    ASSERT_EQ(BuildItemMultiList(&list, keys, Cash, select = Special), 0);
    EXPECT_EQ(Entries(list), (QStringList{All, Multi, u"月定献金"_s, u"特別献金"_s, u"事務費"_s}));
    EXPECT_EQ(keys, (QStringList{Zero, Zero, Monthly, Special, Office}));
    EXPECT_EQ(list.currentRow(), 3);
    EXPECT_EQ(keys[list.currentRow()], Special);
}

// The opponents are the persons in Index order, followed by the other cash books that appear on
// the lines. For Cash that gives Bank at row 4. Bank's only opponent is Cash, and the zero GUID
// yields only All.
TEST_F(BuildLineItemListTest, OpponentsAreMembersInTreeOrderThenCashBooks) {
    QListWidget list;
    QStringList keys;
    QString select = Bank;
    ASSERT_EQ(BuildOpponentList(&list, keys, Cash, select), 0);
    EXPECT_EQ(Entries(list), (QStringList{All, u"佐藤"_s, u"青木"_s, u"山田"_s, u"普通預金"_s}));
    EXPECT_EQ(keys, (QStringList{Zero, Sato, Aoki, Yamada, Bank}));
    EXPECT_EQ(list.currentRow(), 4);
    ASSERT_EQ(BuildOpponentMultiList(&list, keys, Bank, select = QString()), 0);
    EXPECT_EQ(Entries(list), (QStringList{All, Multi, u"現金"_s}));
    EXPECT_EQ(keys, (QStringList{Zero, Zero, Cash}));
    EXPECT_EQ(list.currentRow(), 0);
    // The zero GUID lists no cash book's items or opponents.
    ASSERT_EQ(BuildOpponentList(&list, keys, Zero, select), 0);
    EXPECT_EQ(Entries(list), QStringList{All});
    EXPECT_EQ(keys, QStringList{Zero});
}

// A combo box is filled like a list, with Special at index 2. Any other control is refused with 2.
// The date selection has already been rewritten by then, but the control's text and the keys are
// left as they were.
TEST_F(BuildLineItemListTest, ComboBoxesAreFilledAndOtherControlsRefused) {
    QComboBox combo;
    QStringList keys;
    QString select = Special;
    ASSERT_EQ(BuildItemList(&combo, keys, Cash, select), 0);
    EXPECT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(combo.itemText(2), u"特別献金"_s);

    QLabel label(u"unchanged"_s);
    select = u"2024/4/1"_s;
    EXPECT_EQ(BuildTransactDateList(&label, Cash, select), 2);
    EXPECT_EQ(select, u"2024/04/01"_s); // rewritten before the control is looked at
    EXPECT_EQ(label.text(), u"unchanged"_s);
    keys = QStringList{u"old"_s};
    select = QString();
    EXPECT_EQ(BuildItemList(&label, keys, Cash, select), 2);
    EXPECT_EQ(keys, QStringList{u"old"_s});
}

// A cash book key of 37 characters, or an empty one, is refused with 2 before anything else
// happens. Unlike the label case, the selection is then not rewritten, and the list and keys stay
// as they were.
TEST_F(BuildLineItemListTest, ACashBookKeyThatIsNot38CharactersChangesNothing) {
    QListWidget list;
    list.addItem(u"old"_s);
    QStringList keys{u"old"_s};
    QString select = u"2024/4/1"_s;
    EXPECT_EQ(BuildTransactDateList(&list, Cash.left(37), select), 2);
    EXPECT_EQ(select, u"2024/4/1"_s);
    select = QString();
    EXPECT_EQ(BuildItemList(&list, keys, QString(), select), 2);
    EXPECT_EQ(select, QString());
    EXPECT_EQ(Entries(list), QStringList{u"old"_s});
    EXPECT_EQ(keys, QStringList{u"old"_s});
}

// The main window takes the selection's change signal as the user's choice; the builder's
// own selection must come through it too (the window ignores it while it fills the list).
TEST_F(BuildLineItemListTest, SettingTheSelectionSignalsAChoice) {
    // The day 2024/05/03 is row 3. The spy's last currentRowChanged carries 3, so the builder's
    // own selection reaches listeners through that signal.
    QListWidget list;
    QSignalSpy spy(&list, &QListWidget::currentRowChanged);
    QString select = u"2024/05/03"_s;
    ASSERT_EQ(BuildTransactDateList(&list, Cash, select), 0);
    ASSERT_FALSE(spy.isEmpty());
    EXPECT_EQ(spy.last().at(0).toInt(), 3);
}

} // namespace mdl_build_line_item_list_lists_test
