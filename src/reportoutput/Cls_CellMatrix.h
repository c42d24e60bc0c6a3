#pragma once
// The page model of every report: a grid of rows by columns of cells with column
// widths, row heights, margins, the current font, merged rectangles and up to five
// table frames (grid boxes) that line the rows appended while they are started.
// A report builder sets it up, appends rows and fills the cells of the active row;
// the preview sets the canvas from the paper, grows wrapping rows, and reads it page
// by page; the Excel and CSV writers read all rows at once. Rows are never inserted
// or removed.
//
// Lengths (margins, canvas, widths, heights, line widths) are display pixels; font
// sizes are points. Nearly every operation refuses (2), returns a neutral value or
// is ignored until Init has run; none shows a message or throws for bad arguments.
// All member functions are to be called from the main thread only.

#include "reportoutput/CellMatrixCell.h"

#include "platform/Value.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace PageColumnsOnCanvas {
struct LeftOut;
}

namespace CellMatrixMemory {
/// Memory for large arrays, in huge pages where the system grants them: the cells of a long
/// report fill tens of megabytes at once, and touching them page by page costs more than
/// writing them. Small arrays come from the heap as usual.
void* Allocate(size_t i_bytes);
void Release(void* i_block, size_t i_bytes);

template <class T> struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U> Allocator(const Allocator<U>&) {}
    T* allocate(size_t i_count) { return static_cast<T*>(Allocate(i_count * sizeof(T))); }
    void deallocate(T* i_block, size_t i_count) { Release(i_block, i_count * sizeof(T)); }
    friend bool operator==(const Allocator&, const Allocator&) { return true; }
};
} // namespace CellMatrixMemory

class Cls_CellMatrix {
public:
    Cls_CellMatrix();

    // --- set-up ---
    /// Column widths 100, no rows, the five grid boxes reset; 2 when already initialised.
    int Init();
    /// -1 before Init, then the number of rows appended.
    int32_t RowNum() const;
    int32_t ColumnNum() const;
    /// 1 to 30, only before Init.
    int SetColumnNum(int32_t i_loColumnNum);
    /// Points as a whole number.
    int32_t FontSize() const;
    /// 1 to 96, after Init; rows appended and cells written later take it.
    int SetFontSize(int32_t i_loFontSize);
    QString FontName() const;
    int32_t LeftMargin() const;
    /// 0 to 32767 display pixels, also before Init.
    int SetLeftMargin(int32_t i_loMargin);
    int32_t TopMargin() const;
    /// 0 to 32767 display pixels, also before Init.
    int SetTopMargin(int32_t i_loMargin);
    /// Both 1 to 32767 display pixels, also before Init; ignored otherwise. The canvas
    /// caps widths and heights set later and decides the page breaks.
    void SetCanvasSize(int32_t i_loWidth, int32_t i_loHeght);
    int32_t CanvasHeight() const { return m_loCanvasHeight; }
    /// The number of leading columns whose right edge is within the canvas width: those a
    /// drawn page shows; ColumnNum when all fit, 0 when not initialised.
    int32_t ColumnsWithinCanvas() const;

