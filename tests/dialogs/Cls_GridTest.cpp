// The record grid as a user reads it: cell texts by format, row colours by bookmark
// parity, the focus frame, the hit tests, paging from a bookmark, and the cost of a
// page in a large recordset. Cell texts are checked by drawing the expected text the
// same way on a second canvas and comparing the cell's pixels.

#include "dialogs/Cls_Grid.h"
#include "dialogs/Mdl_Text.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/ColorRef.h"
#include "support/WidgetTestApp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>

#include <iostream>
#include <limits>

#include <gtest/gtest.h>

namespace {

using ado::Recordset;
using ado::RecordsetPtr;

// The reference drawings use this font at the same size as the grid. The pixel comparisons only
// hold if both draw the same glyphs.
const QString Gothic = QStringLiteral("ＭＳ ゴシック");
// These colours are in the ColorRef layout with red in the low byte: 0x0000FF reads back as
// QColor(255, 0, 0) in the line-colour test.
constexpr int32_t TitleBack = 0x00CCDCE4;
constexpr int32_t OddBack = 0x00CCECFC;
constexpr int32_t EvenBack = 0x00FFFFFF;

QColor color(int32_t value) {
    return gdi::ColorRef::ToQColor(value);
}

// One row of lineItems, with fields in the same order as the columns. Brace initialisation fills
// them from the front and leaves the rest null.
struct LineItem {
    Value transactDate = Value::null();
    Value itemName = Value::null();
    Value opponentName = Value::null();
    Value targetDate = Value::null();
    Value note = Value::null();
    Value income = Value::null();
    Value expenditure = Value::null();
    Value flags = Value::null();
    Value payText = Value::null();
};

// A recordset built in memory with the main window's line-item fields and two more.
RecordsetPtr lineItems(const std::vector<LineItem>& rows) {
    auto rs = std::make_shared<Recordset>();
    rs->appendField(QStringLiteral("TransactDate"), ado::adDate, 0, ado::adFldIsNullable);
    rs->appendField(QStringLiteral("ItemName"), ado::adVarWChar, 50, ado::adFldIsNullable);
    rs->appendField(QStringLiteral("OpponentName"), ado::adVarWChar, 50, ado::adFldIsNullable);
    rs->appendField(QStringLiteral("TargetDate"), ado::adDate, 0, ado::adFldIsNullable);
    rs->appendField(QStringLiteral("Note"), ado::adVarWChar, 255, ado::adFldIsNullable);
    rs->appendField(QStringLiteral("Income"), ado::adCurrency, 0, ado::adFldIsNullable);
    rs->appendField(QStringLiteral("Expenditure"), ado::adCurrency, 0, ado::adFldIsNullable);
    rs->appendField(QStringLiteral("Flags"), ado::adInteger, 0, ado::adFldIsNullable);
    rs->appendField(QStringLiteral("PayText"), ado::adVarWChar, 50, ado::adFldIsNullable);
    // The recordset must be open before rows can be added.
    rs->open();
    const QStringList names = {u"TransactDate"_qs, u"ItemName"_qs, u"OpponentName"_qs,
                               u"TargetDate"_qs,   u"Note"_qs,     u"Income"_qs,
                               u"Expenditure"_qs,  u"Flags"_qs,    u"PayText"_qs};
    for (const LineItem& r : rows) {
        // Each addNew/update pair commits one row. The tests count on the rows getting bookmarks
        // 1, 2, … in the order they were added.
        rs->addNew(names, {r.transactDate, r.itemName, r.opponentName, r.targetDate, r.note, r.income,
                           r.expenditure, r.flags, r.payText});
        rs->update();
    }
    // Paging without a bookmark starts at the current record, so a filled recordset is left on its
    // first row. An empty one has no record to stand on.
    if (!rows.empty()) rs->moveFirst();
    return rs;
}

Value date(int y, int m, int d) {
    return Value(DateTime::fromDate(QDate(y, m, d)));
}
Value yen(int64_t y) {
    return Value(Currency::fromYen(y));
}
Value text(const QString& s) {
    return Value(s);
}

// n plain rows: row k (from 0) on 2024/4/(k % 28 + 1), income k * 1000.
std::vector<LineItem> numberedRows(int n) {
    std::vector<LineItem> rows(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        rows[size_t(k)].transactDate = date(2024, 4, k % 28 + 1);
        rows[size_t(k)].itemName = text(QStringLiteral("科目%1").arg(k));
        rows[size_t(k)].income = yen(int64_t(k) * 1000);
    }
    return rows;
}

// The width is in pixels, and the format is handed to AppendField as given.
struct ColumnSpec {
    const char16_t* field;
    const char16_t* title;
    const char16_t* format;
    int32_t width;
};

// The main window's columns, then the two extra ones.
const ColumnSpec mainColumns[] = {
    {u"TransactDate", u"日付", u"yyyy/mm/dd", 92},
    {u"ItemName", u"科目", u"", 114},
    {u"OpponentName", u"相手", u"", 108},
    {u"TargetDate", u"月", u"mm月", 52},
    {u"Note", u"備考", u"", 195},
    {u"Income", u"収入", u"#,###0", 86},
    {u"Expenditure", u"支出", u"#,###0", 86},
    {u"Flags", u"印", u"TOGGLE", 40},
    {u"PayText", u"4月", u"m/d", 50},
};
// These index mainColumns and are also the grid's column ids, because build appends the columns in
// this order starting from id 0.
enum Col { CDate, CItem, COpponent, CTarget, CNote, CIncome, CExpenditure, CFlags, CPay };

class Cls_GridTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Runs once for the whole suite. The font substitutes let the Gothic name resolve to an
        // installed font, so the grid and the reference canvases match.
        EnsureWidgetApp();
        InstallJapaneseFontSubstitutes();
    }

    // The columns add up to 823 pixels, which fits in 900. The height of 420 holds the title and
    // 20 rows of 20 pixels each (20 + 20 × 20).
    void SetUp() override { canvas.resize(900, 420); }

    // Binds, makes ready and adds the columns; the main window's colours.
    void build(const RecordsetPtr& rs) {
        // The order matters: recordset and canvas first, then Init, then columns. AppendField
        // before Init and the setters after Init are both refused.
        ASSERT_EQ(grid.SetReferenceRecordSet(rs), 0);
        ASSERT_EQ(grid.SetCanvas(&canvas), 0);
        ASSERT_EQ(grid.Init(), 0);
        for (const ColumnSpec& c : mainColumns) {
            const int32_t id = grid.AppendField(QString::fromUtf16(c.field), QString::fromUtf16(c.title),
                                                QString::fromUtf16(c.format), QString());
            ASSERT_GE(id, 0);
            ASSERT_EQ(grid.SetFieldWidth(id, c.width), 0);
            // x holds each column's left edge. For example, x[CItem] is 92 and x[CIncome] is 561,
            // and total ends at 823.
            x.push_back(total);
            total += c.width;
        }
        grid.SetTitleBackColor(TitleBack);
        grid.SetEvenBackColor(EvenBack);
        grid.SetOddBackColor(OddBack);
    }

    // The title takes y 0–19 and row r starts at 20 + 20r, so row 2 covers 60–79.
    static int top(int row) { return 20 + 20 * row; }
    int width(int col) const { return mainColumns[col].width; }

    // The cell as the grid should draw it with that text, drawn on a canvas of its own.
    QImage expectedCell(int col, const QString& shown, bool left, bool right, int32_t back, int32_t fore,
                        bool bold) {
        PictureBox ref;
        ref.resize(width(col) + 2, 22);
        ref.SetBackColor(back);
        ref.SetFontName(Gothic);
        ref.SetFontSize(11);
        ref.SetForeColor(fore);
        const int w = width(col);
        // An empty text leaves just the background, which is how null and empty cells should look.
        if (!shown.isEmpty()) {
            Mdl_Text::DrawCellText(ref.hDC(), shown, 0, 1, w, 20, left, right);
            // Bold is made by drawing again one pixel right, one pixel down and both ways. A cell
            // marked bold must match that overdrawn image.
            if (bold) {
                Mdl_Text::DrawCellText(ref.hDC(), shown, 1, 1, w, 20, left, right);
                Mdl_Text::DrawCellText(ref.hDC(), shown, 0, 2, w, 20, left, right);
                Mdl_Text::DrawCellText(ref.hDC(), shown, 1, 2, w, 20, left, right);
            }
        }
        return ref.Image();
    }

    // Compares the inside of a cell (separators left out) with the expected drawing.
    // A framed (focused) row leaves out the frame's lines at the top and the bottom.
    ::testing::AssertionResult cellShows(const QImage& image, int row, int col, const QString& shown,
                                         bool left, bool right, int32_t back, bool bold = false,
                                         int32_t fore = 0, bool framed = false) {
        const QImage ref = expectedCell(col, shown, left, right, back, fore, bold);
        // Only the inside is compared: dx 1 to width − 1 and dy 1–19. A focused row also skips dy
        // 1–2 and 19, which are the frame's lines (its bottom pair is 19–20).
        for (int dy = framed ? 3 : 1; dy < (framed ? 19 : 20); ++dy)
            for (int dx = 1; dx < width(col); ++dx)
                if (image.pixel(x[col] + dx, top(row) + dy) != ref.pixel(dx, dy))
                    return ::testing::AssertionFailure() << "row " << row << " column " << col
                                                         << " differs at (" << dx << ", " << dy << ")";
        return ::testing::AssertionSuccess();
    }

    // A pixel of a cell's background, clear of any text and of a focus frame (columns after the first).
    static QColor backAt(const QImage& image, int x, int row) {
        // One pixel right of the column's left line and at mid-height. For x[CNote] this is left
        // of where the note text begins.
        return QColor(image.pixel(x + 1, top(row) + 10));
    }

    PictureBox canvas;
    Cls_Grid grid;
    // This is filled by build and starts empty in each test, because each test gets a fresh
    // fixture.
    std::vector<int> x;
    int total = 0;
};

