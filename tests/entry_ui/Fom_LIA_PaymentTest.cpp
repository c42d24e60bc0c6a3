// The payment dialog: which items it offers, how a choice enables the amount, the note and
// 確定, the row it writes, and how a run of payments keeps its item and date.

#include "entry/ui/Fom_LIA_Payment.h"

#include "data/MdlTbl_Person.h"
#include "EntryDialogFixture.h"

namespace EntryDialogs {
namespace {

class PaymentTest : public Fixture {};

TEST_F(PaymentTest, TheTreeOffersPaymentItemsOnly) {
    Fom_LIA_Payment dialog;
    // Open returns 2 when the dialog loads and is shown; the LoadStops test below gets 3 when
    // loading stops and the dialog stays hidden.
    ASSERT_EQ(Open(dialog), 2);
    EXPECT_EQ(dialog.windowTitle(), u"支出"_s);
    // Items that ask for an opponent or a month, income, transfer items: never.
    EXPECT_EQ(Nodes(Tree(dialog, "TreViw_Item")), (QStringList{
                                                      u"科目 (コード)"_s,
                                                      u"  【支出】 (2000)"_s,
                                                      u"    事務費 (2100)"_s,
                                                      u"    謝儀 (2200)"_s,
                                                      u"  雑費 (2500)"_s,
                                                  }));
    // The tree shows only some items, yet the shared item module must still count all 15 records
    // once loading ends, so any filter used for the tree has to be taken off again.
    EXPECT_EQ(MdlTbl_Item::RecordNum(), 15) << "the item module is left without a filter";
}

TEST_F(PaymentTest, FirstOpening) {
    Fom_LIA_Payment dialog;
    ASSERT_EQ(Open(dialog), 2);
    QTreeWidget* tree = Tree(dialog, "TreViw_Item");
    EXPECT_EQ(SelectedText(tree), u"科目 (コード)"_s);
    // The root is selected and expanded at first, so no bookable item is chosen yet, which is why
    // every box below starts disabled.
    EXPECT_TRUE(tree->currentItem()->isExpanded());
    for (const char* name :
         {"TxtBox_Money", "TxtBox_Note", "CmdBtn_Remark", "Lbl_Money", "Lbl_Yen", "Lbl_Note"})
        EXPECT_FALSE(Child<QWidget>(dialog, name)->isEnabled()) << name;
    EXPECT_FALSE(Button(dialog, "CmdBtn_Ok")->isEnabled());
    EXPECT_EQ(dialog.focusWidget(), tree);
    // The shown day matches the TransactDate that a saved payment later writes, 2024-06-15.
    EXPECT_EQ(ShownDate(dialog), u"2024年06月 15日"_s);
    EXPECT_EQ(Box(dialog, "TxtBox_Money")->text(), QString());
}

TEST_F(PaymentTest, ItemClicksEnableTheAmountAndTheNote) {
    Fom_LIA_Payment dialog;
    ASSERT_EQ(Open(dialog), 2);
    QTreeWidget* tree = Tree(dialog, "TreViw_Item");
    QLineEdit* money = Box(dialog, "TxtBox_Money");
    QPushButton* ok = Button(dialog, "CmdBtn_Ok");

    struct Step {
        const char* name;
        std::function<void()> act;
        bool boxes;
        bool okEnabled;
    };
    // The steps run in order on one dialog, each starting from the state the previous one left.
    // Traced: "1" then "200" give "1200"; "-" gives "-1200"; four Backspaces leave "-", which
    // disables 確定; "7" gives "-7"; the group and the root disable the boxes but keep "-7", so
    // PayLoose enables 確定 again at once.
    const Step steps[] = {
        {"a bookable item", [&] { ClickNode(tree, K(Office)); }, true, false},
        {"the first digit", [&] { Type(money, u"1"_s); }, true, true},
        {"more digits", [&] { Type(money, u"200"_s); }, true, true},
        {"digits deleted behind a minus sign",
         [&] {
             // The minus key puts the sign in front of the digits already typed ("1200" becomes
             // "-1200"), so the Backspaces then remove only digits.
             Type(money, u"-"_s);
             // Four presses delete the four digits of "1200" from the end, so the text left is a
             // lone sign.
             for (int i = 0; i < 4; ++i)
                 QTest::keyClick(money, Qt::Key_Backspace);
             EXPECT_EQ(money->text(), u"-"_s);
         },
         true, false},
        {"a digit after the minus sign", [&] { Type(money, u"7"_s); }, true, true},
        {"an item group keeps the text", [&] { ClickNode(tree, K(PayGroup)); }, false, false},
        {"the root", [&] { ClickNode(tree, K(ItemRoot)); }, false, false},
        {"a bookable item again", [&] { ClickNode(tree, K(PayLoose)); }, true, true},
        {"letters are not typed", [&] { Type(money, u"a-"_s); }, true, true},
        {"the amount emptied", [&] { money->selectAll(), QTest::keyClick(money, Qt::Key_Backspace); }, true,
         false},
    };
    // Each step is checked against its own expected enablement: amount, note and 確定-note button
    // together as `boxes`, and 確定 alone as `okEnabled`.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(money->isEnabled(), s.boxes);
        EXPECT_EQ(Note(dialog)->isEnabled(), s.boxes);
        EXPECT_EQ(Button(dialog, "CmdBtn_Remark")->isEnabled(), s.boxes);
        EXPECT_EQ(ok->isEnabled(), s.okEnabled);
    }
    // The last step emptied the box, so no text is left over from the run.
    EXPECT_EQ(money->text(), QString());
}

TEST_F(PaymentTest, DisabledBoxesShowTheButtonFace) {
    Fom_LIA_Payment dialog;
    ASSERT_EQ(Open(dialog), 2);
    QLineEdit* money = Box(dialog, "TxtBox_Money");
    const QPalette system = QApplication::palette();
    // While no item is chosen, the disabled amount box is painted with the system button colour
    // instead of the normal base colour.
    EXPECT_EQ(money->palette().color(QPalette::Base), system.color(QPalette::Button));
    ClickNode(Tree(dialog, "TreViw_Item"), K(Office));
    // Choosing a bookable item gives both the amount box and the note their ordinary base colour
    // back.
    EXPECT_EQ(money->palette().color(QPalette::Base), system.color(QPalette::Base));
    EXPECT_EQ(Note(dialog)->palette().color(QPalette::Base), system.color(QPalette::Base));
}

TEST_F(PaymentTest, ASavedPaymentWritesOneRowAndTheNextOpeningKeepsItemAndDate) {
    Fom_LIA_Payment dialog;
    ASSERT_EQ(Open(dialog), 2);
    ClickNode(Tree(dialog, "TreViw_Item"), K(Honorarium));
    Type(Box(dialog, "TxtBox_Money"), u"3000"_s);
    Type(Note(dialog), u"講師"_s);
    // Return in the note adds a line break instead of confirming, so the note holds two lines and
    // the row stores them joined by "\r\n".
    QTest::keyClick(Note(dialog), Qt::Key_Return);
    Type(Note(dialog), u"交通費"_s);
    Click(Button(dialog, "CmdBtn_Ok"));

    EXPECT_FALSE(dialog.isVisible());
    const QString key = OnlyLineItem();
    // Every written row's key is 38 characters long, the length of a braced GUID text.
    ASSERT_EQ(key.size(), 38);
    // ExecutedGuid reports the key of the row just written, so the caller can tell a save from a
    // plain close.
    EXPECT_EQ(dialog.ExecutedGuid(), key);
    // The stored values are shown as type plus value. The amount is kept as yen times 10000: 3000
    // yen becomes 30000000. A payment fills Expenditure and leaves Income, OpponentGuid and
    // TargetDate null.
    const struct {
        const char16_t* column;
        QString stored;
    } columns[] = {
        {u"TransactDate", u"text 2024-06-15 00:00:00"_s},
        {u"AccountGuid", u"text "_s + K(Cash)},
        {u"ItemGuid", u"text "_s + K(Honorarium)},
        {u"OpponentGuid", u"null "_s},
        {u"InsideFlag", u"integer 0"_s},
        {u"Income", u"null "_s},
        {u"Expenditure", u"integer 30000000"_s},
        {u"TargetDate", u"null "_s},
        {u"Note", u"text 講師\r\n交通費"_s},
    };
    for (const auto& c : columns)
        EXPECT_EQ(RawLineItem(key, QString::fromUtf16(c.column)), c.stored)
            << QString::fromUtf16(c.column).toStdString();
    // EntryDate is the day of saving, not the transaction date, so only its first ten characters,
    // the date part, are compared with today.
    EXPECT_TRUE(
        RawLineItem(key, u"EntryDate"_s).startsWith(u"text "_s + DateTime::today().toStorageText().left(10)));

    // The main window opens the dialog again: a new object of the same class.
    Fom_LIA_Payment next;
    ASSERT_EQ(Open(next), 2);
    // The new dialog comes back to the item and the day of the last saved payment, while the
    // amount and the note start empty.
    EXPECT_EQ(SelectedKey(Tree(next, "TreViw_Item")), K(Honorarium));
    EXPECT_EQ(ShownDate(next), u"2024年06月 15日"_s);
    EXPECT_EQ(Box(next, "TxtBox_Money")->text(), QString());
    EXPECT_EQ(Note(next)->toPlainText(), QString());
    // The amount box is enabled at once because a bookable item is already selected, but 確定 waits
    // for an amount.
    EXPECT_TRUE(Box(next, "TxtBox_Money")->isEnabled());
    EXPECT_FALSE(Button(next, "CmdBtn_Ok")->isEnabled());
    EXPECT_EQ(next.ExecutedGuid(), Mdl_Guid::ZeroGuid());
}

TEST_F(PaymentTest, TheMinusKeyMakesANegativePayment) {
    Fom_LIA_Payment dialog;
    ASSERT_EQ(Open(dialog), 2);
    ClickNode(Tree(dialog, "TreViw_Item"), K(Office));
    // A minus typed after the digits still moves the sign to the front: "500-" shows "-500".
    Type(Box(dialog, "TxtBox_Money"), u"500-"_s);
    EXPECT_EQ(Box(dialog, "TxtBox_Money")->text(), u"-500"_s);
    Click(Button(dialog, "CmdBtn_Ok"));
    // A negative payment is stored as a negative Expenditure: -500 yen times 10000 is -5000000.
    EXPECT_EQ(RawLineItem(OnlyLineItem(), u"Expenditure"_s), u"integer -5000000"_s);
}

TEST_F(PaymentTest, ClosingWithoutEntryReturnsTheZeroGuid) {
    const struct {
        const char* name;
        std::function<void(QDialog&)> close;
    } ways[] = {
        {"閉じる", [](QDialog& d) { Click(Button(d, "CmdBtn_Cancel")); }},
        {"Esc in the tree", [](QDialog& d) { QTest::keyClick(Tree(d, "TreViw_Item"), Qt::Key_Escape); }},
        {"Esc in the amount", [](QDialog& d) { QTest::keyClick(Box(d, "TxtBox_Money"), Qt::Key_Escape); }},
        {"Esc in the note", [](QDialog& d) { QTest::keyClick(Note(d), Qt::Key_Escape); }},
        {"Esc in the day box",
         [](QDialog& d) { QTest::keyClick(Box(d, "TxtBox_TransactDay"), Qt::Key_Escape); }},
        {"Esc on the spin control",
         [](QDialog& d) { QTest::keyClick(Spin(d, "UpDwnBtn_TransactYearMonth"), Qt::Key_Escape); }},
        {"Esc on 確定", [](QDialog& d) { QTest::keyClick(Button(d, "CmdBtn_Ok"), Qt::Key_Escape); }},
        {"the close box", [](QDialog& d) { d.close(); }},
    };
    // Every way gets a fresh dialog with an item and an amount, so the only thing being tested is
    // how it is closed.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Fom_LIA_Payment dialog;
        ASSERT_EQ(Open(dialog), 2);
        ClickNode(Tree(dialog, "TreViw_Item"), K(Office));
        Type(Box(dialog, "TxtBox_Money"), u"100"_s);
        way.close(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.ExecutedGuid(), Mdl_Guid::ZeroGuid());
    }
    // None of the eight closings writes a row.
    EXPECT_EQ(LineItemCount(), 0);
}