    // --- rows and columns ---
    int32_t ActiveRow() const;
    /// 0 to RowNum - 1; the active column stays.
    int SetActiveRow(int32_t i_loRow);
    /// Appends a blank row in the current font and default height, lined by the started
    /// grid boxes, and makes it active at column 0.
    int AddNewRow();
    /// 1 to the canvas height, after Init; ignored otherwise.
    void SetDefaultRowHeight(int32_t i_loRowHeight);
    /// 0 when not initialised.
    int32_t ActiveRowHeight() const;
    /// 1 to the canvas height, after Init; ignored otherwise.
    void SetActiveRowHeight(int32_t i_loRowHeight);
    /// A height above the canvas for the active row, whose wrapped lines go on over the
    /// following pages: a page break cuts the row only between lines, at whole multiples of
    /// i_loLinePitch from its top, and its part on the page where it begins is at least
    /// i_loFirstPartHeight high (what its other cells need there). Ignored before Init, for a
    /// height not above the canvas (SetActiveRowHeight sets those) or a pitch outside 1 to the
    /// canvas height.
    void SetActiveRowContinuedHeight(int32_t i_loRowHeight, int32_t i_loLinePitch,
                                     int32_t i_loFirstPartHeight);
    /// The least height of the active row's part on the page where it begins: its height, or
    /// for a row continued over pages the first part it was given; 0 when not initialised.
    int32_t ActiveRowFirstPartHeight() const;
    /// 0 to ColumnNum - 1; ignored otherwise.
    void SetActiveColumn(int32_t i_loColumn);
    /// 0 for a column out of range or when not initialised.
    int32_t ColumnWidth(int32_t i_loColumn) const;
    /// 1 to the canvas width for a column in range, after Init; ignored otherwise.
    void SetColumnWidth(int32_t i_loColumn, int32_t i_loColumnWidth);
    /// The widths of all columns together: how wide the report is; 0 when not initialised.
    int32_t ColumnsWidth() const;
    /// What a column holds ("氏名", "金額"), for the user told that a page leaves it out,
    /// where its heading does not say it; ignored for a column out of range or before Init.
    void SetColumnName(int32_t i_loColumn, const QString& i_rstName);

    // --- the active cell ---
    /// Line widths 0 to 32767.
    int SetActiveCellLeftLineWidth(int32_t i_loLineWidth);
    int SetActiveCellRightLineWidth(int32_t i_loLineWidth);
    int SetActiveCellTopLineWidth(int32_t i_loLineWidth);
    int SetActiveCellBottomLineWidth(int32_t i_loLineWidth);
    int SetActiveCellTextLeftFlag(bool i_blFlag);
    int SetActiveCellTextRightFlag(bool i_blFlag);
    int SetActiveCellTextTopFlag(bool i_blFlag);
    int SetActiveCellTextBottomFlag(bool i_blFlag);
    bool ActiveCellTextLeftFlag() const;
    bool ActiveCellTextRightFlag() const;
    bool ActiveCellUnionLeftFlag() const;
    bool ActiveCellUnionTopFlag() const;
    /// The value as plain text; "" for Null and when not initialised.
    QString ActiveCellText() const;
    /// The value itself (Empty when not initialised) and its display pattern, for readers
    /// that show the text as it is drawn.
    Value ActiveCellValue() const;
    /// The value of any cell, read in place without moving the active cell (writers that
    /// need only the values); Empty outside the rows and columns or when not initialised.
    const Value& CellValue(int32_t i_loRow, int32_t i_loColumn) const;
    QString ActiveCellFormat() const;
    /// The text as value, with the current font; the format stays.
    int SetActiveCellText(const QString& i_rstText);
    /// In a column of the active row: a copy of the value and the pattern, with the current
    /// font. The active column does not move; ignored for a column out of range.
    void SetCellValue(int32_t i_loColumn, const Value& i_rvrValue, const QString& i_rstFormat);
    /// As above, the value taken over.
    void SetCellValue(int32_t i_loColumn, Value&& i_rvrValue, const QString& i_rstFormat);
    /// As SetCellValue with a text, the format untouched.
    void SetCellText(int32_t i_loColumn, const QString& i_rstText);
    void SetCellFormat(int32_t i_loColumn, const QString& i_rstFormat);
    /// Points as a whole number; -1 when not initialised.
    int32_t ActiveCellFontSize() const;
    int SetActiveCellVerticalFlag(bool i_blFlag);
    bool ActiveCellReturnFlag() const;
    int SetActiveCellReturnFlag(bool i_blFlag);
    /// Merges the rectangle of columns and rows (inclusive ends); an omitted column is the
    /// active column, an omitted row the active row, an argument that is no Long counts as 0.
    int SetUnion(const std::optional<Value>& i_vrStartColumn = std::nullopt,
                 const std::optional<Value>& i_vrStartRow = std::nullopt,
                 const std::optional<Value>& i_vrEndColumn = std::nullopt,
                 const std::optional<Value>& i_vrEndRow = std::nullopt);