// --- set-up and columns ---

TEST_F(Cls_GridTest, SetUpIsRefusedInTheWrongStateOrWithoutItsObjects) {
    // An empty pointer and a recordset that was never opened are both refused with 2.
    RecordsetPtr none;
    auto closed = std::make_shared<Recordset>();
    EXPECT_EQ(grid.SetReferenceRecordSet(none), 2);
    EXPECT_EQ(grid.SetReferenceRecordSet(closed), 2);
    EXPECT_EQ(grid.SetCanvas(nullptr), 2);
    // Term on a grid that was never made ready is refused as well.
    EXPECT_EQ(grid.Term(), 2);
    auto rs = lineItems({});
    EXPECT_EQ(grid.AppendField(u"Note"_qs, u"備考"_qs, QString(), QString()), -1); // before Init
    ASSERT_EQ(grid.SetReferenceRecordSet(rs), 0);
    canvas.SetBackColor(0x000000);
    ASSERT_EQ(grid.SetCanvas(&canvas), 0);
    // SetCanvas repaints the canvas white and sets its back colour, overriding the black set just
    // before.
    EXPECT_EQ(canvas.BackColor(), 0xFFFFFF);
    EXPECT_EQ(canvas.Image().pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(grid.Init(), 0);
    // A second Init is refused, and the setters that must come before Init are then refused too.
    EXPECT_EQ(grid.Init(), 2);
    EXPECT_EQ(grid.SetReferenceRecordSet(rs), 2);
    EXPECT_EQ(grid.SetCanvas(&canvas), 2);
    EXPECT_EQ(grid.Term(), 0);
}

TEST_F(Cls_GridTest, OnlyTheFirstThirtyFieldsAreBoundAndNamesMatchExactly) {
    auto rs = std::make_shared<Recordset>();
    // Thirty-five fields are made so that those beyond the thirtieth can be seen to be ignored.
    for (int i = 1; i <= 35; ++i)
        rs->appendField(QStringLiteral("F%1").arg(i), ado::adInteger);
    rs->open();
    ASSERT_EQ(grid.SetReferenceRecordSet(rs), 0);
    ASSERT_EQ(grid.Init(), 0);
    EXPECT_EQ(grid.AppendField(u"F31"_qs, u"t"_qs, QString(), QString()), -1);
    // Field names are compared case by case: f1 does not find F1.
    EXPECT_EQ(grid.AppendField(u"f1"_qs, u"t"_qs, QString(), QString()), -1);
    EXPECT_EQ(grid.AppendField(u"F30"_qs, u"t"_qs, QString(), QString()), 0);
    EXPECT_EQ(grid.AppendField(u"F30"_qs, u"again"_qs, QString(), QString()),
              1); // a field may be shown twice
    for (int i = 2; i < 30; ++i)
        ASSERT_EQ(grid.AppendField(u"F1"_qs, u"t"_qs, QString(), QString()), i);
    // A thirty-first column is refused whichever field it names.
    EXPECT_EQ(grid.AppendField(u"F1"_qs, u"t"_qs, QString(), QString()), -1); // every bound field used
}

TEST_F(Cls_GridTest, WidthsAndAlignmentAreCheckedAndLaidOutFromTheLeft) {
    auto rs = lineItems({});
    build(rs);
    // Negative widths and ids outside the appended columns are refused with 2.
    EXPECT_EQ(grid.SetFieldWidth(1, -1), 2);
    EXPECT_EQ(grid.SetFieldWidth(99, 10), 2);
    EXPECT_EQ(grid.SetFieldAlign(-1, true, false), 2);
    EXPECT_EQ(grid.SetFieldAlign(1, false, false), 0);
    QString name;
    // Column 0 covers x 0–91, so 91 is its last pixel and 92 is the first pixel of column 1.
    EXPECT_EQ(grid.InqFieldName(91, name), 0);
    EXPECT_EQ(name, u"TransactDate"_qs);
    EXPECT_EQ(grid.InqFieldName(92, name), 1);
    EXPECT_EQ(name, u"ItemName"_qs);
    EXPECT_EQ(grid.SetFieldWidth(1, 0), 0); // a hidden column: x = 92 now lies in the third
    EXPECT_EQ(grid.InqFieldName(92, name), 2);
    EXPECT_EQ(name, u"OpponentName"_qs);
    name = u"untouched"_qs;
    // The total is now 823 − 114 = 709, which is one past the last column. A miss returns −1 and
    // leaves name as it was.
    EXPECT_EQ(grid.InqFieldName(total - 114, name), -1); // the total width shrank by 114
    EXPECT_EQ(grid.InqFieldName(-1, name), -1);
    EXPECT_EQ(name, u"untouched"_qs);
}

TEST_F(Cls_GridTest, FontSizesFromOneToNinetySixPoints) {
    struct Case {
        float size;
        int result;
    };
    // Sizes from 1 to 96 points are accepted. A refused size leaves the earlier value, so the last
    // accepted value, 13, is what remains.
    for (const Case& c : {Case{1, 0}, Case{96, 0}, Case{0.5f, 2}, Case{96.5f, 2}, Case{13, 0}}) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(grid.SetTitleFontSize(c.size), c.result);
        EXPECT_EQ(grid.SetFontSize(c.size), c.result);
    }
    EXPECT_EQ(grid.TitleFontSize(), 13);
    grid.SetFontSize(11.5f);
    // 11.5 lies between 11 and 12, and the even 12 is kept.
    EXPECT_EQ(grid.FontSize(), 12); // halves round to even
    grid.SetFontSize(10.5f);
    EXPECT_EQ(grid.FontSize(), 10);
}

