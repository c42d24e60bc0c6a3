// The amount box as a user types into it.

#include "startup/ui/MoneyKeyFilter.h"
#include "support/WidgetTestApp.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QtTest/QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture holding a dialog with two line edits; the filter is installed only on `box`, so `other`
// is a plain box that can take the focus in the Tab and focus tests.
class MoneyBoxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    // The filter is installed before the dialog is shown, and the dialog must be the active window
    // before `box` gets the focus, so that the simulated keys reach it. If the window never
    // activates, the ASSERT ends the test here.
    void SetUp() override {
        dialog = std::make_unique<QDialog>();
        box = new QLineEdit(dialog.get());
        other = new QLineEdit(dialog.get());
        auto* layout = new QVBoxLayout(dialog.get());
        layout->addWidget(box);
        layout->addWidget(other);
        MoneyKeyFilter::Install(box);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        box->setFocus();
    }
    // Converts to `std::string` so that `EXPECT_EQ` can compare against plain literals and print
    // both sides on failure.
    std::string text() const { return box->text().toStdString(); }

    std::unique_ptr<QDialog> dialog;
    QLineEdit* box = nullptr;
    QLineEdit* other = nullptr;
};

// Only ASCII digits get in. From "12a3.4 ,+5Z" the letters, dot, space, comma and plus are
// dropped, which leaves "12345". A full-width digit sent as event text is dropped as well.
TEST_F(MoneyBoxTest, OnlyDigitsAreTyped) {
    QTest::keyClicks(box, QStringLiteral("12a3.4 ,+5Z"));
    EXPECT_EQ(text(), "12345");
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QStringLiteral("６"),
                        Qt::NoModifier); // full-width
    EXPECT_EQ(text(), "12345");
}

// Minus is never inserted at the caret; it adds or removes a leading sign. On an empty box it does
// nothing. After "123" it gives "-123" with the caret still after the 3, so a 4 gives "-1234".
TEST_F(MoneyBoxTest, MinusTogglesTheLeadingSign) {
    QTest::keyClick(box, Qt::Key_Minus);
    EXPECT_EQ(text(), "") << "an empty box takes no sign";
    QTest::keyClicks(box, QStringLiteral("123"));
    QTest::keyClick(box, Qt::Key_Minus);
    EXPECT_EQ(text(), "-123");
    QTest::keyClick(box, Qt::Key_4);
    EXPECT_EQ(text(), "-1234") << "typing goes on where the caret stood";
    QTest::keyClick(box, Qt::Key_Minus);
    EXPECT_EQ(text(), "1234");
}

// The limit is 14 characters, sign included. Sixteen digits keep the first 14, but the sign can
// still be added and makes 15. After removing the sign, Backspace leaves 13 digits. With the sign
// back that is 14, so the 9 is refused.
TEST_F(MoneyBoxTest, FourteenCharactersAtMost) {
    QTest::keyClicks(box, QStringLiteral("1234567890123456"));
    EXPECT_EQ(text(), "12345678901234");
    QTest::keyClick(box, Qt::Key_Minus);
    EXPECT_EQ(text(), "-12345678901234") << "the sign toggles whatever the length";
    QTest::keyClick(box, Qt::Key_Minus);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(text(), "1234567890123") << "Backspace always passes";
    QTest::keyClick(box, Qt::Key_Minus);
    QTest::keyClick(box, Qt::Key_9);
    EXPECT_EQ(text(), "-1234567890123") << "the sign counts";
}

// Navigation and delete keys are not filtered. Home then Delete turns "123" into "23". End then
// Left puts the caret before the 3, so a 0 gives "203".
TEST_F(MoneyBoxTest, EditingKeysPass) {
    QTest::keyClicks(box, QStringLiteral("123"));
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(text(), "23");
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Left);
    QTest::keyClick(box, Qt::Key_0);
    EXPECT_EQ(text(), "203");
}

// Ctrl+V, Shift+Insert and Ctrl+X all leave "12" as it was. The menu that `MakeContextMenu`
// returns is owned here; it must have entries, none of them named "edit-paste". The box must also
// refuse drops.
TEST_F(MoneyBoxTest, PastingIsRefused) {
    QGuiApplication::clipboard()->setText(QStringLiteral("9-8abc"));
    QTest::keyClicks(box, QStringLiteral("12"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(text(), "12");
    box->selectAll();
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(text(), "12") << "the cut shortcut is a control character too";

    std::unique_ptr<QMenu> menu(MoneyKeyFilter::MakeContextMenu(box));
    ASSERT_FALSE(menu->actions().isEmpty());
    for (QAction* action : menu->actions())
        EXPECT_NE(action->objectName(), QStringLiteral("edit-paste"));
    EXPECT_FALSE(box->acceptDrops());
}

// Text set from code is cut at the first minus that is not at the front: "12-3" becomes "12" and
// "-12-3" becomes "-12". A lone leading minus stays, and a trailing one is removed.
TEST_F(MoneyBoxTest, ChangesAreCutAtASecondMinus) {
    struct Case {
        const char* set;
        const char* shown;
    } cases[] = {{"12-3", "12"}, {"-12-3", "-12"}, {"-", "-"}, {"1-", "1"}, {"123", "123"}};
    for (const Case& c : cases) {
        box->setText(QString::fromLatin1(c.set));
        EXPECT_EQ(text(), c.shown) << c.set;
    }
}

// The input method must be off after install, and off again after a read-only toggle and a focus
// change away and back. `processEvents` runs the queued focus events before the check.
TEST_F(MoneyBoxTest, InputMethodOff) {
    EXPECT_FALSE(box->testAttribute(Qt::WA_InputMethodEnabled));
    box->setReadOnly(true);
    box->setReadOnly(false);
    other->setFocus();
    box->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(box->testAttribute(Qt::WA_InputMethodEnabled)) << "off again when the box takes the focus";
}

// The filter does not swallow the dialog's keys: Tab moves the focus to `other`, and Esc rejects
// and hides the dialog.
TEST_F(MoneyBoxTest, DialogKeysReachTheDialog) {
    QTest::keyClicks(box, QStringLiteral("5"));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible()) << "Esc in an amount box still closes its dialog";
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// A second `Install` returns the filter already installed rather than adding another, so a single
// minus press toggles the sign once and gives "-1".
TEST_F(MoneyBoxTest, InstallTwiceKeepsOneFilter) {
    EXPECT_EQ(MoneyKeyFilter::Install(box), MoneyKeyFilter::Install(box));
    QTest::keyClick(box, Qt::Key_1);
    QTest::keyClick(box, Qt::Key_Minus);
    EXPECT_EQ(text(), "-1");
}

} // namespace