TEST_F(PaymentTest, EnterInTheAmountWritesNothing) {
    Fom_LIA_Payment dialog;
    ASSERT_EQ(Open(dialog), 2);
    ClickNode(Tree(dialog, "TreViw_Item"), K(Office));
    Type(Box(dialog, "TxtBox_Money"), u"100"_s);
    // Return in the amount box does not act as a default button: the dialog stays open and nothing
    // is written.
    QTest::keyClick(Box(dialog, "TxtBox_Money"), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(LineItemCount(), 0);
    // Enter on the focused 確定 does write.
    Button(dialog, "CmdBtn_Ok")->setFocus();
    QTest::keyClick(Button(dialog, "CmdBtn_Ok"), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(LineItemCount(), 1);
}

TEST_F(PaymentTest, WithoutTargetConfirmingWritesNothing) {
    Fom_LIA_Payment dialog;
    // The dialog opens with an empty target, and 確定 then writes nothing and keeps the dialog open.
    ASSERT_EQ(Open(dialog, QString()), 2);
    ClickNode(Tree(dialog, "TreViw_Item"), K(Office));
    Type(Box(dialog, "TxtBox_Money"), u"100"_s);
    Click(Button(dialog, "CmdBtn_Ok"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(LineItemCount(), 0);
}

TEST_F(PaymentTest, ARefusedRowKeepsTheDialogOpenAndUnchanged) {
    Fom_LIA_Payment dialog;
    ASSERT_EQ(Open(dialog), 2);
    ClickNode(Tree(dialog, "TreViw_Item"), K(Office));
    Type(Box(dialog, "TxtBox_Money"), u"100"_s);
    Type(Note(dialog), u"文具"_s);
    // The builder refuses to start while the member module is closed.
    MdlTbl_Person::Close();
    // The refused save leaves the amount, the note and ExecutedGuid as they were, so the user can
    // try again.
    Click(Button(dialog, "CmdBtn_Ok"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Box(dialog, "TxtBox_Money")->text(), u"100"_s);
    EXPECT_EQ(Note(dialog)->toPlainText(), u"文具"_s);
    EXPECT_EQ(LineItemCount(), 0);
    EXPECT_EQ(dialog.ExecutedGuid(), Mdl_Guid::ZeroGuid());
    // m_shown records each message as title and text joined by "|"; exactly one warning is shown.
    EXPECT_EQ(m_shown, std::vector<QString>{u"警告|保存できませんでした。"_s}) << "said once";

    // A row the file refuses, as a read-only file would.
    ASSERT_EQ(MdlTbl_Person::Open(db.connection()), 0);
    // The trigger aborts every insert into LineItemTable with the text 'read-only'.
    db.execute(ado::Query(u"CREATE TRIGGER \"NoPayments\" BEFORE INSERT ON \"LineItemTable\" "
                          u"BEGIN SELECT RAISE(ABORT, 'read-only'); END"_s));
    m_shown.clear();
    Click(Button(dialog, "CmdBtn_Ok"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(LineItemCount(), 0);
    EXPECT_EQ(dialog.ExecutedGuid(), Mdl_Guid::ZeroGuid());
    ASSERT_EQ(m_shown.size(), 1u);
    // The warning keeps the same first line and adds the database's error text after a line break.
    EXPECT_TRUE(m_shown[0].startsWith(u"警告|保存できませんでした。\n"_s)) << m_shown[0].toStdString();
    EXPECT_TRUE(m_shown[0].contains(u"read-only"_s)) << "the database's own word";
}

TEST_F(PaymentTest, LoadStops) {
    {
        SCOPED_TRACE("the item module closed");
        // With the item module closed, loading stops (3) and the dialog is never shown.
        MdlTbl_Item::Close();
        Fom_LIA_Payment dialog;
        EXPECT_EQ(Open(dialog), 3);
        EXPECT_FALSE(dialog.isVisible());
        // The module is reopened so the next block starts from a working item table.
        ASSERT_EQ(MdlTbl_Item::Open(db.connection()), 0);
    }
    {
        SCOPED_TRACE("an item tree without root");
        // Deleting the root leaves the items without a root, and loading stops again.
        ASSERT_EQ(MdlTbl_Item::Search(u"Guid = "_s + K(ItemRoot)), 0);
        ASSERT_EQ(MdlTbl_Item::Delete(), 0);
        const int32_t rows = MdlTbl_Item::RecordNum();
        const int32_t day = Mdl_TableInfoCache::EntryDay();
        Fom_LIA_Payment dialog;
        EXPECT_EQ(Open(dialog), 3);
        // Even a stopped load must take off the search it used on the shared item module.
        EXPECT_EQ(MdlTbl_Item::RecordNum(), rows) << "the shared item module is not left filtered";
        dialog.close();
        // Closing a dialog that never loaded leaves the stored entry day as it was.
        EXPECT_EQ(Mdl_TableInfoCache::EntryDay(), day);
    }
}

TEST_F(PaymentTest, ARunOfPaymentsAsTheMainWindowRunsIt) {
    // The runner loads the dialog and shows it modally until it closes itself; the series
    // goes on while the dialog reports a row.
    QStringList reported;
    const QString amounts[] = {u"100"_s, u"200"_s, QString()};
    for (const QString& amount : amounts) {
        Fom_LIA_Payment dialog;
        // Each pass builds a new dialog and sets its target and owner extent before running it.
        dialog.SetTargetGuid(K(Cash));
        dialog.SetOwnerExtent(1500, 1500, 12000, 9000);
        // WhenModal acts on the dialog once it is shown modally: it books the amount, or presses
        // Esc when the amount is empty.
        WhenModal([&](QWidget* modal) {
            if (amount.isEmpty()) {
                QTest::keyClick(modal, Qt::Key_Escape);
                return;
            }
            ClickNode(Tree(*modal, "TreViw_Item"), K(Office));
            Type(Box(*modal, "TxtBox_Money"), amount);
            Click(Button(*modal, "CmdBtn_Ok"));
        });
        // Run returns only after the dialog closes itself; a zero ExecutedGuid ends the series.
        ASSERT_TRUE(DialogForm::Run(dialog, nullptr));
        reported << dialog.ExecutedGuid();
        if (Mdl_Guid::IsZeroGuid(Value(reported.last()))) break;
    }
    ASSERT_EQ(reported.size(), 3);
    EXPECT_EQ(reported[2], Mdl_Guid::ZeroGuid());
    EXPECT_EQ(LineItemCount(), 2);
    // The two booked amounts, 100 and 200 yen, are stored times 10000.
    EXPECT_EQ(RawLineItem(reported[0], u"Expenditure"_s), u"integer 1000000"_s);
    EXPECT_EQ(RawLineItem(reported[1], u"Expenditure"_s), u"integer 2000000"_s);
}

} // namespace
} // namespace EntryDialogs
