// The report page model: set-up limits before and after Init, appended rows, cell
// writes with the current font, merges and the lines that grid boxes draw.

#include "reportoutput/Cls_CellMatrix.h"

#include <gtest/gtest.h>

namespace {

// All rows of a matrix as a page cell array (cell of row r, column c at r * columns + c).
CellMatrixCellArray allCells(const Cls_CellMatrix& m) {
    // Passing -1 as the page asks for the rows of every page at once; a refusal is recorded as a
    // failure of the calling test, and the array is returned either way.
    CellMatrixCellArray cells;
    EXPECT_EQ(m.InqPageCellArray(cells, -1), 0);
    return cells;
}

const CellMatrixCell& cellAt(const CellMatrixCellArray& cells, const Cls_CellMatrix& m, int row, int column) {
    // Cells are stored row by row, so in a three-column matrix row 2, column 1 is index 2 * 3 + 1
    // = 7. The at() call throws on an index past the end instead of reading beyond it.
    return cells.at(size_t(row * m.ColumnNum() + column));
}

// The column count has to be set before Init, because after Init SetColumnNum refuses with 2 and
// the count stays as it was.
Cls_CellMatrix initialised(int columns = 3) {
    Cls_CellMatrix m;
    EXPECT_EQ(m.SetColumnNum(columns), 0);
    EXPECT_EQ(m.Init(), 0);
    return m;
}

TEST(Cls_CellMatrixTest, BeforeInitOnlyTheLayoutSettersTakeEffect) {
    Cls_CellMatrix m;
    // RowNum is -1 until Init; after Init it is 0 until the first row is appended.
    EXPECT_EQ(m.RowNum(), -1);
    EXPECT_EQ(m.ColumnNum(), 3);
    // A return of 2 means refused; the row and cell calls here all refuse until Init has run.
    EXPECT_EQ(m.AddNewRow(), 2);
    EXPECT_EQ(m.SetFontSize(12), 2);
    EXPECT_EQ(m.SetActiveRow(0), 2);
    EXPECT_EQ(m.SetActiveCellText(QStringLiteral("x")), 2);
    EXPECT_EQ(m.SetUnion(), 2);
    // OpenGridBox returns a slot handle rather than a status, so its refusal is -1.
    EXPECT_EQ(m.OpenGridBox(0, 1), -1);
    EXPECT_EQ(m.StartGridBox(), 2);
    EXPECT_EQ(m.ActiveRowHeight(), 0);
    EXPECT_EQ(m.ColumnWidth(0), 0);
    EXPECT_EQ(m.ActiveCellFontSize(), -1);
    EXPECT_EQ(m.ActiveCellText(), QString());
    EXPECT_EQ(m.PageNum(), 0);
    // The array is filled with two cells first so the test can tell whether a refusal clears it.
    CellMatrixCellArray cells(2);
    EXPECT_EQ(m.InqPageCellArray(cells, -1), 2);
    EXPECT_EQ(cells.size(), 2u); // a refusal leaves the caller's array alone

    EXPECT_EQ(m.SetLeftMargin(44), 0);
    EXPECT_EQ(m.LeftMargin(), 44);
    EXPECT_EQ(m.SetTopMargin(60), 0);
    EXPECT_EQ(m.TopMargin(), 60);
    m.SetCanvasSize(500, 300);
    ASSERT_EQ(m.Init(), 0);
    // The canvas set before Init caps the widths and heights set after it.
    m.SetColumnWidth(0, 501);
    // A width of 501 is wider than the 500 canvas, so column 0 keeps its default of 100; 500
    // itself is accepted, so the bound includes the canvas width.
    EXPECT_EQ(m.ColumnWidth(0), 100);
    m.SetColumnWidth(0, 500);
    EXPECT_EQ(m.ColumnWidth(0), 500);
    // A height of 301 is taller than the 300 canvas and is ignored, so the next row takes the
    // default height of 20.
    m.SetDefaultRowHeight(301);
    m.AddNewRow();
    EXPECT_EQ(m.ActiveRowHeight(), 20);
}

TEST(Cls_CellMatrixTest, DefaultsOfANewMatrix) {
    Cls_CellMatrix m;
    EXPECT_EQ(m.LeftMargin(), 95);
    EXPECT_EQ(m.TopMargin(), 95);
    EXPECT_EQ(m.FontName(), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(m.FontSize(), 11);
}

TEST(Cls_CellMatrixTest, LimitsOfTheSetters) {
    struct Case {
        const char* name;
        // Captureless lambdas convert to plain function pointers, which is what lets the table
        // hold them in this field.
        int (*call)(Cls_CellMatrix&);
        int expected;
    };
    const Case cases[] = {
        {"31 columns", [](Cls_CellMatrix& m) { return m.SetColumnNum(31); }, 2},
        {"0 columns", [](Cls_CellMatrix& m) { return m.SetColumnNum(0); }, 2},
        {"30 columns", [](Cls_CellMatrix& m) { return m.SetColumnNum(30); }, 0},
        {"1 column", [](Cls_CellMatrix& m) { return m.SetColumnNum(1); }, 0},
        {"margin -1", [](Cls_CellMatrix& m) { return m.SetLeftMargin(-1); }, 2},
        {"margin 32768", [](Cls_CellMatrix& m) { return m.SetLeftMargin(32768); }, 2},
        {"margin 0", [](Cls_CellMatrix& m) { return m.SetLeftMargin(0); }, 0},
        {"top margin 32768", [](Cls_CellMatrix& m) { return m.SetTopMargin(32768); }, 2},
    };
    // Each case gets a fresh matrix, so an earlier accepted value cannot hide a refusal.
    for (const Case& c : cases) {
        Cls_CellMatrix m;
        EXPECT_EQ(c.call(m), c.expected) << c.name;
    }

    Cls_CellMatrix m = initialised();
    // Init freezes the column count: the setter and a second Init both return 2, and ColumnNum
    // stays 3.
    EXPECT_EQ(m.SetColumnNum(5), 2);
    EXPECT_EQ(m.ColumnNum(), 3);
    EXPECT_EQ(m.Init(), 2);
    const struct {
        int size;
        int expected;
    } sizes[] = {{96, 0}, {97, 2}, {0, 2}, {1, 0}, {-5, 2}};
    for (const auto& s : sizes) {
        EXPECT_EQ(m.SetFontSize(s.size), s.expected) << s.size;
    }
    EXPECT_EQ(m.FontSize(), 1); // the last accepted size
}

TEST(Cls_CellMatrixTest, ColumnWidthsAndRowHeightsOutsideTheCanvasChangeNothing) {
    Cls_CellMatrix m = initialised();
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(m.ColumnWidth(c), 100);
    }
    // Width 0, width 1025 and the column indexes 3 and -1 are all ignored without any status; 1024
    // is the widest width accepted here.
    m.SetColumnWidth(0, 0);
    m.SetColumnWidth(1, 1025);
    m.SetColumnWidth(3, 50);
    m.SetColumnWidth(-1, 50);
    EXPECT_EQ(m.ColumnWidth(0), 100);
    EXPECT_EQ(m.ColumnWidth(1), 100);
    // A column outside the matrix reads as width 0.
    EXPECT_EQ(m.ColumnWidth(3), 0);
    m.SetColumnWidth(2, 1024);
    EXPECT_EQ(m.ColumnWidth(2), 1024);

    // The default height of 2000 is out of range and ignored, so the appended row still gets 20.
    m.SetDefaultRowHeight(2000);
    m.AddNewRow();
    EXPECT_EQ(m.ActiveRowHeight(), 20);
    // Row heights from 1 through 1024 are accepted; 0 and 1025 leave the row at 20.
    m.SetActiveRowHeight(0);
    m.SetActiveRowHeight(1025);
    EXPECT_EQ(m.ActiveRowHeight(), 20);
    m.SetActiveRowHeight(1024);
    EXPECT_EQ(m.ActiveRowHeight(), 1024);
    // A new default height only applies to rows appended after it is set.
    m.SetDefaultRowHeight(23);
    m.AddNewRow();
    EXPECT_EQ(m.ActiveRowHeight(), 23);
}

TEST(Cls_CellMatrixTest, ReservedRowsAreAppendedWithoutGrowing) {
    Cls_CellMatrix before;
    before.ReserveRows(100);
    EXPECT_EQ(before.RowCapacity(), 0) << "ignored before Init";
    Cls_CellMatrix m = initialised();
    // ReserveRows only ever raises the capacity: 40 is kept when 10 is asked for next.
    m.ReserveRows(40);
    EXPECT_EQ(m.RowCapacity(), 40);
    m.ReserveRows(10);
    EXPECT_EQ(m.RowCapacity(), 40) << "never less room";
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(m.AddNewRow(), 0);
        m.SetActiveCellText(QString::number(i));
    }
    EXPECT_EQ(m.RowCapacity(), 40);
    // The 41st row overflows the reservation, so the capacity grows by doubling plus two, 2 * 40 +
    // 2 = 82.
    ASSERT_EQ(m.AddNewRow(), 0);
    EXPECT_EQ(m.RowCapacity(), 82) << "then growing as before";
    const CellMatrixCellArray cells = allCells(m);
    // The rows written inside the reservation must keep their values across that growth.
    for (int r = 0; r < 40; ++r)
        EXPECT_EQ(cellAt(cells, m, r, 0).Value, Value(QString::number(r)));
}

