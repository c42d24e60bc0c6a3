// The general entry dialog: what each kind of item asks for, the row it writes, and what
// the next opening keeps.

#include "entry/ui/Fom_LineItemAdder.h"

#include "data/MdlTbl_Account.h"
#include "EntryDialogFixture.h"

namespace EntryDialogs {
namespace {

// Tests build their dialog after the fixture has set up `db`, the keys `K(...)` and the lookups of
// widgets by object name, so each test starts from the same data.
class LineItemAdderTest : public Fixture {
protected:
    // What the screen asks for: "M" member tree, "A" cash book tree, "T" target month,
    // "$" amount and note enabled; then the amount's caption.
    static QString Asks(QWidget& dialog) {
        // Letters are appended in the fixed order M, A, T, $ and then one space and the caption.
        // An item that asks for nothing gives only " 金額：", with the leading space.
        QString asks;
        if (!Tree(dialog, "TreViw_Member")->isHidden()) asks += u"M"_s;
        if (!Tree(dialog, "TreViw_Account")->isHidden()) asks += u"A"_s;
        if (!Box(dialog, "TxtBox_TargetYear")->isHidden()) asks += u"T"_s;
        // The "$" needs both the amount box and the note to be enabled, so a state where only one
        // of them is enabled adds no letter.
        if (Box(dialog, "TxtBox_Money")->isEnabled() && Note(dialog)->isEnabled()) asks += u"$"_s;
        return asks + u" "_s + Child<QLabel>(dialog, "Lbl_Money")->text();
    }
    // The account is added after the models were opened, so the account model is closed and
    // reopened to see it. Searching for the cash book afterwards leaves it as the book that rows
    // are written to, which TheRowWritten checks through AccountGuid.
    void AddSecondCashBook() {
        db.addAccount(K(32), u"小口現金"_s, false);
        MdlTbl_Account::Close();
        ASSERT_EQ(MdlTbl_Account::Open(db.connection()), 0);
        ASSERT_EQ(MdlTbl_Account::Search(u"Guid = "_s + K(Cash)), 0);
    }
};

TEST_F(LineItemAdderTest, FirstOpening) {
    Fom_LineItemAdder dialog;
    // Open returns 2 when the dialog is shown. NoTargetNoDialog shows the return of 3, where the
    // dialog stays hidden.
    ASSERT_EQ(Open(dialog), 2);
    EXPECT_EQ(dialog.windowTitle(), u"取引データ入力"_s);
    QTreeWidget* items = Tree(dialog, "TreViw_Item");
    EXPECT_EQ(Nodes(items).size(), 15) << "every item";
    EXPECT_EQ(SelectedText(items), u"科目 (コード)"_s);
    // With the item root selected, nothing is asked and OK stays off until a real item is chosen.
    EXPECT_EQ(Asks(dialog), u" 金額："_s);
    EXPECT_FALSE(Button(dialog, "CmdBtn_Ok")->isEnabled());
    EXPECT_EQ(dialog.focusWidget(), items);
    // The transaction date is the fixture's 2024-06-15, while the target month starts at 4, apart
    // from the transaction's month.
    EXPECT_EQ(ShownDate(dialog), u"2024年06月 15日"_s);
    EXPECT_EQ(Box(dialog, "TxtBox_TargetYear")->text(), u"2024年"_s);
    EXPECT_EQ(Box(dialog, "TxtBox_TargetMonth")->text(), u"4月"_s);
}

// The second cash book is needed so that the transfer items offer a real opponent. Without it the
// account tree holds only a placeholder, as ATransferItemWithoutAnotherCashBook shows.
TEST_F(LineItemAdderTest, EachItemAsksForWhatItsFlagsRequire) {
    AddSecondCashBook();
    Fom_LineItemAdder dialog;
    ASSERT_EQ(Open(dialog), 2);
    const struct {
        int item;
        QString asks;
    } cases[] = {
        {IncomeGroup, u" 金額(収入)："_s},
        {PayGroup, u" 金額(支出)："_s},
        {Sundry, u"$ 金額(収入)："_s},
        {Office, u"$ 金額(支出)："_s},
        {Special, u"M$ 金額(収入)："_s},
        {Monthly, u"MT$ 金額(収入)："_s},
        {PayMonthly, u"T$ 金額(支出)："_s},
        {Transfer, u"A$ 金額(収入)："_s},
        {TransferOut, u"A$ 金額(支出)："_s},
        {InsideAlone, u"$ 金額(収入)："_s},
        {ItemRoot, u" 金額："_s}, // only the root itself reads 金額：
    };
    // One dialog is reused for all cases, so each row also shows that the item chosen before
    // leaves no widget shown or enabled that the new item does not ask for.
    for (const auto& c : cases) {
        ClickNode(Tree(dialog, "TreViw_Item"), K(c.item));
        EXPECT_EQ(Asks(dialog), c.asks) << c.item;
    }
}

TEST_F(LineItemAdderTest, OkRule) {
    AddSecondCashBook();
    Fom_LineItemAdder dialog;
    ASSERT_EQ(Open(dialog), 2);
    QLineEdit* money = Box(dialog, "TxtBox_Money");
    QPushButton* ok = Button(dialog, "CmdBtn_Ok");
    struct Step {
        const char* name;
        std::function<void()> act;
        bool enabled;
    };
    // The steps run in order on one dialog, and each expectation depends on the state left by the
    // steps before it. For example, "a note alone" comes after the amount was cleared, so a note
    // without an amount keeps OK off.
    const Step steps[] = {
        {"an item without opponent", [&] { ClickNode(Tree(dialog, "TreViw_Item"), K(Sundry)); }, false},
        {"an amount", [&] { Type(money, u"300"_s); }, true},
        {"a note", [&] { Type(Note(dialog), u"x"_s); }, true},
        {"the amount deleted", [&] { money->clear(); }, false},
        {"a note alone", [&] { Type(Note(dialog), u"y"_s); }, false},
        {"a member item empties amount and note", [&] { ClickNode(Tree(dialog, "TreViw_Item"), K(Special)); },
         false},
        {"any member node will do", [&] { Type(money, u"5"_s); }, true},
        {"the member root", [&] { ClickNode(Tree(dialog, "TreViw_Member"), K(PersonRoot)); }, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(ok->isEnabled(), s.enabled);
    }
    // Choosing any item, even the same kind again, clears the amount and the note left by the
    // steps above.
    ClickNode(Tree(dialog, "TreViw_Item"), K(Sundry));
    EXPECT_EQ(money->text(), QString()) << "every item choice starts a new amount";
    EXPECT_EQ(Note(dialog)->toPlainText(), QString());
}

TEST_F(LineItemAdderTest, ATransferItemWithoutAnotherCashBook) {
    // With the bank account gone, the cash book is the only book left. The account model is
    // reopened so the dialog sees the deletion.
    db.execute(ado::Query(u"DELETE FROM \"AccountTable\" WHERE \"Guid\" = ?"_s, {K(Bank)}));
    MdlTbl_Account::Close();
    ASSERT_EQ(MdlTbl_Account::Open(db.connection()), 0);
    Fom_LineItemAdder dialog;
    ASSERT_EQ(Open(dialog), 2);
    ClickNode(Tree(dialog, "TreViw_Item"), K(Transfer));
    // The transfer item shows this single placeholder node instead of any book. Choosing it can't
    // enable OK, even once an amount is typed.
    EXPECT_EQ(Nodes(Tree(dialog, "TreViw_Account")), QStringList{u"＊＊ 口座が未登録です ＊＊"_s});
    Type(Box(dialog, "TxtBox_Money"), u"100"_s);
    EXPECT_FALSE(Button(dialog, "CmdBtn_Ok")->isEnabled());
}

TEST_F(LineItemAdderTest, TheRowWritten) {
    AddSecondCashBook();
    const struct {
        const char* name;
        int item;
        std::function<void(QDialog&)> more;
        QString row; // item | opponent | inside | income | expenditure | target | note
    } cases[] = {
        {"income without opponent", Sundry, [](QDialog& d) { Type(Note(d), u"  "_s); },
         u"%1 | null  | integer 0 | integer 12340000 | null  | null  | null "_s.arg(K(Sundry))},
        {"a payment", Office, [](QDialog& d) { Type(Note(d), u" 文具 "_s); },
         u"%1 | null  | integer 0 | null  | integer 12340000 | null  | text 文具"_s.arg(K(Office))},
        {"an offering of a group", Special, [](QDialog& d) { ClickNode(Tree(d, "TreViw_Member"), K(Youth)); },
         u"%1 | %2 | integer 0 | integer 12340000 | null  | null  | null "_s.arg(K(Special), K(Youth))},
        {"a monthly offering", Monthly,
         [](QDialog& d) {
             ClickNode(Tree(d, "TreViw_Member"), K(Yamada));
             // One Up click moves the target month from 4 to 5, which gives TargetDate 2024-05-01.
             QTest::mouseClick(Spin(d, "UpDwnBtn_TargetMonth")->findChild<QWidget*>(u"Up"_s), Qt::LeftButton);
         },
         u"%1 | %2 | integer 0 | integer 12340000 | null  | text 2024-05-01 00:00:00 | null "_s.arg(
             K(Monthly), K(Yamada))},
        {"a transfer on one book", Transfer, [](QDialog& d) { ClickNode(Tree(d, "TreViw_Account"), K(32)); },
         u"%1 | %2 | integer 1 | integer 12340000 | null  | null  | null "_s.arg(K(Transfer), K(32))},
    };
    // The table is emptied and a fresh dialog is built for every case, so OnlyLineItem finds
    // exactly the row this case wrote.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute(ado::Query(u"DELETE FROM \"LineItemTable\""_s));
        Fom_LineItemAdder dialog;
        ASSERT_EQ(Open(dialog), 2);
        ClickNode(Tree(dialog, "TreViw_Item"), K(c.item));
        // The amount is kept in units of a ten-thousandth of a yen: 1234 is stored as integer
        // 12340000.
        Type(Box(dialog, "TxtBox_Money"), u"1234"_s);
        c.more(dialog);
        Click(Button(dialog, "CmdBtn_Ok"));
        EXPECT_FALSE(dialog.isVisible());
        const QString key = OnlyLineItem();
        // 38 characters is the braced GUID form, the same length as a key such as `{6F9619FF-…}`.
        ASSERT_EQ(key.size(), 38);
        EXPECT_EQ(dialog.ExecutedGuid(), key);
        QStringList parts;
        // Replacing "text {" strips the type prefix from GUID columns only, so they match the bare
        // `%1` keys while the note keeps "text 文具". The note "  " is stored as null and " 文具 " is
        // stored trimmed.
        for (const char16_t* column :
             {u"ItemGuid", u"OpponentGuid", u"InsideFlag", u"Income", u"Expenditure", u"TargetDate", u"Note"})
            parts << RawLineItem(key, QString::fromUtf16(column)).replace(u"text {"_s, u"{"_s);
        EXPECT_EQ(parts.join(u" | "_s), c.row);
        EXPECT_EQ(RawLineItem(key, u"AccountGuid"_s), u"text "_s + K(Cash));
        EXPECT_EQ(RawLineItem(key, u"TransactDate"_s), u"text 2024-06-15 00:00:00"_s);
    }
}

TEST_F(LineItemAdderTest, TheLongestAmountIsStoredExactly) {
    Fom_LineItemAdder dialog;
    ASSERT_EQ(Open(dialog), 2);
    ClickNode(Tree(dialog, "TreViw_Item"), K(Office));
    // Fifteen nines and then a minus are typed. The expectation shows that the sign moves to the
    // front and the text stays at fifteen characters, so one nine is dropped.
    Type(Box(dialog, "TxtBox_Money"), u"999999999999999-"_s);
    EXPECT_EQ(Box(dialog, "TxtBox_Money")->text(), u"-99999999999999"_s);
    Click(Button(dialog, "CmdBtn_Ok"));
    // -99999999999999 yen times 10000 is -999999999999990000, which still fits in a 64-bit
    // integer.
    EXPECT_EQ(RawLineItem(OnlyLineItem(), u"Expenditure"_s), u"integer -999999999999990000"_s);
}

TEST_F(LineItemAdderTest, TheNextOpeningKeepsTheChoices) {
    AddSecondCashBook();
    {
        Fom_LineItemAdder dialog;
        ASSERT_EQ(Open(dialog), 2);
        ClickNode(Tree(dialog, "TreViw_Item"), K(Monthly));
        ClickNode(Tree(dialog, "TreViw_Member"), K(Sato));
        // Target year goes from 2024 to 2023, while the target month stays at 4.
        QTest::mouseClick(Spin(dialog, "UpDwnBtn_TargetYear")->findChild<QWidget*>(u"Down"_s),
                          Qt::LeftButton);
        // Choosing Transfer and then Monthly again keeps both the member choice and the account
        // choice, and the next opening shows both.
        ClickNode(Tree(dialog, "TreViw_Item"), K(Transfer));
        ClickNode(Tree(dialog, "TreViw_Account"), K(32));
        ClickNode(Tree(dialog, "TreViw_Item"), K(Monthly));
        Type(Box(dialog, "TxtBox_Money"), u"2000"_s);
        // The transaction day goes from 15 to 16 and carries into the next opening. The amount
        // does not carry.
        QTest::mouseClick(Spin(dialog, "UpDwnBtn_TransactDay")->findChild<QWidget*>(u"Up"_s), Qt::LeftButton);
        Click(Button(dialog, "CmdBtn_Ok"));
        ASSERT_EQ(LineItemCount(), 1);
        // 2023-04-01 comes from the lowered year and the untouched month 4.
        EXPECT_EQ(RawLineItem(OnlyLineItem(), u"TargetDate"_s), u"text 2023-04-01 00:00:00"_s);
    }
    Fom_LineItemAdder next;
    ASSERT_EQ(Open(next), 2);
    EXPECT_EQ(SelectedKey(Tree(next, "TreViw_Item")), K(Monthly));
    EXPECT_EQ(SelectedKey(Tree(next, "TreViw_Member")), K(Sato));
    EXPECT_EQ(SelectedKey(Tree(next, "TreViw_Account")), K(32));
    EXPECT_EQ(Box(next, "TxtBox_TargetYear")->text(), u"2023年"_s);
    EXPECT_EQ(ShownDate(next), u"2024年06月 16日"_s);
    EXPECT_EQ(Box(next, "TxtBox_Money")->text(), QString());
    // Focus goes to whichever opponent tree the kept item shows. For Monthly, that is the member
    // tree.
    EXPECT_EQ(next.focusWidget(), Tree(next, "TreViw_Member")) << "the visible opponent tree";
}

TEST_F(LineItemAdderTest, TheTargetMonthDoesNotCarry) {
    Fom_LineItemAdder dialog;
    ASSERT_EQ(Open(dialog), 2);
    ClickNode(Tree(dialog, "TreViw_Item"), K(Monthly));
    QLineEdit* month = Box(dialog, "TxtBox_TargetMonth");
    // From month 4, eight presses reach 12. The last two presses stop there and don't roll over
    // into the next year.
    for (int i = 0; i < 10; ++i) {
        month->setFocus();
        QTest::keyClick(month, Qt::Key_Up);
    }
    EXPECT_EQ(month->text(), u"12月"_s);
    EXPECT_EQ(Box(dialog, "TxtBox_TargetYear")->text(), u"2024年"_s);
    // Delete does not empty the month box, so a target month is always present.
    QTest::keyClick(month, Qt::Key_Delete);
    EXPECT_EQ(month->text(), u"12月"_s);
}

TEST_F(LineItemAdderTest, NoTargetNoDialog) {
    Fom_LineItemAdder dialog;
    // An empty target makes Open return 3 without showing the dialog.
    EXPECT_EQ(Open(dialog, QString()), 3);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace EntryDialogs
