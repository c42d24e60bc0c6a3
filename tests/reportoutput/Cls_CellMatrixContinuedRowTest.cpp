// A row taller than a page goes on over the following pages: it begins where its first part
// fits, each page takes as many of its whole lines as it holds, the cells that do not wrap
// show their text once, and a framed row is closed by its frame where a page cuts it.

#include "reportoutput/Cls_CellMatrix.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A row as asked for: its height, and for a row continued over pages its line pitch and
// least first part (0: an ordinary row).
struct Row {
    int32_t height;
    int32_t pitch = 0;
    int32_t firstPart = 0;
};

// A one-column matrix whose cells wrap and hold their row's index, so that every part of a
// row shows which row it is.
Cls_CellMatrix withContinuedRows(int32_t canvasHeight, const std::vector<Row>& rows) {
    Cls_CellMatrix m;
    m.SetColumnNum(1);
    m.Init();
    m.SetCanvasSize(1024, canvasHeight);
    for (size_t i = 0; i < rows.size(); ++i) {
        m.AddNewRow();
        m.SetActiveCellReturnFlag(true);
        m.SetCellValue(0, Value(int32_t(i)), QString());
        if (rows[i].pitch > 0)
            m.SetActiveRowContinuedHeight(rows[i].height, rows[i].pitch, rows[i].firstPart);
        else
            m.SetActiveRowHeight(rows[i].height);
    }
    return m;
}

// The part of a row on a page: which row, how much of it earlier pages show, how high it stands.
struct Part {
    int32_t row;
    int32_t above;
    int32_t height;
    bool operator==(const Part&) const = default;
};

std::vector<Part> partsOn(const Cls_CellMatrix& m, int page) {
    CellMatrixCellArray cells;
    std::vector<Part> parts;
    if (m.InqPageCellArray(cells, page) != 0) return parts;
    for (const CellMatrixCell& cell : cells)
        parts.push_back({cell.Value.asLong(), cell.HiddenAbove, cell.Height});
    return parts;
}

std::string describe(const std::vector<Part>& parts) {
    QString text;
    for (const Part& p : parts)
        text += QStringLiteral("(%1 %2 %3)").arg(p.row).arg(p.above).arg(p.height);
    return text.toStdString();
}

