// The dialog "新規会計年度" over the small fiscal year from 1 April 2024, opened offscreen as
// the main window opens it: the proposed year, the start on its up-down controls and the end
// that follows, 作成 and キャンセル, and what a creation leaves behind in each of its outcomes.
#include "interchange/DatabaseSwapFixture.h"

#include "interchange/ui/Fom_FileCreator.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ImeMode.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/UpDownButton.h"
#include "support/QStringPrinting.h"
#include "support/WidgetTestApp.h"

#include <QCheckBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>
#include <ostream>

using namespace Qt::StringLiterals;

// Named: the test programs are built a few files at a time as one translation unit.
namespace FileCreatorCases {

// One call to MsgBox as the responder installed in SetUp records it: the title, the prompt and the
// style bits. No box appears, so a test can check each message and also count them.
struct Message {
    QString title;
    QString prompt;
    int style;
};

// Each test starts with the program open over the fixture's database and a snapshot of that
// database. Every message box is answered Ok at once and recorded in messages.
class FileCreatorTest : public DatabaseSwapFixture {
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    // The base fixture goes first because it provides db. DialogForm's stores are cleared before
    // the program opens, so no test is placed by a window extent that an earlier test left behind.
    // The snapshot is taken only after OpenProgram, so later comparisons use the database as the
    // program opened it.
    void SetUp() override {
        DatabaseSwapFixture::SetUp();
        DialogForm::ForgetRunStores();
        OpenProgram();
        before = Snapshot(db.path());
        // The responder captures this, and each message is stored in call order and answered Ok.
        // Tests tell the outcomes of a creation apart by how many messages arrived and what they
        // said.
        MsgBox::SetResponder([this](const QString& title, const QString& prompt, int style) {
            messages.push_back({title, prompt, style});
            return int(MsgBox::Ok);
        });
    }
    void TearDown() override {
        // The responder captures this fixture, so it is cleared before the fixture goes away. A
        // later test would otherwise push into a vector that no longer exists.
        MsgBox::SetResponder({});
        DatabaseSwapFixture::TearDown();
    }