TEST(Cls_CellMatrixTest, AppendedRowsAreBlankInTheCurrentFontAndActiveAtColumnZero) {
    Cls_CellMatrix m = initialised();
    // Each growth takes the capacity to twice the old one plus two: 0 to 2 at row 0, 2 to 6 at row
    // 2, 6 to 14 at row 6, and 14 to 30 at row 14.
    const int expectedCapacity[] = {2, 2, 6, 6, 6, 6, 14, 14, 14, 14, 14, 14, 14, 14, 30};
    for (int i = 0; i < 15; ++i) {
        // The size change before row 4 reaches only rows 4 and later; rows 0 to 3 keep size 11.
        if (i == 4) m.SetFontSize(14);
        // Column 2 is made active before each append to check that AddNewRow puts the active
        // column back at 0.
        m.SetActiveColumn(2);
        ASSERT_EQ(m.AddNewRow(), 0);
        EXPECT_EQ(m.RowNum(), i + 1);
        // ActiveRow is the index of the newest row, which is one less than RowNum.
        EXPECT_EQ(m.ActiveRow(), i);
        EXPECT_EQ(m.ActiveRowHeight(), 20);
        EXPECT_EQ(m.RowCapacity(), expectedCapacity[i]) << "after row " << i;
        // Column 0 is active: its text is what SetActiveCellText writes.
        m.SetActiveCellText(QString::number(i));
    }
    const CellMatrixCellArray cells = allCells(m);
    for (int r = 0; r < 15; ++r) {
        for (int c = 0; c < 3; ++c) {
            const CellMatrixCell& cell = cellAt(cells, m, r, c);
            EXPECT_EQ(cell.FontName, QStringLiteral("ＭＳ ゴシック"));
            EXPECT_EQ(cell.FontSize, r < 4 ? 11.0f : 14.0f);
            EXPECT_EQ(cell.Value, c == 0 ? Value(QString::number(r)) : Value()) << r << "," << c;
            EXPECT_TRUE(cell.Format.isEmpty());
            EXPECT_FALSE(cell.UnionLeftFlag || cell.UnionTopFlag || cell.VerticalFlag || cell.ReturnFlag ||
                         cell.TextLeftFlag || cell.TextRightFlag || cell.TextTopFlag || cell.TextBottomFlag);
            EXPECT_EQ(cell.LeftLineWidth + cell.RightLineWidth + cell.TopLineWidth + cell.BottomLineWidth, 0);
        }
    }
}

