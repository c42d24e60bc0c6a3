// Page breaking, page cell arrays with merged rectangles folded into their anchors,
// layouts handed over and back, and pasting one matrix into another.

#include "reportoutput/Cls_CellMatrix.h"

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>

#include <vector>

// Failures print texts readably.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

using namespace Qt::StringLiterals;

// A one-column matrix on a canvas of the given height whose rows have these heights
// (each at most the canvas height, as SetActiveRowHeight allows); the first cell of
// every row holds the row's index.
Cls_CellMatrix withRows(int32_t canvasHeight, const std::vector<int32_t>& heights) {
    Cls_CellMatrix m;
    m.SetColumnNum(1);
    m.Init();
    m.SetCanvasSize(1024, 1024);
    for (size_t i = 0; i < heights.size(); ++i) {
        m.AddNewRow();
        m.SetActiveRowHeight(heights[i]);
        m.SetCellValue(0, Value(int32_t(i)), QString());
    }
    m.SetCanvasSize(1024, canvasHeight);
    return m;
}

struct PageRange {
    int first; // -1: refused
    int count;
};

// Each page as the first row and row count read from its page cell array.
PageRange pageRange(const Cls_CellMatrix& m, int page) {
    CellMatrixCellArray cells;
    if (m.InqPageCellArray(cells, page) != 0) return {-1, 0};
    return {cells.front().Value.asLong(), int(cells.size())};
}

TEST(Cls_CellMatrixPagesTest, RowsGoToPagesWhileTheirHeightsFitTheCanvas) {
    struct Case {
        const char* name;
        int32_t canvas;
        std::vector<int32_t> heights;
        int32_t pageNum;
        std::vector<PageRange> pages; // pages 0, 1, ... as asked for by number
    };
    const std::vector<Case> cases = {
        {"five rows of 20 fill 100 exactly", 100, {20, 20, 20, 20, 20}, 1, {{0, 5}, {-1, 0}}},
        {"a sixth row starts page 2", 100, {20, 20, 20, 20, 20, 20}, 2, {{0, 5}, {5, 1}, {-1, 0}}},
        {"60 and 50", 100, {60, 50}, 2, {{0, 1}, {1, 1}}},
        {"a row higher than the canvas stops the count", 100, {20, 20, 120}, 1, {{0, 2}, {-1, 0}, {-1, 0}}},
        {"a later page is still returned by number", 100, {20, 20, 120, 20}, 1, {{0, 2}, {-1, 0}, {3, 1}}},
        {"a first row higher than the canvas", 100, {120, 20}, 0, {{-1, 0}, {-1, 0}, {1, 1}}},
        {"rows as high as the canvas", 100, {100, 100, 100}, 3, {{0, 1}, {1, 1}, {2, 1}}},
    };
    for (const Case& c : cases) {
        const Cls_CellMatrix m = withRows(c.canvas, c.heights);
        EXPECT_EQ(m.PageNum(), c.pageNum) << c.name;
        for (size_t p = 0; p < c.pages.size(); ++p) {
            const PageRange got = pageRange(m, int(p));
            EXPECT_EQ(got.first, c.pages[p].first) << c.name << " page " << p;
            EXPECT_EQ(got.count, c.pages[p].count) << c.name << " page " << p;
        }
    }
}

TEST(Cls_CellMatrixPagesTest, EveryPageOfALongReportIsCountedAndRead) {
    Cls_CellMatrix m = withRows(100, std::vector<int32_t>(3001 * 5 + 2, 20));
    EXPECT_EQ(m.PageNum(), 3002);
    const PageRange last = pageRange(m, 3001);
    EXPECT_EQ(last.first, 3001 * 5);
    EXPECT_EQ(last.count, 2);
    EXPECT_EQ(pageRange(m, 3002).first, -1);
    // A changed height moves the breaks after it.
    m.SetActiveRow(0);
    m.SetActiveRowHeight(40);
    EXPECT_EQ(pageRange(m, 1).first, 4);
    EXPECT_EQ(m.PageNum(), 3002);
    for (int i = 0; i < 3; ++i)
        m.AddNewRow();
    EXPECT_EQ(m.PageNum(), 3003);
}