TEST_F(Cls_GridTest, ColoursStartAtTheirDefaultsAndTheLineColourSetsBothParities) {
    EXPECT_EQ(grid.TitleBackColor(), int32_t(0x80000004u));
    EXPECT_EQ(grid.OddBackColor(), 0x00FFF0E0);
    EXPECT_EQ(grid.OddDisableFontColor(), 0x00606060);
    EXPECT_EQ(grid.EvenBackColor(), 0x00FFFFFF);
    EXPECT_EQ(grid.LineColor(), int32_t(0x80000011u));
    EXPECT_EQ(grid.TitleFontSize(), 10);
    EXPECT_EQ(grid.FontSize(), 11);
    // A single line colour serves both the odd and the even rows, as the pixels below show.
    EXPECT_EQ(grid.SetLineColor(0x0000FF), 0);
    EXPECT_EQ(grid.LineColor(), 0x0000FF);

    auto rs = lineItems(numberedRows(3));
    build(rs);
    // With no bookmark the page starts at the first row, where lineItems left the recordset.
    ASSERT_EQ(grid.MoveBookMark(rs, 3), 0);
    const QImage image = canvas.Image();
    // y = top(0) + 20 = 40 is row 0's bottom line, which is also the first line of row 1's cell.
    EXPECT_EQ(QColor(image.pixel(40, top(0) + 20)),
              QColor(255, 0, 0)); // bottom line of row 0 (bookmark 1, odd)
    EXPECT_EQ(QColor(image.pixel(40, top(1) + 20)), QColor(255, 0, 0));   // bottom line of row 1 (even)
    EXPECT_EQ(QColor(image.pixel(x[1], top(1) + 10)), QColor(255, 0, 0)); // right edge of a cell
}

// --- what a page shows ---

TEST_F(Cls_GridTest, CellsShowTheirValuesByTheColumnsFormats) {
    std::vector<LineItem> rows(4);
    // Only the first seven fields are given, so Flags and PayText stay null.
    rows[0] = {date(2024, 4, 5),   text(u"月定献金"_qs), text(u"山田　太郎"_qs), date(2024, 5, 1),
               text(u"五月分"_qs), yen(1234567),         Value::null()};
    rows[1] = {date(2024, 12, 24),           text(u"備品費"_qs), Value::null(), Value::null(),
               text(u"一行目\r\n二行目"_qs), Value::null(),      yen(0)};
    rows[2] = {date(2025, 3, 31), text(u"<B>太字"_qs), text(u"<b>小文字"_qs),
               Value::null(),     text(u""_qs),        yen(5),
               yen(-800)};
    rows[3] = {};
    auto rs = lineItems(rows);
    build(rs);
    // Twenty rows are asked for but only four exist. RowNum is the index of the last row shown,
    // here 4 − 1.
    ASSERT_EQ(grid.MoveBookMark(rs, 20), 0);
    EXPECT_EQ(grid.RowNum(), 3);
    const QImage image = canvas.Image();

    struct Expect {
        int row, col;
        const char16_t* shown;
        bool left, right, bold;
    };
    const Expect expected[] = {
        {0, CDate, u"2024/04/05", false, false, false},
        {0, CItem, u"月定献金", true, false, false},
        {0, COpponent, u"山田　太郎", true, false, false},
        {0, CTarget, u"05月", false, false, false},
        {0, CNote, u"五月分", true, false, false},
        {0, CIncome, u"1,234,567", false, true, false},
        {0, CExpenditure, u"", false, true, false},
        {1, CDate, u"2024/12/24", false, false, false},
        {1, COpponent, u"", true, false, false},
        {1, CTarget, u"", false, false, false},
        {1, CNote, u"一行目", true, false, false},
        {1, CIncome, u"", false, true, false},
        {1, CExpenditure, u"0", false, true, false},
        {2, CItem, u"太字", true, false, true},
        {2, COpponent, u"<b>小文字", true, false, false},
        {2, CNote, u"", true, false, false},
        {2, CIncome, u"5", false, true, false},
        {2, CExpenditure, u"-800", false, true, false},
        {3, CDate, u"", false, false, false},
        {3, CItem, u"", true, false, false},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(testing::Message() << "row " << e.row << " column " << e.col);
        // Row r shows bookmark r + 1, so rows 0 and 2 hold odd bookmarks.
        const int32_t back = e.row % 2 == 0 ? OddBack : EvenBack; // bookmarks 1..4
        EXPECT_TRUE(
            cellShows(image, e.row, e.col, QString::fromUtf16(e.shown), e.left, e.right, back, e.bold));
    }
    // A wrong text would not pass: the same cell does not read as the unformatted value.
    EXPECT_FALSE(cellShows(image, 0, CIncome, u"1234567"_qs, false, true, OddBack));
    // Drawn without bold, 太字 must differ from the bold cell, which shows that bold really changes
    // the pixels.
    EXPECT_FALSE(cellShows(image, 2, CItem, u"太字"_qs, true, false, OddBack, false));
}