TEST(Cls_CellMatrixTest, CellOperationsBeforeTheFirstRowAreRefused) {
    Cls_CellMatrix m = initialised();
    // After Init but before any row exists, the status setters return 2. SetCellValue and
    // SetActiveRowHeight return nothing and are silently ignored.
    EXPECT_EQ(m.SetActiveCellText(QStringLiteral("x")), 2);
    EXPECT_EQ(m.SetActiveCellTopLineWidth(1), 2);
    EXPECT_EQ(m.SetActiveCellReturnFlag(true), 2);
    m.SetCellValue(0, Value(5), QString());
    m.SetActiveRowHeight(40);
    EXPECT_EQ(m.ActiveCellText(), QString());
    EXPECT_EQ(m.SetUnion(), 2);
    EXPECT_EQ(m.RowNum(), 0);
    // A box started before the first row lines the rows appended after it.
    const int32_t box = m.OpenGridBox(0, 2);
    m.SetGridBoxInnerWidth(box, 1);
    // Starting the box succeeds with 0 even though no row has been appended yet.
    EXPECT_EQ(m.StartGridBox(box), 0);
    m.AddNewRow();
    // The first row appended after the start gets a top line of 1, the inner width, because this
    // box has no frame width set.
    EXPECT_EQ(allCells(m)[0].TopLineWidth, 1);
}

