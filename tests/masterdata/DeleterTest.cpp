/*
 * Tests the cash book, member and item deleters. Each is opened on a target key through the
 * fixture's Open, which returns 2 when the window is loaded and shown and 3 when it refuses the
 * target. The window shows a count of related data; in these tests, OK (削除) is enabled only when
 * that count is zero. After a delete, ExecutedGuid reports the deleted key, and ZeroGuid
 * otherwise. Exists reads the table directly to confirm whether the row survived.
 */
#include "MasterDataFixture.h"

#include "data/MdlTbl_NaturalPerson.h"
#include "data/MdlTbl_Person.h"
#include "masterdata/Fom_AccountDeleter.h"
#include "masterdata/Fom_ItemDeleter.h"
#include "masterdata/Fom_MemberDeleter.h"

namespace MasterData {
namespace {

using namespace Qt::StringLiterals;

class DeleterTest : public Fixture {
protected:
    // A failed or non-numeric count reads as 0, so the row counts as absent.
    bool Exists(const char* table, int n) {
        return db.scalar(
                     ado::Query(u"SELECT COUNT(*) FROM \"%1\" WHERE \"Guid\" = ?"_s.arg(QLatin1String(table)),
                                {Value(K(n))}))
                   .toDouble()
                   .value_or(0) > 0;
    }
};

// Related data counts own line items plus those naming the book as opponent; for "both", 12 + 1 =
// 13. The case with no line item deletes Bank, so it must come last: every earlier case needs Bank
// to exist.
TEST_F(DeleterTest, CashBookIsOfferedOnlyWhenNoLineItemIsOnItOrNamesIt) {
    struct Case {
        const char* what;
        int ownItems, asOpponent;
        QString count;
    } cases[] = {
        {"own line items", 2, 0, u"関連するデータ数：  2"_s},
        {"only the other half of a transfer", 0, 1, u"関連するデータ数：  1"_s},
        {"both", 12, 1, u"関連するデータ数：  13"_s},
        {"no line item", 0, 0, u"関連するデータ数：  0"_s}, // last: it deletes the book
    };
    // n carries on across cases, so no line item key is ever reused.
    int n = 100;
    for (const Case& c : cases) {
        // Resets the table modules and empties the line items, so each case counts only its own
        // rows once OpenWithActive reopens the modules.
        TableModulesFixture::TearDown();
        db.execute(ado::Query(u"DELETE FROM \"LineItemTable\""_s));
        for (int i = 0; i < c.ownItems; ++i)
            AddLineItem(n++, Bank, Sundry);
        for (int i = 0; i < c.asOpponent; ++i)
            AddLineItem(n++, Cash, Transfer, Bank);
        // A Cash line item booked on Sundry, with no opponent, must not count toward Bank.
        AddLineItem(n++, Cash, Sundry); // another book's line item counts nothing
        OpenWithActive(Bank);
        Fom_AccountDeleter deleter;
        ASSERT_EQ(Open(deleter, K(Bank)), 2) << c.what;
        EXPECT_EQ(deleter.windowTitle(), u"出納帳の削除"_s);
        EXPECT_EQ(Label(deleter, "Lbl_Name")->text(), u"口座名： 普通預金"_s) << c.what;
        EXPECT_EQ(Label(deleter, "Lbl_LineItemNum")->text(), c.count) << c.what;
        const bool offered = c.ownItems + c.asOpponent == 0;
        EXPECT_EQ(Button(deleter, "CmdBtn_Ok")->isEnabled(), offered) << c.what;
        // Focus starts on Cancel, so pressing Enter does not delete.
        EXPECT_EQ(QApplication::focusWidget(), Button(deleter, "CmdBtn_Cancel")) << c.what;
        Button(deleter, "CmdBtn_Ok")->click();
        EXPECT_EQ(Exists("AccountTable", Bank), !offered) << c.what;
        // ExecutedGuid is Bank's key only when the click really deleted it, and ZeroGuid when OK
        // was disabled.
        EXPECT_EQ(deleter.ExecutedGuid(), offered ? K(Bank) : ado::ZeroGuid) << c.what;
    }
}

// After the delete, the shared account module has no current row: InqGuid returns 2. One record
// remains, and MovePrevious brings the cursor onto Cash.
TEST_F(DeleterTest, DeletedCashBookLeavesTheSharedCursorOnItsPlace) {
    OpenWithActive(Bank);
    Fom_AccountDeleter deleter;
    ASSERT_EQ(Open(deleter, K(Bank)), 2);
    Button(deleter, "CmdBtn_Ok")->click();
    EXPECT_FALSE(deleter.isVisible());
    QString guid;
    EXPECT_EQ(MdlTbl_Account::InqGuid(guid), 2); // no current row until the opener moves
    EXPECT_EQ(MdlTbl_Account::RecordNum(), 1);
    EXPECT_EQ(MdlTbl_Account::MovePrevious(), 0);
    ASSERT_EQ(MdlTbl_Account::InqGuid(guid), 0);
    EXPECT_EQ(guid, K(Cash));
}

// The target must be the row the cash book module is on. With Cash active, opening on Bank returns
// 3 and neither book is touched.
TEST_F(DeleterTest, CashBookDeleterRefusesATargetThatIsNotTheActiveCashBook) {
    OpenWithActive(Cash);
    Fom_AccountDeleter deleter;
    EXPECT_EQ(Open(deleter, K(Bank)), 3);
    EXPECT_TRUE(Exists("AccountTable", Bank));
    EXPECT_TRUE(Exists("AccountTable", Cash));
}

// Deleting Sato also removes the NaturalPersonTable row. Group 40 has no members, so it can be
// deleted too. Three PersonTable rows are left afterwards.
TEST_F(DeleterTest, MemberIsDeletedWithItsDetailsAndGroupAlone) {
    db.addNaturalPerson({.guid = K(Sato)});
    db.addPerson(K(40), K(PersonRoot), u"婦人会"_s, u"ふじんかい"_s, false);
    OpenAll();
    {
        Fom_MemberDeleter deleter;
        ASSERT_EQ(Open(deleter, K(Sato)), 2);
        EXPECT_EQ(Label(deleter, "Lbl_Name")->text(), u"会員・グループ名： 佐藤花子"_s);
        Button(deleter, "CmdBtn_Ok")->click();
        EXPECT_EQ(deleter.ExecutedGuid(), K(Sato));
    }
    EXPECT_FALSE(Exists("PersonTable", Sato));
    EXPECT_FALSE(Exists("NaturalPersonTable", Sato));
    {
        Fom_MemberDeleter deleter;
        ASSERT_EQ(Open(deleter, K(40)), 2);
        Button(deleter, "CmdBtn_Ok")->click();
        EXPECT_EQ(deleter.ExecutedGuid(), K(40));
    }
    EXPECT_FALSE(Exists("PersonTable", 40));
    EXPECT_EQ(db.count(u"PersonTable"_s), 3);
}

// Yamada is named as the opponent of one line item, so the count is 1 and OK stays disabled.
// Escape closes the window with ZeroGuid and the row kept.
TEST_F(DeleterTest, MemberNamedAsOpponentCannotBeDeleted) {
    db.addNaturalPerson({.guid = K(Yamada)});
    AddLineItem(100, Cash, Special, Yamada);
    OpenAll();
    Fom_MemberDeleter deleter;
    ASSERT_EQ(Open(deleter, K(Yamada)), 2);
    EXPECT_EQ(Label(deleter, "Lbl_LineItemNum")->text(), u"関連するデータ数：  1"_s);
    EXPECT_FALSE(Button(deleter, "CmdBtn_Ok")->isEnabled());
    QTest::keyClick(&deleter, Qt::Key_Escape);
    EXPECT_FALSE(deleter.isVisible());
    EXPECT_EQ(deleter.ExecutedGuid(), ado::ZeroGuid);
    EXPECT_TRUE(Exists("PersonTable", Yamada));
}

// Deleted, a group would leave its members outside the tree: whatever opened the dialog,
// the members count as related data and 削除 is never offered.
TEST_F(DeleterTest, GroupWithAMemberAndItemGroupWithItemsAreNeverDeleted) {
    // Youth's one member counts as related data. Clicking the disabled OK does nothing, so the
    // dialog stays open.
    OpenAll();
    {
        Fom_MemberDeleter deleter;
        ASSERT_EQ(Open(deleter, K(Youth)), 2);
        EXPECT_EQ(Label(deleter, "Lbl_LineItemNum")->text(), u"関連するデータ数：  1"_s);
        EXPECT_FALSE(Button(deleter, "CmdBtn_Ok")->isEnabled());
        Button(deleter, "CmdBtn_Ok")->click();
        EXPECT_TRUE(deleter.isVisible());
    }
    {
        Fom_ItemDeleter deleter;
        ASSERT_EQ(Open(deleter, K(IncomeGroup)), 2);
        // IncomeGroup's items count as its related data, here 4.
        EXPECT_EQ(Label(deleter, "Lbl_LineItemNum")->text(), u"関連するデータ数：  4"_s);
        EXPECT_FALSE(Button(deleter, "CmdBtn_Ok")->isEnabled());
    }
    EXPECT_TRUE(Exists("PersonTable", Youth));
    EXPECT_TRUE(Exists("ItemTable", IncomeGroup));
}

// A member needs both its PersonTable and NaturalPersonTable rows. Missing the second, or being an
// unknown key like 99, makes LoadForm return 3.
TEST_F(DeleterTest, MemberWithoutDetailsRowIsNotReady) {
    OpenAll(); // Sato has no NaturalPersonTable row
    Fom_MemberDeleter deleter;
    EXPECT_EQ(Open(deleter, K(Sato)), 3);
    Fom_MemberDeleter unknown;
    EXPECT_EQ(Open(unknown, K(99)), 3);
}

// Office has a booked line item and cannot be deleted. Honorarium has only a budget row, and that
// row (key 60) survives the item's deletion.
TEST_F(DeleterTest, ItemDeletionLeavesItsBudgetRowAndBookedItemsStay) {
    db.addBudget(
        {.guid = K(60), .itemGuid = Value(K(Honorarium)), .expenditure = Value(Currency::fromYen(5000))});
    AddLineItem(100, Cash, Office);
    OpenAll();
    {
        Fom_ItemDeleter deleter;
        ASSERT_EQ(Open(deleter, K(Office)), 2);
        EXPECT_EQ(Label(deleter, "Lbl_LineItemNum")->text(), u"関連するデータ数：  1"_s);
        EXPECT_FALSE(Button(deleter, "CmdBtn_Ok")->isEnabled());
    }
    Fom_ItemDeleter deleter;
    ASSERT_EQ(Open(deleter, K(Honorarium)), 2);
    EXPECT_EQ(deleter.windowTitle(), u"科目の削除"_s);
    EXPECT_EQ(Label(deleter, "Lbl_Name")->text(), u"科目名： 謝儀"_s);
    Button(deleter, "CmdBtn_Ok")->click();
    EXPECT_EQ(deleter.ExecutedGuid(), K(Honorarium));
    EXPECT_FALSE(Exists("ItemTable", Honorarium));
    EXPECT_TRUE(Exists("BudgetTable", 60));
    EXPECT_TRUE(Exists("ItemTable", Office));
}

// The window is loaded without an owner extent. It centres on the primary screen, within 2 pixels
// for the frame. The next one opens where the last was closed, again within 2 pixels.
TEST_F(DeleterTest, TreeWindowsOpeningIsCentredOnTheScreenThenWhereItWasClosed) {
    OpenAll();
    QPoint closedAt;
    {
        Fom_ItemDeleter deleter;
        deleter.SetTargetGuid(K(Sundry));
        ASSERT_EQ(deleter.LoadForm(), 2);
        deleter.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&deleter));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        EXPECT_LE(std::abs(deleter.frameGeometry().center().x() - screen.center().x()), 2);
        deleter.move(10, 20);
        closedAt = deleter.pos();
        deleter.Unload();
    }
    Fom_ItemDeleter again;
    again.SetTargetGuid(K(Sundry));
    ASSERT_EQ(again.LoadForm(), 2);
    EXPECT_LE((again.pos() - closedAt).manhattanLength(), 2);
}

} // namespace
} // namespace MasterData
