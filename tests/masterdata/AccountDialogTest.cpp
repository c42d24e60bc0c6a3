#include "MasterDataFixture.h"

#include "masterdata/Fom_AccountAdder.h"
#include "masterdata/Fom_AccountModifier.h"
#include "platform/forms/BoxNote.h"
#include "support/BoxRoutes.h"

namespace MasterData {
namespace {

using namespace Qt::StringLiterals;

class AccountDialogTest : public Fixture {
protected:
    /// The cash book's dialog of changes opened, its amount box holding 3000 and the focus.
    QLineEdit* OpenModifierHolding3000(Fom_AccountModifier& modifier) {
        OpenWithActive(Cash);
        EXPECT_EQ(Open(modifier, K(Cash)), 2);
        QLineEdit* money = Box(modifier, "TxtBox_Money");
        money->setText(u"3000"_s);
        money->setFocus();
        return money;
    }
    QRadioButton* Option(QWidget& d, int i) { return Child<QRadioButton>(d, u"aOptBtn_Bank(%1)"_s.arg(i)); }
    Value Account(const QString& guid, const char* column) {
        return Stored(u"AccountTable"_s, QString::fromLatin1(column), guid);
    }
};

TEST_F(AccountDialogTest, AdderShowsTheSharedPeriodAndAddsABankBookWithThatStartDate) {
    OpenWithActive(Cash);
    Fom_AccountAdder adder;
    ASSERT_EQ(Open(adder), 2);
    EXPECT_EQ(adder.windowTitle(), u"出納帳の新規作成"_s);
    EXPECT_EQ(Label(adder, "Lbl_StartDate")->text(), u"2024年04月01日から"_s);
    EXPECT_EQ(Label(adder, "Lbl_EndDate")->text(), u"2025年03月31日まで"_s);
    EXPECT_EQ(Box(adder, "TxtBox_Money")->text(), u"0"_s);
    EXPECT_TRUE(Option(adder, 1)->isChecked());
    EXPECT_FALSE(Option(adder, 0)->isChecked());
    EXPECT_FALSE(Button(adder, "CmdBtn_Ok")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), Box(adder, "TxtBox_Name"));

    Box(adder, "TxtBox_Name")->setText(u"定期預金"_s);
    Note(adder)->setPlainText(u"一行目\n二行目"_s);
    ASSERT_TRUE(Button(adder, "CmdBtn_Ok")->isEnabled());
    Button(adder, "CmdBtn_Ok")->click();

