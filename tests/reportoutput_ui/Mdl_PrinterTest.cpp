// Page rendering: splitting texts into lines, the place of each line in its cell, rows
// that grow for wrapped text, and what a drawn page shows: texts where they belong,
// borders centred on the cells' edges, merged rectangles, diagonals.

#include "reportoutput/ui/Mdl_Printer.h"

#include "RenderFixture.h"
#include "reportoutput/ui/Cls_Painter.h"

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

using Mdl_Printer::LinePlacement;

class Mdl_PrinterTest : public RenderFixture {};

TEST_F(Mdl_PrinterTest, SplitLinesBreaksAtTheWidthAndAtLineBreaks) {
    struct Case {
        const char* name;
        QString text;
        int32_t width;
        QStringList lines;
    };
    const Case cases[] = {
        {"two line breaks in a row", QStringLiteral("ab\r\n\r\ncd"), 500, {"ab", "", "cd"}},
        {"a break at the end", QStringLiteral("ab\r\n"), 500, {"ab", ""}},
        {"empty", QString(), 500, {""}},
        {"no break", QStringLiteral("abc"), 500, {"abc"}},
        {"at the last character that fits", QStringLiteral("abcdef"), 32, {"abcd", "ef"}},
        {"a break right at the width", QStringLiteral("abcd\r\nef"), 32, {"abcd", "ef"}},
        {"a break right at the width at the end", QStringLiteral("abcd\r\n"), 32, {"abcd", ""}},
        {"full-width characters", QStringLiteral("日本語の報告"), 44, {"日本", "語の", "報告"}},
        {"no regard to words", QStringLiteral("ab cd"), 24, {"ab ", "cd"}},
        {"a lone line feed", QStringLiteral("a\nb"), 500, {"a", "b"}},
        {"a lone carriage return keeps the next character", QStringLiteral("a\rbc"), 500, {"a", "bc"}},
        {"characters wider than the width", QStringLiteral("日本"), 10, {"日", "本"}},
        {"a break after a character wider than the width", QStringLiteral("日\r\n本"), 10, {"日", "本"}},
    };
    for (const Case& c : cases) {
        QStringList lines{QStringLiteral("old")};
        EXPECT_EQ(Mdl_Printer::SplitLines(c.text, c.width, lines), 0) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST_F(Mdl_PrinterTest, AWrappingCellsLinesFitTheCellWithTheInsetTheyAreDrawnWith) {
    // Lines of a left-aligned cell split at the bare cell width are drawn half a character
    // in from the left and so lose their last half character on the right.
    const struct {
        const char* name;
        QString text;
        int32_t width;
    } cases[] = {
        {"days and months", u"4/7(4,4,4,4) 4/14(4,4) 4/21(4) 4/28(4,5) 5/5(5) 5/12(5,6)"_s, 120},
        {"note and amount", u"「クリスマス礼拝の感謝として」10,000円"_s, 138},
        {"full width", u"イースター献金クリスマス献金"_s, 105},
    };
    auto fits = [](const QString& line, int32_t width) {
        int32_t w = 0, h = 0;
        Mdl_Printer::InqStringSize(line, w, h);
        return w + w / std::max<int32_t>(int32_t(line.size()), 1) / 2 <= width;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList bare;
        ASSERT_EQ(Mdl_Printer::SplitLines(c.text, c.width, bare), 0);
        EXPECT_FALSE(std::all_of(bare.begin(), bare.end(), [&](const QString& l) {
            return fits(l, c.width);
        })) << "the case shows the fault";
        QStringList lines;
        ASSERT_EQ(Mdl_Printer::SplitCellLines(c.text, c.width, true, lines), 0);
        EXPECT_EQ(lines.join(QString()), c.text);
        for (const QString& line : lines)
            EXPECT_TRUE(fits(line, c.width)) << line.toStdString();
        // Centred lines stand without inset: each fits the bare cell width.
        ASSERT_EQ(Mdl_Printer::SplitCellLines(c.text, c.width, false, lines), 0);
        EXPECT_EQ(lines.join(QString()), c.text);
        for (const QString& line : lines) {
            int32_t w = 0, h = 0;
            Mdl_Printer::InqStringSize(line, w, h);
            EXPECT_LE(w, c.width) << line.toStdString();
        }
    }
}

TEST_F(Mdl_PrinterTest, WithoutAPainterNothingIsSplitMeasuredOrDrawn) {
    Mdl_Printer::TermPrinter();
    QStringList lines{QStringLiteral("kept")};
    EXPECT_EQ(Mdl_Printer::SplitLines(QStringLiteral("abc"), 100, lines), 2);
    EXPECT_EQ(lines, QStringList{QStringLiteral("kept")});
    int32_t w = -1, h = -1;
    EXPECT_EQ(Mdl_Printer::InqStringSize(QStringLiteral("a"), w, h), 2);
    EXPECT_EQ(Mdl_Printer::SetFontSize(12), 2);
    EXPECT_EQ(Mdl_Printer::StartDoc(), 2);

    auto m = newMatrix(1);
    m->AddNewRow();
    m->SetActiveCellReturnFlag(true);
    m->SetActiveCellText(QStringLiteral("日本語日本語日本語日本語日本語"));
    EXPECT_EQ(Mdl_Printer::FitRowHeight(*m), 0);
    EXPECT_EQ(m->ActiveRowHeight(), 20);
    CellMatrixCellArray cells;
    m->InqPageCellArray(cells, 0);
    EXPECT_EQ(Mdl_Printer::PaintCellArray(cells, 10, 10), 0);
    EXPECT_FALSE(inkIn(image(), QRect(0, 0, 200, 100)));
}

TEST_F(Mdl_PrinterTest, InitPrinterReplacesThePainterOnlyWhenBothObjectsAreGiven) {
    Cls_Painter* bound = Mdl_Printer::Painter();
    EXPECT_EQ(Mdl_Printer::InitPrinter(nullptr, box.get()), 0);
    EXPECT_EQ(Mdl_Printer::InitPrinter(&noPrinter, nullptr), 0);
    EXPECT_EQ(Mdl_Printer::Painter(), bound);
    int32_t x = 0, y = 0;
    EXPECT_EQ(Mdl_Printer::InqCanvasSize(x, y), 0);
    EXPECT_EQ(y, 1096);
    EXPECT_EQ(Mdl_Printer::TermPrinter(), 0);
    EXPECT_EQ(Mdl_Printer::Painter(), nullptr);
    EXPECT_EQ(Mdl_Printer::InqCanvasSize(x, y), 2);
    EXPECT_EQ(Mdl_Printer::IsPrinterReady(), !QPrinterInfo::availablePrinters().isEmpty());
}

TEST_F(Mdl_PrinterTest, SplitCharsGivesOneLinePerCharacter) {
    QStringList lines{QStringLiteral("old")};
    EXPECT_EQ(Mdl_Printer::SplitChars(QString(), lines), 2);
    EXPECT_EQ(lines, QStringList{QStringLiteral("old")});
    EXPECT_EQ(Mdl_Printer::SplitChars(QStringLiteral("収入a"), lines), 0);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("収"), QStringLiteral("入"), QStringLiteral("a")}));
    EXPECT_EQ(Mdl_Printer::SplitChars(QStringLiteral("𠮷野"), lines), 0);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("𠮷"), QStringLiteral("野")}));
}