    /// Loads the dialog as the main window does and shows it (not modally); its State.
    static int Open(Fom_FileCreator& dialog) {
        // The owner's left, top, width and height are in twips. OpensWhereItWasLastClosed expects
        // the dialog centred on this owner. The left is 1500 + 12000/2 − 6285/2 = 1500 + 6000 −
        // 3142 = 4358. The top is 1500 + 4500 − 2872 = 3128.
        dialog.SetOwnerExtent(1500, 1500, 12000, 9000);
        // Only State 2 shows the dialog, and any other value is returned without showing it. The
        // wait for exposure lets the focus and geometry checks see a window that is really mapped.
        const int state = dialog.LoadForm();
        if (state == 2) {
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        }
        return state;
    }
    // The child is looked up by object name. If it is missing, the test fails with that name in
    // the message.
    template <class T> static T* Child(QWidget& dialog, const char* name) {
        T* child = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static QString Text(QWidget& dialog, const char* box) { return Child<QLineEdit>(dialog, box)->text(); }
    // The three box texts are joined with "/" exactly as the boxes show them, unpadded, for
    // example "2025/4/1". End does the same for the end boxes.
    static QString Start(QWidget& d) {
        return Text(d, "TxtBox_StartYear") + u"/"_s + Text(d, "TxtBox_StartMonth") + u"/"_s +
               Text(d, "TxtBox_StartDay");
    }
    static QString End(QWidget& d) {
        return Text(d, "TxtBox_EndYear") + u"/"_s + Text(d, "TxtBox_EndMonth") + u"/"_s +
               Text(d, "TxtBox_EndDay");
    }
    // The up-downs are set in the order year, month, day, and the start boxes follow them. Each
    // step can recompute the end from the start it forms at that moment, so the order decides
    // which intermediate dates are seen.
    static void SetStart(QWidget& d, int year, int month, int day) {
        Child<UpDownButton>(d, "UpDwnBtn_StartYear")->setValue(year);
        Child<UpDownButton>(d, "UpDwnBtn_StartMonth")->setValue(month);
        Child<UpDownButton>(d, "UpDwnBtn_StartDay")->setValue(day);
    }
    static QPushButton* Ok(QWidget& d) { return Child<QPushButton>(d, "CmdBtn_Ok"); }
    static QPushButton* Cancel(QWidget& d) { return Child<QPushButton>(d, "CmdBtn_Cancel"); }

    // Checks that the old year is still open: its first month starts on 1 April 2024. It then
    // closes the tables before the database and compares the file with the snapshot from SetUp,
    // and no dated file may have appeared. The program is left closed, so this call comes last in
    // a test.
    void ExpectOldDatabaseOpenAndIntact() {
        EXPECT_TRUE(ProgramIsOpen());
        EXPECT_EQ(Mdl_TableInfoCache::MonthStartDate(0), D(2024, 4, 1));
        Mdl_Main::CloseTables();
        Mdl_Main::CloseDatabase();
        EXPECT_EQ(Snapshot(db.path()), before);
        EXPECT_EQ(DatedFiles(), QStringList());
    }

    // Holds the messages in the order they were raised. Tests with several cases clear it at the
    // start of each case.
    std::vector<Message> messages;
    // Taken in SetUp. ATableThatCannotBeTakenOverIsToldAndTheDialogStaysOpen takes it again after
    // rewriting the database.
    TableSnapshot before;
};

TEST_F(FileCreatorTest, LooksAsDesigned) {
    Fom_FileCreator d;
    ASSERT_EQ(Open(d), 2);
    EXPECT_EQ(d.windowTitle(), u"新規会計年度"_s);
    // The designed size of 6285 × 5745 twips is converted to pixels, so the check holds at any
    // screen resolution.
    EXPECT_EQ(d.size(), QSize(Forms::TwipsToPixelsX(6285), Forms::TwipsToPixelsY(5745)));
    // Each label is checked for its text, its boldness and a point size of 11.25.
    const struct {
        const char* name;
        QString text;
        bool bold;
    } labels[] = {
        {"Lbl_Name", u"教会名："_s, true},
        {"Lbl_Date", u"会計期間："_s, true},
        {"Lbl_StartYear", u"年"_s, false},
        {"Lbl_StartDay", u"日から"_s, false},
        {"Lbl_EndDay", u"日まで"_s, false},
        {"Lbl_Comment1", u"※現在編集中の取引データはすべて消去されます。"_s, true},
        {"Lbl_Comment2", u"取引データを残したい場合は、あらかじめ会計ファイルの"_s, true},
        {"Lbl_Comment3", u"書き出しを行ってください。"_s, true},
    };
    for (const auto& l : labels) {
        QLabel* label = Child<QLabel>(d, l.name);
        EXPECT_EQ(label->text(), l.text) << l.name;
        EXPECT_EQ(label->font().bold(), l.bold) << l.name;
        EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 11.25) << l.name;
    }
    EXPECT_EQ(Child<QCheckBox>(d, "ChkBox_MemberTakeOver")->text(), u"会員情報を引き継ぐ"_s);
    EXPECT_EQ(Child<QCheckBox>(d, "ChkBox_AccountTakeOver")->text(), u"口座情報を引き継ぐ"_s);
    EXPECT_EQ(Child<QCheckBox>(d, "ChkBox_ItemTakeOver")->text(), u"科目情報を引き継ぐ"_s);
    EXPECT_EQ(Ok(d)->text(), u"作成"_s);
    EXPECT_EQ(Cancel(d)->text(), u"キャンセル"_s);
    EXPECT_TRUE(Ok(d)->font().bold());
    // A TwipsRect takes left, top, width and height in twips, converted to pixels.
    EXPECT_EQ(Child<QLineEdit>(d, "TxtBox_StartYear")->geometry(), Forms::TwipsRect(1440, 960, 735, 330));
    EXPECT_EQ(Child<UpDownButton>(d, "UpDwnBtn_StartDay")->geometry(), Forms::TwipsRect(4170, 960, 270, 330));

    // Start and end boxes: locked, right-aligned, no input method; the end boxes disabled.
    for (const char* name : {"TxtBox_StartYear", "TxtBox_StartMonth", "TxtBox_StartDay", "TxtBox_EndYear",
                             "TxtBox_EndMonth", "TxtBox_EndDay"}) {
        QLineEdit* box = Child<QLineEdit>(d, name);
        EXPECT_TRUE(box->isReadOnly()) << name;
        // The alignment is tested as a bit because the value can also carry vertical alignment
        // flags.
        EXPECT_TRUE(box->alignment() & Qt::AlignRight) << name;
        EXPECT_EQ(InqImeMode(box), ImeMode::Disable) << name;
        // A box is expected enabled only when its name starts with "TxtBox_Start", so all three
        // end boxes must be disabled.
        EXPECT_EQ(box->isEnabled(), QByteArray(name).startsWith("TxtBox_Start")) << name;
    }
    EXPECT_EQ(InqImeMode(Child<QLineEdit>(d, "TxtBox_Name")), ImeMode::Hiragana);