    EXPECT_FALSE(adder.isVisible());
    const QString added = adder.ExecutedGuid();
    ASSERT_EQ(added.size(), 38);
    EXPECT_EQ(db.count(u"AccountTable"_s), 3);
    EXPECT_EQ(Account(added, "Name").toString(), u"定期預金"_s);
    EXPECT_EQ(Account(added, "BankFlag").toBool(), true);
    EXPECT_EQ(Account(added, "Balance").toCurrency(), Currency());
    EXPECT_EQ(Account(added, "StartDate").toDate()->date(), QDate(2024, 4, 1));
    EXPECT_EQ(Account(added, "Note").toString(), u"一行目\r\n二行目"_s);
}

TEST_F(AccountDialogTest, AdderStoresCashKindAndANegativeBalanceTypedWithTheMinusKey) {
    OpenWithActive(Bank);
    Fom_AccountAdder adder;
    ASSERT_EQ(Open(adder), 2);
    Box(adder, "TxtBox_Name")->setText(u"小口現金"_s);
    QLineEdit* money = Box(adder, "TxtBox_Money");
    money->selectAll();
    Type(money, u"5000-"_s);
    EXPECT_EQ(money->text(), u"-5000"_s);
    Option(adder, 0)->click();
    Button(adder, "CmdBtn_Ok")->click();

    const QString added = adder.ExecutedGuid();
    ASSERT_FALSE(Mdl_Guid::IsZeroGuid(Value(added)));
    EXPECT_EQ(Account(added, "BankFlag").toBool(), false);
    EXPECT_EQ(Account(added, "Balance").toCurrency(), Currency::fromYen(-5000));
}

TEST_F(AccountDialogTest, OkButtonFollowsNameLengthAndAmount) {
    OpenWithActive(Cash);
    struct Case {
        const char* what;
        QString name;
        QString money;
        bool enabled;
    } cases[] = {
        {"name of the column's size", QString(255, u'名'), u"0"_s, true},
        {"one character more", QString(256, u'名'), u"0"_s, false},
        {"empty name", QString(), u"100"_s, false},
        {"emptied amount", u"口座"_s, QString(), false},
        {"lone minus sign", u"口座"_s, u"-"_s, false},
        {"negative amount", u"口座"_s, u"-100"_s, true},
    };
    Fom_AccountAdder adder;
    ASSERT_EQ(Open(adder), 2);
    for (const Case& c : cases) {
        Box(adder, "TxtBox_Name")->setText(c.name);
        Box(adder, "TxtBox_Money")->setText(c.money);
        EXPECT_EQ(Button(adder, "CmdBtn_Ok")->isEnabled(), c.enabled) << c.what;
        EXPECT_EQ(adder.CheckInput(), c.enabled ? 0 : 2) << c.what;
    }
}

TEST_F(AccountDialogTest, CancelAddsNothingAndReturnsTheZeroGuid) {
    OpenWithActive(Cash);
    Fom_AccountAdder adder;
    ASSERT_EQ(Open(adder), 2);
    Box(adder, "TxtBox_Name")->setText(u"口座"_s);
    Button(adder, "CmdBtn_Cancel")->click();
    EXPECT_FALSE(adder.isVisible());
    EXPECT_TRUE(Mdl_Guid::IsZeroGuid(Value(adder.ExecutedGuid())));
    EXPECT_EQ(db.count(u"AccountTable"_s), 2);
}

TEST_F(AccountDialogTest, ModifierChangesTheTargetInPlaceAndKeepsItsKeyAndStartDate) {
    db.addAccount({.guid = K(32),
                   .name = Value(u"別口"_s),
                   .bankFlag = true,
                   .balance = Currency::fromYen(120000),
                   .note = Value(u"メモ"_s)});
    OpenWithActive(32);
    Fom_AccountModifier modifier;
    ASSERT_EQ(Open(modifier, K(32)), 2);
    EXPECT_EQ(modifier.windowTitle(), u"出納帳登録情報の変更"_s);
    EXPECT_EQ(Button(modifier, "CmdBtn_Ok")->text(), u"更新"_s);
    EXPECT_EQ(Box(modifier, "TxtBox_Name")->text(), u"別口"_s);
    EXPECT_EQ(Box(modifier, "TxtBox_Money")->text(), u"120000"_s);
    EXPECT_EQ(Note(modifier)->toPlainText(), u"メモ"_s);
    EXPECT_TRUE(Option(modifier, 1)->isChecked());
    EXPECT_EQ(Label(modifier, "Lbl_StartDate")->text(), u"2024年04月01日から"_s);
    EXPECT_EQ(QApplication::focusWidget(), Button(modifier, "CmdBtn_Cancel"));

    Box(modifier, "TxtBox_Name")->setText(u"別口預金"_s);
    Option(modifier, 0)->click();
    Box(modifier, "TxtBox_Money")->setText(u"98765"_s);
    Button(modifier, "CmdBtn_Ok")->click();

    EXPECT_EQ(modifier.ExecutedGuid(), K(32));
    EXPECT_EQ(db.count(u"AccountTable"_s), 3);
    EXPECT_EQ(Account(K(32), "Name").toString(), u"別口預金"_s);
    EXPECT_EQ(Account(K(32), "BankFlag").toBool(), false);
    EXPECT_EQ(Account(K(32), "Balance").toCurrency(), Currency::fromYen(98765));
    EXPECT_EQ(Account(K(32), "StartDate").toDate()->date(), QDate(2024, 4, 1));
    EXPECT_EQ(MdlTbl_Account::RecordNum(), 3);
}

TEST_F(AccountDialogTest, ModifierAmountBoxAlwaysHoldsAPlainNumber) {
    OpenWithActive(Cash);
    Fom_AccountModifier modifier;
    ASSERT_EQ(Open(modifier, K(Cash)), 2);
    QLineEdit* money = Box(modifier, "TxtBox_Money");
    money->setText(QString());
    EXPECT_EQ(money->text(), u"0"_s);
    money->setCursorPosition(1);
    Type(money, u"7"_s);
    EXPECT_EQ(money->text(), u"7"_s);
    Type(money, u"-"_s);
    EXPECT_EQ(money->text(), u"-7"_s);
    money->end(false);
    QTest::keyClick(money, Qt::Key_Backspace);
    EXPECT_EQ(money->text(), u"0"_s);
    EXPECT_TRUE(Button(modifier, "CmdBtn_Ok")->isEnabled());

    const struct {
        QString in, out;
    } values[] = {{u""_s, u"0"_s},      {u"-"_s, u"0"_s},     {u"007"_s, u"7"_s},        {u"-0"_s, u"0"_s},
                  {u"12a3"_s, u"12"_s}, {u"-45"_s, u"-45"_s}, {u"1234.5"_s, u"1234.5"_s}};
    for (const auto& v : values)
        EXPECT_EQ(Fom_AccountModifier::NumericText(v.in), v.out) << v.in.toStdString();
}

// The opening balance box fills itself with "0": a new cash book starts with one, and an
// emptied box shows one. Whatever is put into it replaces that "0", by every route, wherever
// the caret or the pointer stands (the box is right-aligned: a click in its middle puts the
// caret before the "0"), and the amount put in is the one stored.
TEST_F(AccountDialogTest, WhatIsPutIntoTheBoxsOwnZeroReplacesIt) {
    const struct {
        const char* name;
        QString given, shown;
        Currency stored;
    } cases[] = {
        {"an amount", u"3000"_s, u"3000"_s, Currency::fromYen(3000)},
        {"an amount as the program shows it", u"1,200"_s, u"1200"_s, Currency::fromYen(1200)},
        {"a negative amount", u"-300"_s, u"-300"_s, Currency::fromYen(-300)},
    };
    OpenWithActive(Cash);
    for (const BoxRoutes::Route route : BoxRoutes::kAll) {
        for (const bool modifying : {false, true}) {
            for (const auto& c : cases) {
                // Typed keys give digits alone: a sign comes by the minus key after them.
                const bool typed = route == BoxRoutes::Route::Key || route == BoxRoutes::Route::Commit;
                if (typed && c.given != u"3000"_s) continue;
                SCOPED_TRACE(BoxRoutes::Name(route) + (modifying ? " in 変更: " : " in 新規作成: ") + c.name);
                Fom_AccountAdder adder;
                Fom_AccountModifier modifier;
                AccountDialogForm& dialog = modifying ? static_cast<AccountDialogForm&>(modifier) : adder;
                ASSERT_EQ(modifying ? Open(modifier, K(Cash)) : Open(adder), 2);
                Box(dialog, "TxtBox_Name")->setText(u"口座"_s);
                QLineEdit* money = Box(dialog, "TxtBox_Money");
                money->setFocus();
                if (modifying) {
                    QTest::keyClick(money, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClick(money, Qt::Key_Backspace);
                }
                ASSERT_EQ(money->text(), u"0"_s);
                const QPoint middle = money->rect().center();
                QTest::mouseClick(money, Qt::LeftButton, Qt::NoModifier, middle);
                ASSERT_EQ(money->cursorPosition(), 0) << "the caret stands before the 0";

                BoxRoutes::Give(money, route, c.given, middle);

                EXPECT_EQ(money->text(), c.shown);
                EXPECT_EQ(ShownBoxNote(), QString());
                Button(dialog, "CmdBtn_Ok")->click();
                const QString guid = dialog.ExecutedGuid();
                ASSERT_TRUE(Mdl_Guid::IsGuid(guid));
                EXPECT_EQ(Account(guid, "Balance").toCurrency(), c.stored);
            }
        }
    }
}

// A "0" the user leaves or types is an amount being typed like any other: what is typed before
// it goes before it.
TEST_F(AccountDialogTest, AZeroTheUserLeftIsTypedBefore) {
    OpenWithActive(Cash);
    Fom_AccountAdder adder;
    ASSERT_EQ(Open(adder), 2);
    QLineEdit* money = Box(adder, "TxtBox_Money");
    money->selectAll();
    Type(money, u"10"_s);
    money->setCursorPosition(1);
    QTest::keyClick(money, Qt::Key_Backspace);
    ASSERT_EQ(money->text(), u"0"_s);
    money->setCursorPosition(0);
    Type(money, u"5"_s);
    EXPECT_EQ(money->text(), u"50"_s);
    money->clear();
    Type(money, u"0"_s);
    money->setCursorPosition(0);
    BoxRoutes::Give(money, BoxRoutes::Route::CtrlV, u"7"_s);
    EXPECT_EQ(money->text(), u"70"_s);
}

// The "0" an emptied opening balance shows is put in as an edit: undo brings the amount back,
// and the 0 is still the box's own, which what is typed next replaces.
TEST_F(AccountDialogTest, UndoBringsBackTheAmountAnEmptiedBoxHeld) {
    Fom_AccountModifier modifier;
    QLineEdit* money = OpenModifierHolding3000(modifier);
    ASSERT_FALSE(HasFailure());
    QTest::keyClick(money, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(money, Qt::Key_Backspace);
    ASSERT_EQ(money->text(), u"0"_s);
    EXPECT_FALSE(money->isModified()) << "the 0 is the box's own";
    money->setCursorPosition(0);
    Type(money, u"5"_s);
    EXPECT_EQ(money->text(), u"5"_s) << "what is typed replaces it";

    QTest::keyClick(money, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(money->text(), u"0"_s);
    QTest::keyClick(money, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(money->text(), u"3000"_s) << "undo brings back the emptied amount";
    Button(modifier, "CmdBtn_Ok")->click();
    EXPECT_EQ(Account(modifier.ExecutedGuid(), "Balance").toCurrency(), Currency::fromYen(3000));
}

// Emptied a key at a time, the box shows its own 0: undo steps back past it to the amount
// (never to an empty box, which would put the 0 back), and redo forward again to that 0.
TEST_F(AccountDialogTest, UndoStepsBackPastTheBoxsOwnZeroToTheAmountEmptiedKeyByKey) {
    Fom_AccountModifier modifier;
    QLineEdit* money = OpenModifierHolding3000(modifier);
    ASSERT_FALSE(HasFailure());
    money->end(false);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(money, Qt::Key_Backspace);
    ASSERT_EQ(money->text(), u"0"_s);
    EXPECT_FALSE(money->isModified()) << "the 0 is the box's own";

    QStringList undone;
    while (money->isUndoAvailable() && undone.size() < 8) {
        QTest::keyClick(money, Qt::Key_Z, Qt::ControlModifier);
        undone << money->text();
    }
    ASSERT_FALSE(undone.isEmpty());
    EXPECT_FALSE(undone.contains(QString())) << undone.join(u" / "_s).toStdString();
    EXPECT_EQ(undone.last(), u"3000"_s) << undone.join(u" / "_s).toStdString();

    QStringList redone;
    while (money->isRedoAvailable() && redone.size() < 8) {
        QTest::keyClick(money, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        redone << money->text();
    }
    EXPECT_FALSE(redone.contains(QString())) << redone.join(u" / "_s).toStdString();
    EXPECT_EQ(money->text(), u"0"_s);
    EXPECT_FALSE(money->isModified()) << "the 0 redone is the box's own again";
    money->setCursorPosition(1);
    Type(money, u"7"_s);
    EXPECT_EQ(money->text(), u"7"_s);
}

TEST_F(AccountDialogTest, ModifierOfAnUnknownCashBookIsNotReady) {
    OpenWithActive(Cash);
    Fom_AccountModifier modifier;
    EXPECT_EQ(Open(modifier, K(99)), 3);
}

TEST_F(AccountDialogTest, SecondOpeningComesUpWhereTheFirstWasClosed) {
    OpenWithActive(Cash);
    QPoint closedAt;
    {
        Fom_AccountAdder adder;
        ASSERT_EQ(Open(adder), 2);
        adder.move(adder.pos() + QPoint(40, 30));
        closedAt = adder.pos();
        Button(adder, "CmdBtn_Cancel")->click();
    }
    Fom_AccountAdder again;
    ASSERT_EQ(Open(again), 2);
    EXPECT_LE((again.pos() - closedAt).manhattanLength(), 2);
}

} // namespace
} // namespace MasterData