TEST(Cls_CellMatrixTest, CellWritesStampTheCurrentFontAndKeepTheActiveColumn) {
    Cls_CellMatrix m = initialised();
    m.AddNewRow();
    m.SetFontSize(9);
    // SetCellValue writes column 1 with the current size 9 but leaves the active column at 0,
    // whose cell still holds the size 11 it had when the row was appended.
    m.SetCellValue(1, Value::null(), QString());
    EXPECT_EQ(m.ActiveCellFontSize(), 11); // the active column is still 0
    EXPECT_TRUE(allCells(m)[1].Value.isNull());
    m.SetActiveColumn(1);
    EXPECT_EQ(m.ActiveCellText(), QString());
    // Column 1 was stamped with size 9 by the SetCellValue write above.
    EXPECT_EQ(m.ActiveCellFontSize(), 9);
    m.SetActiveColumn(3); // out of range: ignored
    m.SetActiveColumn(-1);
    EXPECT_EQ(m.ActiveCellFontSize(), 9);

    m.SetCellFormat(2, QStringLiteral("#,##0"));
    // SetCellText replaces only the value, so column 2 keeps the format set just before.
    m.SetCellText(2, QStringLiteral("abc")); // the format stays
    m.SetCellValue(3, Value(1), QString());  // out of range: ignored
    m.SetFontSize(12);
    // This write stamps column 1 with size 12, while column 2 keeps the size 9 of its earlier
    // writes.
    m.SetActiveCellText(QStringLiteral("t")); // column 1 now, format untouched

    const CellMatrixCellArray cells = allCells(m);
    EXPECT_EQ(cells[1].Value, Value(QStringLiteral("t")));
    EXPECT_EQ(cells[1].FontSize, 12.0f);
    EXPECT_EQ(cells[2].Value, Value(QStringLiteral("abc")));
    EXPECT_EQ(cells[2].Format, QStringLiteral("#,##0"));
    EXPECT_EQ(cells[2].FontSize, 9.0f);
}

TEST(Cls_CellMatrixTest, ActiveCellTextIsThePlainTextOfTheValue) {
    Cls_CellMatrix m = initialised();
    m.AddNewRow();
    const struct {
        Value value;
        QString text;
    } cases[] = {
        {Value(), QString()},
        {Value::null(), QString()},
        {Value(QStringLiteral("献金")), QStringLiteral("献金")},
        {Value(int32_t(12000)), QStringLiteral("12000")},
        {Value(Currency::fromYen(-200)), QStringLiteral("-200")},
        {Value(DateTime::fromDate(QDate(2024, 4, 1))), QStringLiteral("2024/04/01")},
    };
    for (const auto& c : cases) {
        // The "#,##0" format is stored but not used by ActiveCellText: 12000 comes back without a
        // separator, and a date comes back as year/month/day.
        m.SetCellValue(0, c.value, QStringLiteral("#,##0"));
        EXPECT_EQ(m.ActiveCellText(), c.text);
    }
}

