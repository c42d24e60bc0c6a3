/*
 * Tests the budget window against the fiscal year set up by the fixture. Each test seeds
 * BudgetTable rows through db, opens every table module, and opens Fom_Budget through the
 * fixture's Open, where 2 means loaded and shown. The tests then pick items in the tree and fill
 * the money and note boxes as a user would. They check both what the window shows and the rows
 * that reached BudgetTable. Three helpers support this: Click selects a node by key, Budget reads
 * one column of an item's row, and Rows counts that item's rows.
 */
#include "MasterDataFixture.h"

#include "masterdata/Fom_Budget.h"

namespace MasterData {
namespace {

using namespace Qt::StringLiterals;

class BudgetTest : public Fixture {
protected:
    // Looks the node up by its key K(item) and makes it current, which is what makes the window
    // load that item's amount and note. A failed ASSERT_NE returns only from this helper, so the
    // test goes on with the earlier selection.
    void Click(Fom_Budget& window, int item) {
        auto* tree = Child<QTreeWidget>(window, u"TreViw_Item"_s);
        QTreeWidgetItem* node = Mdl_BuildView::FindNode(tree, K(item));
        ASSERT_NE(node, nullptr);
        tree->setCurrentItem(node);
    }
    // The column name is spliced into the SQL as a quoted identifier and only the item key is
    // bound, so callers pass literal column names. The query reads the single row kept for the
    // item.
    Value Budget(int item, const char* column) {
        return db.scalar(ado::Query(
            u"SELECT \"%1\" FROM \"BudgetTable\" WHERE \"ItemGuid\" = ?"_s.arg(QLatin1String(column)),
            {Value(K(item))}));
    }
    // A failed or non-numeric count gives -1, which keeps it apart from a real count of 0 rows.
    int Rows(int item) {
        return int(db.scalar(ado::Query(u"SELECT COUNT(*) FROM \"BudgetTable\" WHERE \"ItemGuid\" = ?"_s,
                                        {Value(K(item))}))
                       .toDouble()
                       .value_or(-1));
    }
};

TEST_F(BudgetTest, GroupsShowTheExactSumOfTheirItemsAndTheRootNothing) {
    // Office (1,234,567) and Honorarium (1,000) are pay items, so PayGroup must show 1,234,567 +
    // 1,000 = 1,235,567.
    db.addBudget(
        {.guid = K(60), .itemGuid = Value(K(Office)), .expenditure = Value(Currency::fromYen(1234567))});
    db.addBudget(
        {.guid = K(61), .itemGuid = Value(K(Honorarium)), .expenditure = Value(Currency::fromYen(1000))});
    // An income amount on a payment item is not a payment budget.
    db.addBudget({.guid = K(62), .itemGuid = Value(K(PayToMember)), .income = Value(Currency::fromYen(7))});
    // Sundry's negative income is the only income budget, so IncomeGroup shows exactly its -300.
    db.addBudget({.guid = K(63), .itemGuid = Value(K(Sundry)), .income = Value(Currency::fromYen(-300))});
    OpenAll();
    Fom_Budget window;
    ASSERT_EQ(Open(window), 2);
    EXPECT_EQ(window.windowTitle(), u"予算"_s);

    // For each node: the expected money text, with an empty QString when nothing is shown, and
    // whether the money and note boxes can be edited.
    struct Case {
        int node;
        QString amount;
        bool enabled;
    } cases[] = {
        {ItemRoot, QString(), false}, {PayGroup, u"1,235,567"_s, false}, {IncomeGroup, u"-300"_s, false},
        {Office, u"1234567"_s, true}, {Sundry, u"-300"_s, true},         {Monthly, QString(), true},
    };
    // Groups show their sum with thousands separators, while an item shows its stored amount
    // without separators. Monthly has no row, so its box is empty yet editable. OK stays disabled
    // throughout because merely selecting a node changes nothing.
    for (const Case& c : cases) {
        Click(window, c.node);
        EXPECT_EQ(Box(window, "TxtBox_Money")->text(), c.amount) << c.node;
        EXPECT_EQ(Box(window, "TxtBox_Money")->isEnabled(), c.enabled) << c.node;
        EXPECT_EQ(Note(window)->isEnabled(), c.enabled) << c.node;
        EXPECT_FALSE(Button(window, "CmdBtn_Ok")->isEnabled()) << c.node;
    }
    // With true, the total counts expenditure amounts (1,235,567); with false it counts income
    // amounts, here only the 7 on PayToMember.
    EXPECT_EQ(window.F_ItemTotalBudget(K(PayGroup), true), Currency::fromYen(1235567));
    EXPECT_EQ(window.F_ItemTotalBudget(K(PayGroup), false), Currency::fromYen(7));
}

// Office is a pay item, so its amount goes to Expenditure. Sundry is not, so its amount goes to
// Income. The other column stays null.
TEST_F(BudgetTest, ConfirmWritesOneRowPerItemInTheColumnItsPayFlagChooses) {
    OpenAll();
    Fom_Budget window;
    ASSERT_EQ(Open(window), 2);
    struct Case {
        int item;
        const char* column;
        const char* other;
    } cases[] = {{Office, "Expenditure", "Income"}, {Sundry, "Income", "Expenditure"}};
    for (const Case& c : cases) {
        Click(window, c.item);
        Type(Box(window, "TxtBox_Money"), u"50000"_s);
        Note(window)->setPlainText(u"前年並み"_s);
        ASSERT_TRUE(Button(window, "CmdBtn_Ok")->isEnabled());
        Button(window, "CmdBtn_Ok")->click();
        EXPECT_FALSE(Button(window, "CmdBtn_Ok")->isEnabled());
        EXPECT_EQ(Rows(c.item), 1);
        EXPECT_EQ(Budget(c.item, c.column).toCurrency(), Currency::fromYen(50000)) << c.column;
        EXPECT_TRUE(Budget(c.item, c.other).isNull()) << c.other;
        EXPECT_EQ(Budget(c.item, "Note").toString(), u"前年並み"_s);
        // 38 characters is a GUID in its braced text form: 36 characters plus two braces.
        EXPECT_EQ(Budget(c.item, "Guid").toString().size(), 38);

        // Again for the same item: the same row changes.
        Type(Box(window, "TxtBox_Money"), u"1"_s);
        Button(window, "CmdBtn_Ok")->click();
        EXPECT_EQ(Rows(c.item), 1);
        EXPECT_EQ(Budget(c.item, c.column).toCurrency(), Currency::fromYen(500001));

        // Emptied and stored by a note change: the row keeps no amount.
        Box(window, "TxtBox_Money")->clear();
        Note(window)->setPlainText(u"未定"_s);
        Button(window, "CmdBtn_Ok")->click();
        EXPECT_TRUE(Budget(c.item, c.column).isNull());
        EXPECT_EQ(Budget(c.item, "Note").toString(), u"未定"_s);
    }
    // One row per item, so two rows in all across both cases.
    EXPECT_EQ(db.count(u"BudgetTable"_s), 2);
}

// A lone "-" is not a number, so OK stays disabled even once the note changes. Clicking the
// disabled button leaves the seeded 800 and the old note in place.
TEST_F(BudgetTest, LoneMinusSignCannotBeConfirmedAndTheRowStays) {
    db.addBudget({.guid = K(60),
                  .itemGuid = Value(K(Office)),
                  .expenditure = Value(Currency::fromYen(800)),
                  .note = Value(u"元"_s)});
    OpenAll();
    Fom_Budget window;
    ASSERT_EQ(Open(window), 2);
    Click(window, Office);
    QLineEdit* money = Box(window, "TxtBox_Money");
    money->setText(u"-"_s);
    EXPECT_FALSE(Button(window, "CmdBtn_Ok")->isEnabled());
    Note(window)->setPlainText(u"新"_s);
    EXPECT_FALSE(Button(window, "CmdBtn_Ok")->isEnabled());
    Button(window, "CmdBtn_Ok")->click();
    EXPECT_EQ(Budget(Office, "Expenditure").toCurrency(), Currency::fromYen(800));
    EXPECT_EQ(Budget(Office, "Note").toString(), u"元"_s);
    // Typing a digit after the sign makes "-5", a valid amount, and OK becomes enabled again.
    Type(money, u"5"_s);
    EXPECT_EQ(money->text(), u"-5"_s);
    EXPECT_TRUE(Button(window, "CmdBtn_Ok")->isEnabled());
}

// Escape hides the window. The item filter must then be cleared, which the 15 records confirm. The
// reopened window comes back at its centred first position, not at the 5,5 it was moved to, and
// Honorarium is selected again with its box editable.
TEST_F(BudgetTest, ReopeningSelectsTheLastItemAndCentresAgain) {
    OpenAll();
    QPoint firstPlace;
    {
        Fom_Budget window;
        ASSERT_EQ(Open(window), 2);
        firstPlace = window.pos();
        Click(window, Honorarium);
        window.move(5, 5);
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_EQ(MdlTbl_Item::RecordNum(), 15); // no filter left behind
    Fom_Budget again;
    ASSERT_EQ(Open(again), 2);
    EXPECT_EQ(again.pos(), firstPlace);
    auto* tree = Child<QTreeWidget>(again, u"TreViw_Item"_s);
    EXPECT_EQ(Mdl_BuildView::NodeKey(tree->currentItem()), K(Honorarium));
    EXPECT_TRUE(Box(again, "TxtBox_Money")->isEnabled());
}

} // namespace
} // namespace MasterData
