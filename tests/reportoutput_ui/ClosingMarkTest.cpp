// A closing mark never begins a line of a wrapping cell, not even after a note whose amount
// is as wide as the cell: it stays with what it closes, and that line is drawn a little
// smaller, whole inside the cell.

#include "RenderFixture.h"

namespace {

using namespace Qt::StringLiterals;

class ClosingMarkTest : public RenderFixture {};

// The notes of 特別献金 in 受領報告書, in its amount column: 138 pixels, text at the right.
constexpr int32_t AmountColumn = 138;

TEST_F(ClosingMarkTest, TheMarkStaysOnTheLineOfWhatItCloses) {
    const struct {
        const char* name;
        QString text;
        QStringList lines;
    } cases[] = {
        // Before, "「△１，０００円" / "」19,000円".
        {"a note of an amount", u"「△１，０００円」19,000円"_s, {u"「△１，０００円」"_s, u"19,000円"_s}},
        // Before, "「振込" / "（△１，５００円）" / "」15,000円".
        {"a note ending in an amount in parentheses",
         u"「振込（△１，５００円）」15,000円"_s,
         {u"「振込"_s, u"（△１，５００円）」"_s, u"15,000円"_s}},
        {"a note that fits", u"「振込」15,000円"_s, {u"「振込」15,000円"_s}},
        // A figure too long to be read whole drawn smaller breaks after a comma, its opening
        // marks on the first line.
        {"a long figure in brackets",
         u"（１２，３４５，６７８，９０１円）"_s,
         {u"（１２，３４５，"_s, u"６７８，９０１円）"_s}},
        {"a long figure in a note's marks",
         u"「（１２，３４５，６７８，９０１円）」"_s,
         {u"「（１２，"_s, u"３４５，６７８，"_s, u"９０１円）」"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines;
        ASSERT_EQ(Mdl_Printer::SplitCellLines(c.text, AmountColumn, true, lines), 0);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(ClosingMarkTest, ALineKeptWithItsMarkIsDrawnSmallerWholeInsideTheCell) {
    auto m = newMatrix(1);
    m->SetColumnWidth(0, AmountColumn);
    m->AddNewRow();
    m->SetActiveCellReturnFlag(true);
    m->SetActiveCellTextRightFlag(true);
    m->SetActiveCellTextTopFlag(true);
    m->SetActiveCellTextBottomFlag(true);
    m->SetCellText(0, u"「振込（△１，５００円）」15,000円"_s);
    ASSERT_EQ(Mdl_Printer::FitRowHeight(*m), 0);
    EXPECT_EQ(m->ActiveRowHeight(), 60) << "three lines";
    CellMatrixCellArray cells;
    ASSERT_EQ(m->InqPageCellArray(cells, 0), 0);
    box->Cls();
    Mdl_Printer::PaintCellArray(cells, 50, 50);
    const QImage img = image();
    // The middle line, ten characters of 15 in a cell of 138: smaller, every character of it
    // inside the cell and off its edges, not cut at the left edge.
    const QRect ink = inkBounds(img, QRect(50, 70, AmountColumn, 20));
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.left(), 51);
    EXPECT_LT(ink.right(), 50 + AmountColumn - 1);
    EXPECT_GT(ink.width(), 110) << "the whole line";
}

TEST_F(ClosingMarkTest, ALongFigureIsNeverDrawnBelowTwoThirdsOfItsSize) {
    // The figure in the amount column, and alone in a cell wide enough for it at full size.
    auto m = newMatrix(2);
    m->SetColumnWidth(0, AmountColumn);
    m->SetColumnWidth(1, 400);
    m->AddNewRow();
    for (int32_t column : {0, 1}) {
        m->SetActiveColumn(column);
        m->SetActiveCellReturnFlag(true);
        m->SetActiveCellTextRightFlag(true);
        m->SetActiveCellTextTopFlag(true);
        m->SetCellText(column, u"「（１２，３４５，６７８，９０１円）」"_s);
    }
    ASSERT_EQ(Mdl_Printer::FitRowHeight(*m), 0);
    ASSERT_EQ(m->ActiveRowHeight(), 60) << "three lines";
    CellMatrixCellArray cells;
    ASSERT_EQ(m->InqPageCellArray(cells, 0), 0);
    box->Cls();
    Mdl_Printer::PaintCellArray(cells, 50, 50);
    const QImage img = image();
    // The height of the brackets' ink: the size a line is drawn at.
    const int whole = inkBounds(img, QRect(50 + AmountColumn + 1, 51, 398, 18)).height();
    ASSERT_GT(whole, 10);
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        const QRect ink = inkBounds(img, QRect(51, 51 + 20 * line, AmountColumn - 2, 18));
        ASSERT_FALSE(ink.isNull());
        EXPECT_GE(ink.height() * 3, whole * 2) << ink.height() << " of " << whole;
        EXPECT_GT(ink.left(), 51) << "inside the cell";
    }
}

} // namespace