TEST(Cls_CellMatrixTest, FlagSettersWriteTheActiveCell) {
    Cls_CellMatrix m = initialised();
    m.AddNewRow();
    m.SetActiveColumn(1);
    EXPECT_EQ(m.SetActiveCellTextLeftFlag(true), 0);
    EXPECT_EQ(m.SetActiveCellTextRightFlag(true), 0);
    EXPECT_EQ(m.SetActiveCellTextTopFlag(true), 0);
    EXPECT_EQ(m.SetActiveCellTextBottomFlag(true), 0);
    EXPECT_EQ(m.SetActiveCellVerticalFlag(true), 0);
    EXPECT_EQ(m.SetActiveCellReturnFlag(true), 0);
    EXPECT_TRUE(m.ActiveCellReturnFlag());
    EXPECT_EQ(m.SetActiveCellLeftLineWidth(3), 0);
    // Line widths from 0 through 32767 are accepted; -1 and 32768 are refused and keep the earlier
    // value, so the bottom stays 2 and the left stays 3.
    EXPECT_EQ(m.SetActiveCellTopLineWidth(32767), 0);
    EXPECT_EQ(m.SetActiveCellBottomLineWidth(2), 0);
    EXPECT_EQ(m.SetActiveCellBottomLineWidth(-1), 2);
    EXPECT_EQ(m.SetActiveCellLeftLineWidth(32768), 2);
    const CellMatrixCellArray cells = allCells(m);
    const CellMatrixCell& cell = cells[1];
    EXPECT_TRUE(cell.TextLeftFlag && cell.TextRightFlag && cell.TextTopFlag && cell.TextBottomFlag);
    EXPECT_TRUE(cell.VerticalFlag && cell.ReturnFlag);
    EXPECT_EQ(cell.LeftLineWidth, 3);
    EXPECT_EQ(cell.TopLineWidth, 32767);
    EXPECT_EQ(cell.BottomLineWidth, 2);
    // The setters write only the active column, so column 0 keeps its zero widths.
    EXPECT_EQ(cells[0].LeftLineWidth, 0);
}

TEST(Cls_CellMatrixTest, SetUnionMergesARectangleAndRefusesBadOnes) {
    struct Case {
        const char* name;
        // std::nullopt stands for an omitted bound. Omitted rows default to the active row 2, and
        // omitting everything merges the active cell alone.
        std::optional<Value> startColumn, startRow, endColumn, endRow;
        int expected;
        // Flags expected on the three rows (2 is active) of a four-column matrix: "LT" per cell.
        const char* flags[3];
    };
    // Every merged cell outside the start column gets L, and every merged cell outside the start
    // row gets T. For columns 1..2 and rows 0..1, that gives (0,2) L, (1,1) T and (1,2) LT.
    const Case cases[] = {
        {"columns 2..3 on the active row",
         Value(2),
         std::nullopt,
         Value(3),
         std::nullopt,
         0,
         {"-- -- -- --", "-- -- -- --", "-- -- -- L-"}},
        {"start after end",
         Value(3),
         std::nullopt,
         Value(2),
         std::nullopt,
         2,
         {"-- -- -- --", "-- -- -- --", "-- -- -- --"}},
        {"a start that is no number counts as 0",
         Value(QStringLiteral("x")),
         std::nullopt,
         Value(1),
         std::nullopt,
         0,
         {"-- -- -- --", "-- -- -- --", "-- L- -- --"}},
        {"numeric text",
         Value(QStringLiteral("1")),
         Value(0),
         Value(2),
         Value(1),
         0,
         {"-- -- L- --", "-- -T LT --", "-- -- -- --"}},
        {"end column beyond",
         Value(0),
         std::nullopt,
         Value(4),
         std::nullopt,
         2,
         {"-- -- -- --", "-- -- -- --", "-- -- -- --"}},
        {"end row beyond",
         Value(0),
         Value(0),
         Value(0),
         Value(3),
         2,
         {"-- -- -- --", "-- -- -- --", "-- -- -- --"}},
        {"negative start row",
         Value(0),
         Value(-1),
         Value(0),
         Value(1),
         2,
         {"-- -- -- --", "-- -- -- --", "-- -- -- --"}},
        {"everything omitted: the active cell alone",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         0,
         {"-- -- -- --", "-- -- -- --", "-- -- -- --"}},
        {"column 0 over all rows",
         Value(0),
         Value(0),
         Value(0),
         Value(2),
         0,
         {"-- -- -- --", "-T -- -- --", "-T -- -- --"}},
    };
    for (const Case& c : cases) {
        Cls_CellMatrix m = initialised(4);
        for (int r = 0; r < 3; ++r) {
            m.AddNewRow();
        }
        // A refused union returns 2 and sets no flags. The cases refuse a start after the end, an
        // end column of 4 in a four-column matrix, an end row of 3 when there are three rows, and
        // a negative start row.
        EXPECT_EQ(m.SetUnion(c.startColumn, c.startRow, c.endColumn, c.endRow), c.expected) << c.name;
        // Read the flags through the active cell, row by row.
        for (int r = 0; r < 3; ++r) {
            QString got;
            // Flags are read through the active cell, so the test moves the active row and column
            // for each cell.
            m.SetActiveRow(r);
            for (int col = 0; col < 4; ++col) {
                m.SetActiveColumn(col);
                if (col) got += u' ';
                got += m.ActiveCellUnionLeftFlag() ? u'L' : u'-';
                got += m.ActiveCellUnionTopFlag() ? u'T' : u'-';
            }
            EXPECT_EQ(got, QString::fromLatin1(c.flags[r])) << c.name << " row " << r;
        }
    }
}

