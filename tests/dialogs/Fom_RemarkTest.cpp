// The note pick list: its lines from the item's note, its size and place on the screen,
// and what each closing action returns.

#include "dialogs/Fom_Remark.h"

#include "data/MdlTbl_Item.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Mdl_Misc_WorkArea.h"
#include "support/TestDatabase.h"
#include "support/WidgetTestApp.h"

#include <gtest/gtest.h>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

// Each enumerator goes through key() to give an item's GUID. Notes holds a note with empty and
// blank lines. Plain has no note. Many has twenty lines, and LineFeeds separates its lines with a
// bare LF and a bare CR.
enum : int { Root = 1, Notes = 2, Plain = 3, Many = 4, LineFeeds = 5 };

// Twenty lines, joined by CRLF, are more than the 15 the list shows at once, so the list must
// scroll.
QString TwentyLines() {
    QStringList lines;
    for (int n = 1; n <= 20; ++n)
        lines << u"定型摘要%1"_s.arg(n);
    return lines.join(u"\r\n"_s);
}

QStringList ListTexts(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

class RemarkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    // Root has the zero GUID as its parent, and the other items hang under it. The Notes note
    // contains an empty line, a line of two spaces and trailing empty lines. These show which
    // lines the list drops and which it keeps.
    void SetUp() override {
        m_db.addItem(key(Root), ado::ZeroGuid, u"科目"_s, Value::null(), false);
        m_db.addItem({.guid = key(Notes),
                      .parentGuid = key(Root),
                      .name = u"献金"_s,
                      .code = int32_t(1100),
                      .note = u"主日礼拝\r\n\r\n  \r\n祈祷会\r\n\r\n"_s});
        m_db.addItem(key(Plain), key(Root), u"雑収入"_s, int32_t(1200));
        m_db.addItem({.guid = key(Many),
                      .parentGuid = key(Root),
                      .name = u"支出"_s,
                      .code = int32_t(2000),
                      .note = TwentyLines()});
        m_db.addItem({.guid = key(LineFeeds),
                      .parentGuid = key(Root),
                      .name = u"謝儀"_s,
                      .code = int32_t(2100),
                      .note = u"講師謝礼\n奏楽謝礼\r交通費"_s});
        ASSERT_EQ(MdlTbl_Item::Open(m_db.connection()), 0);
        // Notes is made the current item, and the button point is set to 1500, 3000 twips. Every
        // test starts from these values unless it changes them.
        ASSERT_EQ(Use(Notes), 0);
        m_form.SetLocate(1500, 3000);
    }
    void TearDown() override { MdlTbl_Item::Close(); }

public: // the steps of a user, for the tables of cases
    // The item is made current by searching its Guid. Search returns 0 when it finds the item and
    // 2 when it does not, as key(99) shows later.
    int Use(int item) { return MdlTbl_Item::Search(u"Guid = "_s + key(item)); }
    QListWidget* List() { return m_form.findChild<QListWidget*>(u"LstBox_Remark"_s); }
    QRect RowRect(int row) { return List()->visualItemRect(List()->item(row)); }
    void Press(Qt::Key key) { QTest::keyPress(List(), key); }
    void Release(Qt::Key key) { QTest::keyRelease(List(), key); }
    void Type(Qt::Key key) { QTest::keyClick(List(), key); }
    // The click goes to the list's viewport at the centre of the row's visual rectangle, so it
    // lands on that row.
    void Click(int row, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(List()->viewport(), button, {}, RowRect(row).center());
    }

    TestDatabase m_db;
    Fom_Remark m_form;
};