TEST(Cls_CellMatrixPagesTest, AMatrixWithoutRowsHasNoPages) {
    Cls_CellMatrix m;
    m.Init();
    EXPECT_EQ(m.PageNum(), 0);
    CellMatrixCellArray cells(1);
    EXPECT_EQ(m.InqPageCellArray(cells, 0), 2);
    EXPECT_EQ(m.InqPageCellArray(cells, -1), 2);
    EXPECT_EQ(m.InqPageCellArray(cells, -2), 2);
    EXPECT_EQ(cells.size(), 1u);
    m.AddNewRow();
    EXPECT_EQ(m.InqPageCellArray(cells, -3), 2);
    EXPECT_EQ(m.InqPageCellArray(cells, -2), 0);
    EXPECT_EQ(cells.size(), 3u);
}

TEST(Cls_CellMatrixPagesTest, ChangingTheCanvasOrARowRepaginates) {
    Cls_CellMatrix m = withRows(100, {20, 20, 20, 20, 20, 20});
    EXPECT_EQ(m.PageNum(), 2);
    m.SetCanvasSize(1024, 120);
    EXPECT_EQ(m.PageNum(), 1);
    m.SetActiveRow(0);
    m.SetActiveRowHeight(21);
    EXPECT_EQ(m.PageNum(), 2);
}

// Every page as (the number in its first cell, -1 for a row's later part, which shows it no
// more; its cells; the first row's part shown above; the last cell's height).
std::vector<std::vector<int32_t>> pagesOf(const Cls_CellMatrix& m) {
    std::vector<std::vector<int32_t>> pages;
    CellMatrixCellArray cells;
    for (int32_t p = 0; p < m.PageNum(); ++p) {
        if (m.InqPageCellArray(cells, p) != 0) {
            pages.push_back({-1});
            continue;
        }
        const Value& first = cells.front().Value;
        pages.push_back({first.isEmpty() ? -1 : first.asLong(), int32_t(cells.size()),
                         cells.front().HiddenAbove, cells.back().Height});
    }
    return pages;
}

TEST(Cls_CellMatrixPagesTest, ALayoutHandedOverAndTakenBackGivesThePagesAsTheyWere) {
    // As handed over: ten rows of 20 on a canvas of 100, row 5 going on over pages.
    Cls_CellMatrix m = withRows(100, std::vector<int32_t>(10, 20));
    m.SetActiveRow(5);
    m.SetActiveRowContinuedHeight(250, 25, 20);
    const Cls_CellMatrix::Layout handedOver = m.CurrentLayout();
    const auto handedOverPages = pagesOf(m);
    // Laid out for one page: row 2 grows, row 5 fits the canvas.
    m.SetCanvasSize(1024, 120);
    m.SetActiveRow(2);
    m.SetActiveRowHeight(60);
    m.SetActiveRow(5);
    m.SetActiveRowHeight(90);
    const auto previewPages = pagesOf(m);
    ASSERT_NE(previewPages, handedOverPages);

    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        // Laid out afresh from the layout as handed over: its rows and canvas, not the other page's.
        Cls_CellMatrix::Layout other = handedOver;
        ASSERT_EQ(m.SwapLayout(other), 0);
        EXPECT_EQ(pagesOf(m), handedOverPages);
        EXPECT_EQ(m.CanvasHeight(), 100);
        m.SetCanvasSize(1024, 80);
        m.SetActiveRow(3);
        m.SetActiveRowHeight(70);
        EXPECT_NE(pagesOf(m), handedOverPages);
        // Taken back: the pages of the page laid out before, exactly.
        ASSERT_EQ(m.SwapLayout(other), 0);
        EXPECT_EQ(pagesOf(m), previewPages);
        EXPECT_EQ(m.CanvasHeight(), 120);
        m.SetActiveRow(3);
        EXPECT_EQ(m.ActiveRowHeight(), 20);
    }

    // A layout of no rows, or of fewer rows than the matrix has, is refused and changes nothing.
    Cls_CellMatrix::Layout none;
    EXPECT_EQ(m.SwapLayout(none), 2);
    Cls_CellMatrix::Layout older = m.CurrentLayout();
    m.AddNewRow();
    m.SetCellValue(0, Value(int32_t(10)), QString());
    const auto withNewRow = pagesOf(m);
    EXPECT_EQ(m.SwapLayout(older), 2);
    EXPECT_EQ(pagesOf(m), withNewRow);
    EXPECT_EQ(m.CanvasHeight(), 120);
}

