// Ctrl+Y redoes in every kind of text box of the program, taken by the application before the
// box so that the platform's key table (which on a plain X11 desktop has no Ctrl+Y) does not
// matter, and a window's own Ctrl+Y still works wherever the focus is not in an editable box.

#include "support/WidgetTestApp.h"

#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace redo_key_test {

using namespace Qt::StringLiterals;

// Counts the Ctrl+Y presses that reach a box past the application.
class CtrlYCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* i_obEvent) override {
        if (i_obEvent->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(i_obEvent);
            if (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier) ++count;
        }
        return false;
    }
};

// Handles only the three kinds of editable box the test types into: a QLineEdit or a
// QPlainTextEdit is matched first, and any other widget is taken to be a QTextEdit.
QString TextOf(QWidget* i_obBox) {
    if (auto* line = qobject_cast<QLineEdit*>(i_obBox)) return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(i_obBox)) return plain->toPlainText();
    return qobject_cast<QTextEdit*>(i_obBox)->toPlainText();
}

TEST(RedoKeyTest, CtrlYRedoesInEveryTextBoxAndLeavesTheWindowItsShortcutElsewhere) {
    EnsureWidgetApp();
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* line = new QLineEdit(&window);
    auto* plain = new QPlainTextEdit(&window);
    auto* rich = new QTextEdit(&window);
    auto* readOnly = new QLineEdit(u"固定"_s, &window);
    readOnly->setReadOnly(true);
    auto* button = new QPushButton(u"OK"_s, &window);
    for (QWidget* widget :
         {static_cast<QWidget*>(line), static_cast<QWidget*>(plain), static_cast<QWidget*>(rich),
          static_cast<QWidget*>(readOnly), static_cast<QWidget*>(button)})
        layout->addWidget(widget);
    // Counts how often the window's own Ctrl+Y action fires. It must stay 0 while an editable box
    // has the focus and rise by one for each press in the second loop.
    int windowCtrlY = 0;
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    QObject::connect(action, &QAction::triggered, &window, [&] { ++windowCtrlY; });
    window.addAction(action);
    window.show();
    // The action's shortcut fires only for the active window, so the test waits until the dialog
    // is active before sending keys.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    for (QWidget* box :
         {static_cast<QWidget*>(line), static_cast<QWidget*>(plain), static_cast<QWidget*>(rich)}) {
        SCOPED_TRACE(box->metaObject()->className());
        // A new counter is made for each box and taken off again at the end of the pass, so each
        // box's count covers only its own presses.
        CtrlYCounter counter;
        box->installEventFilter(&counter);
        box->setFocus();
        QTest::keyClicks(box, u"abc"_s);
        // After typing "abc", one Ctrl+Z is expected to empty the box, so the single Ctrl+Y that
        // follows must bring back the whole "abc".
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(TextOf(box), QString());
        QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(TextOf(box), u"abc"_s) << "Ctrl+Y redoes";
        EXPECT_EQ(counter.count, 0) << "taken before the box, whatever the platform's key table";
        // Undo again and redo with Ctrl+Shift+Z. This shows that Ctrl+Y does not displace the
        // other redo key.
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_EQ(TextOf(box), u"abc"_s) << "Ctrl+Shift+Z still redoes";
        box->removeEventFilter(&counter);
    }
    EXPECT_EQ(windowCtrlY, 0) << "an editable box takes Ctrl+Y before its window";

    // A read-only line and a button cannot redo. Ctrl+Y must therefore reach the window's action,
    // once per press.
    for (QWidget* other : {static_cast<QWidget*>(readOnly), static_cast<QWidget*>(button)}) {
        SCOPED_TRACE(other->metaObject()->className());
        other->setFocus();
        const int before = windowCtrlY;
        QTest::keyClick(other, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(windowCtrlY, before + 1) << "the window's Ctrl+Y works where no box can redo";
    }
    // The Ctrl+Y sent to the read-only line must not change its text.
    EXPECT_EQ(readOnly->text(), u"固定"_s);
}

} // namespace redo_key_test