TEST_F(Cls_GridTest, ToggleCellsShowAMarkAndTheDisabledColours) {
    std::vector<LineItem> rows(5);
    rows[0].flags = Value(int32_t(0));
    rows[1].flags = Value(int32_t(1));
    rows[2].flags = Value(int32_t(2));
    rows[3].flags = Value(int32_t(3));
    rows[4].flags = Value::null();
    auto rs = lineItems(rows);
    build(rs);
    // These colours are set so that they differ from the normal ones, which makes their use
    // visible in the pixels.
    grid.SetOddDisableBackColor(0x00D0D0D0);
    grid.SetEvenDisableBackColor(0x00C0C0C0);
    grid.SetOddDisableFontColor(0x00404040);
    grid.SetEvenDisableFontColor(0x00505050);
    ASSERT_EQ(grid.MoveBookMark(rs, 5), 0);
    const QImage image = canvas.Image();
    const QString mark = u"○"_qs;
    // Bookmarks 1..5: rows 0, 2 and 4 are odd.
    EXPECT_TRUE(cellShows(image, 0, CFlags, QString(), false, true, OddBack));
    EXPECT_TRUE(cellShows(image, 1, CFlags, mark, false, true, EvenBack, true));
    // Bookmark 3 is odd, so flag 2 takes the odd disabled background 0x00D0D0D0.
    EXPECT_TRUE(cellShows(image, 2, CFlags, QString(), false, true, 0x00D0D0D0));
    EXPECT_TRUE(cellShows(image, 3, CFlags, mark, false, true, 0x00C0C0C0, false, 0x00505050));
    EXPECT_TRUE(cellShows(image, 4, CFlags, QString(), false, true, OddBack));
    // Other cells of a disabled toggle's row keep the row's colours.
    EXPECT_EQ(backAt(image, x[CNote], 2), color(OddBack));
}

TEST_F(Cls_GridTest, BoldDateTextsTakeTheColumnsDatePattern) {
    std::vector<LineItem> rows(3);
    rows[0].payText = text(u"<B>2024/04/05"_qs);
    rows[1].payText = text(u"2024/05/06"_qs);
    rows[2].payText = text(u""_qs);
    auto rs = lineItems(rows);
    build(rs);
    // Both false centres the text, like the month columns in the table test further down.
    ASSERT_EQ(grid.SetFieldAlign(CPay, false, false), 0);
    ASSERT_EQ(grid.MoveBookMark(rs, 3), 0);
    const QImage image = canvas.Image();
    // The text "<B>2024/04/05" is read as a date, set in the column's m/d pattern as 4/5 and drawn
    // in bold without its tag.
    EXPECT_TRUE(cellShows(image, 0, CPay, u"4/5"_qs, false, false, OddBack, true));
    EXPECT_TRUE(cellShows(image, 1, CPay, u"5/6"_qs, false, false, EvenBack));
    EXPECT_TRUE(cellShows(image, 2, CPay, QString(), false, false, OddBack));
}

TEST_F(Cls_GridTest, AmountsLineUpAtTheRightAndTextsAtTheLeft) {
    std::vector<LineItem> rows(2);
    rows[0] = {Value::null(), text(u"会費"_qs), Value::null(), Value::null(), Value::null(), yen(8)};
    rows[1] = {Value::null(), text(u"献金献金献金"_qs), Value::null(), Value::null(), Value::null(),
               yen(12345678)};
    auto rs = lineItems(rows);
    build(rs);
    ASSERT_EQ(grid.MoveBookMark(rs, 2), 0);
    const QImage image = canvas.Image();
    // Walks the cell's pixel columns from left to right. A column counts as inked if any of its
    // pixels differs from the row background. The result is the first and last inked x, or −1 when
    // the cell is blank.
    auto inkSpan = [&](int row, int col) {
        const QColor back = backAt(image, x[col], row);
        int first = -1, last = -1;
        for (int px = x[col] + 1; px < x[col] + width(col); ++px)
            for (int py = top(row) + 1; py < top(row) + 20; ++py)
                if (QColor(image.pixel(px, py)) != back) {
                    if (first < 0) first = px;
                    last = px;
                    break;
                }
        return std::pair{first, last};
    };
    const auto small = inkSpan(0, CIncome), large = inkSpan(1, CIncome);
    EXPECT_NEAR(small.second, large.second, 1);   // the last digits stand one above the other
    // With x[CIncome] at 561, the last digit must end right of 639.
    EXPECT_GT(small.second, x[CIncome] + 86 - 8); // half a character from the right edge
    const auto shortName = inkSpan(0, CItem), longName = inkSpan(1, CItem);
    EXPECT_NEAR(shortName.first, longName.first, 1);
    // Both names start within 8 pixels of the column's left edge, so they are set from the left.
    EXPECT_LT(shortName.first, x[CItem] + 8);
}