    // --- grid boxes (table frames), handles 0 to 4 ---
    /// Opens the lowest free slot over the columns (inclusive); its handle, or -1.
    int32_t OpenGridBox(int32_t i_loStartcolumn, int32_t i_loEndColumn);
    /// The outer frame's width, 0 to 32767.
    int SetGridBoxFrameWidth(int32_t i_loHandle, int32_t i_loFrameWidth);
    /// The width of the lines inside the frame, 0 to 32767.
    int SetGridBoxInnerWidth(int32_t i_loHandle, int32_t i_loInnerWidth);
    /// Text flags that lining gives the cells of one of the box's columns.
    void SetGridBoxCellTextLeftFlag(int32_t i_loHandle, int32_t i_loColumn, bool i_blFlag);
    void SetGridBoxCellTextRightFlag(int32_t i_loHandle, int32_t i_loColumn, bool i_blFlag);
    /// Starts one box, or every open box when omitted, on the active row. The active row
    /// index, or 2 when not initialised or for a handle that is no Long in 0 to 4.
    int32_t StartGridBox(const std::optional<Value>& i_rvrHandle = std::nullopt);
    /// Ends one box, or every started box when omitted, on the active row; as StartGridBox.
    int32_t EndGridBox(const std::optional<Value>& i_rvrHandle = std::nullopt);

    // --- pages ---
    /// Pages of whole rows whose heights sum to at most the canvas height, and the parts of
    /// a row continued over pages (SetActiveRowContinuedHeight): such a row begins on the
    /// page where its first part fits and fills each page after it to the last whole line.
    /// Counting stops before a page that starts with another row higher than the canvas.
    int32_t PageNum() const;
    /// The cells of page i_loPageNum (from 0), or of all rows for -1 and -2, with positions
    /// relative to the page and merged rectangles folded into their top-left cells. 2, the
    /// array untouched, when not initialised, for a page number below -2, or when the page
    /// (or the matrix) has no rows. A page leaves out the columns past the canvas width
    /// (blank cells, merged rectangles narrowed) and moves their remarks outside any table
    /// in where their row has room (PageColumnsOnCanvas); all rows keep every column. A row continued
    /// over pages stands on each page as the part shown there: its cells as high as that
    /// part, HiddenAbove telling how much of it earlier pages showed; the cells that do not
    /// wrap show their text on the first part only, and a framed row is closed by a line of
    /// its frame's width where a page cuts it.
    int InqPageCellArray(CellMatrixCellArray& o_raCells, int32_t i_loPageNum) const;
    /// What the drawn pages leave out of the columns whose right edge passes the canvas width:
    /// each such column in which something stays behind, named by what it holds
    /// (SetColumnName) or else by its heading (see columnHeading), then each remark outside
    /// any table that finds no room on its page (see PageColumnsOnCanvas), by its text as
    /// shown; a name given once however many such columns or remarks it names. Columns
    /// without anything in them, and remarks the pages move in, lose nothing and are left
    /// out. Empty when all fit.
    QStringList ColumnsPastCanvas() const;
    /// Pastes the whole source with its top-left cell at (i_loStartRow, i_loStartcolumn) of
    /// this matrix, appending rows as needed; columns beyond the right edge are cut. The
    /// source's widths and heights replace this matrix's at the target places, and the names
    /// it gives its columns (SetColumnName) name them here.
    int PutCellMatrix(Cls_CellMatrix* i_rCellMatrix, int32_t i_loStartcolumn, int32_t i_loStartRow);

    // --- layouts ---
    /// What laying the report out on a page gives it: the canvas, the rows' heights (those of
    /// rows continued over pages among them) and the page breaks they make. The cells, columns,
    /// fonts and margins are no part of it, so that one report held once is laid out on another
    /// page for a while by handing its layout over and taking it back (SwapLayout).
    class Layout;
    /// A copy of the layout as it stands (a few bytes a row, none of the cells).
    Layout CurrentLayout() const;
    /// Exchanges the layout with io_rLayout, which then holds the one the matrix had; 2, and
    /// nothing exchanged, for a layout taken with another number of rows or none taken.
    int SwapLayout(Layout& io_rLayout);