CellMatrixCell cellOf(int x, int y, int width, int height, const char* flags) {
    // flags: L, R, T, B for the four placement flags.
    CellMatrixCell cell;
    cell.X = x;
    cell.Y = y;
    cell.Width = width;
    cell.Height = height;
    const QString f = QString::fromLatin1(flags);
    cell.TextLeftFlag = f.contains(u'L');
    cell.TextRightFlag = f.contains(u'R');
    cell.TextTopFlag = f.contains(u'T');
    cell.TextBottomFlag = f.contains(u'B');
    return cell;
}

TEST_F(Mdl_PrinterTest, LinesArePlacedByThePlacementFlags) {
    struct Case {
        const char* name;
        CellMatrixCell cell;
        int32_t lineNum, firstHeight, line, width, height, chars;
        LinePlacement expected;
    };
    const Case cases[] = {
        // Vertical placement (x centred: (100 - 45) / 2 = 27.5, halves to even).
        {"centred, one line of 15 in 20", cellOf(0, 100, 100, 20, ""), 1, 15, 0, 45, 15, 3, {28, 103, 0}},
        {"top, low cell shrinks the inset", cellOf(0, 100, 100, 20, "T"), 1, 15, 0, 45, 15, 3, {28, 102, 0}},
        {"top, high cell", cellOf(0, 100, 100, 40, "T"), 1, 15, 0, 45, 15, 3, {28, 107, 0}},
        {"top, two lines in 30, first", cellOf(0, 100, 100, 30, "T"), 2, 15, 0, 45, 15, 3, {28, 100, 0}},
        {"top, two lines in 30, second", cellOf(0, 100, 100, 30, "T"), 2, 15, 1, 45, 15, 3, {28, 115, 0}},
        {"bottom", cellOf(0, 100, 100, 40, "B"), 1, 15, 0, 45, 15, 3, {28, 118, 0}},
        {"bottom, first of two", cellOf(0, 100, 100, 60, "B"), 2, 15, 0, 45, 15, 3, {28, 123, 0}},
        {"spread over the height, first", cellOf(0, 0, 100, 100, "TB"), 2, 15, 0, 45, 15, 3, {28, 20, 0}},
        {"spread over the height, second", cellOf(0, 0, 100, 100, "TB"), 2, 15, 1, 45, 15, 3, {28, 64, 0}},
        {"centred block of two", cellOf(0, 0, 100, 40, ""), 2, 15, 1, 45, 15, 3, {28, 21, 0}},
        {"centred, an odd width left", cellOf(10, 0, 100, 20, ""), 1, 15, 0, 47, 15, 3, {36, 3, 0}},
        // Horizontal placement (y centred as in the first case).
        {"left", cellOf(10, 0, 100, 20, "L"), 1, 15, 0, 45, 15, 3, {17, 3, 0}},
        {"right", cellOf(10, 0, 100, 20, "R"), 1, 15, 0, 45, 15, 3, {58, 3, 0}},
        {"spread over the width", cellOf(10, 0, 100, 20, "LR"), 1, 15, 0, 45, 15, 3, {24, 3, 13}},
        {"spread, wider than the cell", cellOf(0, 0, 100, 20, "LR"), 1, 15, 0, 95, 15, 3, {4, 3, -2}},
        {"left keeps its inset however wide", cellOf(0, 0, 100, 20, "L"), 1, 15, 0, 95, 15, 3, {15, 3, 0}},
    };
    for (const Case& c : cases) {
        const LinePlacement got =
            Mdl_Printer::PlaceLine(c.cell, c.lineNum, c.firstHeight, c.line, c.width, c.height, c.chars);
        EXPECT_EQ(got.X, c.expected.X) << c.name;
        EXPECT_EQ(got.Y, c.expected.Y) << c.name;
        EXPECT_EQ(got.CharacterExtra, c.expected.CharacterExtra) << c.name;
    }
}