TEST_F(Cls_GridTest, RowsTakeTheirColoursFromTheParityOfTheirBookmark) {
    auto rs = lineItems(numberedRows(20));
    build(rs);
    for (int start : {7, 6}) {
        SCOPED_TRACE(start);
        // The colour follows the bookmark, not the position on the page. Start 7 makes row 0 odd,
        // while start 6 makes it even.
        ASSERT_EQ(grid.MoveBookMark(rs, 5, Value(int32_t(start))), 0);
        const QImage image = canvas.Image();
        for (int row = 0; row < 5; ++row) {
            const bool odd = (start + row) % 2 == 1;
            EXPECT_EQ(backAt(image, x[CNote], row), color(odd ? OddBack : EvenBack)) << "row " << row;
        }
    }
}

TEST_F(Cls_GridTest, TheTitleRowShowsTheTitlesTwoPointsSmallerSpreadOverTheirCells) {
    auto rs = lineItems(numberedRows(1));
    build(rs);
    // The title is set at 13 points, and the comparison below expects it drawn at 11.
    ASSERT_EQ(grid.SetTitleFontSize(13), 0);
    ASSERT_EQ(grid.MoveBookMark(rs, 1), 0);
    const QImage image = canvas.Image();
    EXPECT_EQ(QColor(image.pixel(1, 1)), color(TitleBack));
    // In this test the title's lines come out black.
    EXPECT_EQ(QColor(image.pixel(5, 20)), QColor(0, 0, 0));    // the title's bottom line
    EXPECT_EQ(QColor(image.pixel(x[1], 10)), QColor(0, 0, 0)); // a column separator

    // The note title against the same title drawn at 11 points, spread over a cell of its width.
    PictureBox wide;
    wide.resize(200, 22);
    wide.SetBackColor(TitleBack);
    wide.SetForeColor(0x000000);
    wide.SetFontName(Gothic);
    wide.SetFontSize(11);
    // Passing left and right both true spreads the title across the cell's 195 pixels, as the grid
    // is expected to draw it.
    Mdl_Text::DrawCellText(wide.hDC(), u"備考"_qs, 0, 0, 195, 20, true, true);
    const QImage expected = wide.Image();
    bool same = true;
    // The whole title height from y 0 is compared, minus the column's left separator.
    for (int dy = 0; dy < 20 && same; ++dy)
        for (int dx = 1; dx < 195 && same; ++dx)
            same = image.pixel(x[CNote] + dx, dy) == expected.pixel(dx, dy);
    EXPECT_TRUE(same);
}

TEST_F(Cls_GridTest, APageStartsAtTheGivenBookmarkAndLeavesTheRecordsetThere) {
    auto rs = lineItems(numberedRows(30));
    build(rs);
    // Rows 11–15 are shown, which gives RowNum 4. The recordset is then left back on the page's
    // first record.
    ASSERT_EQ(grid.MoveBookMark(rs, 5, Value(int32_t(11))), 0);
    EXPECT_EQ(grid.RowNum(), 4);
    EXPECT_EQ(rs->bookmark(), Value(int32_t(11)));
    for (int row = 0; row < 5; ++row) {
        Value bookmark;
        EXPECT_EQ(grid.InqRecordBookMark(top(row) + 3, bookmark), row);
        EXPECT_EQ(bookmark, Value(int32_t(11 + row)));
    }
    // Bookmark 11 is k = 10, so the cell shows 10,000. The row is odd.
    EXPECT_TRUE(cellShows(canvas.Image(), 0, CIncome, u"10,000"_qs, false, true, OddBack));

    // Without a bookmark the page starts at the current record; at the end it is short.
    rs->setBookmark(Value(int32_t(28)));
    ASSERT_EQ(grid.MoveBookMark(rs, 5), 0);
    // Only 28, 29 and 30 remain, so this page has three rows.
    EXPECT_EQ(grid.RowNum(), 2);
    EXPECT_EQ(rs->bookmark(), Value(int32_t(28)));
    Value bookmark;
    EXPECT_EQ(grid.InqRecordBookMark(top(2) + 1, bookmark), 2);
    EXPECT_EQ(bookmark, Value(int32_t(30)));
    // top(3) = 80 lies below the last row shown, which ends at 79.
    EXPECT_EQ(grid.InqRecordBookMark(top(3), bookmark), -1);
    // The rows below the page are cleared.
    EXPECT_EQ(QColor(canvas.Image().pixel(x[CNote] + 5, top(4) + 5)), QColor(255, 255, 255));
}

TEST_F(Cls_GridTest, AtMostAHundredRowsAreRead) {
    auto rs = lineItems(numberedRows(150));
    build(rs);
    // The canvas now holds (2100 − 20) / 20 = 104 rows, so the 100-row limit is what is tested,
    // not the canvas height.
    canvas.resize(900, 2100);
    ASSERT_EQ(grid.MoveBookMark(rs, 150), 0);
    EXPECT_EQ(grid.RowNum(), 99);
    Value bookmark;
    // top(99) = 2000 is the hundredth row, bookmark 100, and top(100) = 2020 falls outside the
    // page.
    EXPECT_EQ(grid.InqRecordBookMark(top(99), bookmark), 99);
    EXPECT_EQ(bookmark, Value(int32_t(100)));
    EXPECT_EQ(grid.InqRecordBookMark(top(100), bookmark), -1);
}

TEST_F(Cls_GridTest, AnEmptyRecordsetShowsTheTitleOnlyAndAClosedOneChangesNothing) {
    auto rs = lineItems(numberedRows(3));
    build(rs);
    ASSERT_EQ(grid.MoveBookMark(rs, 3), 0);
    auto empty = lineItems({});
    ASSERT_EQ(grid.MoveBookMark(empty, 20), 0);
    // An empty recordset gives −1: no rows are shown, and focus and hit tests find nothing.
    EXPECT_EQ(grid.RowNum(), -1);
    QImage image = canvas.Image();
    EXPECT_EQ(QColor(image.pixel(1, 1)), color(TitleBack));
    // The rows of the earlier three-row page have been cleared.
    EXPECT_EQ(QColor(image.pixel(x[CNote] + 5, top(0) + 5)), QColor(255, 255, 255));
    Value bookmark;
    EXPECT_EQ(grid.InqRecordBookMark(top(0) + 5, bookmark), -1);
    EXPECT_EQ(grid.SetRecordForcus(0), -1);

    ASSERT_EQ(grid.MoveBookMark(rs, 3), 0);
    image = canvas.Image();
    rs->close();
    // A closed recordset is refused with 2 by both calls, and the canvas stays the same pixel for
    // pixel.
    EXPECT_EQ(grid.MoveBookMark(rs, 3), 2);
    EXPECT_EQ(grid.LineUpdate(rs, 0), 2);
    EXPECT_EQ(canvas.Image(), image);
    EXPECT_EQ(grid.MoveBookMark(RecordsetPtr(), 3), 2);
}