    /// Rows the cell and height arrays hold before they grow (amortised appends).
    int32_t RowCapacity() const { return m_loRowCapacity; }
    /// Room for that many rows in all, after Init: a builder that knows its row count
    /// appends them without the arrays growing (and moving every cell) on the way.
    /// Ignored before Init and for fewer rows than there is room for.
    void ReserveRows(int32_t i_loRows);

private:
    /// How a cell looks, kept apart from its value and small: a page model of a long report
    /// holds hundreds of thousands of cells. The display pattern and the font stand in
    /// tables of the matrix, each distinct one once; the cell names them by index.
    struct CellLook {
        int16_t LeftLineWidth = 0; ///< 0 to 32767, as the setters allow
        int16_t RightLineWidth = 0;
        int16_t TopLineWidth = 0;
        int16_t BottomLineWidth = 0;
        uint32_t FormatIndex = 0; ///< into m_formats; 0 is no pattern
        uint16_t FontIndex = 0;   ///< into m_fonts
        uint8_t Flags = 0;        ///< LookFlag bits
    };
    enum LookFlag : uint8_t {
        UnionLeft = 1,
        UnionTop = 2,
        Vertical = 4,
        Return = 8,
        TextLeft = 16,
        TextRight = 32,
        TextTop = 64,
        TextBottom = 128,
    };
    struct Font {
        QString Name;
        float Size = 0;
    };
    struct GridBox {
        bool OpenFlag = false;
        bool StartFlag = false;
        int32_t StartRow = 0;    ///< the active row at the last StartGridBox
        int32_t StartColumn = 0; ///< inclusive
        int32_t EndColumn = 0;   ///< inclusive
        int32_t FrameWidth = 0;
        int32_t InnerWidth = 0;
        std::vector<CellLook> TemplateRow; ///< only the text-left and text-right flags count
    };
    enum class Lining { Start, Inside, End };
    static constexpr int32_t GridBoxNum = 5;

    /// A row taller than the canvas whose lines go on over the following pages.
    struct ContinuedRow {
        int32_t LinePitch = 0;       ///< the row is cut at whole multiples of it from its top
        int32_t FirstPartHeight = 0; ///< the least part of it on the page where it begins
    };
    /// Where a page begins: a row, and for a row continued from the page before, how much of
    /// it earlier pages show. Row -1: a page without rows.
    struct PageStart {
        int32_t Row = -1;
        int32_t Above = 0;
    };
    /// The rows of a page: the first one from FirstAbove down (0 unless it is continued from
    /// the page before), the last one down to LastEnd (its height unless it goes on to the
    /// next page; for a page of one row the end of that row's part).
    struct PageRows {
        int32_t FirstRow = 0;
        int32_t RowNum = 0;
        int32_t FirstAbove = 0;
        int32_t LastEnd = 0;
    };

    /// The part of a row that a page shows: all of it, unless it is continued over pages.
    struct RowPart {
        int32_t Above = 0;     ///< how much of the row the earlier pages show
        int32_t Height = 0;    ///< how much of it this page shows
        bool CutBelow = false; ///< the row goes on on the next page
        int32_t Closing = 0;   ///< where a page cuts it, the width of the line closing its frame
    };

