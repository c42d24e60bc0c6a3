// The note under a box as its reader meets it: read whole however long it is, wrapped where one
// line would not fit, on the screen; and never in the way of the box beneath it.

#include "platform/forms/BoxNote.h"
#include "support/WidgetTestApp.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

namespace {

using namespace Qt::StringLiterals;

class BoxNoteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    void SetUp() override {
        dialog = std::make_unique<QDialog>();
        box = new QLineEdit(dialog.get());
        next = new QLineEdit(dialog.get());
        auto* layout = new QVBoxLayout(dialog.get());
        layout->setSpacing(0);
        layout->addWidget(box);
        layout->addWidget(next);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        box->setFocus();
    }
    void TearDown() override { HideBoxNotes(); }

    // The note window on screen; nullptr when none is shown.
    static QLabel* ShownNote() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == u"km_boxNote"_s && window->isVisible())
                return qobject_cast<QLabel*>(window);
        return nullptr;
    }

    std::unique_ptr<QDialog> dialog;
    QLineEdit* box = nullptr;
    QLineEdit* next = nullptr;
};

// Every note is read whole: its text, laid out in the room the note gives it, needs no more
// width and no more height than that room. A note that fits half the screen's width stands on
// one line; a longer one wraps there, and the note stays on the screen.
TEST_F(BoxNoteTest, EveryNoteIsReadWholeAndWrappedWhereItMust) {
    const struct {
        const char* name;
        QString note;
        bool oneLine;
    } cases[] = {
        {"a short note", u"「a」は入力できません。金額は数字で入力してください。"_s, true},
        {"a long amount refused",
         u"金額は14文字までです。"_s + BoxNoteQuote(u"１２３４５６７８９０１２３４５６７８９０－１"_s) +
             u"を入れると24文字になるため、入力できません。"_s,
         false},
        {"a date outside its era",
         u"「平成31年5月30日」という日付はありません。平成は1989年1月8日から2019年4月30日までです。"_s,
         false},
        {"a note longer than the screen is wide", u"金額は数字で入力してください。"_s.repeated(8), false},
    };
    const QRect room = box->screen()->availableGeometry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowBoxNote(box, c.note);
        QLabel* note = ShownNote();
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text(), c.note);

        const int inner = note->contentsRect().width() - 2 * note->margin() - note->indent();
        const int innerHeight = note->contentsRect().height() - 2 * note->margin();
        const QFontMetrics metrics(note->font());
        const QRect needed = metrics.boundingRect(QRect(0, 0, inner, INT_MAX), Qt::TextWordWrap, c.note);
        EXPECT_LE(needed.width(), inner) << "no line is cut";
        EXPECT_LE(needed.height(), innerHeight) << "no line is left out";
        const int line =
            metrics.boundingRect(QRect(0, 0, inner, INT_MAX), Qt::TextWordWrap, u"金"_s).height();
        EXPECT_EQ(needed.height() == line, c.oneLine);
        EXPECT_LE(note->width(), room.width() / 2 + 1);
        EXPECT_TRUE(room.contains(note->frameGeometry())) << "the note stands on the screen";
    }
}

// A note over the next box takes no click: the click reaches the box beneath, which takes the
// focus and the typing, and the note goes.
TEST_F(BoxNoteTest, AClickOnTheNoteReachesTheBoxBeneath) {
    ShowBoxNote(box, u"「a」は入力できません。金額は数字で入力してください。"_s);
    QLabel* note = ShownNote();
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->frameGeometry().intersects(QRect(next->mapToGlobal(QPoint(0, 0)), next->size())))
        << "the note covers the next box";
    EXPECT_TRUE(note->windowFlags().testFlag(Qt::WindowTransparentForInput));
    ASSERT_NE(note->windowHandle(), nullptr);
    EXPECT_TRUE(note->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput))
        << "the window system passes the click through";

    const QRect nextOnScreen(next->mapToGlobal(QPoint(0, 0)), next->size());
    const QPoint onNote = next->mapFromGlobal(note->frameGeometry().intersected(nextOnScreen).center());
    QTest::mouseClick(next, Qt::LeftButton, Qt::NoModifier, onNote);
    EXPECT_EQ(ShownNote(), nullptr);
    EXPECT_TRUE(next->hasFocus());
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, u"東京都"_s,
                        Qt::NoModifier);
    EXPECT_EQ(next->text(), u"東京都"_s);
    EXPECT_EQ(box->text(), QString());
}