TEST_F(Cls_GridTest, ErrorsOfTheRecordsetReachTheCaller) {
    auto rs = lineItems(numberedRows(3));
    build(rs);
    // Without a bookmark the recordset must stand on a record.
    rs->moveLast();
    // Stepping past the last row leaves the recordset with no current record.
    rs->moveNext();
    EXPECT_THROW(grid.MoveBookMark(rs, 5), ado::Error);
    // A bookmark must belong to the recordset.
    EXPECT_THROW(grid.MoveBookMark(rs, 5, Value(int32_t(99))), ado::Error);
    // Another recordset is shown through the same columns only when it has their fields.
    auto other = std::make_shared<Recordset>();
    other->appendField(u"TransactDate"_qs, ado::adDate);
    other->open();
    other->addNew();
    other->update();
    // The one-field recordset lacks the other columns' fields, so reading it through this grid
    // throws.
    EXPECT_THROW(grid.MoveBookMark(other, 5, Value(int32_t(1))), ado::Error);
}

// --- focus ---

TEST_F(Cls_GridTest, TheFocusedRecordCarriesADoubleBlackFrame) {
    auto rs = lineItems(numberedRows(10));
    build(rs);
    ASSERT_EQ(grid.MoveBookMark(rs, 10), 0);
    // The page has rows 0–9. With nothing focused before, the answer is 10, which is one past the
    // page's last row.
    EXPECT_EQ(grid.SetRecordForcus(2), 10); // nothing was focused: the search ran off the page
    QImage image = canvas.Image();
    const QColor black(0, 0, 0);
    const int y = top(2);
    // The frame is two pixels thick on every side: x 0 and 1 on the left; total − 1 and total
    // (822, 823) on the right; y + 1/y + 2 at the top; y + 19/y + 20 at the bottom.
    for (QPoint p : {QPoint(0, y + 1), QPoint(0, y + 20), QPoint(1, y + 2), QPoint(1, y + 19),
                     QPoint(total, y + 10), QPoint(total - 1, y + 10), QPoint(300, y + 1), QPoint(300, y + 2),
                     QPoint(300, y + 20), QPoint(300, y + 19)})
        EXPECT_EQ(QColor(image.pixel(p)), black) << p.x() << "," << p.y();
    EXPECT_EQ(backAt(image, x[CNote], 2), color(OddBack));                 // bookmark 3, inside the frame
    EXPECT_EQ(QColor(image.pixel(0, top(5) + 10)), QColor(255, 255, 255)); // no frame, no left edge line

    // Moving the focus redraws the old row without its frame.
    EXPECT_EQ(grid.SetRecordForcus(5), 2);
    image = canvas.Image();
    EXPECT_EQ(QColor(image.pixel(0, y + 10)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(image.pixel(1, y + 10)), color(OddBack));
    EXPECT_EQ(QColor(image.pixel(300, y + 1)), color(OddBack));
    EXPECT_EQ(QColor(image.pixel(0, top(5) + 10)), black);
    // Bookmark 3 is k = 2, shown as 2,000. Unframed, its inside matches a plain cell again.
    EXPECT_TRUE(cellShows(image, 2, CIncome, u"2,000"_qs, false, true, OddBack));

    // Focusing the focused row again keeps the frame.
    EXPECT_EQ(grid.SetRecordForcus(5), 5);
    EXPECT_EQ(QColor(canvas.Image().pixel(1, top(5) + 10)), black);
    // Rows outside 0–9 are refused with −1.
    EXPECT_EQ(grid.SetRecordForcus(10), -1);
    EXPECT_EQ(grid.SetRecordForcus(-1), -1);
}

TEST_F(Cls_GridTest, TheFocusFollowsItsRecordAcrossPages) {
    auto rs = lineItems(numberedRows(40));
    build(rs);
    ASSERT_EQ(grid.MoveBookMark(rs, 10, Value(int32_t(1))), 0);
    // The page starts at bookmark 1, so row 3 holds bookmark 4.
    ASSERT_EQ(grid.SetRecordForcus(3), 10); // bookmark 4
    ASSERT_EQ(grid.MoveBookMark(rs, 10, Value(int32_t(3))), 0);
    // Starting from bookmark 3, the focused bookmark 4 moves to row 1 and keeps its frame.
    EXPECT_EQ(QColor(canvas.Image().pixel(0, top(1) + 10)), QColor(0, 0, 0)); // bookmark 4 is row 1 now
    ASSERT_EQ(grid.MoveBookMark(rs, 10, Value(int32_t(21))), 0);
    EXPECT_EQ(grid.SetRecordForcus(0), 10); // the old focus is on another page: only the new row is drawn
    ASSERT_EQ(grid.MoveBookMark(rs, 10, Value(int32_t(1))), 0);
    // The focus moved to bookmark 21, so bookmark 4 (row 3 here) is shown without a frame.
    EXPECT_EQ(QColor(canvas.Image().pixel(0, top(3) + 10)), QColor(255, 255, 255));
}

TEST_F(Cls_GridTest, HitTestsFindTheRowAndTheCellUnderAPoint) {
    auto rs = lineItems(numberedRows(5));
    build(rs);
    Value bookmark = Value(int32_t(-5));
    EXPECT_EQ(grid.InqRecordBookMark(30, bookmark), -1); // before the first page: no rows
    ASSERT_EQ(grid.MoveBookMark(rs, 5), 0);
    struct Case {
        int y;
        int row;
    };
    // Rows are 20 pixels tall starting at y 20: 20–39 is row 0 and 100–119 is row 4. y 19 is the
    // title, 120 is below the 5-row page and −3 is above the grid.
    for (const Case& c :
         {Case{19, -1}, Case{20, 0}, Case{39, 0}, Case{40, 1}, Case{119, 4}, Case{120, -1}, Case{-3, -1}}) {
        SCOPED_TRACE(c.y);
        bookmark = Value(u"untouched"_qs);
        EXPECT_EQ(grid.InqRecordBookMark(c.y, bookmark), c.row);
        // Row r holds bookmark r + 1. A miss leaves the caller's value as it was.
        const Value expected = c.row < 0 ? Value(u"untouched"_qs) : Value(int32_t(c.row + 1));
        EXPECT_EQ(bookmark, expected);
    }
    int32_t xs = -1, ys = -1, xw = -1, yw = -1;
    // The cell under (564, 45) is column CIncome of row 1. Its rectangle is x 561, width 86, y 40,
    // height 20.
    EXPECT_EQ(grid.InqRegion(x[CIncome] + 3, 45, xs, ys, xw, yw), 0);
    EXPECT_EQ(xs, x[CIncome]);
    EXPECT_EQ(xw, 86);
    EXPECT_EQ(ys, 40);
    EXPECT_EQ(yw, 20);
    // A point in the title row, one at or past the right edge (total), and one below the page are
    // each refused with 2.
    EXPECT_EQ(grid.InqRegion(x[CIncome] + 3, 19, xs, ys, xw, yw), 2);
    EXPECT_EQ(grid.InqRegion(total, 45, xs, ys, xw, yw), 2);
    EXPECT_EQ(grid.InqRegion(5, 120, xs, ys, xw, yw), 2);

    EXPECT_EQ(grid.SetRecordForcusY(19), -1);
    // y 65 lies in row 2 (60–79), and that row then shows the frame.
    EXPECT_EQ(grid.SetRecordForcusY(65), 2);
    EXPECT_EQ(QColor(canvas.Image().pixel(0, top(2) + 10)), QColor(0, 0, 0));
    EXPECT_EQ(grid.SetRecordForcusY(120), -1);

    // Not ready: every hit test says no.
    ASSERT_EQ(grid.Term(), 0);
    QString name;
    EXPECT_EQ(grid.InqRecordBookMark(30, bookmark), -1);
    EXPECT_EQ(grid.InqFieldName(5, name), -1);
    EXPECT_EQ(grid.InqRegion(5, 30, xs, ys, xw, yw), 2);
    EXPECT_EQ(grid.SetRecordForcusY(30), -1);
    EXPECT_EQ(grid.SetRecordForcus(0), -1);
}

TEST_F(Cls_GridTest, LineUpdateRereadsOneRecordAndLeavesTheRecordsetOnThePageStart) {
    auto rs = lineItems(numberedRows(10));
    build(rs);
    // The page shows bookmarks 3–7, and row 1 (bookmark 4) is focused.
    ASSERT_EQ(grid.MoveBookMark(rs, 5, Value(int32_t(3))), 0);
    ASSERT_EQ(grid.SetRecordForcus(1), 5);
    rs->setBookmark(Value(int32_t(4)));
    rs->setValue(u"Income"_qs, yen(98765));
    rs->setValue(u"Note"_qs, text(u"修正"_qs));
    rs->update();
    // The recordset is left on another record, to show that LineUpdate does not rely on its
    // position.
    rs->setBookmark(Value(int32_t(8)));
    // Before the update the row still shows what was read with the page.
    EXPECT_TRUE(cellShows(canvas.Image(), 1, CIncome, u"3,000"_qs, false, true, EvenBack, false, 0, true));
    // Only row 1's record is read again. The other rows keep what they showed.
    EXPECT_EQ(grid.LineUpdate(rs, 1), 0);
    const QImage image = canvas.Image();
    EXPECT_TRUE(cellShows(image, 1, CIncome, u"98,765"_qs, false, true, EvenBack, false, 0, true));
    EXPECT_TRUE(cellShows(image, 1, CNote, u"修正"_qs, true, false, EvenBack, false, 0, true));
    EXPECT_EQ(QColor(image.pixel(0, top(1) + 10)), QColor(0, 0, 0)); // still focused
    // Even though the recordset stood on bookmark 8, it ends on the page's first record.
    EXPECT_EQ(rs->bookmark(), Value(int32_t(3)));
    // A page of five rows has rows 0–4, so 5 and −1 are refused with 2.
    EXPECT_EQ(grid.LineUpdate(rs, 5), 2);
    EXPECT_EQ(grid.LineUpdate(rs, -1), 2);
}

// --- cost ---

TEST_F(Cls_GridTest, APageOfAHundredThousandRowsCostsNoMoreThanAPageOfAHundred) {
    auto large = lineItems(numberedRows(100000));
    auto small = lineItems(numberedRows(100));
    build(large);
    // Small pages, so that drawing does not hide the cost of reading.
    constexpr int32_t pageRows = 5;
    // Times 20 pages at scattered starts and keeps the best of three rounds, so a single slow
    // round does not decide the result.
    auto timePages = [&](const RecordsetPtr& rs, int rows) {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < 20; ++i) {
                // The start always leaves room for a full page. For 100 rows, i = 1 gives 1 + 7919
                // % 95 = 35. For 100000 rows it gives 1 + 7919 = 7920.
                const int32_t start = 1 + (i * 7919) % (rows - pageRows);
                EXPECT_EQ(grid.MoveBookMark(rs, pageRows, Value(start)), 0);
            }
            best = std::min(best, timer.nsecsElapsed());
        }
        return best;
    };
    const qint64 smallTime = timePages(small, 100);
    const qint64 largeTime = timePages(large, 100000);
    EXPECT_EQ(grid.RowNum(), pageRows - 1);
    // Walking the whole recordset once per page would cost many times a page's drawing.
    EXPECT_LT(largeTime, 3 * smallTime + 20'000'000) << largeTime << " ns against " << smallTime << " ns";
    std::cout << "[ timing ] 20 pages of " << pageRows << " rows: " << largeTime / 1000
              << " us in 100000 rows, " << smallTime / 1000 << " us in 100 rows\n";

    // A full page of a hundred rows at the end of the large recordset.
    canvas.resize(900, 2100);
    QElapsedTimer timer;
    timer.start();
    // Bookmarks 99901 to 100000 make exactly 100 rows, the most one page reads.
    ASSERT_EQ(grid.MoveBookMark(large, 100, Value(int32_t(99901))), 0);
    const qint64 fullPage = timer.nsecsElapsed();
    EXPECT_EQ(grid.RowNum(), 99);
    EXPECT_LT(fullPage, 500'000'000);
    std::cout << "[ timing ] a page of 100 rows at the end of 100000: " << fullPage / 1000 << " us\n";
}