    int ResetGridBox(int32_t i_loHandle);
    /// InqPageCellArray, telling in o_pLeftOut (when given) what a drawn page leaves out.
    int pageCellArray(CellMatrixCellArray& o_raCells, int32_t i_loPageNum,
                      PageColumnsOnCanvas::LeftOut* o_pLeftOut) const;
    /// The rows of a page; status 0, or 2 when the page has no rows.
    int InqPageRowRange(int32_t i_loPageNum, PageRows& o_rRows) const;
    /// The part of row i_loRow of the page (from 0) that the page shows.
    RowPart rowPart(const PageRows& i_rPage, int32_t i_loRow) const;
    /// A page record of a cell of a row the page cuts: a framed cell is closed by the frame's
    /// line where the page cuts it, and a text that does not wrap stands on the row's first
    /// part only. Nothing changes for a row the page shows whole.
    static void closeCutFrame(CellMatrixCell& io_rCell, const RowPart& i_rPart);
    /// Where every page begins, found in one walk over the row heights and kept until a
    /// height, a row or the canvas changes.
    const std::vector<PageStart>& pageStarts() const;
    /// The continued row's pitch and first part when the row is taller than the canvas and can
    /// be cut into pages; nullptr otherwise.
    const ContinuedRow* continuedRow(int32_t i_loRow) const;
    void forgetPages() { m_pagesKnown = false; }
    bool isInitialised() const { return m_loRowNum >= 0; }
    /// Index of a cell of the active row; -1 for a column out of range or before the first row.
    ptrdiff_t activeRowCell(int32_t i_loColumn) const;
    /// Index of the active cell; -1 before the first row.
    ptrdiff_t activeCell() const { return activeRowCell(m_loActiveColumn); }
    /// Sets or clears a flag of the active cell; 2 before the first row.
    int setActiveFlag(LookFlag i_flag, bool i_blFlag);
    bool activeFlag(LookFlag i_flag) const;
    /// Sets a line width of the active cell after checking it; 2 before the first row or
    /// for a width outside 0 to 32767.
    int setActiveLine(int16_t CellLook::*i_line, int32_t i_loLineWidth);
    /// What names a column for the user, reading down it: the first text or value as shown
    /// of a table cell (a cell with a line) or of a caption merged over it and some of its
    /// neighbours; a column without one is named by its first text, one without text by its
    /// first value as shown. Remarks above a table (the unit, the date of printing) and the report's
    /// title over every column name no column.
    QString columnHeading(int32_t i_loColumn) const;
    /// The table index of a pattern, added when new.
    uint32_t formatIndex(const QString& i_rstFormat);
    /// The table index of a font, added when new.
    uint16_t fontIndex(const QString& i_rstName, float i_snSize);
    /// The cell as a page cell array record (its place and size left at 0).
    void exportCell(size_t i_index, CellMatrixCell& o_rCell) const;
    /// A page cell array record's value and look stored in the cell.
    void importCell(const CellMatrixCell& i_rCell, size_t i_index);
    /// The handles a start or end addresses: one, or all five when omitted; false for a bad handle.
    static bool gridBoxHandles(const std::optional<Value>& i_rvrHandle, int32_t& o_rloFirst,
                               int32_t& o_rloLast);
    void lineRow(const GridBox& box, int32_t i_loRow, Lining i_case);

    int32_t m_loLeftMargin = 95;
    int32_t m_loTopMargin = 95;
    int32_t m_loCanvasWidth = 1024;
    int32_t m_loCanvasHeight = 1024;
    // The cells, row-major, RowNum x ColumnNum: values and looks in parallel.
    std::vector<::Value, CellMatrixMemory::Allocator<::Value>> m_values;
    std::vector<CellLook, CellMatrixMemory::Allocator<CellLook>> m_looks;
    std::vector<QString> m_formats; // display patterns; [0] is none
    uint32_t m_lastFormat = 0;      // the pattern found last: rows repeat their patterns
    std::vector<Font> m_fonts;      // [m_fontIndex] is the current font
    uint16_t m_fontIndex = 0;
    QString m_stFontName;
    float m_snFontSize = 11;
    int32_t m_loColumnNum = 3;
    int32_t m_loActiveColumn = 0;
    std::vector<CellLook> m_templateRow;
    std::vector<int32_t> m_columnWidths;
    std::vector<QString> m_columnNames; // "" where the heading names the column
    int32_t m_loRowNum = -1;
    int32_t m_loActiveRow = 0;
    int32_t m_loRowCapacity = 0;
    std::vector<int32_t> m_rowHeights; // RowNum entries
    int32_t m_loDefaultRowHeight = 20;
    std::array<GridBox, GridBoxNum> m_gridBoxes;
    std::unordered_map<int32_t, ContinuedRow> m_continuedRows; // by row; few
    mutable std::vector<PageStart> m_pageStarts;
    mutable bool m_pagesKnown = false;
};

class Cls_CellMatrix::Layout {
public:
    Layout() = default;

private:
    friend class Cls_CellMatrix;
    int32_t RowNum = -2; ///< the rows it was taken with; -2 for none taken
    int32_t CanvasWidth = 0;
    int32_t CanvasHeight = 0;
    std::vector<int32_t> RowHeights;
    std::unordered_map<int32_t, ContinuedRow> ContinuedRows;
    std::vector<PageStart> PageStarts;
    bool PagesKnown = false;
};