// The first line is always the cancel line. Empty lines of the note are dropped, but the two-space
// line is kept. A bare LF or a bare CR also ends a line. A current item gives State 2.
TEST_F(RemarkTest, ListsTheCancelLineAndEveryNonEmptyLineOfTheNote) {
    struct Case {
        int item;
        QStringList lines;
    };
    const Case cases[] = {
        {Notes, {u" (キャンセル)"_s, u"主日礼拝"_s, u"  "_s, u"祈祷会"_s}},
        {Plain, {u" (キャンセル)"_s}},
        {LineFeeds, {u" (キャンセル)"_s, u"講師謝礼"_s, u"奏楽謝礼"_s, u"交通費"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_EQ(Use(c.item), 0);
        m_form.show();
        EXPECT_EQ(ListTexts(*List()), c.lines);
        EXPECT_EQ(m_form.State(), 2);
        EXPECT_EQ(m_form.windowTitle(), u"摘要選択"_s);
        m_form.hide();
    }
}

// The viewport is sized in whole rows of the first row's height. Plain, with one row, and Notes,
// with four, both get 4 rows. Many, with 21 rows, is capped at 15 and gets a scroll bar. The form
// is exactly the list's size and is always 2535 twips wide.
TEST_F(RemarkTest, ShowsAtLeastFourAndAtMostFifteenWholeLines) {
    struct Case {
        int item;
        int lines;
        bool scrolls;
    };
    for (const Case& c : {Case{Plain, 4, false}, Case{Notes, 4, false}, Case{Many, 15, true}}) {
        SCOPED_TRACE(c.item);
        ASSERT_EQ(Use(c.item), 0);
        m_form.show();
        QApplication::processEvents();
        QListWidget* list = List();
        const int row = list->sizeHintForRow(0);
        EXPECT_EQ(list->viewport()->height(), row * c.lines);
        EXPECT_EQ(m_form.size(), list->size());
        EXPECT_EQ(m_form.width(), Forms::TwipsToPixelsX(2535));
        EXPECT_EQ(list->verticalScrollBar()->maximum() > 0, c.scrolls);
        m_form.hide();
    }
}

TEST_F(RemarkTest, OpensOverTheButtonsLowerEdgeAndStaysInTheWorkArea) {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(Mdl_Misc::InqWorkArea(left, top, right, bottom), 0);

    m_form.show();
    // The list opens 45 twips right of and 45 twips above the set point: 1500 + 45 = 1545 and 3000
    // - 45 = 2955.
    EXPECT_EQ(m_form.pos(), QPoint(Forms::TwipsToPixelsX(1545), Forms::TwipsToPixelsY(2955)));
    m_form.hide();

    // Near the right and the bottom edge the list ends on the edge.
    ASSERT_EQ(m_form.SetLocate(right - 300, bottom - 100), 0);
    m_form.show();
    EXPECT_EQ(m_form.geometry().right() + 1, Forms::TwipsToPixelsX(right));
    EXPECT_EQ(m_form.geometry().bottom() + 1, Forms::TwipsToPixelsY(bottom));
    m_form.hide();
}

// SetLocate accepts each coordinate from 0 to 32767 and refuses anything outside that range with
// 2. The point belongs to the window class for the whole run. It keeps moving by the 45-twip
// offset at each showing: the first showing takes 1500, 3000 to 1545, 2955. The refused -5 keeps
// that point, and the next showing moves it once more, to 1590, 2910.
TEST_F(RemarkTest, RefusedPointKeepsThePreviousOneMovedOnceMore) {
    for (const auto& [l, t] : {std::pair{-1, 0}, {0, -1}, {32768, 0}, {0, 32768}})
        EXPECT_EQ(m_form.SetLocate(l, t), 2) << l << "," << t;
    EXPECT_EQ(m_form.SetLocate(32767, 32767), 0);
    ASSERT_EQ(m_form.SetLocate(1500, 3000), 0);
    m_form.show();
    m_form.hide();
    EXPECT_EQ(m_form.SetLocate(-5, 100), 2);
    Fom_Remark second; // the point belongs to the window for the whole run, not to one object
    second.show();
    EXPECT_EQ(second.pos(), QPoint(Forms::TwipsToPixelsX(1590), Forms::TwipsToPixelsY(2910)));
}

// A left click, Enter or Space picks the current row's text. The cancel row and every other
// closing action pick a null string. Arrow trace: from row 0, three Downs reach row 3 and one Up
// returns to row 2, which holds the two-space line.
TEST_F(RemarkTest, EachClosingActionReturnsItsPick) {
    struct Case {
        const char* name;
        std::function<void(RemarkTest&)> act;
        QString picked;
    };
    const Case cases[] = {
        {"click on a note", [](RemarkTest& t) { t.Click(3); }, u"祈祷会"_s},
        {"click on the blank note", [](RemarkTest& t) { t.Click(2); }, u"  "_s},
        {"click on cancel", [](RemarkTest& t) { t.Click(0); }, QString()},
        {"right click on a note", [](RemarkTest& t) { t.Click(1, Qt::RightButton); }, QString()},
        {"arrows then Enter",
         [](RemarkTest& t) {
             t.List()->setCurrentRow(0);
             t.Type(Qt::Key_Down);
             t.Type(Qt::Key_Down);
             t.Type(Qt::Key_Down);
             t.Type(Qt::Key_Up);
             t.Type(Qt::Key_Return);
         },
         u"  "_s},
        {"Space on a note",
         [](RemarkTest& t) {
             t.List()->setCurrentRow(0);
             t.Type(Qt::Key_Down);
             t.Type(Qt::Key_Space);
         },
         u"主日礼拝"_s},
        {"Enter on cancel",
         [](RemarkTest& t) {
             t.List()->setCurrentRow(0);
             t.Type(Qt::Key_Enter);
         },
         QString()},
        {"Esc on a note",
         [](RemarkTest& t) {
             t.List()->setCurrentRow(1);
             t.Type(Qt::Key_Escape);
         },
         QString()},
        {"Tab",
         [](RemarkTest& t) {
             t.List()->setCurrentRow(1);
             t.Type(Qt::Key_Tab);
         },
         QString()},
        {"Page Down",
         [](RemarkTest& t) {
             t.List()->setCurrentRow(1);
             t.Type(Qt::Key_PageDown);
         },
         QString()},
        {"a letter",
         [](RemarkTest& t) {
             t.List()->setCurrentRow(1);
             t.Type(Qt::Key_A);
         },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case shows the form again, and showing clears the previous pick, so each case reads
        // only its own result.
        m_form.show();
        ASSERT_TRUE(m_form.isVisible());
        c.act(*this);
        EXPECT_FALSE(m_form.isVisible());
        EXPECT_EQ(m_form.SelectedText(), c.picked);
        m_form.hide();
    }
}

TEST_F(RemarkTest, ArrowKeysKeepTheListOpen) {
    m_form.show();
    List()->setCurrentRow(0);
    // From row 0, two Downs reach row 2. Right and Left do not change the row. Up ends on row 1,
    // and none of these keys closes the list.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Left, Qt::Key_Up})
        Type(key);
    EXPECT_TRUE(m_form.isVisible());
    EXPECT_EQ(List()->currentRow(), 1);
}

TEST_F(RemarkTest, ReleaseOfTheKeyThatOpenedTheListIsNotAChoice) {
    m_form.show();
    List()->setCurrentRow(1);
    // A release whose press the list never saw is ignored. The same holds for a letter's release,
    // so the Return that opened the list from the button does not pick a row.
    Release(Qt::Key_Return); // pressed on the 摘要入力 button, released over the list
    EXPECT_TRUE(m_form.isVisible());
    QTest::keyRelease(List(), Qt::Key_A, Qt::NoModifier);
    EXPECT_TRUE(m_form.isVisible());
    // A key held down repeats its release; only the last one counts.
    Press(Qt::Key_Return);
    // An auto-repeated release is ignored. Only the final, non-repeated release of a pressed
    // Return picks row 1.
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(List(), &repeated);
    EXPECT_TRUE(m_form.isVisible());
    Release(Qt::Key_Return);
    EXPECT_FALSE(m_form.isVisible());
    EXPECT_EQ(m_form.SelectedText(), u"主日礼拝"_s);
}

TEST_F(RemarkTest, NextShowingForgetsThePreviousPick) {
    m_form.show();
    Click(1);
    ASSERT_EQ(m_form.SelectedText(), u"主日礼拝"_s);
    // A showing clears SelectedText, and a following Esc keeps it empty.
    m_form.show();
    EXPECT_EQ(m_form.SelectedText(), QString());
    Type(Qt::Key_Escape);
    EXPECT_EQ(m_form.SelectedText(), QString());
}

TEST_F(RemarkTest, WithoutACurrentItemOnlyEscCloses) {
    // The search for key(99) finds nothing, so there is no current item. The list then holds only
    // the cancel line with State 0. Enter, letters and clicks are ignored, and only Esc closes it.
    ASSERT_EQ(MdlTbl_Item::Search(u"Guid = "_s + key(99)), 2);
    m_form.show();
    EXPECT_EQ(ListTexts(*List()), QStringList{u" (キャンセル)"_s});
    EXPECT_EQ(m_form.State(), 0);
    List()->setCurrentRow(0);
    Type(Qt::Key_Return);
    Type(Qt::Key_A);
    Click(0);
    EXPECT_TRUE(m_form.isVisible());
    Type(Qt::Key_Escape);
    EXPECT_FALSE(m_form.isVisible());
    EXPECT_EQ(m_form.SelectedText(), QString());
}

TEST_F(RemarkTest, ModalShowReturnsWhenTheListClosesItself) {
    QWidget owner;
    owner.show();
    Fom_Remark form(&owner);
    form.SetLocate(1500, 3000);
    bool wasModal = false;
    // The click runs once exec has entered its loop, so the list must end the modal loop by
    // itself. The 5-second reject is there only so that a failing test does not hang.
    QTimer::singleShot(0, &form, [&]() {
        wasModal = QApplication::activeModalWidget() == &form;
        QListWidget* list = form.findChild<QListWidget*>(u"LstBox_Remark"_s);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
    });
    QTimer::singleShot(5000, &form, [&]() { form.reject(); }); // keeps a failure from hanging
    form.exec();
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(form.SelectedText(), u"祈祷会"_s);
}

} // namespace
