// The workbook writer: small page models written to .xlsx and read back from the file.

#include "reportoutput/ui/Mdl_Excel.h"

#include "reportoutput/Cls_CellMatrix.h"
#include "XlsxReader.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

namespace {

// A matrix after Init with the given column count and width, and one empty row.
std::shared_ptr<Cls_CellMatrix> oneRow(int columns, int width = 100) {
    // The column count is set before Init and the widths after it, the order every matrix in this
    // file is built in. A width of 100 pixels becomes 12 character units in the file, as the width
    // test shows. The single AddNewRow gives the row 0 that SetCellValue fills.
    auto m = std::make_shared<Cls_CellMatrix>();
    m->SetColumnNum(columns);
    m->Init();
    for (int c = 0; c < columns; ++c)
        m->SetColumnWidth(c, width);
    m->AddNewRow();
    return m;
}

// A page cell array of one row of blank cells in the report's default font.
CellMatrixCellArray blankCells(int columns) {
    // Value::null() leaves each cell without a value, so only its style reaches the file. The font
    // is the one the font test reads back from a matrix cell.
    CellMatrixCellArray cells(static_cast<size_t>(columns));
    for (CellMatrixCell& cell : cells) {
        cell.Value = Value::null();
        cell.FontName = QStringLiteral("ＭＳ ゴシック");
        cell.FontSize = 11;
    }
    return cells;
}

class Mdl_ExcelTest : public ::testing::Test {
protected:
    // Every file goes into the fixture's temporary folder, so each test starts from an empty
    // folder. The default name is the one the replacement and refusal tests look for.
    QString path(const QString& name = QStringLiteral("report.xlsx")) const {
        return QDir(temp.path()).filePath(name);
    }
    // Writes at the preview's offsets (B2) and reads the file back.
    void writeAndRead(const Cls_CellMatrix& m) {
        // Offsets of 1 and 1 shift the model one column and one row, so model cell (0,0) lands in
        // B2. On failure, LastError's text is added to the assertion message.
        ASSERT_EQ(Mdl_Excel::OutputCellMatrix(path(), &m, 1, 1), 0) << Mdl_Excel::LastError().toStdString();
        ASSERT_TRUE(book.Open(path()));
    }
    // The flat cell array is cut into rows by the row count and into columns by the number of
    // widths. For example, 6 cells with 2 rows and 3 widths give a 2-by-3 table.
    void writeAndRead(const CellMatrixCellArray& cells, int rows, const std::vector<int32_t>& widths) {
        ASSERT_EQ(Mdl_Excel::OutputCellArray(path(), cells, rows, widths, 1, 1), 0)
            << Mdl_Excel::LastError().toStdString();
        ASSERT_TRUE(book.Open(path()));
    }