TEST(Cls_CellMatrixPagesTest, CellsArePlacedOnThePageRelativeToItsTopLeftCorner) {
    Cls_CellMatrix m;
    m.SetColumnNum(3);
    m.Init();
    m.SetColumnWidth(0, 80);
    m.SetColumnWidth(1, 100);
    m.SetColumnWidth(2, 45);
    m.SetCanvasSize(1024, 50);
    for (int r = 0; r < 3; ++r) {
        m.AddNewRow();
        m.SetActiveRowHeight(20 + r);
    }
    CellMatrixCellArray cells;
    ASSERT_EQ(m.InqPageCellArray(cells, 0), 0);
    ASSERT_EQ(cells.size(), 6u);
    const int x[] = {0, 80, 180};
    const int w[] = {80, 100, 45};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(cells[i].X, x[i % 3]);
        EXPECT_EQ(cells[i].Y, i < 3 ? 0 : 20);
        EXPECT_EQ(cells[i].Width, w[i % 3]);
        EXPECT_EQ(cells[i].Height, i < 3 ? 20 : 21);
    }
    ASSERT_EQ(m.InqPageCellArray(cells, 1), 0);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[2].Y, 0);
    EXPECT_EQ(cells[2].Height, 22);
    ASSERT_EQ(m.InqPageCellArray(cells, -1), 0);
    EXPECT_EQ(cells[8].Y, 41);
}

TEST(Cls_CellMatrixPagesTest, MergedColumnsFoldIntoTheirAnchor) {
    Cls_CellMatrix m;
    m.SetColumnNum(3);
    m.Init();
    m.SetColumnWidth(0, 100);
    m.SetColumnWidth(1, 150);
    m.AddNewRow();
    // A frame over the two columns: the first cell's right line is the inner 1, the
    // second's the frame's 2, which the anchor takes over.
    const int32_t box = m.OpenGridBox(0, 1);
    m.SetGridBoxFrameWidth(box, 2);
    m.SetGridBoxInnerWidth(box, 1);
    m.StartGridBox(box);
    m.EndGridBox(box);
    m.SetUnion(Value(0), std::nullopt, Value(1), std::nullopt);
    m.SetActiveColumn(0);
    m.SetActiveCellText(QStringLiteral("anchor"));
    m.AddNewRow();
    CellMatrixCellArray cells;
    ASSERT_EQ(m.InqPageCellArray(cells, 0), 0);
    EXPECT_EQ(cells[0].Width, 250);
    EXPECT_EQ(cells[0].UnionColumnNum, 1);
    EXPECT_EQ(cells[0].UnionRowNum, 0);
    EXPECT_EQ(cells[0].RightLineWidth, 2);
    EXPECT_EQ(cells[0].Value, Value(QStringLiteral("anchor")));
    EXPECT_EQ(cells[1].X, 100);
    EXPECT_EQ(cells[1].Width, 150);
    EXPECT_TRUE(cells[1].UnionLeftFlag);
    EXPECT_EQ(cells[2].X, 250);
    EXPECT_EQ(cells[2].UnionColumnNum, 0);

    // Merged up to the last column, the anchor takes the frame's right border.
    Cls_CellMatrix n;
    n.Init();
    n.AddNewRow();
    const int32_t frame = n.OpenGridBox(0, 2);
    n.SetGridBoxFrameWidth(frame, 3);
    n.StartGridBox(frame);
    n.EndGridBox(frame);
    n.SetUnion(Value(0), std::nullopt, Value(2), std::nullopt);
    ASSERT_EQ(n.InqPageCellArray(cells, -1), 0);
    EXPECT_EQ(cells[0].Width, 300);
    EXPECT_EQ(cells[0].UnionColumnNum, 2);
    EXPECT_EQ(cells[0].RightLineWidth, 3);
    EXPECT_EQ(cells[0].LeftLineWidth, 3);
}