// One wrapping cell in a 100-pixel column (six full-width characters a line).
std::shared_ptr<Cls_CellMatrix> wrappingCell(const Value& value, const QString& format = QString()) {
    auto m = newMatrix(2);
    m->AddNewRow();
    m->SetCellValue(0, value, format);
    m->SetActiveCellReturnFlag(true);
    return m;
}

TEST_F(Mdl_PrinterTest, RowsGrowToTheirWrappedLinesAtTheSpacingOfSingleLineRows) {
    const struct {
        const char* name;
        Value value;
        QString format;
        int32_t height;
    } cases[] = {
        // Lines of 15 at a pitch of 20, as in rows of 20.
        {"three lines", Value(QStringLiteral("あいうえおかきくけこさしす")), QString(), 60},
        {"two lines", Value(QStringLiteral("あいうえおかき")), QString(), 40},
        {"one line", Value(QStringLiteral("あいうえおか")), QString(), 20},
        {"an empty text", Value(QString()), QString(), 20},
        {"line breaks", Value(QStringLiteral("a\r\nb\r\nc")), QString(), 60},
        // Measured as drawn: "1,234,567,890円" is 119 pixels, its plain digits 80. A figure
        // is never broken: wider than the cell, it stays one line and is drawn smaller.
        {"a formatted amount", Value(Currency::fromYen(1234567890)), QStringLiteral("#,##0円"), 20},
        {"a note and a formatted amount", Value(QStringLiteral("「前月分」1,234,567円")), QString(), 40},
    };
    for (const auto& c : cases) {
        auto m = wrappingCell(c.value, c.format);
        EXPECT_EQ(Mdl_Printer::FitRowHeight(*m), 0);
        m->SetActiveRow(0);
        EXPECT_EQ(m->ActiveRowHeight(), c.height) << c.name;
    }
}

TEST_F(Mdl_PrinterTest, RowsNeverShrinkAndGoOnOverPagesPastTheCanvas) {
    auto high = wrappingCell(Value(QStringLiteral("あいうえおかき")));
    high->SetActiveRowHeight(60);
    Mdl_Printer::FitRowHeight(*high);
    EXPECT_EQ(high->ActiveRowHeight(), 60);

    // Three lines need 60 on a canvas of 51: the row goes on over two pages, cut between its
    // lines, instead of keeping its 20 and losing two lines.
    auto low = wrappingCell(Value(QStringLiteral("あいうえおかきくけこさしす")));
    low->SetCanvasSize(1024, 51);
    Mdl_Printer::FitRowHeight(*low);
    EXPECT_EQ(low->ActiveRowHeight(), 60);
    EXPECT_EQ(low->ActiveRowFirstPartHeight(), 20);
    EXPECT_EQ(low->PageNum(), 2);
}

TEST_F(Mdl_PrinterTest, TheRowTakesItsMostLinesAndSkipsCellsInsideMerges) {
    auto m = newMatrix(3);
    m->AddNewRow();
    m->SetCellText(0, QStringLiteral("あいうえおかき")); // two lines
    m->SetActiveCellReturnFlag(true);
    m->SetActiveColumn(1);
    m->SetCellText(1, QStringLiteral("あいうえおかきくけこさしす")); // three lines
    m->SetActiveCellReturnFlag(true);
    m->AddNewRow();
    m->SetActiveColumn(2);
    m->SetCellText(2, QStringLiteral("あいうえおかきくけこさしす"));
    m->SetActiveCellReturnFlag(true);
    m->SetUnion(Value(1), Value(0), Value(2), Value(1)); // row 1, column 2 lies inside
    Mdl_Printer::FitRowHeight(*m);
    EXPECT_EQ(m->ActiveRow(), 1); // left at the last cell
    EXPECT_EQ(m->ActiveRowHeight(), 20);
    m->SetActiveRow(0);
    EXPECT_EQ(m->ActiveRowHeight(), 60);
}