    // QTemporaryDir removes the folder and everything written in it when the fixture is destroyed.
    QTemporaryDir temp;
    // Each writeAndRead asserts that Open succeeded before a test reads cells, styles, merges or
    // widths from this reader.
    XlsxReader book;
};

// The pairs pin the mapping at sample points: 100 pixels give 12 and 190 give 23. 2200 is held at
// 255, and both 0 and 1 give 0, so a one-pixel column is not rounded up to a character.
TEST(Mdl_ExcelWidthTest, ReportPixelsBecomeCharacterWidths) {
    const struct {
        int32_t pixels;
        int32_t width;
    } cases[] = {{100, 12}, {27, 3}, {190, 23}, {2200, 255}, {0, 0}, {1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Mdl_Excel::ExcelColumnWidth(c.pixels), c.width) << c.pixels;
}

// Text that is no format code is wrapped in double quotes, so 円 becomes "円". Date-only tokens are
// rewritten: nn becomes mm, ddddd and dddddd become whole dates, and ttttt becomes h:mm:ss. In
// 1;1;0; the 1s are quoted while 0 is kept, so only 0 and # act as digit places. An escaped \@
// becomes a quoted "@".
TEST(Mdl_ExcelFormatTest, DisplayPatternsBecomeNumberFormats) {
    const struct {
        const char16_t* pattern;
        bool date;
        const char16_t* code;
    } cases[] = {
        {u"#,##0", false, u"#,##0"},
        {u"#,##0円", false, u"#,##0\"円\""},
        {u"(#,##0);(-#,##0)", false, u"(#,##0);(-#,##0)"},
        {u"1;1;0;", false, u"\"1\";\"1\";0;"},
        // A point without decimals after it is the point itself: every spreadsheet shows it.
        {u"#0.収入合計", false, u"#0\".収入合計\""},
        {u"#,##0.00円", false, u"#,##0.00\"円\""},
        {u"0.;(0.)", false, u"0\".\";(0\".\")"},
        {u"#,###", false, u"#,###"},
        {u"yyyy/mm/dd", true, u"yyyy/mm/dd"},
        {u"m/d", true, u"m/d"},
        {u"mm月", true, u"mm\"月\""},
        {u"yyyy年m月d日", true, u"yyyy\"年\"m\"月\"d\"日\""},
        {u"≪m月分献金受領感謝報告≫", true, u"\"≪\"m\"月分献金受領感謝報告≫\""},
        {u"yyyymmddhhmmss", true, u"yyyymmddhhmmss"},
        {u"hh:nn", true, u"hh:mm"},
        {u"ddddd", true, u"yyyy/mm/dd"},
        {u"dddddd", true, u"yyyy\"年\"m\"月\"d\"日\""},
        {u"ttttt", true, u"h:mm:ss"},
        {u"m月d日(aaa)", true, u"m\"月\"d\"日\"(aaa)"},
        {u"\"第\"0\"号\"", false, u"\"第\"0\"号\""},
        {u"\\@0", false, u"\"@\"0"},
        // A pattern without digit places or date parts takes the kind of the value.
        {u"円", false, u"\"円\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mdl_Excel::ExcelNumberFormat(QString::fromUtf16(c.pattern), c.date),
                  QString::fromUtf16(c.code))
            << QString::fromUtf16(c.pattern).toStdString();
    }
}

// Column widths of 100, 27 and 190 pixels read back as 12, 3 and 23 in file columns 2 to 4 (B to
// D). The offset column A gets no width entry, so the reader's map has no key 1 for it.
TEST_F(Mdl_ExcelTest, TheReportStartsAtB2WithItsColumnWidths) {
    auto m = oneRow(3);
    m->SetColumnWidth(0, 100);
    m->SetColumnWidth(1, 27);
    m->SetColumnWidth(2, 190);
    m->SetCellValue(0, QStringLiteral("左上"), QString());
    writeAndRead(*m);
    EXPECT_EQ(book.Cell(QStringLiteral("B2")).Value, QStringLiteral("左上"));
    // The offsets leave column A and row 1 without cells rather than writing blank ones.
    EXPECT_FALSE(book.HasCell(QStringLiteral("A1")));
    EXPECT_FALSE(book.HasCell(QStringLiteral("A2")));
    const QMap<int, double> widths = book.ColumnWidths();
    // The file holds the width with the padding the spreadsheet adds to every column.
    EXPECT_EQ(std::floor(widths.value(2)), 12);
    EXPECT_EQ(std::floor(widths.value(3)), 3);
    EXPECT_EQ(std::floor(widths.value(4)), 23);
    EXPECT_FALSE(widths.contains(1));
}

TEST_F(Mdl_ExcelTest, AMergedCellCarriesItsRangeAndTheCoveredCellsAreSkipped) {
    auto m = oneRow(4);
    m->SetCellValue(1, QStringLiteral("合併"), QString());
    // A value under the merge is not written over the rectangle.
    m->SetCellValue(2, QStringLiteral("隠れた値"), QString());
    // Model columns 1 to 3 of row 0 become C2:E2 after the offset. The covered D2 and E2 read
    // empty even though model column 2 was given a value.
    m->SetUnion(Value(1), Value(0), Value(3), Value(0));
    writeAndRead(*m);
    EXPECT_EQ(book.Merges(), QStringList{QStringLiteral("C2:E2")});
    EXPECT_EQ(book.Cell(QStringLiteral("C2")).Value, QStringLiteral("合併"));
    EXPECT_EQ(book.Cell(QStringLiteral("D2")).Value, QString());
    EXPECT_EQ(book.Cell(QStringLiteral("E2")).Value, QString());
}

// Thirty columns plus the offset reach file column 31. Since A to Z are 1 to 26 and AA is 27,
// column 31 is AE, so the letter conversion must carry past Z.
TEST_F(Mdl_ExcelTest, ThirtyColumnsReachColumnAEWithTwoLetterRanges) {
    auto m = oneRow(30, 30);
    m->SetCellValue(0, QStringLiteral("表題"), QString());
    m->SetUnion(Value(0), Value(0), Value(29), Value(0));
    m->AddNewRow();
    // Model row 1 is file row 3. The reader returns raw cell text, so the integer 30 reads back as
    // "30".
    m->SetCellValue(29, Value(int32_t(30)), QString());
    writeAndRead(*m);
    EXPECT_EQ(book.Merges(), QStringList{QStringLiteral("B2:AE2")});
    EXPECT_EQ(book.Cell(QStringLiteral("AE3")).Value, QStringLiteral("30"));
    // No cell is written past the last model column.
    EXPECT_FALSE(book.HasCell(QStringLiteral("AF3")));
}

TEST_F(Mdl_ExcelTest, ValuesKeepTheirTypesAndNumberFormats) {
    auto m = oneRow(6);
    m->SetCellValue(0, Currency::fromYen(12000), QStringLiteral("#,##0"));
    m->SetCellValue(1, DateTime::fromDate(QDate(2024, 4, 1)), QStringLiteral("yyyy/mm/dd"));
    m->SetCellValue(2, DateTime::fromDate(QDate(2024, 5, 1)), QStringLiteral("m月"));
    m->SetCellValue(3, QStringLiteral("一行目\r\n二行目"), QString());
    m->SetCellValue(4, Value(true), QString());
    m->SetCellValue(5, Value(2.5), QString());
    writeAndRead(*m);

    // An empty type marks a plain number: the currency is stored as the whole yen amount 12000.
    EXPECT_EQ(book.Cell(QStringLiteral("B2")).Type, QString());
    EXPECT_EQ(book.Cell(QStringLiteral("B2")).Value, QStringLiteral("12000"));
    EXPECT_EQ(book.Style(QStringLiteral("B2")).NumberFormat, QStringLiteral("#,##0"));
    // Dates are day numbers from 30 December 1899, shown by the pattern.
    EXPECT_EQ(book.Cell(QStringLiteral("C2")).Value, QStringLiteral("45383"));
    EXPECT_EQ(book.Style(QStringLiteral("C2")).NumberFormat, QStringLiteral("yyyy/mm/dd"));
    // The month column is numeric like the date; only its format differs, with 月 quoted as in the
    // format test.
    EXPECT_EQ(book.Style(QStringLiteral("D2")).NumberFormat, QStringLiteral("m\"月\""));
    // Carriage returns go, line feeds stay.
    EXPECT_EQ(book.Cell(QStringLiteral("E2")).Type, QStringLiteral("s"));
    EXPECT_EQ(book.Cell(QStringLiteral("E2")).Value, QStringLiteral("一行目\n二行目"));
    // Type "b" is a boolean, stored as 1 for true.
    EXPECT_EQ(book.Cell(QStringLiteral("F2")).Type, QStringLiteral("b"));
    EXPECT_EQ(book.Cell(QStringLiteral("F2")).Value, QStringLiteral("1"));
    EXPECT_EQ(book.Cell(QStringLiteral("G2")).Value, QStringLiteral("2.5"));
    // A double without a pattern gets the built-in General format.
    EXPECT_EQ(book.Style(QStringLiteral("G2")).NumberFormat, QStringLiteral("General"));
}

TEST_F(Mdl_ExcelTest, FontsWrappingAndVerticalWritingReachTheCells) {
    auto m = oneRow(3);
    // SetFontSize affects the cells set after it, so B2 reads 14 and C2 reads 11.
    m->SetFontSize(14);
    m->SetCellValue(0, QStringLiteral("表題"), QString());
    m->SetFontSize(11);
    // SetActiveColumn chooses which cell the following flag setter changes. The return flag
    // becomes wrap, and the vertical flag becomes rotation 255, the xlsx value for stacked
    // vertical text.
    m->SetActiveColumn(1);
    m->SetActiveCellReturnFlag(true);
    m->SetCellValue(1, QStringLiteral("長い備考"), QString());
    m->SetActiveColumn(2);
    m->SetActiveCellVerticalFlag(true);
    m->SetCellValue(2, QStringLiteral("収入"), QString());
    writeAndRead(*m);

    const XlsxStyle title = book.Style(QStringLiteral("B2"));
    EXPECT_EQ(title.FontName, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(title.FontSize, 14);
    EXPECT_FALSE(title.Wrap);
    EXPECT_EQ(title.Rotation, 0);
    EXPECT_EQ(book.Style(QStringLiteral("C2")).FontSize, 11);
    EXPECT_TRUE(book.Style(QStringLiteral("C2")).Wrap);
    EXPECT_EQ(book.Style(QStringLiteral("D2")).Rotation, 255);
}

TEST_F(Mdl_ExcelTest, TextFlagPairsGiveTheAlignments) {
    const struct {
        bool first, second;
        const char16_t* horizontal;
        const char16_t* vertical;
    } cases[] = {
        {false, false, u"center", u"center"},
        {true, false, u"left", u"top"},
        {false, true, u"right", u""}, // bottom is the file's default
        {true, true, u"distributed", u"distributed"},
    };
    // One row of four cells, one per case. The left and top flags follow the first value of the
    // pair and the right and bottom flags the second.
    CellMatrixCellArray cells = blankCells(4);
    for (size_t i = 0; i < 4; ++i) {
        cells[i].Value = QStringLiteral("字");
        cells[i].TextLeftFlag = cells[i].TextTopFlag = cases[i].first;
        cells[i].TextRightFlag = cells[i].TextBottomFlag = cases[i].second;
    }
    writeAndRead(cells, 1, {50, 50, 50, 50});
    const QString refs[] = {QStringLiteral("B2"), QStringLiteral("C2"), QStringLiteral("D2"),
                            QStringLiteral("E2")};
    for (size_t i = 0; i < 4; ++i) {
        const XlsxStyle style = book.Style(refs[i]);
        EXPECT_EQ(style.Horizontal, QString::fromUtf16(cases[i].horizontal)) << i;
        EXPECT_EQ(style.Vertical, QString::fromUtf16(cases[i].vertical)) << i;
    }
}

// Line width 1 gives thin, 2 and 3 give medium, and 0 writes no side. LeftUpDiagonal is the
// top-left to bottom-right line, read back as DiagonalDown. The file keeps one style for both
// diagonals, so D2's widths of 2 and 1 give medium.
TEST_F(Mdl_ExcelTest, LineWidthsBecomeThinOrMediumBorders) {
    CellMatrixCellArray cells = blankCells(3);
    cells[0].TopLineWidth = 1;
    cells[0].BottomLineWidth = 2;
    cells[0].LeftLineWidth = 3;
    cells[0].RightLineWidth = 0;
    cells[1].LeftUpDiagonalWidth = 1; // top-left to bottom-right
    cells[2].RightUpDiagonalWidth = 2;
    cells[2].LeftUpDiagonalWidth = 1;
    writeAndRead(cells, 1, {50, 50, 50});

    const XlsxStyle framed = book.Style(QStringLiteral("B2"));
    EXPECT_EQ(framed.Top, QStringLiteral("thin"));
    EXPECT_EQ(framed.Bottom, QStringLiteral("medium"));
    EXPECT_EQ(framed.Left, QStringLiteral("medium"));
    EXPECT_EQ(framed.Right, QString());
    EXPECT_FALSE(framed.DiagonalDown || framed.DiagonalUp);

    const XlsxStyle down = book.Style(QStringLiteral("C2"));
    EXPECT_TRUE(down.DiagonalDown);
    EXPECT_FALSE(down.DiagonalUp);
    EXPECT_EQ(down.Diagonal, QStringLiteral("thin"));
    EXPECT_EQ(down.Top, QString());

    const XlsxStyle both = book.Style(QStringLiteral("D2"));
    EXPECT_TRUE(both.DiagonalDown);
    EXPECT_TRUE(both.DiagonalUp);
    EXPECT_EQ(both.Diagonal, QStringLiteral("medium"));
}

TEST_F(Mdl_ExcelTest, AMergedRectangleIsFramedOnAllItsCells) {
    CellMatrixCellArray cells = blankCells(3);
    // Copying the first blank cell makes the array two rows of three columns.
    cells.resize(6, cells[0]);
    // Rows 0-1 of column 0 merged, framed 2, as a section name stands in a report table.
    cells[0].UnionRowNum = 1;
    cells[0].VerticalFlag = true;
    cells[0].Value = QStringLiteral("収入の部");
    cells[0].LeftLineWidth = cells[0].TopLineWidth = cells[0].BottomLineWidth = cells[0].RightLineWidth = 2;
    cells[3].UnionTopFlag = true;
    cells[3].Value = QStringLiteral("下の値");
    writeAndRead(cells, 2, {40, 100, 100});
    EXPECT_EQ(book.Merges(), QStringList{QStringLiteral("B2:B3")});
    EXPECT_EQ(book.Cell(QStringLiteral("B3")).Value, QString());
    const XlsxStyle covered = book.Style(QStringLiteral("B3"));
    // The covered B3 still carries the medium bottom and left borders, so the frame of 2 surrounds
    // the whole merged rectangle.
    EXPECT_EQ(covered.Bottom, QStringLiteral("medium"));
    EXPECT_EQ(covered.Left, QStringLiteral("medium"));
    EXPECT_EQ(book.Style(QStringLiteral("B2")).Rotation, 255);
}

TEST_F(Mdl_ExcelTest, AnExistingFileIsReplaced) {
    {
        QFile old(path());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file holds bytes that are no workbook; the write must still succeed and replace
        // it.
        old.write("not a workbook");
    }
    auto m = oneRow(1);
    m->SetCellValue(0, QStringLiteral("新しい"), QString());
    writeAndRead(*m);
    EXPECT_EQ(book.Cell(QStringLiteral("B2")).Value, QStringLiteral("新しい"));
    // The work file beside it is gone.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("report.xlsx")});
}

// There are three refusals: a null matrix, an empty path, and a matrix that had Init but no column
// count and no rows. Each returns 2, leaves LastError empty and creates no file.
TEST_F(Mdl_ExcelTest, RefusalsWriteNothingAndSayNothing) {
    auto empty = std::make_shared<Cls_CellMatrix>();
    empty->Init();
    auto m = oneRow(1);
    EXPECT_EQ(Mdl_Excel::OutputCellMatrix(path(), nullptr, 1, 1), 2);
    EXPECT_EQ(Mdl_Excel::OutputCellMatrix(QString(), m.get(), 1, 1), 2);
    EXPECT_EQ(Mdl_Excel::OutputCellMatrix(path(), empty.get(), 1, 1), 2);
    EXPECT_EQ(Mdl_Excel::LastError(), QString());
    EXPECT_FALSE(QFileInfo::exists(path()));
}

TEST_F(Mdl_ExcelTest, AFolderThatCannotBeWrittenFailsWithAReason) {
    // A folder path that runs through a file: no user may create anything there.
    QFile plain(path(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    auto m = oneRow(1);
    m->SetCellValue(0, QStringLiteral("値"), QString());
    // A path below a plain file cannot be created, so the write fails with 2 and a non-empty
    // reason.
    EXPECT_EQ(Mdl_Excel::OutputCellMatrix(plain.fileName() + QStringLiteral("/report.xlsx"), m.get(), 1, 1),
              2);
    EXPECT_FALSE(Mdl_Excel::LastError().isEmpty());
    // Only the blocking file remains in the folder, so the failed write left no work file behind.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plain")});
}

TEST_F(Mdl_ExcelTest, ACashBookOfTenThousandLineItemsIsWrittenQuickly) {
    auto m = std::make_shared<Cls_CellMatrix>();
    m->SetColumnNum(8);
    m->Init();
    // The grid box spans columns 0 to 7, with a frame of 2 and inner rules of 1. StartGridBox
    // comes after the first AddNewRow, and EndGridBox after the last row, so the box frames all
    // 10000 rows.
    const int32_t body = m->OpenGridBox(0, 7);
    m->SetGridBoxFrameWidth(body, 2);
    m->SetGridBoxInnerWidth(body, 1);
    m->AddNewRow();
    m->StartGridBox(body);
    for (int i = 0; i < 10000; ++i) {
        // The first item uses the row added before StartGridBox, so new rows are added only from
        // the second item on.
        if (i > 0) m->AddNewRow();
        m->SetCellValue(0, DateTime::fromDate(QDate(2024, 4, 1).addDays(i % 365)),
                        QStringLiteral("yyyy/mm/dd"));
        m->SetCellValue(1, i % 3 ? QStringLiteral("月定献金") : QStringLiteral("消耗品費"), QString());
        m->SetCellValue(2, QStringLiteral("会員%1").arg(i % 200), QString());
        m->SetCellValue(4, i % 4 ? QString() : QStringLiteral("備考 %1").arg(i), QString());
        m->SetCellValue(5, Currency::fromYen(1000 * (i % 7 + 1)), QStringLiteral("#,##0"));
        m->SetCellValue(7, Currency::fromYen(100000 + i), QStringLiteral("#,##0"));
    }
    m->EndGridBox(body);
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(Mdl_Excel::OutputCellMatrix(path(), m.get(), 1, 1), 0);
    const qint64 elapsed = timer.elapsed();
    // RecordProperty stores the elapsed milliseconds in the test's result output, and the bound
    // below allows 15 seconds.
    RecordProperty("xlsx_10000_rows_ms", int(elapsed));
    EXPECT_LT(elapsed, 15000);
    ASSERT_TRUE(book.Open(path()));
    // Model column 7 becomes file column I. The last item, i = 9999, is model row 9999, which is
    // file row 10001 and holds 100000 + 9999 = 109999.
    EXPECT_EQ(book.Cell(QStringLiteral("I10001")).Value, QStringLiteral("109999"));
    // The last row gets the frame's bottom width of 2, which the file stores as medium.
    EXPECT_EQ(book.Style(QStringLiteral("B10001")).Bottom, QStringLiteral("medium"));
}

} // namespace