// --- a look at it ---

TEST_F(Cls_GridTest, APageOfJapaneseTextsAndAmountsCanBeSavedForALook) {
    static const char16_t* items[] = {u"月定献金",     u"特別献金",    u"礼拝献金", u"会堂費",
                                      u"光熱水費",     u"謝儀",        u"通信費",   u"印刷費",
                                      u"預金引き出し", u"預金預け入れ"};
    static const char16_t* people[] = {u"山田　太郎", u"佐藤　花子", u"鈴木　一郎",
                                       u"高橋　美咲", u"",           u"田中　健"};
    std::vector<LineItem> rows(30);
    for (int k = 0; k < 30; ++k) {
        LineItem& r = rows[size_t(k)];
        // For example, k = 25 gives June 26 (4 + 25 / 10 and 25 % 28 + 1).
        r.transactDate = date(2024, 4 + k / 10, k % 28 + 1);
        r.itemName = text(QString::fromUtf16(items[k % 10]));
        r.opponentName = k % 6 == 4 ? Value::null() : text(QString::fromUtf16(people[k % 6]));
        r.targetDate = k % 3 == 0 ? date(2024, 4 + k % 9, 1) : Value::null();
        r.note = text(k % 5 == 0 ? u"とても長い備考の文章で、セルの幅に収まりきらない場合の表示"_qs
                                 : QStringLiteral("備考%1").arg(k));
        // Every fourth row has an expenditure instead of an income, and rows with k divisible by 7
        // carry an income of 1,234,567,890 to test a wide amount.
        if (k % 4 == 3)
            r.expenditure = yen(int64_t(k) * 12345);
        else
            r.income = yen(k % 7 == 0 ? 1234567890 : int64_t(k) * 1000 + 500);
    }
    auto rs = lineItems(rows);
    build(rs);
    canvas.resize(900, 640);
    // The canvas holds (640 − 20) / 20 = 31 rows, so all 30 fit and RowNum is 29.
    ASSERT_EQ(grid.MoveBookMark(rs, 30), 0);
    grid.SetRecordForcus(4);
    // The image is written only when this variable names a folder. Otherwise only the row count is
    // checked.
    const QString dir = qEnvironmentVariable("KM_GRID_SHOT_DIR");
    if (!dir.isEmpty()) {
        ASSERT_TRUE(canvas.Image().save(QDir(dir).filePath(u"grid.png"_qs)));
    }
    EXPECT_EQ(grid.RowNum(), 29);
}