TEST(Cls_CellMatrixContinuedRowTest, ARowTallerThanThePageIsCutBetweenItsLinesOverThePagesItNeeds) {
    struct Case {
        const char* name;
        int32_t canvas;
        std::vector<Row> rows;
        std::vector<std::vector<Part>> pages; // every page, in order
    };
    const std::vector<Case> cases = {
        {"one line more than a page", 100, {{120, 20, 20}}, {{{0, 0, 100}}, {{0, 100, 20}}}},
        {"three pages from the top", 100, {{250, 20, 20}}, {{{0, 0, 100}}, {{0, 100, 100}}, {{0, 200, 50}}}},
        {"begun under other rows, followed by a row",
         100,
         {{20}, {20}, {250, 20, 20}, {20}},
         {{{0, 0, 20}, {1, 0, 20}, {2, 0, 60}}, {{2, 60, 100}}, {{2, 160, 90}}, {{3, 0, 20}}}},
        {"the last part shares its page with the rows after it",
         100,
         {{230, 20, 20}, {20}, {20}},
         {{{0, 0, 100}}, {{0, 100, 100}}, {{0, 200, 30}, {1, 0, 20}, {2, 0, 20}}}},
        {"too little room for the first part: it begins on the next page",
         100,
         {{20}, {20}, {20}, {20}, {150, 20, 40}},
         {{{0, 0, 20}, {1, 0, 20}, {2, 0, 20}, {3, 0, 20}}, {{4, 0, 100}}, {{4, 100, 50}}}},
        {"whole lines only, where the pitch does not divide the page",
         100,
         {{210, 30, 30}},
         {{{0, 0, 90}}, {{0, 90, 90}}, {{0, 180, 30}}}},
        {"a first part larger than a page holds what a page holds",
         100,
         {{20}, {300, 20, 500}},
         {{{0, 0, 20}}, {{1, 0, 100}}, {{1, 100, 100}}, {{1, 200, 100}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Cls_CellMatrix m = withContinuedRows(c.canvas, c.rows);
        EXPECT_EQ(m.PageNum(), int32_t(c.pages.size()));
        for (size_t p = 0; p < c.pages.size(); ++p)
            EXPECT_EQ(partsOn(m, int(p)), c.pages[p]) << "page " << p << ": " << describe(partsOn(m, int(p)));
        EXPECT_TRUE(partsOn(m, int(c.pages.size())).empty());
    }
}

TEST(Cls_CellMatrixContinuedRowTest, OnlyARowTallerThanTheCanvasWithAPitchThatFitsGoesOnOverPages) {
    Cls_CellMatrix before;
    before.SetColumnNum(1);
    before.SetActiveRowContinuedHeight(300, 20, 20); // not initialised: ignored
    before.Init();
    before.SetCanvasSize(1024, 100);
    before.AddNewRow();
    const struct {
        const char* name;
        int32_t height, pitch;
        int32_t rowHeight; // what the row keeps
    } refused[] = {
        {"a height the page holds", 100, 20, 20},
        {"no pitch", 300, 0, 20},
        {"a pitch above the page", 300, 101, 20},
    };
    for (const auto& c : refused) {
        before.SetActiveRowContinuedHeight(c.height, c.pitch, 20);
        EXPECT_EQ(before.ActiveRowHeight(), c.rowHeight) << c.name;
        EXPECT_EQ(before.ActiveRowFirstPartHeight(), c.rowHeight) << c.name;
    }
    before.SetActiveRowContinuedHeight(300, 20, 40);
    EXPECT_EQ(before.ActiveRowHeight(), 300);
    EXPECT_EQ(before.ActiveRowFirstPartHeight(), 40);
    EXPECT_EQ(before.PageNum(), 3);
    // The files read the whole row.
    CellMatrixCellArray all;
    ASSERT_EQ(before.InqPageCellArray(all, -1), 0);
    EXPECT_EQ(all[0].Height, 300);
    EXPECT_EQ(all[0].HiddenAbove, 0);
    // A canvas that holds it makes it an ordinary row; a height set later ends its going on.
    before.SetCanvasSize(1024, 400);
    EXPECT_EQ(before.PageNum(), 1);
    before.SetCanvasSize(1024, 100);
    before.SetActiveRowHeight(60);
    EXPECT_EQ(before.ActiveRowFirstPartHeight(), 60);
    EXPECT_EQ(before.PageNum(), 1);
}

// A table of three columns, framed 2 and ruled 1: 項目, an amount and a wrapping note, in a
// row continued over three pages of 100 after a heading row.
Cls_CellMatrix framedTable(bool framed) {
    Cls_CellMatrix m;
    m.SetColumnNum(3);
    m.Init();
    m.SetCanvasSize(1024, 100);
    const int32_t box = m.OpenGridBox(0, 2);
    if (framed) {
        m.SetGridBoxFrameWidth(box, 2);
        m.SetGridBoxInnerWidth(box, 1);
    }
    m.AddNewRow();
    m.StartGridBox(Value(box));
    m.SetCellText(0, QStringLiteral("項目"));
    m.AddNewRow();
    m.SetCellText(0, QStringLiteral("月定献金"));
    m.SetCellValue(1, Value(int32_t(1000)), QStringLiteral("#,##0"));
    m.SetActiveColumn(2);
    m.SetActiveCellReturnFlag(true);
    m.SetCellText(2, QStringLiteral("口座振替"));
    m.SetActiveRowContinuedHeight(240, 20, 20);
    m.EndGridBox(Value(box));
    return m;
}

TEST(Cls_CellMatrixContinuedRowTest, APageCutsAFramedRowWithItsFrameAndShowsItsOtherCellsOnce) {
    const Cls_CellMatrix m = framedTable(true);
    ASSERT_EQ(m.PageNum(), 3);
    std::vector<CellMatrixCellArray> pages(3);
    for (int p = 0; p < 3; ++p)
        ASSERT_EQ(m.InqPageCellArray(pages[size_t(p)], p), 0);
    ASSERT_EQ(pages[0].size(), 6u);
    ASSERT_EQ(pages[1].size(), 3u);
    ASSERT_EQ(pages[2].size(), 3u);
    const CellMatrixCell* first = &pages[0][3];
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        // Closed at the end of page 1 and 2, opened again at the top of page 2 and 3.
        EXPECT_EQ(first[c].BottomLineWidth, 2);
        EXPECT_EQ(first[c].TopLineWidth, 1); // the rule under the heading
        EXPECT_EQ(pages[1][size_t(c)].TopLineWidth, 2);
        EXPECT_EQ(pages[1][size_t(c)].BottomLineWidth, 2);
        EXPECT_EQ(pages[2][size_t(c)].TopLineWidth, 2);
        EXPECT_EQ(pages[2][size_t(c)].BottomLineWidth, 2); // the frame's own end
        // The sides go on.
        for (const CellMatrixCellArray* page : {&pages[1], &pages[2]}) {
            EXPECT_EQ((*page)[size_t(c)].LeftLineWidth, first[c].LeftLineWidth);
            EXPECT_EQ((*page)[size_t(c)].RightLineWidth, first[c].RightLineWidth);
        }
    }
    EXPECT_EQ(first[0].Value.asString(), QStringLiteral("月定献金"));
    EXPECT_EQ(first[1].Value.asLong(), 1000);
    for (const CellMatrixCellArray* page : {&pages[1], &pages[2]}) {
        EXPECT_TRUE((*page)[0].Value.isEmpty()) << "項目 stands once";
        EXPECT_TRUE((*page)[1].Value.isEmpty()) << "the amount stands once";
        EXPECT_TRUE((*page)[1].Format.isEmpty());
        EXPECT_EQ((*page)[2].Value.asString(), QStringLiteral("口座振替"));
    }
    EXPECT_EQ(first[2].HiddenAbove, 0);
    EXPECT_EQ(first[2].Height, 80);
    EXPECT_EQ(pages[1][2].HiddenAbove, 80);
    EXPECT_EQ(pages[1][2].Height, 100);
    EXPECT_EQ(pages[2][2].HiddenAbove, 180);
    EXPECT_EQ(pages[2][2].Height, 60);

    // A row without lines gets none where a page cuts it.
    const Cls_CellMatrix bare = framedTable(false);
    CellMatrixCellArray cells;
    ASSERT_EQ(bare.InqPageCellArray(cells, 1), 0);
    for (const CellMatrixCell& cell : cells)
        EXPECT_EQ(cell.TopLineWidth + cell.BottomLineWidth + cell.LeftLineWidth + cell.RightLineWidth, 0);
}

} // namespace
