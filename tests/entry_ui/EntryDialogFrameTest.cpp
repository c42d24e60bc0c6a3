// What every entry dialog shares, tried on the payment and special offering dialogs: the
// date pair and its steps at the ends of the fiscal year, the date remembered from one
// entry dialog to the next and across a new fiscal year, the keys of the date boxes, the
// note pick list, input-method modes and the remembered place.

#include "entry/ui/Fom_LIA_Payment.h"
#include "entry/ui/Fom_LIA_SpecialContribution.h"

#include "data/MdlTbl_Account.h"
#include "EntryDialogFixture.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ImeMode.h"

#include <QInputMethodEvent>
#include <QListWidget>

namespace EntryDialogs {
namespace {

class FrameTest : public Fixture {
protected:
    // Returned by reference, so the test below can compare the date objects of two dialogs by
    // address.
    static const Cls_YearDate& EntryDate(const EntryDialogForm& dialog) { return dialog.EntryDate(); }
    // Clicks the child widget named arrow ("Up" or "Down") inside the named spin control, as a
    // user clicks an arrow.
    static void ClickArrow(QWidget& d, const char* spin, const char* arrow) {
        QTest::mouseClick(Spin(d, spin)->findChild<QWidget*>(QString::fromLatin1(arrow)), Qt::LeftButton);
    }
};

TEST_F(FrameTest, DateSteps) {
    struct Case {
        const char* name;
        int month;
        int day;
        const char* spin;
        const char* arrow;
        QString shown;
        QString spins;
    };
    // Month indexes count from April 2024, so 9 is January 2025. The month box pads to two digits
    // while the day box does not, which is why "1日" appears with no leading zero. Stepping the
    // month keeps the day where the new month has it (31 August to 31 July) and clamps it
    // otherwise (31 December to 30 November).
    const Case cases[] = {
        {"the first month", 0, 10, "UpDwnBtn_TransactYearMonth", "Down", u"2024年04月 10日"_s, u"0/10"_s},
        {"the last month", 10, 10, "UpDwnBtn_TransactYearMonth", "Up", u"2025年03月 10日"_s, u"11/10"_s},
        {"no step beyond 31 March", 11, 31, "UpDwnBtn_TransactDay", "Up", u"2025年03月 31日"_s, u"11/31"_s},
        {"no step before 1 April", 0, 1, "UpDwnBtn_TransactDay", "Down", u"2024年04月 1日"_s, u"0/1"_s},
        {"30 April and a day on", 0, 30, "UpDwnBtn_TransactDay", "Up", u"2024年05月 1日"_s, u"1/1"_s},
        {"1 May and a day back", 1, 1, "UpDwnBtn_TransactDay", "Down", u"2024年04月 30日"_s, u"0/30"_s},
        {"31 January to February", 9, 31, "UpDwnBtn_TransactYearMonth", "Up", u"2025年02月 28日"_s,
         u"10/28"_s},
        {"31 August to July", 4, 31, "UpDwnBtn_TransactYearMonth", "Down", u"2024年07月 31日"_s, u"3/31"_s},
        {"31 December to November", 8, 31, "UpDwnBtn_TransactYearMonth", "Down", u"2024年11月 30日"_s,
         u"7/30"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's dialog must open on the values just remembered, not on a date kept in a
        // store by the previous case's dialog.
        DialogForm::ForgetRunStores();
        SetRemembered(c.month, c.day);
        Fom_LIA_Payment dialog;
        // State 2 is the only state in which Open shows the dialog.
        ASSERT_EQ(Open(dialog), 2);
        ClickArrow(dialog, c.spin, c.arrow);
        EXPECT_EQ(ShownDate(dialog), c.shown);
        EXPECT_EQ(SpinValues(dialog), c.spins);
        dialog.close();
    }
}

TEST_F(FrameTest, TheDayAskedForComesBackInALongerMonth) {
    // Month index 9 from April is January 2025.
    SetRemembered(9, 31); // 31 January 2025
    Fom_LIA_Payment dialog;
    ASSERT_EQ(Open(dialog), 2);
    ClickArrow(dialog, "UpDwnBtn_TransactYearMonth", "Up");
    EXPECT_EQ(ShownDate(dialog), u"2025年02月 28日"_s);
    // March has 31 days, so the 31st asked for in January comes back, and the spin control reads
    // 31 again.
    ClickArrow(dialog, "UpDwnBtn_TransactYearMonth", "Up");
    EXPECT_EQ(ShownDate(dialog), u"2025年03月 31日"_s);
    EXPECT_EQ(SpinValues(dialog), u"11/31"_s);
}

TEST_F(FrameTest, KeysOfTheDateBoxes) {
    Fom_LIA_Payment dialog;
    ASSERT_EQ(Open(dialog), 2);
    QLineEdit* day = Box(dialog, "TxtBox_TransactDay");
    QLineEdit* month = Box(dialog, "TxtBox_TransactYearMonth");
    struct Step {
        QLineEdit* box;
        Qt::Key key;
        QString shown;
    };
    // The dialog opens on the remembered 15 June 2024. Up and Down step the box they are pressed
    // in, with the month steps keeping the 15th. Delete, Backspace and a typed digit leave the
    // date as it was.
    const Step steps[] = {
        {day, Qt::Key_Up, u"2024年06月 16日"_s},          {day, Qt::Key_Down, u"2024年06月 15日"_s},
        {day, Qt::Key_Delete, u"2024年06月 15日"_s},      {day, Qt::Key_5, u"2024年06月 15日"_s},
        {month, Qt::Key_Up, u"2024年07月 15日"_s},        {month, Qt::Key_Down, u"2024年06月 15日"_s},
        {month, Qt::Key_Backspace, u"2024年06月 15日"_s},
    };
    for (const Step& s : steps) {
        s.box->setFocus();
        QTest::keyClick(s.box, s.key);
        EXPECT_EQ(ShownDate(dialog), s.shown) << QKeySequence(s.key).toString().toStdString();
    }
    // Text an input method commits changes neither box: the date is the up-downs' alone.
    for (QLineEdit* box : {day, month}) {
        // Full-width digits, ASCII digits and a full-width year are each composed from their first
        // character and then committed, as an input method would send them.
        for (const QString& text : {u"１２"_s, u"12"_s, u"２０３０年"_s}) {
            box->setFocus();
            QInputMethodEvent compose(text.left(1), {});
            QCoreApplication::sendEvent(box, &compose);
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(box, &commit);
            EXPECT_EQ(ShownDate(dialog), u"2024年06月 15日"_s) << text.toStdString();
        }
    }
    EXPECT_EQ(day->text(), u"15日"_s);
    EXPECT_EQ(month->text(), u"2024年06月"_s);
    // The number boxes refuse input-method input, while the note starts in hiragana.
    EXPECT_EQ(InqImeMode(day), ImeMode::Disable);
    EXPECT_EQ(InqImeMode(Box(dialog, "TxtBox_Money")), ImeMode::Disable);
    EXPECT_EQ(InqImeMode(Note(dialog)), ImeMode::Hiragana);
}

TEST_F(FrameTest, FocusColoursOfTheDateBoxes) {
    Fom_LIA_Payment dialog;
    ASSERT_EQ(Open(dialog), 2);
    // The window is activated first so that setFocus actually moves the keyboard focus and the
    // focus colours can follow it.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* day = Box(dialog, "TxtBox_TransactDay");
    const QPalette system = QApplication::palette();
    day->setFocus();
    // While it holds the focus, the day box uses the system highlight colour for its background
    // and the tooltip base colour for its text. After the focus leaves, it returns to the system
    // base and window-text colours.
    EXPECT_EQ(day->palette().color(QPalette::Base), system.color(QPalette::Highlight));
    EXPECT_EQ(day->palette().color(QPalette::Text), system.color(QPalette::ToolTipBase));
    Tree(dialog, "TreViw_Item")->setFocus();
    EXPECT_EQ(day->palette().color(QPalette::Base), system.color(QPalette::Base));
    EXPECT_EQ(day->palette().color(QPalette::Text), system.color(QPalette::WindowText));
}

TEST_F(FrameTest, TheDateGoesFromOneEntryDialogToTheNext) {
    {
        Fom_LIA_Payment payment;
        ASSERT_EQ(Open(payment), 2);
        // The day Up takes the remembered 15 June to 16 June, and the month Up takes it to 16
        // July.
        ClickArrow(payment, "UpDwnBtn_TransactDay", "Up");
        ClickArrow(payment, "UpDwnBtn_TransactYearMonth", "Up");
        EXPECT_EQ(ShownDate(payment), u"2024年07月 16日"_s);
        // Esc on the tree closes the dialog with no entry written, and the date must still carry
        // over.
        QTest::keyClick(Tree(payment, "TreViw_Item"), Qt::Key_Escape); // closed without an entry
    }
    Fom_LIA_SpecialContribution offering;
    ASSERT_EQ(Open(offering), 2);
    EXPECT_EQ(ShownDate(offering), u"2024年07月 16日"_s);
    // Month index 3 from April is July.
    EXPECT_EQ(SpinValues(offering), u"3/16"_s);
    offering.close();

    // Each dialog class keeps its own date object.
    EXPECT_TRUE(DialogForm::StoreOf("Fom_LIA_Payment").Values.contains(u"EntryDate"_s));
    EXPECT_TRUE(DialogForm::StoreOf("Fom_LIA_SpecialContribution").Values.contains(u"EntryDate"_s));
    // Stores are kept per dialog class name, and the shared base class keeps no date of its own.
    EXPECT_FALSE(DialogForm::StoreOf("EntryDialogForm").Values.contains(u"EntryDate"_s));
    // A freshly built payment dialog's date object is a different object from the offering
    // dialog's.
    EXPECT_NE(&EntryDate(offering), &EntryDate(Fom_LIA_Payment()));

    // The payment dialog opens on the remembered date too.
    SetRemembered(8, 24);
    Fom_LIA_Payment again;
    ASSERT_EQ(Open(again), 2);
    EXPECT_EQ(ShownDate(again), u"2024年12月 24日"_s);
}

TEST_F(FrameTest, ANewFiscalYearRebasesTheDate) {
    {
        Fom_LIA_Payment payment;
        ASSERT_EQ(Open(payment), 2);
        payment.close();
    }
    // A new fiscal year from 1 October 2025: the cache is refreshed, today lies outside it.
    db.execute(ado::Query(u"UPDATE \"AccountTable\" SET \"StartDate\" = '2025-10-01 00:00:00'"_s));
    MdlTbl_Account::Close();
    ASSERT_EQ(MdlTbl_Account::Open(db.connection()), 0);
    ASSERT_EQ(Mdl_TableInfoCache::Sync(), 0);
    SetRemembered(3, 20);

    Fom_LIA_Payment payment;
    ASSERT_EQ(Open(payment), 2);
    // Index 3 from October 2025 is January 2026, so the remembered index and day are laid over the
    // new start.
    EXPECT_EQ(ShownDate(payment), u"2026年01月 20日"_s);
    EXPECT_EQ(payment.EntryDate().StartDate(), DateTime::fromDate(QDate(2025, 10, 1)));
    ClickArrow(payment, "UpDwnBtn_TransactYearMonth", "Up");
    payment.close();
    // Closing writes the stepped month index 4 (February 2026) back to the cache, with the day
    // unchanged.
    EXPECT_EQ(Mdl_TableInfoCache::EntryMonthIndex(), 4);
    EXPECT_EQ(Mdl_TableInfoCache::EntryDay(), 20);
}

TEST_F(FrameTest, ClosingRemembersPlaceAndResetsInputModes) {
    Fom_LIA_Payment dialog;
    ASSERT_EQ(Open(dialog), 2);
    // Centred on the owner's extent (1500, 1500, 12000 x 9000 twips).
    const Extent first = DialogForm::WindowExtent(&dialog);
    // The centre must lie within 60 twips of the owner's centre: 1500 + 12000 / 2 across and 1500
    // + 9000 / 2 down.
    EXPECT_NEAR(first.Left + first.Width / 2, 1500 + 6000, 60);
    EXPECT_NEAR(first.Top + first.Height / 2, 1500 + 4500, 60);
    dialog.move(dialog.pos() + QPoint(40, 30));
    const QPoint moved = dialog.pos();
    Click(Button(dialog, "CmdBtn_Cancel"));
    // Cancel returns the input-method modes of the note and the day box to NoControl.
    EXPECT_EQ(InqImeMode(Note(dialog)), ImeMode::NoControl);
    EXPECT_EQ(InqImeMode(Box(dialog, "TxtBox_TransactDay")), ImeMode::NoControl);

    Fom_LIA_Payment next;
    next.SetTargetGuid(K(Cash));
    // The next dialog is given a different owner extent, yet must open at the moved place, so the
    // remembered place wins over centring.
    next.SetOwnerExtent(0, 0, 3000, 3000); // the main window moved meanwhile
    ASSERT_EQ(next.LoadForm(), 2);
    EXPECT_EQ(next.pos(), moved);
}

TEST_F(FrameTest, TheNotePickListInsertsAtTheCaret) {
    Fom_LIA_Payment dialog;
    ASSERT_EQ(Open(dialog), 2);
    ClickNode(Tree(dialog, "TreViw_Item"), K(Office)); // notes "文具" and "コピー代"
    QPlainTextEdit* note = Note(dialog);
    Type(note, u"AB"_s);
    QTextCursor caret = note->textCursor();
    // Puts the caret between A and B.
    caret.setPosition(1);
    note->setTextCursor(caret);

    QStringList offered;
    // Set up before the click, because the list is modal and Click does not return until the list
    // closes.
    WhenModal([&](QWidget* list) {
        auto* lines = list->findChild<QListWidget*>(u"LstBox_Remark"_s);
        for (int i = 0; i < lines->count(); ++i)
            offered << lines->item(i)->text();
        // The list stands at the button's lower left corner, moved a little over it.
        const QPoint corner = Button(dialog, "CmdBtn_Remark")->mapToGlobal(QPoint(0, 0)) +
                              QPoint(0, Button(dialog, "CmdBtn_Remark")->height());
        // The list may sit within 12 pixels, measured as a Manhattan distance, of the button's
        // lower-left corner.
        EXPECT_LE((list->pos() - corner).manhattanLength(), 12);
        // Row 2 is コピー代; row 0 is the cancel line.
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {},
                          lines->visualItemRect(lines->item(2)).center());
    });
    Click(Button(dialog, "CmdBtn_Remark"));
    // The cancel line comes first, followed by the notes of the selected item, in order.
    EXPECT_EQ(offered, (QStringList{u" (キャンセル)"_s, u"文具"_s, u"コピー代"_s}));
    EXPECT_EQ(note->toPlainText(), u"Aコピー代B"_s);
    // The insertion leaves the caret after the inserted text: position 1 plus 4 characters gives
    // 5.
    EXPECT_EQ(note->textCursor().position(), 5);
    EXPECT_EQ(dialog.focusWidget(), note);

    // Esc in the list closes only the list, so the note must stay as it was.
    WhenModal([](QWidget* list) {
        QTest::keyClick(list->findChild<QListWidget*>(u"LstBox_Remark"_s), Qt::Key_Escape);
    });
    Click(Button(dialog, "CmdBtn_Remark"));
    EXPECT_EQ(note->toPlainText(), u"Aコピー代B"_s) << "no pick changes nothing";
    EXPECT_TRUE(dialog.isVisible()) << "Esc closed the list, not the dialog";
}

} // namespace
} // namespace EntryDialogs