TEST_F(Cls_GridTest, AMonthTableWithBoldMarksCanBeSavedForALook) {
    // Members by month: paid months show their date, months marked now the date in bold.
    auto rs = std::make_shared<Recordset>();
    rs->appendField(u"PersonName"_qs, ado::adVarWChar, 0, ado::adFldIsNullable);
    for (int m = 0; m < 12; ++m)
        rs->appendField(QStringLiteral("Pay%1").arg(m, 2, 10, QLatin1Char('0')), ado::adVarWChar, 0,
                        ado::adFldIsNullable);
    rs->appendField(u"Money"_qs, ado::adCurrency, 0, ado::adFldIsNullable);
    rs->open();
    static const char16_t* names[] = {u"青木　悟", u"井上　由美子", u"上田　誠", u"江口　美和", u"小川　聡"};
    for (int k = 0; k < 25; ++k) {
        rs->addNew();
        rs->setValue(u"PersonName"_qs, Value(QString::fromUtf16(names[k % 5])));
        for (int m = 0; m < 12; ++m) {
            // Cells start as empty strings, not null, so unpaid months hold empty text.
            Value cell(QString{});
            if (m < k % 7)
                cell = Value(QStringLiteral("2024/%1/%2").arg(4 + m > 12 ? m - 8 : 4 + m).arg(k % 20 + 1));
            else if (m < k % 7 + 2 && k % 3 == 0)
                cell = Value(QStringLiteral("<B>2024/%1/15").arg(4 + m > 12 ? m - 8 : 4 + m));
            // Fields are set by index here: PersonName is field 0, so Pay m is field m + 1.
            rs->setValue(m + 1, cell);
        }
        // Only every fourth member has an amount. The others are null and show blank under
        // "#,###".
        rs->setValue(u"Money"_qs, k % 4 == 0 ? Value(Currency::fromYen(k * 1500)) : Value::null());
        rs->update();
    }
    rs->moveFirst();

    PictureBox table;
    // The widths add up to 144 + 12 × 50 + 100 = 844, which fits in 860. The height holds (440 −
    // 20) / 20 = 21 rows.
    table.resize(860, 440);
    Cls_Grid months;
    ASSERT_EQ(months.SetReferenceRecordSet(rs), 0);
    ASSERT_EQ(months.SetCanvas(&table), 0);
    ASSERT_EQ(months.Init(), 0);
    ASSERT_EQ(months.SetTitleFontSize(13), 0);
    ASSERT_EQ(months.SetFontSize(11), 0);
    // AppendField's id goes straight into SetFieldWidth. A refused append would give −1, and the
    // width call would then not return 0.
    ASSERT_EQ(
        months.SetFieldWidth(months.AppendField(u"PersonName"_qs, u"氏名"_qs, QString(), QString()), 144), 0);
    for (int m = 0; m < 12; ++m) {
        const int32_t id =
            months.AppendField(QStringLiteral("Pay%1").arg(m, 2, 10, QLatin1Char('0')),
                               QStringLiteral(" %1 ").arg((3 + m) % 12 + 1), u"m/d"_qs, QString());
        ASSERT_EQ(months.SetFieldWidth(id, 50), 0);
        ASSERT_EQ(months.SetFieldAlign(id, false, false), 0);
    }
    ASSERT_EQ(
        months.SetFieldWidth(months.AppendField(u"Money"_qs, u"金額(円)"_qs, u"#,###"_qs, QString()), 100),
        0);
    // Only 21 of the 25 members fit on the canvas, so RowNum is 20.
    ASSERT_EQ(months.MoveBookMark(rs, 21), 0);
    EXPECT_EQ(months.RowNum(), 20);
    const QString dir = qEnvironmentVariable("KM_GRID_SHOT_DIR");
    if (!dir.isEmpty()) {
        ASSERT_TRUE(table.Image().save(QDir(dir).filePath(u"months.png"_qs)));
    }
}

} // namespace