    // The focus starts on キャンセル; Tab goes round in the designed order, past the end boxes.
    EXPECT_EQ(QApplication::focusWidget(), Cancel(d));
    const char* order[] = {"TxtBox_Name",
                           "TxtBox_StartYear",
                           "UpDwnBtn_StartYear",
                           "TxtBox_StartMonth",
                           "UpDwnBtn_StartMonth",
                           "TxtBox_StartDay",
                           "UpDwnBtn_StartDay",
                           "ChkBox_MemberTakeOver",
                           "ChkBox_AccountTakeOver",
                           "ChkBox_ItemTakeOver",
                           "CmdBtn_Ok",
                           "CmdBtn_Cancel"};
    // The walk starts on the name box, so the loop begins at the second entry. Eleven Tabs must
    // end on CmdBtn_Cancel, which closes the cycle.
    Child<QLineEdit>(d, "TxtBox_Name")->setFocus();
    for (size_t i = 1; i < std::size(order); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The assert stops the loop before objectName is read through a null focus widget.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(order[i])) << i;
    }
}

TEST_F(FileCreatorTest, ProposesTheYearAfterTheOpenOneWithEverythingTakenOver) {
    Fom_FileCreator d;
    // IsCancel is false on a fresh dialog and true once the dialog is loaded. Later tests show it
    // staying true when a name is refused and nothing is made. It turns false once a creation has
    // been tried, even one that fails.
    EXPECT_FALSE(d.IsCancel());
    ASSERT_EQ(Open(d), 2);
    EXPECT_EQ(d.State(), 2);
    EXPECT_TRUE(d.IsCancel());
    // The proposed name is the open books' root group name, which
    // AFailedReplacementIsToldWithItsReason reads back as RootGroupName.
    EXPECT_EQ(Text(d, "TxtBox_Name"), u"日本基督教団 テスト教会"_s);
    // The open year starts 2024/4/1, so the proposal is one year later, 2025/4/1. The end is the
    // day before the next year's start, 2026/3/31.
    EXPECT_EQ(Start(d), u"2025/4/1"_s);
    EXPECT_EQ(End(d), u"2026/3/31"_s);
    for (const char* name : {"ChkBox_MemberTakeOver", "ChkBox_AccountTakeOver", "ChkBox_ItemTakeOver"}) {
        EXPECT_TRUE(Child<QCheckBox>(d, name)->isEnabled()) << name;
        EXPECT_TRUE(Child<QCheckBox>(d, name)->isChecked()) << name;
    }
    EXPECT_TRUE(Ok(d)->isEnabled());
    EXPECT_TRUE(Cancel(d)->isEnabled());
    const UpDownButton* year = Child<UpDownButton>(d, "UpDwnBtn_StartYear");
    EXPECT_EQ(std::pair(year->minimum(), year->maximum()), std::pair(1900, 9999));
    const UpDownButton* day = Child<UpDownButton>(d, "UpDwnBtn_StartDay");
    // The day range is 1 to 31 whatever the month, so an impossible date such as 31 April can be
    // set. Such a date disables 作成.
    EXPECT_EQ(std::pair(day->minimum(), day->maximum()), std::pair(1, 31));
}

TEST_F(FileCreatorTest, WithoutTheTableModulesTheDialogIsNotShown) {
    // Closing only the tables is enough: Run returns false, State becomes 3 and the dialog is
    // never shown.
    Mdl_Main::CloseTables();
    Fom_FileCreator d;
    EXPECT_FALSE(DialogForm::Run(d, nullptr));
    EXPECT_EQ(d.State(), 3);
    EXPECT_TRUE(d.IsCancel());
    EXPECT_FALSE(d.isVisible());
}

TEST_F(FileCreatorTest, TheEndFollowsTheStartAndOkNeedsADateAndAName) {
    Fom_FileCreator d;
    ASSERT_EQ(Open(d), 2);
    const struct {
        const char* name;
        int year, month, day;
        QString end;
        bool ok;
    } cases[] = {
        {"a year from April", 2025, 4, 1, u"2026/3/31"_s, true},
        {"a calendar year", 2030, 1, 1, u"2030/12/31"_s, true},
        {"mid-month", 2026, 10, 16, u"2027/10/15"_s, true},
        // 31 April: no date; the end stays that of the last valid start.
        {"31 in a month of 30 days", 2026, 4, 31, u"2027/4/15"_s, false},
        // No 29 February a year later: the end the year's cache will reckon.
        {"29 February", 2028, 2, 29, u"2029/2/27"_s, true},
        {"the last year there is", 9999, 1, 1, u"9999/12/31"_s, true},
        {"the first year", 1900, 3, 1, u"1901/2/28"_s, true},
    };
    // The cases run in order on one dialog, so each start is reached from the one before. From
    // 2026/10/16, setting the year keeps 2026/10/16. Setting the month gives 2026/4/16, whose end
    // is 2027/4/15. Setting the day to 31 gives no date, so that end stays. The first-year case
    // ends on 1901/2/28 because 1901 has no 29 February.
    for (const auto& c : cases) {
        SetStart(d, c.year, c.month, c.day);
        EXPECT_EQ(Start(d), u"%1/%2/%3"_s.arg(c.year).arg(c.month).arg(c.day)) << c.name;
        EXPECT_EQ(End(d), c.end) << c.name;
        EXPECT_EQ(Ok(d)->isEnabled(), c.ok) << c.name;
    }
    // A valid start alone is not enough: 作成 also needs a non-empty name. Clearing the name
    // disables it, and typing one back enables it again.
    SetStart(d, 2025, 4, 1);
    EXPECT_TRUE(Ok(d)->isEnabled());
    Child<QLineEdit>(d, "TxtBox_Name")->clear();
    EXPECT_FALSE(Ok(d)->isEnabled());
    Child<QLineEdit>(d, "TxtBox_Name")->insert(u"教会"_s);
    EXPECT_TRUE(Ok(d)->isEnabled());
}