// A click on a note, come from the window system as the user's click comes, reaches what lies
// beneath only where that is a box to type in; a button, a tree or a list beneath is left as it
// was, the click only closing the note.
TEST_F(BoxNoteTest, AClickOnTheNoteActsOnlyOnABoxToTypeIn) {
    struct Beneath {
        QWidget* widget;
        std::function<bool()> untouched; // what the click, eaten, leaves as it was
    };
    const struct {
        const char* name;
        bool reached; // the click reaches the widget: it takes the focus
        std::function<Beneath(QWidget*)> make;
    } cases[] = {
        {"a button", false,
         [](QWidget* i_obParent) {
             auto* button = new QPushButton(u"確定"_s, i_obParent);
             auto clicks = std::make_shared<int>(0);
             QObject::connect(button, &QPushButton::clicked, button, [clicks] { ++*clicks; });
             return Beneath{button, [button, clicks] { return *clicks == 0 && !button->isDown(); }};
         }},
        {"a tree", false,
         [](QWidget* i_obParent) {
             auto* tree = new QTreeWidget(i_obParent);
             tree->setHeaderHidden(true);
             for (int i = 0; i < 8; ++i)
                 tree->addTopLevelItem(new QTreeWidgetItem(tree, {u"科目%1"_s.arg(i)}));
             tree->setCurrentItem(tree->topLevelItem(7));
             return Beneath{tree, [tree] { return tree->currentItem() == tree->topLevelItem(7); }};
         }},
        {"a list", false,
         [](QWidget* i_obParent) {
             auto* list = new QListWidget(i_obParent);
             for (int i = 0; i < 8; ++i)
                 list->addItem(u"会員%1"_s.arg(i));
             list->setCurrentRow(7);
             return Beneath{list, [list] { return list->currentRow() == 7; }};
         }},
        {"a read-only box", false,
         [](QWidget* i_obParent) {
             auto* shown = new QLineEdit(u"東京都"_s, i_obParent);
             shown->setReadOnly(true);
             return Beneath{shown, [] { return true; }};
         }},
        {"a box to type in", true,
         [](QWidget* i_obParent) {
             return Beneath{new QLineEdit(i_obParent), [] { return true; }};
         }},
        {"a text to type in", true,
         [](QWidget* i_obParent) {
             return Beneath{new QPlainTextEdit(i_obParent), [] { return true; }};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog window;
        auto* amount = new QLineEdit(&window);
        const Beneath beneath = c.make(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->setSpacing(0);
        layout->addWidget(amount);
        layout->addWidget(beneath.widget);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        amount->setFocus();

        ShowBoxNote(
            amount,
            u"金額は14文字までです。「12345678901234567890-1」を入れると23文字になるため、入力できません。"_s);
        QLabel* note = ShownNote();
        ASSERT_NE(note, nullptr);
        const QRect beneathOnScreen(beneath.widget->mapToGlobal(QPoint(0, 0)), beneath.widget->size());
        const QRect covered = note->frameGeometry().intersected(beneathOnScreen);
        ASSERT_FALSE(covered.isEmpty()) << "the note covers the widget beneath";
        const QPoint at = window.mapFromGlobal(covered.center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(ShownNote(), nullptr) << "the click closes the note";
        EXPECT_TRUE(beneath.untouched());
        EXPECT_EQ(beneath.widget->hasFocus() || beneath.widget->isAncestorOf(QApplication::focusWidget()),
                  c.reached);
        EXPECT_EQ(amount->hasFocus(), !c.reached);

        // The next click, on no note and no double click with the first, reaches what it is on.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        if (auto* button = qobject_cast<QPushButton*>(beneath.widget)) {
            EXPECT_TRUE(button->hasFocus());
        }
    }
}

// A double click on a note over a button closes the note and presses nothing; a click after it
// is the user's own.
TEST_F(BoxNoteTest, ADoubleClickOnTheNoteOverAButtonPressesNothing) {
    QDialog window;
    auto* amount = new QLineEdit(&window);
    auto* button = new QPushButton(u"閉じる"_s, &window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, &window, [&clicks] { ++clicks; });
    auto* layout = new QVBoxLayout(&window);
    layout->setSpacing(0);
    layout->addWidget(amount);
    layout->addWidget(button);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    amount->setFocus();
    ShowBoxNote(amount, u"「a」は入力できません。金額は数字で入力してください。"_s);
    QLabel* note = ShownNote();
    ASSERT_NE(note, nullptr);
    const QRect covered =
        note->frameGeometry().intersected(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
    ASSERT_FALSE(covered.isEmpty());
    const QPoint at = window.mapFromGlobal(covered.center());
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(ShownNote(), nullptr);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isDown());
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(clicks, 1) << "without a note, the click is the button's";
}

// Escape with a note shown closes the note alone; the dialog, and what was typed in it, stays.
// The next Escape is the dialog's.
TEST_F(BoxNoteTest, EscapeClosesTheNoteAlone) {
    box->setText(u"鈴木"_s);
    ShowBoxNote(box, u"「a」は入力できません。"_s);
    ASSERT_NE(ShownNote(), nullptr);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(ShownNote(), nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(box->text(), u"鈴木"_s);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible()) << "without a note, Escape closes the dialog as before";
}

} // namespace