TEST(Cls_CellMatrixTest, MergeFlagsAreOnlyEverSet) {
    Cls_CellMatrix m = initialised(4);
    m.AddNewRow();
    m.AddNewRow();
    ASSERT_EQ(m.SetUnion(Value(0), Value(0), Value(2), Value(1)), 0);
    // The second union starts at (1,1), which would give that cell no flag, yet its L and T flags
    // from the first union stay set.
    ASSERT_EQ(m.SetUnion(Value(1), Value(1), Value(3), Value(1)), 0); // overlapping, starts inside
    m.SetActiveRow(1);
    m.SetActiveColumn(1);
    EXPECT_TRUE(m.ActiveCellUnionLeftFlag());
    EXPECT_TRUE(m.ActiveCellUnionTopFlag());
    m.SetActiveColumn(3);
    EXPECT_TRUE(m.ActiveCellUnionLeftFlag());
    // (1,3) gets only L, because row 1 is the start row of the second union.
    EXPECT_FALSE(m.ActiveCellUnionTopFlag());
}

TEST(Cls_CellMatrixTest, GridBoxSlotsAndHandles) {
    Cls_CellMatrix m = initialised();
    m.AddNewRow();
    m.AddNewRow();
    // A box is refused when its first column is after its last, its last column is past the
    // matrix, or its first column is negative.
    EXPECT_EQ(m.OpenGridBox(2, 1), -1);
    EXPECT_EQ(m.OpenGridBox(0, 3), -1);
    EXPECT_EQ(m.OpenGridBox(-1, 0), -1);
    // There are five slots, handed out as 0 to 4; the sixth open returns -1.
    for (int expected = 0; expected < 5; ++expected) {
        EXPECT_EQ(m.OpenGridBox(0, 2), expected);
    }
    EXPECT_EQ(m.OpenGridBox(0, 2), -1);

    // Unlike SetUnion, a handle that is not a number is refused here, and so are handles outside 0
    // to 4.
    EXPECT_EQ(m.StartGridBox(Value(QStringLiteral("a"))), 2);
    EXPECT_EQ(m.StartGridBox(Value(5)), 2);
    EXPECT_EQ(m.StartGridBox(Value(-1)), 2);
    EXPECT_EQ(m.EndGridBox(Value(5)), 2);
    EXPECT_EQ(m.SetGridBoxFrameWidth(5, 1), 2);
    EXPECT_EQ(m.SetGridBoxFrameWidth(0, -1), 2);
    EXPECT_EQ(m.SetGridBoxFrameWidth(0, 32768), 2);
    EXPECT_EQ(m.SetGridBoxInnerWidth(-1, 1), 2);
    EXPECT_EQ(m.SetGridBoxFrameWidth(0, 2), 0);
    // Numeric text is accepted as a handle, and the call returns the active row, 1.
    EXPECT_EQ(m.StartGridBox(Value(QStringLiteral("0"))), 1); // the active row
}