TEST_F(FileCreatorTest, ArrowKeysInAStartBoxStepItsValueAndNothingIsTyped) {
    Fom_FileCreator d;
    ASSERT_EQ(Open(d), 2);
    QLineEdit* month = Child<QLineEdit>(d, "TxtBox_StartMonth");
    month->setFocus();
    const struct {
        const char* name;
        Qt::Key key;
        QString month;
    } steps[] = {
        {"up", Qt::Key_Up, u"5"_s},         {"down", Qt::Key_Down, u"4"_s},
        {"delete", Qt::Key_Delete, u"4"_s}, {"backspace", Qt::Key_Backspace, u"4"_s},
        {"a digit", Qt::Key_7, u"4"_s},
    };
    for (const auto& s : steps) {
        // Up moves the month from 4 to 5 and Down brings it back to 4. Delete, Backspace and a
        // digit leave 4 in place. The start is back at 2025/4/1, so the end is again 2026/3/31.
        QTest::keyClick(month, s.key);
        EXPECT_EQ(month->text(), s.month) << s.name;
    }
    EXPECT_EQ(End(d), u"2026/3/31"_s);

    // At the ends of the range the arrows do nothing.
    SetStart(d, 2025, 12, 1);
    QTest::keyClick(month, Qt::Key_Up);
    EXPECT_EQ(month->text(), u"12"_s);
    SetStart(d, 2025, 1, 1);
    QTest::keyClick(month, Qt::Key_Down);
    EXPECT_EQ(month->text(), u"1"_s);

    // A focused start box is drawn in the highlight colours, and back when it loses the focus.
    const QPalette system = QApplication::palette();
    EXPECT_EQ(month->palette().color(QPalette::Active, QPalette::Base), system.color(QPalette::Highlight));
    EXPECT_EQ(month->palette().color(QPalette::Active, QPalette::Text), system.color(QPalette::ToolTipBase));
    Cancel(d)->setFocus();
    EXPECT_EQ(month->palette().color(QPalette::Active, QPalette::Base), system.color(QPalette::Base));
    EXPECT_EQ(month->palette().color(QPalette::Active, QPalette::Text), system.color(QPalette::WindowText));
}

TEST_F(FileCreatorTest, TheStartBoxesTakeNoTypedOrCommittedTextOnlyTheirUpDowns) {
    // Whatever an input method types or commits, half-width or full-width, a start box
    // keeps the up-down's value: the start is never read from typed text.
    Fom_FileCreator d;
    ASSERT_EQ(Open(d), 2);
    const struct {
        const char* name;
        bool commit;
        QString text;
    } cases[] = {
        {"half-width keys", false, u"2030"_s},        {"full-width keys", false, u"２０３０"_s},
        {"a full-width commit", true, u"２０３０"_s}, {"a half-width commit", true, u"12"_s},
        {"a date commit", true, u"２０３０年"_s},
    };
    // Every start box gets every case. SCOPED_TRACE names the box and the case in any failure.
    for (const char* boxName : {"TxtBox_StartYear", "TxtBox_StartMonth", "TxtBox_StartDay"}) {
        QLineEdit* box = Child<QLineEdit>(d, boxName);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(boxName) + ": " + c.name);
            box->setFocus();
            if (c.commit) {
                // As an input method would, the first character is composed and then the whole
                // text is committed in a second event.
                QInputMethodEvent compose(c.text.left(1), {});
                QCoreApplication::sendEvent(box, &compose);
                QInputMethodEvent commit;
                commit.setCommitString(c.text);
                QCoreApplication::sendEvent(box, &commit);
            } else {
                for (const QChar ch : c.text) {
                    // The key code is 0, so only the event's text can reach the box.
                    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                    QCoreApplication::sendEvent(box, &press);
                }
            }
            // After each case, the start, the end and 作成 are expected unchanged from the proposal.
            EXPECT_EQ(Start(d), u"2025/4/1"_s);
            EXPECT_EQ(End(d), u"2026/3/31"_s);
            EXPECT_TRUE(Ok(d)->isEnabled());
        }
    }
}