TEST_F(Mdl_PrinterTest, TheFontSizeOfEachCellIsMeasured) {
    auto m = newMatrix(1);
    m->SetFontSize(22); // lines of 29
    m->AddNewRow();
    m->SetActiveCellText(QStringLiteral("あいうえ")); // 4 x 29 in 100: two lines
    m->SetActiveCellReturnFlag(true);
    Mdl_Printer::FitRowHeight(*m);
    EXPECT_EQ(m->ActiveRowHeight(), 76); // two lines at a pitch of 29 + 9
}

// --- drawn pages ---

CellMatrixCell borderedCell(int x, int y, int width, int height, int l, int r, int t, int b) {
    CellMatrixCell cell;
    cell.X = x;
    cell.Y = y;
    cell.Width = width;
    cell.Height = height;
    cell.LeftLineWidth = l;
    cell.RightLineWidth = r;
    cell.TopLineWidth = t;
    cell.BottomLineWidth = b;
    cell.FontName = QStringLiteral("ＭＳ ゴシック");
    cell.FontSize = 11;
    return cell;
}

// The columns of black pixels on row y between x0 and x1, as [first, last].
std::pair<int, int> blackRun(const QImage& img, int y, int x0, int x1) {
    int first = -1, last = -1;
    for (int x = x0; x <= x1; ++x) {
        if (img.pixel(x, y) == 0xFF000000) {
            if (first < 0) first = x;
            last = x;
        }
    }
    return {first, last};
}

TEST_F(Mdl_PrinterTest, BordersAreCentredOnTheEdgesWhicheverCellDrawsThem) {
    struct Case {
        int width;
        std::pair<int, int> covers;
    };
    const Case cases[] = {{1, {100, 100}}, {2, {99, 100}}, {3, {99, 101}}, {4, {98, 101}}};
    for (const Case& c : cases) {
        for (const bool asRight : {true, false}) {
            box->Cls();
            // The edge at pixel 100: the right border of a cell from 60, or the left of one from 100.
            const CellMatrixCell cell = asRight ? borderedCell(60, 10, 40, 30, 0, c.width, 0, 0)
                                                : borderedCell(100, 10, 40, 30, c.width, 0, 0, 0);
            Mdl_Printer::PaintCellArray({cell}, 0, 0);
            EXPECT_EQ(blackRun(image(), 25, 90, 110), c.covers) << c.width << (asRight ? " right" : " left");
        }
    }
}

TEST_F(Mdl_PrinterTest, ATopBarEndsAtTheCellsLastColumnWithoutARightBorder) {
    Mdl_Printer::PaintCellArray({borderedCell(10, 20, 50, 30, 0, 0, 2, 0)}, 5, 7);
    const QImage img = image();
    // The cell covers x 15..64 and y 27..56; a top bar of 2 covers y 26..27.
    EXPECT_EQ(blackRun(img, 26, 0, 100), std::make_pair(15, 64));
    EXPECT_EQ(blackRun(img, 27, 0, 100), std::make_pair(15, 64));
    EXPECT_FALSE(inkIn(img, QRect(0, 28, 100, 40)));
    EXPECT_FALSE(inkIn(img, QRect(0, 0, 100, 26)));
}

TEST_F(Mdl_PrinterTest, AFramedTableDrawsAThickFrameAndThinRules) {
    auto m = newMatrix(2);
    m->SetColumnWidth(0, 60);
    m->SetColumnWidth(1, 80);
    const int32_t box2 = m->OpenGridBox(0, 1);
    m->SetGridBoxFrameWidth(box2, 2);
    m->SetGridBoxInnerWidth(box2, 1);
    m->AddNewRow();
    m->StartGridBox(box2);
    m->AddNewRow();
    m->EndGridBox(box2);
    CellMatrixCellArray cells;
    ASSERT_EQ(m->InqPageCellArray(cells, 0), 0);
    Mdl_Printer::PaintCellArray(cells, 50, 50);
    const QImage img = image();
    // Frame of 2 on the outer edges (x 49..50 and 189..190, y 49..50 and 89..90).
    EXPECT_EQ(blackRun(img, 60, 40, 55), std::make_pair(49, 50));
    EXPECT_EQ(blackRun(img, 60, 180, 195), std::make_pair(189, 190));
    EXPECT_EQ(blackRun(img, 80, 105, 115), std::make_pair(110, 110)); // the inner rule between the columns
    for (const int y : {49, 50, 70, 89, 90}) {
        EXPECT_EQ(img.pixel(80, y), BlackPixel) << y;
    }
    EXPECT_NE(img.pixel(80, 69), BlackPixel);
    EXPECT_NE(img.pixel(80, 71), BlackPixel);
    EXPECT_NE(img.pixel(80, 91), BlackPixel);
}