TEST(Cls_CellMatrixPagesTest, AMergedRectangleCutByAPageBreakStartsAgainOnTheNextPage) {
    Cls_CellMatrix m;
    m.SetColumnNum(2);
    m.Init();
    m.SetCanvasSize(1024, 200); // ten rows of 20 a page
    for (int r = 0; r < 12; ++r) {
        m.AddNewRow();
    }
    m.SetActiveRow(11);
    m.SetActiveCellBottomLineWidth(2);
    ASSERT_EQ(m.SetUnion(Value(0), Value(9), Value(1), Value(11)), 0);

    CellMatrixCellArray cells;
    ASSERT_EQ(m.InqPageCellArray(cells, 0), 0);
    const CellMatrixCell& first = cells[9 * 2];
    EXPECT_EQ(first.Height, 20);
    EXPECT_EQ(first.Width, 200);
    EXPECT_EQ(first.UnionRowNum, 0);
    EXPECT_EQ(first.UnionColumnNum, 1);

    ASSERT_EQ(m.InqPageCellArray(cells, 1), 0);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_FALSE(cells[0].UnionTopFlag);
    EXPECT_FALSE(cells[0].UnionLeftFlag);
    EXPECT_EQ(cells[0].UnionRowNum, 1);
    EXPECT_EQ(cells[0].UnionColumnNum, 1);
    EXPECT_EQ(cells[0].Height, 40);
    EXPECT_EQ(cells[0].Width, 200);
    EXPECT_EQ(cells[0].BottomLineWidth, 2);
    EXPECT_TRUE(cells[1].UnionLeftFlag);
    EXPECT_FALSE(cells[1].UnionTopFlag); // cleared on the page's first row
    EXPECT_TRUE(cells[3].UnionLeftFlag && cells[3].UnionTopFlag);
    EXPECT_EQ(cells[3].UnionColumnNum, 0);

    // All rows: one rectangle of three rows.
    ASSERT_EQ(m.InqPageCellArray(cells, -1), 0);
    EXPECT_EQ(cells[18].UnionRowNum, 2);
    EXPECT_EQ(cells[18].Height, 60);
}

Cls_CellMatrix filledSource(int columns, int rows) {
    Cls_CellMatrix s;
    s.SetColumnNum(columns);
    s.Init();
    for (int c = 0; c < columns; ++c) {
        s.SetColumnWidth(c, 70 + c);
    }
    for (int r = 0; r < rows; ++r) {
        s.AddNewRow();
        s.SetActiveRowHeight(30 + r);
        for (int c = 0; c < columns; ++c) {
            s.SetCellText(c, QStringLiteral("s%1%2").arg(r).arg(c));
        }
    }
    return s;
}

TEST(Cls_CellMatrixPagesTest, PastingAppendsRowsAndTakesWidthsHeightsAndCells) {
    Cls_CellMatrix page;
    page.SetColumnNum(8);
    page.Init();
    for (int r = 0; r < 3; ++r) {
        page.AddNewRow();
        page.SetCellText(0, QStringLiteral("p%1").arg(r));
    }
    const int32_t box = page.OpenGridBox(0, 3);
    page.SetGridBoxInnerWidth(box, 1);
    page.StartGridBox(box); // rows appended by the paste are lined
    page.SetFontSize(9);

    Cls_CellMatrix source = filledSource(4, 5);
    EXPECT_EQ(page.PutCellMatrix(&source, 4, 3), 2); // row 3 does not exist
    ASSERT_EQ(page.PutCellMatrix(&source, 4, 1), 0);
    EXPECT_EQ(page.RowNum(), 6);
    EXPECT_EQ(page.ActiveRow(), 5);
    EXPECT_EQ(source.ActiveRow(), 4);
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(page.ColumnWidth(c), c < 4 ? 100 : 70 + c - 4);
    }
    CellMatrixCellArray cells;
    ASSERT_EQ(page.InqPageCellArray(cells, -1), 0);
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(cells[r * 8].Height, r == 0 ? 20 : 30 + r - 1) << r;
        for (int c = 4; c < 8; ++c) {
            const Value expected = r == 0 ? Value() : Value(QStringLiteral("s%1%2").arg(r - 1).arg(c - 4));
            EXPECT_EQ(cells[r * 8 + c].Value, expected) << r << "," << c;
        }
    }
    EXPECT_EQ(cells[2 * 8].Value, Value(QStringLiteral("p2")));
    EXPECT_EQ(cells[4 * 8].FontSize, 9.0f); // appended rows take the current font
    EXPECT_EQ(cells[4 * 8].TopLineWidth, 1);
}