TEST_F(FileCreatorTest, CancelAndEscCloseWithoutChangingAnything) {
    // Each way of closing gets a fresh dialog. After closing, the name box's input method mode
    // must be back to NoControl.
    for (const char* how : {"キャンセル", "Esc in the name box"}) {
        SCOPED_TRACE(how);
        Fom_FileCreator d;
        ASSERT_EQ(Open(d), 2);
        if (QByteArray(how).startsWith("Esc"))
            QTest::keyClick(Child<QLineEdit>(d, "TxtBox_Name"), Qt::Key_Escape);
        else
            QTest::mouseClick(Cancel(d), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(d.IsCancel());
        EXPECT_EQ(InqImeMode(Child<QLineEdit>(d, "TxtBox_Name")), ImeMode::NoControl);
    }
    // Closing raises no message and leaves the old books exactly as SetUp found them.
    EXPECT_TRUE(messages.empty());
    ExpectOldDatabaseOpenAndIntact();
}

TEST_F(FileCreatorTest, OpensWhereItWasLastClosed) {
    Extent first;
    {
        Fom_FileCreator d;
        ASSERT_EQ(Open(d), 2);
        // The extent is in twips. The tolerance of one pixel's twips allows for the pixel rounding
        // of the centred position.
        first = DialogForm::WindowExtent(&d);
        // Centred on the owner by its designed size, to the pixel.
        EXPECT_NEAR(first.Left, 1500 + 6000 - 6285 / 2, Forms::TwipsPerPixelX());
        EXPECT_NEAR(first.Top, 1500 + 4500 - 5745 / 2, Forms::TwipsPerPixelY());
        // The dialog is moved 40 × 30 pixels and unloaded. The next dialog opens offset by the
        // same amount converted to twips, so the position outlives the first dialog object.
        d.move(d.pos() + QPoint(40, 30));
        d.Unload();
    }
    Fom_FileCreator again;
    ASSERT_EQ(Open(again), 2);
    const Extent second = DialogForm::WindowExtent(&again);
    EXPECT_EQ(second.Left, first.Left + Forms::PixelsToTwipsX(40));
    EXPECT_EQ(second.Top, first.Top + Forms::PixelsToTwipsY(30));
}

TEST_F(FileCreatorTest, CreatesTheNewYearAndClosesRefusingToCloseMeanwhile) {
    Fom_FileCreator d;
    // cancelDuringWork starts true so that the expectation of false passes only if the inner timer
    // really ran during the creation. triedToClose is a check of the same kind.
    bool triedToClose = false, openDuringWork = false, cancelDuringWork = true;
    // The outer timer fires once Run's loop is running. It queues the inner timer before clicking
    // 作成, and the click runs the whole creation inside this callback.
    QTimer::singleShot(0, &d, [&] {
        SetStart(d, 2025, 5, 1);
        Child<QCheckBox>(d, "ChkBox_ItemTakeOver")->setChecked(false);
        Child<QLineEdit>(d, "TxtBox_Name")->setText(u"新しい教会"_s);
        // Runs while the new tables load, the only time events are pumped.
        QTimer::singleShot(0, &d, [&] {
            triedToClose = true;
            // Both close and Esc are tried while the work is running. The dialog must stay visible
            // with キャンセル disabled.
            d.close();
            QTest::keyClick(&d, Qt::Key_Escape);
            openDuringWork = d.isVisible();
            cancelDuringWork = Cancel(d)->isEnabled();
        });
        QTest::mouseClick(Ok(d), Qt::LeftButton);
    });
    d.SetOwnerExtent(1500, 1500, 12000, 9000);
    // This test runs the dialog through Run rather than Open. Run returns true after a completed
    // creation.
    ASSERT_TRUE(DialogForm::Run(d, nullptr));

    EXPECT_TRUE(triedToClose);
    EXPECT_TRUE(openDuringWork);
    EXPECT_FALSE(cancelDuringWork);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.IsCancel());
    EXPECT_EQ(d.State(), 2);
    EXPECT_TRUE(messages.empty());

    EXPECT_TRUE(ProgramIsOpen());
    // The new year starts on the chosen 2025/5/1 and carries the edited name as its root group.
    EXPECT_EQ(Mdl_TableInfoCache::MonthStartDate(0), D(2025, 5, 1));
    EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"新しい教会"_s);
    // Only the item table was unchecked, so it holds just its root. The four accounts are carried
    // over with a total balance of 15600 yen.
    EXPECT_EQ(MdlTbl_Item::RecordNum(), 1);    // not taken over: the root "科目"
    EXPECT_EQ(MdlTbl_Account::RecordNum(), 4); // taken over
    EXPECT_EQ(MdlTbl_Account::Search(u"Guid = "_s + K(SwapKeys::Cash)), 0);
    Value balance;
    ASSERT_EQ(MdlTbl_Account::InqBalance(balance), 0);
    EXPECT_EQ(balance, Value(Currency::fromYen(15600)));
    // A successful creation leaves exactly one dated file.
    EXPECT_EQ(DatedFiles().size(), 1);
}