TEST_F(Mdl_PrinterTest, AMergedAnchorDrawsTheWholeRectangle) {
    auto m = newMatrix(3);
    const int32_t frame = m->OpenGridBox(0, 2);
    m->SetGridBoxFrameWidth(frame, 1);
    m->SetGridBoxInnerWidth(frame, 1);
    m->AddNewRow();
    m->StartGridBox(frame);
    m->EndGridBox(frame);
    m->SetCellText(0, QStringLiteral("合計"));
    m->SetCellText(1, QStringLiteral("覆")); // covered: never drawn
    m->SetUnion(Value(0), std::nullopt, Value(1), std::nullopt);
    CellMatrixCellArray cells;
    m->InqPageCellArray(cells, 0);
    Mdl_Printer::PaintCellArray(cells, 0, 0);
    const QImage img = image();
    // Text of 30 pixels centred in 200: from 85 to 115, across the columns' common edge.
    const QRect ink = inkBounds(img, QRect(2, 2, 196, 16));
    EXPECT_GE(ink.left(), 84);
    EXPECT_LE(ink.right(), 116);
    EXPECT_LT(ink.left(), 100);
    EXPECT_GT(ink.right(), 100);
    // Nothing else inside: no rule where the merged columns meet, no covered text.
    EXPECT_FALSE(inkIn(img, QRect(1, 1, 83, 18)));
    EXPECT_FALSE(inkIn(img, QRect(117, 1, 82, 18)));
    EXPECT_EQ(img.pixel(100, 1), White);
    // The anchor's right rule is the second column's, at its right edge.
    EXPECT_EQ(img.pixel(200, 10), BlackPixel);
    EXPECT_EQ(img.pixel(300, 10), BlackPixel);
}

TEST_F(Mdl_PrinterTest, TextIsPlacedAsItsPlacementSays) {
    // Each cell drawn by the page renderer and the same line drawn where the placement
    // says it belongs give the same pixels.
    const struct {
        const char* name;
        const char* flags;
        int height;
        int x; // expected place of the line's top-left corner in the cell
        int y;
    } cases[] = {
        {"centred", "", 20, 28, 3},
        {"top", "T", 40, 28, 7},
        {"bottom left", "BL", 40, 7, 18},
        {"right", "R", 20, 48, 3},
    };
    for (const auto& c : cases) {
        box->Cls();
        CellMatrixCell cell = cellOf(40, 30, 100, c.height, c.flags);
        cell.Value = QStringLiteral("日本語");
        cell.FontName = QStringLiteral("ＭＳ ゴシック");
        cell.FontSize = 11;
        Mdl_Printer::PaintCellArray({cell}, 10, 5);
        const QImage drawn = image();
        box->Cls();
        Mdl_Printer::DrawTextExtent(QStringLiteral("日本語"), 10 + 40 + c.x, 5 + 30 + c.y, 50, 35, 100,
                                    c.height);
        const QImage expected = image();
        EXPECT_TRUE(inkIn(drawn, QRect(50, 35, 100, c.height))) << c.name;
        EXPECT_EQ(drawn, expected) << c.name;
    }
}