TEST(Cls_CellMatrixPagesTest, PastingCutsTheColumnsBeyondTheRightEdge) {
    Cls_CellMatrix page;
    page.SetColumnNum(8);
    page.Init();
    page.AddNewRow();
    Cls_CellMatrix source = filledSource(5, 1);
    ASSERT_EQ(page.PutCellMatrix(&source, 6, 0), 0);
    EXPECT_EQ(page.RowNum(), 1);
    EXPECT_EQ(page.ColumnWidth(5), 100);
    EXPECT_EQ(page.ColumnWidth(6), 70);
    EXPECT_EQ(page.ColumnWidth(7), 71);
    CellMatrixCellArray cells;
    page.InqPageCellArray(cells, -1);
    EXPECT_EQ(cells[6].Value, Value(QStringLiteral("s00")));
    EXPECT_EQ(cells[7].Value, Value(QStringLiteral("s01")));
}

TEST(Cls_CellMatrixPagesTest, PastingIsRefusedForBadTargetsAndEmptySources) {
    Cls_CellMatrix page;
    page.SetColumnNum(4);
    page.Init();
    Cls_CellMatrix source = filledSource(2, 2);
    EXPECT_EQ(page.PutCellMatrix(&source, 0, 0), 2); // the page needs a row
    page.AddNewRow();
    EXPECT_EQ(page.PutCellMatrix(nullptr, 0, 0), 2);
    EXPECT_EQ(page.PutCellMatrix(&source, 4, 0), 2);
    EXPECT_EQ(page.PutCellMatrix(&source, -1, 0), 2);
    EXPECT_EQ(page.PutCellMatrix(&source, 0, -1), 2);
    Cls_CellMatrix noRows;
    noRows.Init();
    EXPECT_EQ(page.PutCellMatrix(&noRows, 0, 0), 2);
    Cls_CellMatrix notInitialised;
    EXPECT_EQ(page.PutCellMatrix(&notInitialised, 0, 0), 2);
    EXPECT_EQ(page.RowNum(), 1);
    Cls_CellMatrix uninitialisedPage;
    EXPECT_EQ(uninitialisedPage.PutCellMatrix(&source, 0, 0), 2);
}

TEST(Cls_CellMatrixPagesTest, PastingAMatrixIntoItselfCopiesWhatItHeldBefore) {
    Cls_CellMatrix m = filledSource(2, 3);
    ASSERT_EQ(m.PutCellMatrix(&m, 1, 2), 0);
    EXPECT_EQ(m.RowNum(), 5);
    CellMatrixCellArray cells;
    m.InqPageCellArray(cells, -1);
    EXPECT_EQ(cells[2 * 2 + 1].Value, Value(QStringLiteral("s00")));
    EXPECT_EQ(cells[4 * 2 + 1].Value, Value(QStringLiteral("s20")));
    EXPECT_EQ(cells[4 * 2].Height, 32);
}

TEST(Cls_CellMatrixPagesTest, PastedMergesStayMerged) {
    Cls_CellMatrix source;
    source.SetColumnNum(3);
    source.Init();
    source.AddNewRow();
    source.AddNewRow();
    source.SetUnion(Value(0), Value(0), Value(2), Value(1));
    Cls_CellMatrix page;
    page.SetColumnNum(4);
    page.Init();
    page.AddNewRow();
    ASSERT_EQ(page.PutCellMatrix(&source, 1, 0), 0);
    CellMatrixCellArray cells;
    page.InqPageCellArray(cells, -1);
    EXPECT_EQ(cells[1].UnionColumnNum, 2);
    EXPECT_EQ(cells[1].UnionRowNum, 1);
    EXPECT_EQ(cells[1].Width, 300);
    EXPECT_EQ(cells[1].Height, 40);
}

TEST(Cls_CellMatrixPagesTest, TenThousandRowsPaginateQuickly) {
    Cls_CellMatrix m;
    m.SetColumnNum(8);
    m.Init();
    m.SetCanvasSize(705, 987);
    QElapsedTimer timer;
    timer.start();
    for (int r = 0; r < 10000; ++r) {
        m.AddNewRow();
        m.SetCellValue(0, Value(int32_t(r)), QStringLiteral("#,##0"));
        m.SetCellText(4, QStringLiteral("備考"));
        if (r % 7 == 0) m.SetActiveRowHeight(43);
    }
    const qint64 built = timer.restart();
    const int32_t pages = m.PageNum();
    EXPECT_GT(pages, 200);
    CellMatrixCellArray cells;
    int rows = 0;
    for (int p = 0; m.InqPageCellArray(cells, p) == 0; ++p) {
        rows += int(cells.size()) / 8;
    }
    EXPECT_EQ(rows, 10000);
    ASSERT_EQ(m.InqPageCellArray(cells, -1), 0);
    const qint64 paged = timer.elapsed();
    EXPECT_LT(paged, 5000) << "building took " << built << " ms";
    RecordProperty("build_ms", int(built));
    RecordProperty("paginate_ms", int(paged));
}

} // namespace

