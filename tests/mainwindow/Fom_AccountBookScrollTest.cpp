// Moving through the main window's grid: the arrow and page keys, the scroll bar, the
// first shown row that a refresh chooses, and the layout at other window sizes.

#include "AccountBookWindowFixture.h"

#include "data/Mdl_Guid.h"

namespace AccountBookWindow {
namespace {

// Helpers for moving through the grid and for measuring the layout.
class ScrollTest : public Fixture {
protected:
    // The scroll bar's value is the index of the first line item shown: at 50 the first note shown
    // is 備考50.
    int First() const { return Scroll()->value(); }
    void Keys(int key, int times) {
        for (int i = 0; i < times; ++i)
            Key(key);
    }
    /// Resizes the window so that its client area is w x h twips.
    void ResizeClient(int32_t w, int32_t h) {
        // Adds the difference between the wanted and current client sizes to the window size, so
        // the frame around the client area keeps its size.
        const QSize client = window->centralWidget()->size();
        window->resize(window->size() + QSize(Forms::TwipsToPixelsX(w) - client.width(),
                                              Forms::TwipsToPixelsY(h) - client.height()));
        // Lets the resize and the relayout take effect before the checks.
        QApplication::processEvents();
    }
    // Width of the grid cell under pixel x. y = 25 falls in the first data row, below the 20-pixel
    // title row; InqRegion must return 0.
    int32_t ColumnWidth(int x) {
        int32_t xs = 0, ys = 0, xw = 0, yw = 0;
        EXPECT_EQ(window->Grid()->InqRegion(x, 25, xs, ys, xw, yw), 0);
        return xw;
    }
};

// With focus from 0, 18 presses of Down move only the focus, to the nineteenth row; the nineteenth
// press scrolls one row and leaves the frame on row 18.
TEST_F(ScrollTest, DownScrollsOneRowOnceTheFocusReachesTheNineteenthRow) {
    AddLines(100);
    Open();
    Keys(Qt::Key_Down, 18);
    EXPECT_EQ(First(), 0);
    EXPECT_EQ(window->FocusIndex(), 18);
    EXPECT_EQ(FramedRow(), 18);
    Key(Qt::Key_Down);
    EXPECT_EQ(First(), 1);
    EXPECT_EQ(window->FocusIndex(), 19);
    // The recordset stands on the focused line item.
    EXPECT_EQ(window->LineItems()->value(u"Note"_s), Value(u"備考19"_s));
    EXPECT_EQ(FramedRow(), 18);
    EXPECT_EQ(ShownNotes().first(), u"備考1"_s);
}

TEST_F(ScrollTest, UpAtTheTopKeepsTheFirstLineItem) {
    AddLines(100);
    Open();
    Keys(Qt::Key_Up, 3);
    EXPECT_EQ(First(), 0);
    EXPECT_EQ(window->FocusIndex(), 0);
    EXPECT_EQ(FramedRow(), 0);
    Keys(Qt::Key_Down, 20); // focus 20, first shown row 2
    Keys(Qt::Key_Up, 18);   // focus back to the first shown row
    EXPECT_EQ(window->FocusIndex(), 2);
    // Up on the first shown row scrolls one row up instead of leaving the page: first goes from 2
    // to 1.
    Key(Qt::Key_Up);
    EXPECT_EQ(First(), 1);
    EXPECT_EQ(window->FocusIndex(), 1);
    EXPECT_EQ(FramedRow(), 0);
}

// The page step is 18. From focus 3, PageDown gives first 18 and focus 21 (3 + 18), so the frame
// stays on page row 3.
TEST_F(ScrollTest, PageKeysScrollEighteenRowsAndKeepThePlaceOnThePage) {
    AddLines(100);
    Open();
    Keys(Qt::Key_Down, 3);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(First(), 18);
    EXPECT_EQ(window->FocusIndex(), 21);
    EXPECT_EQ(FramedRow(), 3);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(First(), 0);
    EXPECT_EQ(window->FocusIndex(), 3);

    // From first shown row 5 (the scroll bar moved): back to 0, focus at its place on the page.
    Keys(Qt::Key_Down, 5); // focus 8
    // Moving the scroll bar does not move the focus: focus 8 with first 5 is framed on page row 3.
    // PageUp then clamps first to 0 (5 − 18 < 0) and puts the focus at page row 3, index 3.
    Scroll()->setValue(5);
    EXPECT_EQ(ShownNotes().first(), u"備考5"_s);
    EXPECT_EQ(FramedRow(), 3);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(First(), 0);
    EXPECT_EQ(window->FocusIndex(), 3);
    EXPECT_EQ(FramedRow(), 3);
}

// 30 line items. From focus 10, PageDown gives first 18 and focus 28. A second PageDown clamps
// both to the maximum, 29, leaving the last line item as the only row.
TEST_F(ScrollTest, PageDownNearTheEndStopsAtTheLastLineItem) {
    AddLines(30);
    Open();
    Keys(Qt::Key_Down, 10);
    Key(Qt::Key_PageDown); // the scroll bar's maximum is 29
    EXPECT_EQ(First(), 18);
    EXPECT_EQ(window->FocusIndex(), 28);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(First(), 29);
    EXPECT_EQ(window->FocusIndex(), 29);
    EXPECT_EQ(FramedRow(), 0);
    EXPECT_EQ(ShownNotes(), QStringList{u"備考29"_s});
}

// Five line items. Once the focus is on the last line item, each Down scrolls one more row and
// keeps the focus there, until that item is the only row shown; a further Down changes nothing.
TEST_F(ScrollTest, DownOnTheLastRowsScrollsUntilTheLastIsTheOnlyRow) {
    AddLines(5);
    Open();
    Keys(Qt::Key_Down, 3);
    EXPECT_EQ(First(), 0);
    EXPECT_EQ(window->FocusIndex(), 3);
    Key(Qt::Key_Down);
    EXPECT_EQ(First(), 1);
    EXPECT_EQ(window->FocusIndex(), 4);
    for (int first = 2; first <= 4; ++first) {
        Key(Qt::Key_Down);
        EXPECT_EQ(First(), first);
        EXPECT_EQ(window->FocusIndex(), 4);
    }
    EXPECT_EQ(ShownNotes(), QStringList{u"備考4"_s});
    Key(Qt::Key_Down);
    EXPECT_EQ(First(), 4);
    EXPECT_EQ(window->FocusIndex(), 4);
    EXPECT_EQ(FramedRow(), 0);
}

// When the focused item is scrolled off the page nothing is framed, and a key press moves neither
// the focus nor the page.
TEST_F(ScrollTest, KeysMoveTheFocusOnlyToARowOnTheShownPage) {
    AddLines(100);
    Open();
    Scroll()->setValue(30); // the focused line item 0 is off the page
    EXPECT_EQ(FramedRow(), -1);
    Key(Qt::Key_Down);
    EXPECT_EQ(First(), 30);
    EXPECT_EQ(window->FocusIndex(), 0);
    EXPECT_EQ(FramedRow(), -1);
    Scroll()->setValue(0);
    EXPECT_EQ(FramedRow(), 0); // framed again once its row is shown
}

// Item 40, below the page, is brought onto the nineteenth row: first = 40 − 18 = 22. Item 5, above
// a page starting at 10, becomes the top row. Item 20, already on a page starting at 10, leaves
// the page where it is, framed on row 10.
TEST_F(ScrollTest, RefreshShowsTheFocusedLineItemAsTheNineteenthRowWhenItMustScroll) {
    AddLines(100);
    Open();
    window->RefreshView(L(40));
    EXPECT_EQ(First(), 22);
    EXPECT_EQ(window->FocusIndex(), 40);
    EXPECT_EQ(FramedRow(), 18);
    Scroll()->setValue(10);
    window->RefreshView(L(5));
    EXPECT_EQ(First(), 5);
    EXPECT_EQ(FramedRow(), 0);
    Scroll()->setValue(10);
    window->RefreshView(L(20)); // on the page already: the page stays
    EXPECT_EQ(First(), 10);
    EXPECT_EQ(FramedRow(), 10);
}

TEST_F(ScrollTest, TheScrollBarDrawsThePageAtItsValue) {
    AddLines(100);
    Open();
    Scroll()->setValue(50);
    EXPECT_EQ(ShownNotes().first(), u"備考50"_s);
    // At the smallest size RowNum is 19, one less than ViewRowNum's 20; the taller window below
    // gives 29 against 30 in the same way.
    EXPECT_EQ(window->Grid()->RowNum(), 19);
    Scroll()->setValue(99);
    EXPECT_EQ(ShownNotes(), QStringList{u"備考99"_s});
}

TEST_F(ScrollTest, LayoutAtTheSmallestSize) {
    AddLines(3);
    Open();
    EXPECT_EQ(window->centralWidget()->size(),
              QSize(Forms::TwipsToPixelsX(Fom_AccountBook::MinClientWidth),
                    Forms::TwipsToPixelsY(Fom_AccountBook::MinClientHeight)));
    // 20 view rows with a page step of 18, two fewer than the view rows; the page step stays rows
    // − 2 at the larger sizes below.
    EXPECT_EQ(window->ViewRowNum(), 20);
    EXPECT_EQ(Scroll()->pageStep(), 18);
    EXPECT_EQ(Child<QWidget>("PicBox_Data")->geometry(), Forms::TwipsRect(120, 720, 11070, 6060));
    EXPECT_EQ(Canvas()->ScaleHeight(), 400);
    EXPECT_EQ(ColumnWidth(100), 114);
    // Smaller than the minimum is not possible: the window keeps its smallest client area.
    window->resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(window->centralWidget()->width(), Forms::TwipsToPixelsX(Fom_AccountBook::MinClientWidth));
    EXPECT_EQ(window->ViewRowNum(), 20);
}

// The item and opponent columns start at 114 and 108 pixels. The extra width widens them equally,
// for example by 13 pixels each for 1005 extra twips; the note column takes the rest.
TEST_F(ScrollTest, ExtraWidthGoesAFifthToItemAndOpponentAndTheRestToTheNote) {
    AddLines(3);
    Open();
    struct Case {
        int32_t extraWidth, extraHeight;
        int32_t item, opponent, note, rows;
    } cases[] = {
        {75, 0, 115, 109, 198, 20},
        {1005, 300, 127, 121, 235, 21},
        {1005, 1005, 127, 121, 235, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extraWidth);
        ResizeClient(Fom_AccountBook::MinClientWidth + c.extraWidth,
                     Fom_AccountBook::MinClientHeight + c.extraHeight);
        EXPECT_EQ(ColumnWidth(100), c.item);
        // x positions step past the 92-pixel date column, the item column and the 52-pixel
        // target-month column, plus 1 to land inside the next cell.
        EXPECT_EQ(ColumnWidth(92 + c.item + 1), c.opponent);
        EXPECT_EQ(ColumnWidth(92 + c.item + c.opponent + 52 + 1), c.note);
        EXPECT_EQ(window->ViewRowNum(), c.rows);
        // The page step follows the row count: rows − 2.
        EXPECT_EQ(Scroll()->pageStep(), c.rows - 2);
        const QPoint o = Canvas()->CanvasOrigin();
        // mi and mo are how much the item and opponent columns grew over their smallest widths.
        // The header buttons to their right shift by these amounts, and the two buttons themselves
        // widen by them.
        const int mi = c.item - 114, mo = c.opponent - 108;
        EXPECT_EQ(Child<QWidget>("CmdBtn_Item")->geometry(), QRect(o + QPoint(93, 0), QSize(113 + mi, 21)));
        EXPECT_EQ(Child<QWidget>("CmdBtn_Opponent")->geometry(),
                  QRect(o + QPoint(207 + mi, 0), QSize(107 + mo, 21)));
        EXPECT_EQ(Child<QWidget>("CmdBtn_TargetMonth")->geometry(),
                  QRect(o + QPoint(315 + mi + mo, 0), QSize(51, 21)));
        EXPECT_EQ(Child<QWidget>("CmdBtn_TransactDate")->geometry(), QRect(o, QSize(92, 21)));
        // The totals follow the right and lower edges; the brought-forward pair stays at the left.
        EXPECT_EQ(Child<QWidget>("TxtBox_Balance")->geometry(),
                  Forms::TwipsRect(c.extraWidth + 9360, c.extraHeight + 7200, 1815, 360));
        EXPECT_EQ(Child<QWidget>("TxtBox_Brought")->geometry(),
                  Forms::TwipsRect(240, c.extraHeight + 7200, 1815, 360));
        EXPECT_EQ(Child<QWidget>("VScr_Data")->geometry(),
                  Forms::TwipsRect(c.extraWidth + 11175, 720, 255, c.extraHeight + 6060));
    }
}

TEST_F(ScrollTest, ATallerWindowShowsMoreRows) {
    AddLines(100);
    Open();
    ResizeClient(Fom_AccountBook::MinClientWidth, Fom_AccountBook::MinClientHeight + 3000);
    // 3000 extra twips give 30 view rows, so a PageDown from the top moves 28 rows.
    EXPECT_EQ(window->ViewRowNum(), 30);
    EXPECT_EQ(window->Grid()->RowNum(), 29);
    Keys(Qt::Key_PageDown, 1);
    EXPECT_EQ(First(), 28);
}

} // namespace
} // namespace AccountBookWindow