TEST_F(Mdl_PrinterTest, ALineWiderThanItsCellIsDrawnSmallerInsteadOfCut) {
    // An amount of nine digits in a column made for fewer: cut at the cell's left edge it
    // would read as another amount.
    const struct {
        const char* name;
        const char* flags;
        Value value;
        QString format;
    } cases[] = {
        {"an amount at the right", "R", Value(Currency::fromYen(851'896'000)), u"#,##0"_s},
        {"a centred amount", "", Value(Currency::fromYen(-851'896'000)), u"#,##0"_s},
        {"a name at the left", "L", Value(u"東京教区北支区"_s), QString()},
        {"spread text", "LR", Value(u"前期繰越金合計額"_s), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box->Cls();
        CellMatrixCell cell = cellOf(100, 40, 80, 20, c.flags);
        cell.Value = c.value;
        cell.Format = c.format;
        cell.FontName = u"ＭＳ ゴシック"_s;
        cell.FontSize = 11;
        int32_t fullWidth = 0, height = 0;
        Mdl_Printer::SetFontSize(11);
        Mdl_Printer::InqStringSize(Mdl_Printer::CellText(cell.Value, cell.Format), fullWidth, height);
        ASSERT_GT(fullWidth, cell.Width) << "the case needs a line wider than its cell";

        Mdl_Printer::PaintCellArray({cell}, 0, 0);
        const QImage drawn = image();
        const QRect ink = inkBounds(drawn, QRect(90, 30, 100, 40));
        ASSERT_FALSE(ink.isNull());
        EXPECT_GT(ink.left(), 100) << "the first character whole, not cut at the cell's left edge";
        EXPECT_LT(ink.right(), 179) << "nor at its right edge";
        EXPECT_GT(ink.width(), 50) << "smaller, not gone";
    }
}

TEST_F(Mdl_PrinterTest, SpreadTextFillsTheCellWidth) {
    CellMatrixCell cell = cellOf(0, 0, 200, 20, "LR");
    cell.Value = QStringLiteral("前期繰越");
    cell.FontName = QStringLiteral("ＭＳ ゴシック");
    cell.FontSize = 11;
    Mdl_Printer::PaintCellArray({cell}, 0, 0);
    const QRect ink = inkBounds(image(), QRect(0, 0, 200, 20));
    // 4 characters of 15 with an inset of 7 and 29 pixels after each: ink from about 7+14 to 193-14.
    EXPECT_LT(ink.left(), 30);
    EXPECT_GT(ink.right(), 165);
    int32_t w = 0, h = 0;
    Mdl_Printer::InqStringSize(QStringLiteral("前期繰越"), w, h);
    EXPECT_EQ(w, 60); // the character extra is back at 0 after drawing
}

TEST_F(Mdl_PrinterTest, NullDrawsNoTextButItsBordersAndValuesAreFormatted) {
    CellMatrixCell nullCell = borderedCell(0, 0, 100, 20, 1, 1, 1, 1);
    nullCell.Value = Value::null();
    nullCell.Format = QStringLiteral("#,##0;;;\"null\"");
    CellMatrixCell amount = borderedCell(0, 30, 100, 20, 0, 0, 0, 0);
    amount.Value = Currency::fromYen(-1234);
    amount.Format = QStringLiteral("(#,##0);(-#,##0)");
    amount.TextRightFlag = true;
    Mdl_Printer::PaintCellArray({nullCell, amount}, 0, 0);
    const QImage img = image();
    EXPECT_FALSE(inkIn(img, QRect(2, 2, 97, 16)));
    EXPECT_EQ(img.pixel(0, 10), BlackPixel);
    EXPECT_EQ(img.pixel(100, 10), BlackPixel);

    box->Cls();
    Mdl_Printer::DrawTextExtent(QStringLiteral("(-1,234)"), 100 - 64 - 4, 33, 0, 30, 100, 20);
    const QImage expected = image();
    box->Cls();
    Mdl_Printer::PaintCellArray({amount}, 0, 0);
    EXPECT_EQ(image(), expected);
}

TEST_F(Mdl_PrinterTest, DiagonalsRunCornerToCorner) {
    CellMatrixCell down = borderedCell(10, 10, 40, 40, 0, 0, 0, 0);
    down.LeftUpDiagonalWidth = 1;
    CellMatrixCell up = borderedCell(100, 10, 40, 40, 0, 0, 0, 0);
    up.RightUpDiagonalWidth = 1;
    Mdl_Printer::PaintCellArray({down, up}, 0, 0);
    const QImage img = image();
    for (const int d : {0, 10, 20, 38}) {
        EXPECT_EQ(img.pixel(10 + d, 10 + d), BlackPixel) << d;
        EXPECT_EQ(img.pixel(100 + d, 49 - d), BlackPixel) << d;
    }
    EXPECT_NE(img.pixel(10, 49), BlackPixel);
    EXPECT_NE(img.pixel(139, 49), BlackPixel);
}

TEST_F(Mdl_PrinterTest, VerticalWritingPutsOneCharacterOnEachLine) {
    auto m = newMatrix(2);
    for (int r = 0; r < 4; ++r) {
        m->AddNewRow();
    }
    m->SetUnion(Value(0), Value(0), Value(0), Value(3));
    m->SetActiveRow(0);
    m->SetActiveCellVerticalFlag(true);
    m->SetActiveCellTextTopFlag(true);
    m->SetActiveCellTextBottomFlag(true);
    m->SetCellText(0, QStringLiteral("収入"));
    CellMatrixCellArray cells;
    m->InqPageCellArray(cells, 0);
    Mdl_Printer::PaintCellArray(cells, 0, 0);
    const QImage img = image();
    // Two characters spread over 80 pixels: one in each half, none at the top or bottom.
    const QRect upper = inkBounds(img, QRect(0, 0, 100, 40));
    const QRect lower = inkBounds(img, QRect(0, 40, 100, 40));
    ASSERT_FALSE(upper.isNull());
    ASSERT_FALSE(lower.isNull());
    EXPECT_LE(upper.width(), 16);
    EXPECT_GT(upper.top(), 7);
    EXPECT_LT(lower.bottom(), 73);
    EXPECT_NEAR(upper.center().x(), 50, 2);
}

TEST_F(Mdl_PrinterTest, EachPageOfARowTallerThanTheCanvasShowsTheLinesThatFitIt) {
    // A note of forty lines in a 100-pixel column on a canvas 51 pixels high: its row goes on
    // over twenty pages of two lines each. Spread over a height too small for them, the forty
    // lines were once drawn on top of each other (a black bar); each page draws its two lines
    // as a note of those two lines is drawn.
    const QString line = QStringLiteral("あいうえおか");
    auto paint = [&](const QString& text, int32_t page, int32_t pages) {
        auto m = newMatrix(1, 1024, 51);
        m->AddNewRow();
        m->SetActiveCellReturnFlag(true);
        m->SetActiveCellTextTopFlag(true);
        m->SetActiveCellTextBottomFlag(true);
        m->SetCellText(0, text);
        Mdl_Printer::FitRowHeight(*m);
        EXPECT_EQ(m->PageNum(), pages);
        CellMatrixCellArray cells;
        EXPECT_EQ(m->InqPageCellArray(cells, page), 0);
        box->Cls();
        Mdl_Printer::PaintCellArray(cells, 10, 10);
        return image();
    };
    const QImage twoLines = paint(line.repeated(2), 0, 1);
    ASSERT_TRUE(inkIn(twoLines, QRect(10, 30, 100, 20)));
    EXPECT_EQ(paint(line.repeated(40), 0, 20), twoLines);
    EXPECT_EQ(paint(line.repeated(40), 19, 20), twoLines);
    // Left-aligned, split with the inset: every page shows two of the whole split's lines.
    const QString mixed = QStringLiteral("「クリスマス礼拝の感謝として」10,000円, ").repeated(200);
    QStringList lines;
    ASSERT_EQ(Mdl_Printer::SplitCellLines(mixed, 100, true, lines), 0);
    auto m = newMatrix(1, 1024, 51);
    m->AddNewRow();
    m->SetActiveCellReturnFlag(true);
    m->SetActiveCellTextLeftFlag(true);
    m->SetCellText(0, mixed);
    Mdl_Printer::FitRowHeight(*m);
    ASSERT_EQ(m->PageNum(), (lines.size() + 1) / 2);
    for (const int32_t page : {int32_t(0), m->PageNum() / 2, m->PageNum() - 1}) {
        CellMatrixCellArray cells;
        ASSERT_EQ(m->InqPageCellArray(cells, page), 0);
        EXPECT_EQ(cells[0].HiddenAbove, 40 * page);
        box->Cls();
        Mdl_Printer::PaintCellArray(cells, 10, 10);
        const QImage img = image();
        const int shown = std::min<int>(2, int(lines.size()) - 2 * page);
        for (int j = 0; j < 2; ++j)
            EXPECT_EQ(inkIn(img, QRect(11, 10 + 20 * j + 3, 98, 13)), j < shown) << page << " " << j;
    }
}

TEST_F(Mdl_PrinterTest, ALimitedSplitGivesTheFirstLinesOfTheWholeSplit) {
    const QString text =
        QStringLiteral("4/7(4,4,4,4) 4/14(4,4) 4/21(4) 4/28(4,5) 5/5(5) 5/12(5,6)\r\n").repeated(30);
    // With the inset the first lines must take in every kind of line the text has (here
    // one paragraph's) to be split as narrow as the whole text is.
    const struct {
        bool inset;
        std::vector<int32_t> maxima;
    } cases[] = {{false, {1, 2, 7, 60}}, {true, {60}}};
    for (const auto& [inset, maxima] : cases) {
        QStringList all, first;
        ASSERT_EQ(Mdl_Printer::SplitCellLines(text, 120, inset, all), 0);
        ASSERT_GT(all.size(), 60);
        for (const int32_t max : maxima) {
            ASSERT_EQ(Mdl_Printer::SplitCellLines(text, 120, inset, first, max), 0);
            EXPECT_EQ(first, all.mid(0, max)) << inset << " " << max;
        }
        ASSERT_EQ(Mdl_Printer::SplitCellLines(text, 120, inset, first, int32_t(all.size()) + 1), 0);
        EXPECT_EQ(first, all);
    }
}

TEST_F(Mdl_PrinterTest, AWrappedRowGrownByFitRowHeightShowsEveryLine) {
    auto m = newMatrix(2);
    m->AddNewRow();
    m->SetCellText(0, QStringLiteral("予算"));
    m->SetCellText(1, QStringLiteral("あいうえおかきくけこさしす"));
    m->SetActiveColumn(1);
    m->SetActiveCellReturnFlag(true);
    m->SetActiveCellTextLeftFlag(true);
    m->SetActiveCellTextTopFlag(true);
    m->SetActiveCellBottomLineWidth(1);
    m->AddNewRow();
    m->SetCellText(0, QStringLiteral("次行"));
    Mdl_Printer::FitRowHeight(*m);
    CellMatrixCellArray cells;
    ASSERT_EQ(m->InqPageCellArray(cells, 0), 0);
    EXPECT_EQ(cells[2].Y, 60);
    Mdl_Printer::PaintCellArray(cells, 0, 0);
    const QImage img = image();
    // Three lines of 15 at a pitch of 20, each in the middle of its 20 as a single-line
    // row's text is: six characters, six, and one; the lines do not touch.
    const int widths[] = {90, 90, 15};
    for (int line = 0; line < 3; ++line) {
        const QRect ink = inkBounds(img, QRect(101, 2 + 20 * line + 2, 98, 11));
        EXPECT_NEAR(ink.width(), widths[line], 3) << line;
        EXPECT_NEAR(ink.left(), 108, 2) << line; // the left inset: half a character
        EXPECT_FALSE(inkIn(img, QRect(101, 20 * line + 17, 98, 3))) << "the gap under line " << line;
    }
    EXPECT_EQ(img.pixel(150, 60), BlackPixel); // the bottom rule under the grown row
    EXPECT_TRUE(inkIn(img, QRect(0, 61, 100, 20)));
}

TEST_F(Mdl_PrinterTest, AWrappingCellBreaksBeforeAFigureNeverInsideIt) {
    // The amount column of the special offerings (138 pixels, text at the right) and the
    // memo column of the monthly offerings (120, text at the left).
    const struct {
        const char* name;
        QString text;
        int32_t width;
        QStringList lines;
    } cases[] = {
        // Split at the last character that fits, the note read "「現金書留」14,00" over "0円".
        {"a note and an amount", u"「現金書留」14,000円"_s, 138, {u"「現金書留」"_s, u"14,000円"_s}},
        {"a long note and an amount",
         u"「前月分含む 本人申告」34,000円"_s,
         138,
         {u"「前月分含む 本人"_s, u"申告」34,000円"_s}},
        {"a negative amount", u"「返金」-1,234,000円"_s, 105, {u"「返金」"_s, u"-1,234,000円"_s}},
        {"day and month texts",
         u"4/7(4,4,4,4) 4/14(4,4) 4/21(4) 4/28(4,5)"_s,
         120,
         {u"4/7(4,4,4,4) "_s, u"4/14(4,4) "_s, u"4/21(4) "_s, u"4/28(4,5)"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines;
        ASSERT_EQ(Mdl_Printer::SplitCellLines(c.text, c.width, true, lines), 0);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(Mdl_PrinterTest, AFigureAloneWiderThanItsWrappingCellIsDrawnSmallerWhole) {
    // "1,234,567,890円" is 119 pixels: in a wrapping cell of 100 it keeps one line, drawn
    // smaller, whole inside the cell instead of broken or cut at the cell's edge.
    auto m = wrappingCell(Value(Currency::fromYen(1'234'567'890)), u"#,##0円"_s);
    m->SetActiveCellTextRightFlag(true);
    m->SetActiveCellTextTopFlag(true);
    m->SetActiveCellTextBottomFlag(true);
    Mdl_Printer::FitRowHeight(*m);
    EXPECT_EQ(m->ActiveRowHeight(), 20);
    CellMatrixCellArray cells;
    ASSERT_EQ(m->InqPageCellArray(cells, 0), 0);
    box->Cls();
    Mdl_Printer::PaintCellArray(cells, 50, 50);
    const QImage img = image();
    const QRect ink = inkBounds(img, QRect(40, 40, 130, 40));
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.left(), 50) << "the first digit whole, not cut at the cell's left edge";
    EXPECT_LT(ink.right(), 150);
    EXPECT_GT(ink.width(), 80) << "the whole figure, not a part of it";
    EXPECT_LE(ink.height(), 15) << "one line";
}

TEST_F(Mdl_PrinterTest, WrappedLinesArePlacedAtTheirPitch) {
    // Lines of 15 at a pitch of 20 in a cell of three such lines: each in the middle of its 20.
    const struct {
        const char* name;
        const char* flags;
        int32_t height;
        int32_t tops[3];
    } cases[] = {
        {"top", "T", 60, {102, 122, 142}},
        {"top and bottom", "TB", 60, {102, 122, 142}},
        {"bottom", "B", 60, {102, 122, 142}},
        {"centred", "", 60, {103, 123, 143}},
        // With room for another line, half a line's inset from the top or the bottom.
        {"top in a higher row", "T", 100, {112, 132, 152}},
        {"bottom in a higher row", "B", 100, {132, 152, 172}},
    };
    EXPECT_EQ(Mdl_Printer::WrappedLinePitch(15), 20);
    for (const auto& c : cases) {
        for (int32_t line = 0; line < 3; ++line) {
            const LinePlacement place =
                Mdl_Printer::PlaceLine(cellOf(0, 100, 100, c.height, c.flags), 3, 15, line, 45, 15, 3, 20);
            EXPECT_EQ(place.Y, c.tops[line]) << c.name << " line " << line;
        }
    }
}

} // namespace