namespace {

TEST(Cls_CellMatrixPagesTest, ColumnsPastTheCanvasAreNamedByTheirHeadings) {
    Cls_CellMatrix m;
    m.SetColumnNum(4);
    m.Init();
    for (int c = 0; c < 4; ++c)
        m.SetColumnWidth(c, 100);
    m.AddNewRow();
    m.SetUnion(Value(0), std::nullopt, Value(3), std::nullopt);
    m.SetCellText(0, QStringLiteral("名簿"));
    // A framed table: a cell without a line would be a remark, moved in beside the table.
    const int32_t box = m.OpenGridBox(0, 3);
    m.SetGridBoxFrameWidth(box, 1);
    m.SetGridBoxInnerWidth(box, 1);
    m.AddNewRow();
    m.StartGridBox(box);
    const char16_t* headings[] = {u"名前", u"住所", u"電話番号", u""};
    for (int c = 0; c < 4; ++c)
        m.SetCellText(c, QString::fromUtf16(headings[c]));
    m.AddNewRow();
    m.SetCellText(3, QStringLiteral("x"));
    m.EndGridBox(box);
    m.SetCanvasSize(300, 500);
    EXPECT_EQ(m.ColumnsPastCanvas(), QStringList{QStringLiteral("x")});
    m.SetActiveRow(2);
    m.SetCellText(3, QString());
    EXPECT_TRUE(m.ColumnsPastCanvas().isEmpty()) << "a column without text loses nothing";
    m.SetCellText(3, QStringLiteral("x"));
    m.SetCanvasSize(250, 500);
    EXPECT_EQ(m.ColumnsPastCanvas(), (QStringList{QStringLiteral("電話番号"), QStringLiteral("x")}));
    m.SetCanvasSize(400, 500);
    EXPECT_TRUE(m.ColumnsPastCanvas().isEmpty());
}

// The special offerings of 受領報告書: four columns beside another under one caption, none
// with a heading of its own. Columns past the canvas are named by what they hold where the
// report names them, and no name is given twice.
TEST(Cls_CellMatrixPagesTest, ColumnsUnderOneCaptionAreNamedByWhatTheyHoldAndNoNameTwice) {
    const QString date = QStringLiteral("日付"), item = QStringLiteral("科目"), name = QStringLiteral("氏名"),
                  amount = QStringLiteral("金額"), caption = QStringLiteral("［特別献金］");
    const struct {
        const char* name;
        std::vector<QString> names; // given to the captioned columns
        int32_t canvas;
        QStringList named;
    } cases[] = {
        {"without names: the caption once", {}, 300, {caption}},
        {"by what they hold", {date, item, name, amount}, 300, {name, amount}},
        {"three columns past the canvas", {date, item, name, amount}, 200, {item, name, amount}},
        {"a name given to two columns, once", {QString(), name, name, amount}, 200, {name, amount}},
        {"a column without a name: its heading", {date, item, QString(), amount}, 300, {caption, amount}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cls_CellMatrix m;
        m.SetColumnNum(5);
        m.Init();
        for (int col = 0; col < 5; ++col) {
            m.SetColumnWidth(col, 100);
            if (col > 0 && size_t(col) <= c.names.size()) m.SetColumnName(col, c.names[size_t(col) - 1]);
        }
        m.AddNewRow();
        m.SetCellText(0, QStringLiteral("［月定献金］"));
        m.SetActiveColumn(1);
        m.SetUnion(Value(1), std::nullopt, Value(4), std::nullopt);
        m.SetCellText(1, caption);
        m.AddNewRow();
        const int32_t box = m.OpenGridBox(0, 4);
        m.SetGridBoxFrameWidth(box, 1);
        m.SetGridBoxInnerWidth(box, 1);
        m.StartGridBox(box);
        m.SetCellText(0, QStringLiteral("鈴木花子"));
        m.SetCellValue(1, Value(DateTime::fromDate(QDate(2024, 4, 7))), QStringLiteral("m月d日"));
        m.SetCellText(2, QStringLiteral("特別献金"));
        m.SetCellText(3, QStringLiteral("山田太郎"));
        m.SetCellValue(4, Value(Currency::fromYen(5000)), QStringLiteral("#,##0円"));
        m.EndGridBox(box);
        m.SetCanvasSize(c.canvas, 500);
        EXPECT_EQ(m.ColumnsPastCanvas(), c.named);
        // Pasted into a wider report, the columns keep their names.
        Cls_CellMatrix wide;
        wide.SetColumnNum(7);
        wide.Init();
        wide.AddNewRow();
        ASSERT_EQ(wide.PutCellMatrix(&m, 2, 0), 0);
        wide.SetCanvasSize(c.canvas + 200, 500);
        EXPECT_EQ(wide.ColumnsPastCanvas(), c.named);
    }
}

// A statement's page: the title over every column, the date of printing and the unit above
// a framed table whose last column is headed 予算差額, and a block captioned over its two
// right columns; the last column passes the canvas.
TEST(Cls_CellMatrixPagesTest, AColumnPastTheCanvasIsNamedByItsHeadingNotByARemarkAboveTheTable) {
    const struct {
        const char* name;
        bool unit, date, framedHeading, caption;
        QString named;
    } cases[] = {
        {"the unit above a framed heading", true, false, true, false, QStringLiteral("予算差額")},
        {"the date above a framed heading", false, true, true, false, QStringLiteral("予算差額")},
        {"a caption over the block", true, true, false, true, QStringLiteral("［特別献金］")},
        // The remark moves in beside the table and names nothing it leaves out.
        {"no heading: the table's first value, not the unit", true, false, false, false,
         QStringLiteral("1,000")},
        {"no heading: the table's first value, not the date", false, true, false, false,
         QStringLiteral("1,000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cls_CellMatrix m;
        m.SetColumnNum(3);
        m.Init();
        for (int col = 0; col < 3; ++col)
            m.SetColumnWidth(col, 100);
        m.AddNewRow();
        m.SetUnion(Value(0), std::nullopt, Value(2), std::nullopt);
        m.SetCellText(0, QStringLiteral("収支決算書"));
        m.AddNewRow();
        if (c.date)
            m.SetCellValue(2, Value(DateTime::fromDate(QDate(2026, 12, 14), 19, 1, 49)),
                           QStringLiteral("yyyy/mm/dd"));
        if (c.unit) m.SetCellText(2, QStringLiteral("（単位 円）"));
        m.AddNewRow();
        if (c.caption) {
            m.SetActiveColumn(1);
            m.SetUnion(Value(1), std::nullopt, Value(2), std::nullopt);
            m.SetCellText(1, QStringLiteral("［特別献金］"));
        }
        m.AddNewRow();
        const int32_t box = m.OpenGridBox(0, 2);
        m.SetGridBoxFrameWidth(box, 2);
        m.SetGridBoxInnerWidth(box, 1);
        m.StartGridBox(box);
        if (c.framedHeading) m.SetCellText(2, QStringLiteral("予算差額"));
        m.AddNewRow();
        m.SetCellValue(2, Value(Currency::fromYen(1000)), QStringLiteral("#,##0"));
        m.SetCellText(1, QStringLiteral("「復活祭」"));
        m.EndGridBox(box);
        m.SetCanvasSize(250, 500);
        EXPECT_EQ(m.ColumnsPastCanvas(), QStringList{c.named});
    }
}

// A report's head over a framed table of four columns, three of 100 and the last of 150 past a
// canvas of 300 (or a little wider): the title over every column, and in the last column a
// remark outside the table (the date of printing) on a row of its own or beside other texts.
// A remark moves in to the page's right edge where its row has room as wide as it stood (empty
// cells, and the canvas past the last column kept); where it has not, the notice names it by
// its text, as it names the table's column by its heading.
TEST(Cls_CellMatrixPagesTest, ARemarkPastTheCanvasMovesInToTheRightEdgeOrIsNamed) {
    const QString date = QStringLiteral("2026年12月15日"), unit = QStringLiteral("（単位 円）");
    const QStringList amounts{u"金額"_s}, amountsAndDate{u"金額"_s, date};
    const struct {
        const char* name;
        std::vector<QString> beside; // texts of the remark's row in columns 0 to 2
        bool framed;                 // the remark in a cell with a line
        bool wraps;                  // the remark wraps at its width
        int32_t canvas;
        QStringList named;
        int32_t keptAt; // the column the date's cell begins in on the page; -1: not on it
        int32_t endsAt; // where its cell ends
    } cases[] = {
        {"a row of its own: at the right edge", {}, false, false, 300, amounts, 1, 300},
        {"the canvas past the last column is room too", {}, false, false, 320, amounts, 1, 320},
        {"a name on the left leaves room", {u"会計"_s}, false, false, 300, amounts, 1, 300},
        {"no room beside the unit: named", {{}, {}, unit}, false, false, 300, amountsAndDate, -1, 0},
        {"nor do names: named", {u"会計"_s, u"報告"_s, u"項目"_s}, false, false, 300, amountsAndDate, -1, 0},
        {"room narrower than it stood", {u"会計"_s, u"報告"_s}, false, false, 300, amountsAndDate, -1, 0},
        {"a framed cell is the table's first: it names the column", {}, true, false, 300, {date}, -1, 0},
        {"a wrapping remark would need another height: named", {}, false, true, 300, amountsAndDate, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cls_CellMatrix m;
        m.SetColumnNum(4);
        m.Init();
        for (int col = 0; col < 4; ++col)
            m.SetColumnWidth(col, col < 3 ? 100 : 150);
        m.AddNewRow();
        m.SetUnion(Value(0), std::nullopt, Value(3), std::nullopt);
        m.SetCellText(0, QStringLiteral("会計報告書"));
        m.AddNewRow();
        for (size_t col = 0; col < c.beside.size(); ++col)
            if (!c.beside[col].isNull()) m.SetCellText(int32_t(col), c.beside[col]);
        m.SetActiveColumn(3);
        m.SetActiveCellTextRightFlag(true);
        m.SetActiveCellReturnFlag(c.wraps);
        if (c.framed) m.SetActiveCellBottomLineWidth(1);
        m.SetCellValue(3, Value(DateTime::fromDate(QDate(2026, 12, 15))), QStringLiteral("yyyy年m月d日"));
        m.AddNewRow();
        const int32_t box = m.OpenGridBox(0, 3);
        m.SetGridBoxFrameWidth(box, 2);
        m.SetGridBoxInnerWidth(box, 1);
        m.StartGridBox(box);
        const char16_t* headings[] = {u"会計", u"報告", u"項目", u"金額"};
        for (int col = 0; col < 4; ++col)
            m.SetCellText(col, QString::fromUtf16(headings[col]));
        m.AddNewRow();
        m.SetCellValue(3, Value(Currency::fromYen(1000)), QStringLiteral("#,##0"));
        m.EndGridBox(box);
        m.SetCanvasSize(c.canvas, 500);

        EXPECT_EQ(m.ColumnsPastCanvas(), c.named);
        CellMatrixCellArray page;
        ASSERT_EQ(m.InqPageCellArray(page, 0), 0);
        int32_t shownAt = -1;
        for (int32_t col = 0; col < 4; ++col)
            if (page[size_t(4 + col)].Value.type() == VarType::Date) shownAt = col;
        EXPECT_EQ(shownAt, c.keptAt);
        EXPECT_TRUE(page[15].Value.isEmpty()) << "the table's last column is left out";
        for (size_t col = 0; col < c.beside.size(); ++col)
            EXPECT_EQ(page[4 + col].Value, c.beside[col].isNull() ? Value() : Value(c.beside[col]));
        if (shownAt < 0) continue;
        // Right-aligned where its room ends, as wide as it stood at least, in its pattern.
        const CellMatrixCell& shown = page[size_t(4 + shownAt)];
        EXPECT_EQ(shown.X + shown.Width, c.endsAt);
        EXPECT_GE(shown.Width, 150);
        EXPECT_TRUE(shown.TextRightFlag);
        EXPECT_EQ(shown.Format, QStringLiteral("yyyy年m月d日"));
        for (int32_t col = shownAt + 1; col < 3; ++col)
            EXPECT_TRUE(page[size_t(4 + col)].UnionLeftFlag) << "merged into the date, column " << col;
    }
}

} // namespace