// The name becomes the member root's, which every backup of the new year writes: a name the
// backup file cannot hold is refused before anything is made, as every box whose text goes
// into the backup is, and the dialog stays open with the character selected.
TEST_F(FileCreatorTest, ANameTheBackupCannotHoldIsRefusedAndNothingIsMade) {
    // The selection is counted in UTF-16 units. "野の花教会" is five units, so the emoji starts at 5
    // and, being a surrogate pair, is 2 long, and 𠮷 at 0 is also 2 long. A lone high surrogate
    // after "野の花" sits at 3 and is 1 long.
    const struct {
        const char* name;
        QString text;
        QString told;   // the character as the message names it
        int at, length; // the selection on it
    } cases[] = {
        {"a character outside the code page", u"𠮷野教会"_s, u"「𠮷」（U+20BB7）"_s, 0, 2},
        {"an emoji after the name", u"野の花教会😀"_s, u"「😀」（U+1F600）"_s, 5, 2},
        {"a surrogate without its partner", u"野の花"_s + QChar(0xD842) + u"教会"_s, u"（U+D842）"_s, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        Fom_FileCreator d;
        ASSERT_EQ(Open(d), 2);
        auto* name = Child<QLineEdit>(d, "TxtBox_Name");
        name->setText(c.text);
        // 作成 is enabled because the name is not empty, so the refusal comes from the click and not
        // from the enable rule.
        ASSERT_TRUE(Ok(d)->isEnabled());
        QTest::mouseClick(Ok(d), Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, u"警告"_s);
        EXPECT_EQ(messages[0].prompt,
                  u"保存できませんでした。\n教会名に、バックアップファイルに書けない文字"_s + c.told +
                      u"が含まれています。この文字を別の文字に書き換えてください。"_s);
        EXPECT_TRUE(d.isVisible());
        // Nothing was made, so IsCancel stays true and State stays 2. The text is left as typed
        // and both buttons stay usable.
        EXPECT_TRUE(d.IsCancel()) << "nothing was made";
        EXPECT_EQ(d.State(), 2);
        EXPECT_EQ(name->text(), c.text);
        EXPECT_EQ(name->selectionStart(), c.at);
        EXPECT_EQ(name->selectedText().size(), c.length);
        EXPECT_TRUE(Ok(d)->isEnabled() && Cancel(d)->isEnabled());
        // Each case closes its dialog before the next one opens a new dialog.
        d.close();
    }
    ExpectOldDatabaseOpenAndIntact();
    // The refusal comes before the work file is created.
    EXPECT_FALSE(QFileInfo::exists(Mdl_ImportExport::WorkFilePath()));
}

TEST_F(FileCreatorTest, AFolderAtTheJournalsNameIsSetAsideAndNamedAfterTheNewYear) {
    // The new year reads the open books, which the folder would keep from opening.
    ASSERT_TRUE(QDir().mkpath(db.path() + u"-journal"_s));
    Fom_FileCreator d;
    QTimer::singleShot(0, &d, [&] { QTest::mouseClick(Ok(d), Qt::LeftButton); });
    ASSERT_TRUE(DialogForm::Run(d, nullptr));

    EXPECT_TRUE(ProgramIsOpen());
    EXPECT_EQ(DatedFiles().size(), 1);
    // The folder must now exist exactly once under a name matching "KM.mdb-journal.stale-*". The
    // one information message names it.
    const QStringList aside = QDir(db.folder()).entryList({u"KM.mdb-journal.stale-*"_s}, QDir::Dirs);
    ASSERT_EQ(aside.size(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, u"情報"_s);
    EXPECT_EQ(
        messages[0].prompt,
        u"「KM.mdb-journal」という名前のフォルダーは、「%1」という名前に変えて残しました。"_s.arg(aside[0]));
}

TEST_F(FileCreatorTest, ADatabaseHeldByAnotherProgramIsNamedInTheWarningAndKeptWithoutAWorkFile) {
    // Another program holds the database file throughout. Its bytes are captured so the file can
    // be shown untouched afterwards.
    FileHolder holder(db.path());
    ASSERT_TRUE(holder.holds());
    const QByteArray bytes = Bytes(db.path());
    Fom_FileCreator d;
    QTimer::singleShot(0, &d, [&] { QTest::mouseClick(Ok(d), Qt::LeftButton); });
    ASSERT_TRUE(DialogForm::Run(d, nullptr));

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, u"警告"_s);
    // The warning names the held path, and its style must be exactly OkOnly plus Exclamation.
    EXPECT_EQ(messages[0].prompt, db.path() + u" は\n他のアプリケーションが使用中です"_s);
    EXPECT_EQ(messages[0].style, MsgBox::OkOnly | MsgBox::Exclamation);
    EXPECT_FALSE(d.isVisible());
    // Unlike a refused name, this closes the dialog with IsCancel false, yet the old books stay
    // open and unchanged.
    EXPECT_FALSE(d.IsCancel());
    // Built, refused its place, and gone: start-up never takes it for the books.
    EXPECT_FALSE(QFileInfo::exists(WorkPath()));
    EXPECT_FALSE(QFileInfo::exists(WorkPath() + u"-journal"_s));
    EXPECT_EQ(Bytes(db.path()), bytes);
    ExpectOldDatabaseOpenAndIntact();
}

TEST_F(FileCreatorTest, ADatabaseInAnotherProgramsTransactionIsToldAndTheDialogStaysOpen) {
    // The holder lives in an optional so it can be released partway through the test with reset.
    std::optional<ExclusiveDatabaseHolder> holder(std::in_place, db.path());
    ASSERT_TRUE(holder->holds());
    const QByteArray bytes = Bytes(db.path());
    Fom_FileCreator d;
    ASSERT_EQ(Open(d), 2);
    // The dialog was shown with Open, not Run, so the click runs the creation synchronously and
    // its results can be checked straight after.
    QTest::mouseClick(Ok(d), Qt::LeftButton);

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, u"警告"_s);
    EXPECT_EQ(messages[0].prompt, u"口座情報のオープンに失敗しました。\n"
                                  u"データベースファイルを他のプログラムが使用しています。"
                                  u"しばらくしてからもう一度お試しください。"_s);
    EXPECT_TRUE(d.isVisible());
    // The dialog stays open and 作成 stays enabled. No work file or journal is left, and the
    // database's bytes are unchanged.
    EXPECT_TRUE(Ok(d)->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(WorkPath()));
    EXPECT_FALSE(QFileInfo::exists(WorkPath() + u"-journal"_s));
    EXPECT_EQ(Bytes(db.path()), bytes);

    // Once the other program lets go, 作成 makes the year.
    holder.reset();
    messages.clear();
    // The same dialog is used again. The second click makes the year with no message, closes the
    // dialog and leaves one dated file and no work file.
    QTest::mouseClick(Ok(d), Qt::LeftButton);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.State(), 2);
    EXPECT_TRUE(ProgramIsOpen());
    EXPECT_EQ(Mdl_TableInfoCache::MonthStartDate(0), D(2025, 4, 1));
    EXPECT_FALSE(QFileInfo::exists(WorkPath()));
    EXPECT_EQ(DatedFiles().size(), 1);
}