TEST(Cls_CellMatrixTest, StartingWithoutOpenBoxesReturnsTheActiveRowAndChangesNothing) {
    Cls_CellMatrix m = initialised();
    for (int r = 0; r < 4; ++r) {
        m.AddNewRow();
    }
    m.SetActiveRow(2);
    // With no box open, starting and ending return the active row and draw nothing on it or on
    // later rows.
    EXPECT_EQ(m.StartGridBox(), 2);
    EXPECT_EQ(m.EndGridBox(), 2);
    m.AddNewRow();
    for (const CellMatrixCell& cell : allCells(m)) {
        EXPECT_EQ(cell.LeftLineWidth + cell.RightLineWidth + cell.TopLineWidth + cell.BottomLineWidth, 0);
    }
    // Settings on a box that is not open are refused or ignored.
    EXPECT_EQ(m.SetGridBoxFrameWidth(0, 1), 2);
    // This call returns nothing, and the loop above has already checked that no lines were drawn.
    m.SetGridBoxCellTextLeftFlag(0, 0, true);
}

// Lines of each cell as "left right top bottom".
std::string linesOf(const CellMatrixCell& c) {
    return std::to_string(c.LeftLineWidth) + " " + std::to_string(c.RightLineWidth) + " " +
           std::to_string(c.TopLineWidth) + " " + std::to_string(c.BottomLineWidth);
}

TEST(Cls_CellMatrixTest, AFramedTableHasAThickFrameAndThinRules) {
    Cls_CellMatrix m = initialised(4);
    const int32_t box = m.OpenGridBox(0, 2);
    m.SetGridBoxFrameWidth(box, 2);
    m.SetGridBoxInnerWidth(box, 1);
    m.AddNewRow();
    // The start lines the row that is already active, row 0, taking it as the box's top; rows
    // appended while the box is started are lined as they are added.
    m.StartGridBox(box);
    m.AddNewRow();
    m.AddNewRow();
    // The end makes the active row, row 2, the bottom, so the rows after it stay bare.
    m.EndGridBox(box);
    m.AddNewRow(); // after the end: untouched

    // Column 0 gets the frame 2 on its left and column 2 on its right. Inner rules of width 1 are
    // drawn only as the right line of columns 0 and 1, so the lefts of columns 1 and 2 stay 0;
    // column 3 is outside the box.
    const char* expected[4][4] = {
        {"2 1 2 1", "0 1 2 1", "0 2 2 1", "0 0 0 0"},
        {"2 1 1 1", "0 1 1 1", "0 2 1 1", "0 0 0 0"},
        {"2 1 1 2", "0 1 1 2", "0 2 1 2", "0 0 0 0"},
        {"0 0 0 0", "0 0 0 0", "0 0 0 0", "0 0 0 0"},
    };
    const CellMatrixCellArray cells = allCells(m);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(linesOf(cellAt(cells, m, r, c)), expected[r][c]) << "row " << r << " column " << c;
        }
    }
}

TEST(Cls_CellMatrixTest, ABoxStartedAndEndedOnOneRowFramesItOnAllFourSides) {
    Cls_CellMatrix m = initialised();
    const int32_t box = m.OpenGridBox(0, 2);
    m.SetGridBoxFrameWidth(box, 2);
    m.SetGridBoxInnerWidth(box, 1);
    m.AddNewRow();
    m.StartGridBox(box);
    // Starting and ending on the same row makes that row both top and bottom, so it is framed at
    // width 2 above and below.
    m.EndGridBox(box);
    const CellMatrixCellArray cells = allCells(m);
    EXPECT_EQ(linesOf(cells[0]), "2 1 2 2");
    EXPECT_EQ(linesOf(cells[1]), "0 1 2 2");
    EXPECT_EQ(linesOf(cells[2]), "0 2 2 2");
}

