// The note under a box as its reader meets it: read whole however long it is, wrapped where one
// line would not fit, on the screen; and never in the way of the box beneath it.

#include "platform/forms/BoxNote.h"
#include "support/WidgetTestApp.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <climits>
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

} // namespace