TEST_F(FileCreatorTest, ATableThatCannotBeTakenOverIsToldAndTheDialogStaysOpen) {
    // The tables and the database are closed before the fixture writes to the file directly, and
    // then reopened. The snapshot is taken again, so the intact check compares against the
    // rewritten balances.
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    db.reopen();
    // Every balance is set to 0, then the bank account alone gets a raw value just under the
    // largest 64-bit value. Taking the accounts over then reports that the total went out of
    // range.
    db.execute(ado::Query(u"UPDATE \"AccountTable\" SET \"Balance\" = 0"_s));
    db.execute(ado::Query(
        u"UPDATE \"AccountTable\" SET \"Balance\" = ? WHERE \"Guid\" = ?"_s,
        {Value(Currency::fromRaw(std::numeric_limits<int64_t>::max() - 10000000)), K(SwapKeys::Bank)}));
    OpenProgram();
    before = Snapshot(db.path());

    Fom_FileCreator d;
    ASSERT_EQ(Open(d), 2);
    QTest::mouseClick(Ok(d), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, u"警告"_s);
    EXPECT_EQ(messages[0].prompt,
              u"口座情報の引継ぎに失敗しました。\n金額の合計が扱える範囲を超えました。"_s);
    EXPECT_TRUE(d.isVisible());
    // A failed takeover gives State 3 and IsCancel false, leaves the dialog open with both buttons
    // enabled, and leaves no work file.
    EXPECT_EQ(d.State(), 3);
    EXPECT_FALSE(d.IsCancel());
    EXPECT_TRUE(Ok(d)->isEnabled());
    EXPECT_TRUE(Cancel(d)->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(WorkPath()));

    QTest::mouseClick(Cancel(d), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    // IsCancel remains false even after キャンセル, because 作成 had already been pressed.
    EXPECT_FALSE(d.IsCancel()); // 作成 was pressed
    ExpectOldDatabaseOpenAndIntact();
}

TEST_F(FileCreatorTest, AWorkFileHeldByAnotherProgramIsToldAndTheDialogStaysOpen) {
    {
        // A work file with the content "held" is written first so another program can hold it.
        QFile file(WorkPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("held");
    }
    FileHolder holder(WorkPath());
    ASSERT_TRUE(holder.holds());
    Fom_FileCreator d;
    ASSERT_EQ(Open(d), 2);
    QTest::mouseClick(Ok(d), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, u"警告"_s);
    EXPECT_EQ(messages[0].prompt,
              u"新規会計年度の作成に失敗しました。\n"
              u"作業ファイル（Temp.mdb）を他のプログラムが使用しているため、作成できません。"_s);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.State(), 3);
    EXPECT_FALSE(d.IsCancel());
    EXPECT_TRUE(Ok(d)->isEnabled());
    // The held work file's content is untouched by the failed creation.
    EXPECT_EQ(Bytes(WorkPath()), QByteArray("held"));
    d.Unload();
    ExpectOldDatabaseOpenAndIntact();
}

TEST_F(FileCreatorTest, AFailedReplacementIsToldWithItsReason) {
    // Another program takes a file between the creation's steps.
    const struct {
        const char* name;
        const char* step; // the step before which it is taken
        bool workFile;    // else the database file
        QString reason;
    } cases[] = {
        {"the work file, before it is looked at", "look at new", true,
         u"作業ファイルを他のプログラムが使用しているため、会計ファイルと入れ替えられませんでした。"_s},
        {"the work file, before it is tried", "try new", true,
         u"作業ファイルを他のプログラムが使用しているため、会計ファイルと入れ替えられませんでした。"_s},
        {"the database file, once it is closed", "close", false,
         u"会計ファイルを開き直せませんでした。プログラムを終了して、起動し直してください。"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        std::optional<ExclusiveDatabaseHolder> holder;
        // The hook sees each named step. The holder is set up at the first match only, and the
        // !holder test keeps a repeated step from replacing it.
        Mdl_ImportExport::SetStepHook([&](const char* step) {
            if (QByteArray(step) == c.step && !holder) holder.emplace(c.workFile ? WorkPath() : db.path());
        });
        Fom_FileCreator d;
        QTimer::singleShot(0, &d, [&] { QTest::mouseClick(Ok(d), Qt::LeftButton); });
        ASSERT_TRUE(DialogForm::Run(d, nullptr));
        // The hook is cleared straight after Run so it cannot act on the steps of later cases.
        Mdl_ImportExport::SetStepHook({});
        ASSERT_TRUE(holder && holder->holds());

        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, u"警告"_s);
        EXPECT_EQ(messages[0].prompt, u"新規会計年度の作成に失敗しました。\n"_s + c.reason);
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(d.IsCancel());
        // The work file another program holds is left to it; else nothing is left.
        EXPECT_EQ(QFileInfo::exists(WorkPath()), c.workFile);
        holder.reset();
        if (!c.workFile) {
            EXPECT_EQ(Mdl_Main::Connection(), nullptr);
            OpenProgram();
        }
        // Any work file is removed so the next case starts without one. The old root name and no
        // dated files show that nothing was replaced.
        QFile::remove(WorkPath());
        EXPECT_TRUE(ProgramIsOpen());
        EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"日本基督教団 テスト教会"_s);
        EXPECT_EQ(DatedFiles(), QStringList());
    }
    ExpectOldDatabaseOpenAndIntact();
}

TEST_F(FileCreatorTest, TheMessagesOfTheTables) {
    using Mdl_NewFiscalYear::Fault;
    const std::pair<Fault, QString> cases[] = {
        {Fault::AccountOpen, u"口座情報のオープンに失敗しました。"_s},
        {Fault::AccountCopy, u"口座情報の引継ぎに失敗しました。"_s},
        {Fault::ItemOpen, u"科目情報のオープンに失敗しました。"_s},
        {Fault::ItemCopy, u"科目情報の引継ぎに失敗しました。"_s},
        {Fault::MemberOpen, u"会員情報のオープンに失敗しました。"_s},
        {Fault::MemberCopy, u"会員情報の引継ぎに失敗しました。"_s},
        {Fault::NaturalPersonCopy, u"個人情報の引継ぎに失敗しました。"_s},
        {Fault::None, QString()},
    };
    // Each table fault maps to its own line, and Fault::None maps to an empty string.
    for (const auto& [fault, text] : cases)
        EXPECT_EQ(Fom_FileCreator::FaultMessage(fault), text);
}

} // namespace FileCreatorCases