TEST(Cls_CellMatrixTest, LiningAppliesTheBoxTextFlagsAndKeepsLinesOfWidthZero) {
    Cls_CellMatrix m = initialised(3);
    const int32_t outer = m.OpenGridBox(0, 2);
    m.SetGridBoxFrameWidth(outer, 2);
    // Text flag templates are per box column; column 3 is past this box's last column.
    m.SetGridBoxCellTextLeftFlag(outer, 1, true);
    m.SetGridBoxCellTextRightFlag(outer, 2, true);
    m.SetGridBoxCellTextRightFlag(outer, 3, true); // outside the box: ignored
    m.AddNewRow();
    m.SetActiveCellTextLeftFlag(true); // column 0, overwritten by the box's template
    m.SetActiveCellBottomLineWidth(1); // kept: the box has no inner width
    m.StartGridBox(outer);
    m.AddNewRow();
    m.EndGridBox(outer);
    // A builder takes a single line away after the box has lined the row.
    m.SetActiveColumn(1);
    m.SetActiveCellBottomLineWidth(0);

    const CellMatrixCellArray cells = allCells(m);
    EXPECT_FALSE(cells[0].TextLeftFlag);
    EXPECT_TRUE(cells[1].TextLeftFlag);
    EXPECT_FALSE(cells[1].TextRightFlag);
    EXPECT_TRUE(cells[2].TextRightFlag);
    // The bottom line of 1 on cell 0 survives because the box's inner width is 0. Cell 4's bottom,
    // which the frame drew as 2, is cleared by the setter after the end.
    EXPECT_EQ(linesOf(cells[0]), "2 0 2 1");
    EXPECT_EQ(linesOf(cells[3]), "2 0 0 2");
    EXPECT_EQ(linesOf(cells[4]), "0 0 0 0");
    EXPECT_EQ(linesOf(cells[5]), "0 2 0 2");
}

TEST(Cls_CellMatrixTest, BoxesCanBeStartedAgainAfterTheyEnded) {
    Cls_CellMatrix m = initialised(2);
    const int32_t box = m.OpenGridBox(0, 1);
    m.SetGridBoxFrameWidth(box, 1);
    m.AddNewRow();
    m.StartGridBox(box);
    // A box that is already started is passed over, and the call returns the active row 0.
    EXPECT_EQ(m.StartGridBox(box), 0); // already started: passed over
    m.EndGridBox(box);
    m.AddNewRow();
    m.AddNewRow();
    // With no handle, Start restarts the boxes still open, here on row 2 (cell index 4 with two
    // columns), while row 1 between them stays bare.
    m.StartGridBox();
    m.EndGridBox();
    const CellMatrixCellArray cells = allCells(m);
    EXPECT_EQ(linesOf(cells[0]), "1 0 1 1");
    EXPECT_EQ(linesOf(cells[2]), "0 0 0 0");
    EXPECT_EQ(linesOf(cells[4]), "1 0 1 1");
    EXPECT_EQ(m.OpenGridBox(0, 1), 1); // slot 0 stays open
}

TEST(Cls_CellMatrixTest, ALargeMatrixKeepsEveryCellThroughGrowthAndCopies) {
    // 150,000 rows of three columns: arrays of several megabytes, mapped apart, grown row by
    // row (each growth moves every cell) and copied whole, as the preview copies a report.
    Cls_CellMatrix m = initialised();
    constexpr int Rows = 150000;
    for (int r = 0; r < Rows; ++r) {
        ASSERT_EQ(m.AddNewRow(), 0);
        m.SetCellValue(0, Value(int32_t(r)), QString());
        m.SetCellText(1, QString::number(r));
        if (r % 2) m.SetCellFormat(2, QStringLiteral("#,##0"));
    }
    // The copy has to keep every cell after the original is replaced, so it cannot share the
    // original's storage.
    const Cls_CellMatrix copy = m;
    m = Cls_CellMatrix(); // the original's arrays go; the copy keeps its own
    for (const int r : {0, 1, 4095, 65535, Rows - 1}) {
        EXPECT_EQ(copy.CellValue(r, 0), Value(int32_t(r))) << r;
        EXPECT_EQ(copy.CellValue(r, 1), Value(QString::number(r))) << r;
    }
    CellMatrixCellArray cells;
    Cls_CellMatrix paged = copy;
    paged.SetCanvasSize(1024, 200); // ten rows of 20 a page
    // Ten rows per page makes page 149999 the last one, holding rows 149990 to 149999 in 3 * 10 =
    // 30 cells. Cell 27 is row 149999, column 0; cell 29 is its column 2, formatted because the
    // row is odd; cell 26 is row 149998's column 2, which has no format.
    ASSERT_EQ(paged.InqPageCellArray(cells, Rows / 10 - 1), 0);
    ASSERT_EQ(cells.size(), 30u);
    EXPECT_EQ(cells[27].Value, Value(int32_t(Rows - 1)));
    EXPECT_EQ(cells[29].Format, QStringLiteral("#,##0"));
    EXPECT_TRUE(cells[26].Format.isEmpty());
}

} // namespace
