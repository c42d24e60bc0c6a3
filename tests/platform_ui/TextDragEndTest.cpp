// A multi-line box whose selection is dragged out of it: the drag ends with its drop.

#include "platform/forms/TextDragEnd.h"
#include "support/WidgetTestApp.h"

#include <QChildEvent>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Counts the drags a box makes: each is made as a child of its text area.
class DragCounter : public QObject {
public:
    int drags = 0;

protected:
    bool eventFilter(QObject*, QEvent* i_obEvent) override {
        if (i_obEvent->type() == QEvent::ChildAdded) ++drags;
        return false;
    }
};

// A selection flicked out of the box at once (the move that starts the drag already lies
// outside its text area, as a quick drag up to the box above does) makes one drag, and the box
// starts no other after it: no later click drops its text anywhere, and the box keeps it.
TEST(TextDragEndTest, ASelectionFlickedOutOfTheBoxIsDraggedOnce) {
    EnsureWidgetApp();
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* above = new QPlainTextEdit(&dialog);
    auto* note = new QPlainTextEdit(&dialog);
    layout->addWidget(above);
    layout->addWidget(note);
    TextDragEnd::Install(note);
    EXPECT_EQ(TextDragEnd::Install(note), TextDragEnd::Install(note)) << "one watcher a box";
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    note->setPlainText(u"memo 150-0001"_s);
    note->selectAll();
    note->setFocus();

    QWidget* area = note->viewport();
    DragCounter counter;
    area->installEventFilter(&counter);
    QTextCursor onText = note->textCursor();
    onText.setPosition(2);
    const QPoint start = note->cursorRect(onText).center();
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(area, QPoint(start.x(), -40));
    QTest::qWait(450); // the box scrolls by the held button every 100 ms

    EXPECT_EQ(counter.drags, 1);
    EXPECT_EQ(note->toPlainText(), u"memo 150-0001"_s);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, start);
}

} // namespace
