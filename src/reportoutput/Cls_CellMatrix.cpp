/*
 * Stores and edits the report grid. Cells live in two parallel row-major arrays, one of values and
 * one of compact looks, and the looks name display patterns and fonts by index into small tables
 * that hold each distinct entry once. Arrays of 4 MiB or more are mapped apart by
 * CellMatrixMemory. Calls run in order: SetColumnNum, then Init, which sizes the per-column
 * arrays, then AddNewRow for each row, followed by the setters that write cells of the active row.
 * An open grid box lines the active row when started, lines each row appended while it is started
 * as an inside row, and closes the active row when ended. Changes to row heights, the row count or
 * the canvas drop the cached page starts through forgetPages.
 */
#include "reportoutput/Cls_CellMatrix.h"

#include "data/Mdl_Misc_Values.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <sys/mman.h>

namespace {

// Limits the setters keep: at most 30 columns, fonts up to 96 points, and lengths (margins,
// canvas, line and frame widths) up to 32767, which also keeps line widths within the int16_t
// fields of CellLook.
constexpr int32_t MaxColumnNum = 30;
constexpr int32_t MaxFontSize = 96;
constexpr int32_t MaxLength = 32767;

// A variant argument as the merge reads it: a Long when it converts to one, else 0.
int32_t longOrZero(const Value& value) {
    if (!Mdl_Misc::IsLongValue(value)) return 0;
    return value.toLong().value_or(0);
}

// Arrays from this size on are mapped apart, in huge pages where granted.
constexpr size_t LargeArray = size_t(4) << 20;

} // namespace

// Below 4 MiB the heap serves as usual; from 4 MiB an anonymous private mapping is used. Release
// picks the same path from the same byte count, which the allocator's deallocate passes back. A
// failed mapping throws std::bad_alloc as operator new would.
void* CellMatrixMemory::Allocate(size_t i_bytes) {
    if (i_bytes < LargeArray) return ::operator new(i_bytes);
    void* block = mmap(nullptr, i_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    // A hint only: without huge pages the array is mapped page by page as any other.
    madvise(block, i_bytes, MADV_HUGEPAGE);
    return block;
}

// Chooses between heap and unmapping by the byte count alone; mmap rounded the length up to whole
// pages, and munmap with the same length frees them all.
void CellMatrixMemory::Release(void* i_block, size_t i_bytes) {
    if (i_bytes < LargeArray)
        ::operator delete(i_block);
    else
        munmap(i_block, i_bytes);
}

// Entry 0 of the pattern table is the empty pattern that formatIndex returns for no pattern, and
// entry 0 of the font table is the default font at 11 points, which m_fontIndex 0 names until
// SetFontSize.
Cls_CellMatrix::Cls_CellMatrix() : m_stFontName(QStringLiteral("ＭＳ ゴシック")) {
    m_formats.emplace_back();
    m_fonts.push_back({m_stFontName, m_snFontSize});
}

// --- set-up ---

int Cls_CellMatrix::Init() {
    if (isInitialised() || m_loColumnNum <= 0) return 2;
    m_loActiveColumn = 0;
    m_templateRow.assign(size_t(m_loColumnNum), CellLook());
    m_columnWidths.assign(size_t(m_loColumnNum), 100);
    m_columnNames.assign(size_t(m_loColumnNum), QString());
    // A row count of 0 ends the uninitialised state (-1) that isInitialised tests, and from here
    // on the other operations run.
    m_loRowNum = 0;
    m_values.clear();
    // shrink_to_fit hands back the memory of an earlier report, and m_loRowCapacity is zeroed to
    // match, so AddNewRow grows the arrays from nothing.
    m_values.shrink_to_fit();
    m_looks.clear();
    m_looks.shrink_to_fit();
    m_rowHeights.clear();
    m_rowHeights.shrink_to_fit();
    m_continuedRows.clear();
    forgetPages();
    m_loRowCapacity = 0;
    m_loActiveRow = 0;
    // m_templateRow was sized above because each box copies it as its own template row, which then
    // holds one entry per matrix column.
    for (int32_t handle = 0; handle < GridBoxNum; ++handle) {
        ResetGridBox(handle);
    }
    return 0;
}

int32_t Cls_CellMatrix::RowNum() const {
    return m_loRowNum;
}

int32_t Cls_CellMatrix::ColumnNum() const {
    return m_loColumnNum;
}

int Cls_CellMatrix::SetColumnNum(int32_t i_loColumnNum) {
    // Only before Init: Init sizes the template row, the widths and the names by this count, and
    // every cell index is multiplied by it.
    if (isInitialised() || i_loColumnNum < 1 || i_loColumnNum > MaxColumnNum) return 2;
    m_loColumnNum = i_loColumnNum;
    return 0;
}

int32_t Cls_CellMatrix::FontSize() const {
    // nearbyint rounds in the current mode, to nearest-even by default: 10.5 gives 10 and 11.5
    // gives 12.
    return int32_t(std::nearbyint(m_snFontSize));
}

int Cls_CellMatrix::SetFontSize(int32_t i_loFontSize) {
    if (!isInitialised() || i_loFontSize < 1 || i_loFontSize > MaxFontSize) return 2;
    m_snFontSize = float(i_loFontSize);
    // Only the current font index changes. Cells already written keep the index they took, and the
    // name stays, so a new size finds or adds a (name, size) entry.
    m_fontIndex = fontIndex(m_stFontName, m_snFontSize);
    return 0;
}

QString Cls_CellMatrix::FontName() const {
    return m_stFontName;
}

int32_t Cls_CellMatrix::LeftMargin() const {
    return m_loLeftMargin;
}

int Cls_CellMatrix::SetLeftMargin(int32_t i_loMargin) {
    if (i_loMargin < 0 || i_loMargin > MaxLength) return 2;
    m_loLeftMargin = i_loMargin;
    return 0;
}

int32_t Cls_CellMatrix::TopMargin() const {
    return m_loTopMargin;
}

int Cls_CellMatrix::SetTopMargin(int32_t i_loMargin) {
    if (i_loMargin < 0 || i_loMargin > MaxLength) return 2;
    m_loTopMargin = i_loMargin;
    return 0;
}

void Cls_CellMatrix::SetCanvasSize(int32_t i_loWidth, int32_t i_loHeght) {
    if (i_loWidth < 1 || i_loWidth > MaxLength || i_loHeght < 1 || i_loHeght > MaxLength) return;
    m_loCanvasWidth = i_loWidth;
    m_loCanvasHeight = i_loHeght;
    // Page breaks depend on the canvas height, so the cached page starts are dropped. Widths and
    // heights already set are not checked again against the new size.
    forgetPages();
}

// --- rows and columns ---

int32_t Cls_CellMatrix::ActiveRow() const {
    return m_loActiveRow;
}

int Cls_CellMatrix::SetActiveRow(int32_t i_loRow) {
    // Moving the active row changes no layout, so the page cache stays.
    if (!isInitialised() || i_loRow < 0 || i_loRow >= m_loRowNum) return 2;
    m_loActiveRow = i_loRow;
    return 0;
}

void Cls_CellMatrix::ReserveRows(int32_t i_loRows) {
    // With CellLook at 16 bytes, 30 columns reach the 4 MiB mapping threshold at about 8,738 rows
    // (262,144 looks).
    if (!isInitialised() || i_loRows <= m_loRowCapacity) return;
    m_loRowCapacity = i_loRows;
    m_values.reserve(size_t(m_loRowCapacity) * size_t(m_loColumnNum));
    m_looks.reserve(size_t(m_loRowCapacity) * size_t(m_loColumnNum));
    m_rowHeights.reserve(size_t(m_loRowCapacity));
}

int Cls_CellMatrix::AddNewRow() {
    if (!isInitialised()) return 2;
    const int32_t row = m_loRowNum;
    if (row + 1 > m_loRowCapacity) {
        // Doubling keeps appending amortised constant: 2, 6, 14, 30, ... rows.
        m_loRowCapacity = (row + 1) * 2;
        m_values.reserve(size_t(m_loRowCapacity) * size_t(m_loColumnNum));
        m_looks.reserve(size_t(m_loRowCapacity) * size_t(m_loColumnNum));
        m_rowHeights.reserve(size_t(m_loRowCapacity));
    }
    // RowNum grows before the looks are appended because lineRow refuses rows at or past RowNum.
    ++m_loRowNum;
    m_loActiveRow = row;
    m_rowHeights.push_back(m_loDefaultRowHeight);
    forgetPages();
    // Each new cell copies the template row's look but takes the current font.
    for (const CellLook& look : m_templateRow) {
        m_looks.push_back(look);
        m_looks.back().FontIndex = m_fontIndex;
    }
    m_values.resize(m_values.size() + size_t(m_loColumnNum));
    // Every started box lines the new row as an inside row; a later EndGridBox on it writes the
    // closing lines over that.
    for (const GridBox& box : m_gridBoxes) {
        if (box.StartFlag) lineRow(box, row, Lining::Inside);
    }
    m_loActiveColumn = 0;
    return 0;
}

void Cls_CellMatrix::SetDefaultRowHeight(int32_t i_loRowHeight) {
    // Only rows appended later take it; rows already appended keep their height.
    if (!isInitialised() || i_loRowHeight < 1 || i_loRowHeight > m_loCanvasHeight) return;
    m_loDefaultRowHeight = i_loRowHeight;
}

int32_t Cls_CellMatrix::ActiveRowHeight() const {
    if (!isInitialised() || m_loActiveRow >= m_loRowNum) return 0;
    return m_rowHeights[size_t(m_loActiveRow)];
}

void Cls_CellMatrix::SetActiveRowHeight(int32_t i_loRowHeight) {
    if (!isInitialised() || m_loActiveRow >= m_loRowNum) return;
    if (i_loRowHeight < 1 || i_loRowHeight > m_loCanvasHeight) return;
    m_rowHeights[size_t(m_loActiveRow)] = i_loRowHeight;
    // A row set back within the canvas is no longer cut over pages, so its continuation entry
    // goes.
    m_continuedRows.erase(m_loActiveRow);
    forgetPages();
}

void Cls_CellMatrix::SetActiveRowContinuedHeight(int32_t i_loRowHeight, int32_t i_loLinePitch,
                                                 int32_t i_loFirstPartHeight) {
    if (!isInitialised() || m_loActiveRow >= m_loRowNum) return;
    // Only heights above the canvas make continued rows. With canvas 1024, height 3000 and pitch
    // 20, a first part of 5000 is clamped to 3000 and one of -5 to 0.
    if (i_loRowHeight <= m_loCanvasHeight || i_loLinePitch < 1 || i_loLinePitch > m_loCanvasHeight) return;
    m_rowHeights[size_t(m_loActiveRow)] = i_loRowHeight;
    m_continuedRows[m_loActiveRow] =
        ContinuedRow{i_loLinePitch, std::clamp(i_loFirstPartHeight, 0, i_loRowHeight)};
    forgetPages();
}

int32_t Cls_CellMatrix::ActiveRowFirstPartHeight() const {
    if (!isInitialised() || m_loActiveRow >= m_loRowNum) return 0;
    const auto continued = m_continuedRows.find(m_loActiveRow);
    // A row that is not continued must fit whole on its first page, so its first part is its whole
    // height.
    return continued != m_continuedRows.end() ? continued->second.FirstPartHeight
                                              : m_rowHeights[size_t(m_loActiveRow)];
}

void Cls_CellMatrix::SetActiveColumn(int32_t i_loColumn) {
    if (!isInitialised() || i_loColumn < 0 || i_loColumn >= m_loColumnNum) return;
    m_loActiveColumn = i_loColumn;
}

int32_t Cls_CellMatrix::ColumnWidth(int32_t i_loColumn) const {
    if (!isInitialised() || i_loColumn < 0 || i_loColumn >= m_loColumnNum) return 0;
    return m_columnWidths[size_t(i_loColumn)];
}

void Cls_CellMatrix::SetColumnWidth(int32_t i_loColumn, int32_t i_loColumnWidth) {
    if (!isInitialised() || i_loColumn < 0 || i_loColumn >= m_loColumnNum) return;
    // The cap is the canvas width at the time of the call.
    if (i_loColumnWidth < 1 || i_loColumnWidth > m_loCanvasWidth) return;
    m_columnWidths[size_t(i_loColumn)] = i_loColumnWidth;
}

int32_t Cls_CellMatrix::ColumnsWidth() const {
    // Summed in 64 bits and clamped; with at most 30 columns of at most 32767 each, the sum the
    // setters allow is at most 983010.
    int64_t width = 0;
    for (const int32_t column : m_columnWidths)
        width += column;
    return isInitialised() ? int32_t(std::min<int64_t>(width, INT32_MAX)) : 0;
}

void Cls_CellMatrix::SetColumnName(int32_t i_loColumn, const QString& i_rstName) {
    if (!isInitialised() || i_loColumn < 0 || i_loColumn >= m_loColumnNum) return;
    m_columnNames[size_t(i_loColumn)] = i_rstName;
}

// --- the active cell ---

ptrdiff_t Cls_CellMatrix::activeRowCell(int32_t i_loColumn) const {
    // Row-major index: row 4, column 2 of 3 columns gives 4 × 3 + 2 = 14. With no rows, active row
    // 0 is not below RowNum 0, so the result is -1 and every active-cell setter refuses.
    if (!isInitialised() || m_loActiveRow >= m_loRowNum || i_loColumn < 0 || i_loColumn >= m_loColumnNum)
        return -1;
    return ptrdiff_t(size_t(m_loActiveRow) * size_t(m_loColumnNum) + size_t(i_loColumn));
}

uint32_t Cls_CellMatrix::formatIndex(const QString& i_rstFormat) {
    // An empty pattern gives index 0 without a search. The pattern found last is tried first, then
    // the table is searched from 1, and a new pattern is appended. For example, "A", "B", "A" give
    // 1, 2, then 1, found by the loop.
    if (i_rstFormat.isEmpty()) return 0;
    if (m_formats[m_lastFormat] == i_rstFormat) return m_lastFormat;
    for (size_t i = 1; i < m_formats.size(); ++i) {
        if (m_formats[i] == i_rstFormat) {
            m_lastFormat = uint32_t(i);
            return m_lastFormat;
        }
    }
    m_formats.push_back(i_rstFormat);
    m_lastFormat = uint32_t(m_formats.size() - 1);
    return m_lastFormat;
}

uint16_t Cls_CellMatrix::fontIndex(const QString& i_rstName, float i_snSize) {
    // A linear search on exact name and size; the table holds one entry per distinct font used. A
    // new font is appended at the end.
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i].Size == i_snSize && m_fonts[i].Name == i_rstName) return uint16_t(i);
    }
    m_fonts.push_back({i_rstName, i_snSize});
    return uint16_t(m_fonts.size() - 1);
}

void Cls_CellMatrix::exportCell(size_t i_index, CellMatrixCell& o_rCell) const {
    // Only the value and the look are written. X, Y, Width, Height, the merge counts and
    // HiddenAbove are left as the caller had them, and the pattern and font are looked up so that
    // the record holds text, not indexes.
    const CellLook& look = m_looks[i_index];
    const Font& font = m_fonts[look.FontIndex];
    o_rCell.UnionLeftFlag = look.Flags & UnionLeft;
    o_rCell.UnionTopFlag = look.Flags & UnionTop;
    o_rCell.VerticalFlag = look.Flags & Vertical;
    o_rCell.ReturnFlag = look.Flags & Return;
    o_rCell.TextLeftFlag = look.Flags & TextLeft;
    o_rCell.TextRightFlag = look.Flags & TextRight;
    o_rCell.TextTopFlag = look.Flags & TextTop;
    o_rCell.TextBottomFlag = look.Flags & TextBottom;
    o_rCell.LeftLineWidth = look.LeftLineWidth;
    o_rCell.RightLineWidth = look.RightLineWidth;
    o_rCell.TopLineWidth = look.TopLineWidth;
    o_rCell.BottomLineWidth = look.BottomLineWidth;
    o_rCell.Value = m_values[i_index];
    o_rCell.Format = m_formats[look.FormatIndex];
    o_rCell.FontSize = font.Size;
    o_rCell.FontName = font.Name;
}

void Cls_CellMatrix::importCell(const CellMatrixCell& i_rCell, size_t i_index) {
    // A fresh look, so every flag that is false in the record ends up cleared. Interning the
    // pattern and font may append entries to their tables. i_index must lie inside both cell
    // arrays.
    CellLook look;
    const auto flag = [&look](bool on, LookFlag bit) {
        if (on) look.Flags |= bit;
    };
    flag(i_rCell.UnionLeftFlag, UnionLeft);
    flag(i_rCell.UnionTopFlag, UnionTop);
    flag(i_rCell.VerticalFlag, Vertical);
    flag(i_rCell.ReturnFlag, Return);
    flag(i_rCell.TextLeftFlag, TextLeft);
    flag(i_rCell.TextRightFlag, TextRight);
    flag(i_rCell.TextTopFlag, TextTop);
    flag(i_rCell.TextBottomFlag, TextBottom);
    // Widths come from setters that keep them within 0 to 32767.
    look.LeftLineWidth = int16_t(i_rCell.LeftLineWidth);
    look.RightLineWidth = int16_t(i_rCell.RightLineWidth);
    look.TopLineWidth = int16_t(i_rCell.TopLineWidth);
    look.BottomLineWidth = int16_t(i_rCell.BottomLineWidth);
    look.FormatIndex = formatIndex(i_rCell.Format);
    look.FontIndex = fontIndex(i_rCell.FontName, i_rCell.FontSize);
    m_looks[i_index] = look;
    m_values[i_index] = i_rCell.Value;
}

int Cls_CellMatrix::setActiveFlag(LookFlag i_flag, bool i_blFlag) {
    const ptrdiff_t cell = activeCell();
    if (cell < 0) return 2;
    uint8_t& flags = m_looks[size_t(cell)].Flags;
    // | and & promote to int, hence the cast back to uint8_t; ~i_flag clears only that bit.
    flags = i_blFlag ? uint8_t(flags | i_flag) : uint8_t(flags & ~i_flag);
    return 0;
}

bool Cls_CellMatrix::activeFlag(LookFlag i_flag) const {
    const ptrdiff_t cell = activeCell();
    return cell >= 0 && (m_looks[size_t(cell)].Flags & i_flag);
}

int Cls_CellMatrix::setActiveLine(int16_t CellLook::*i_line, int32_t i_loLineWidth) {
    const ptrdiff_t cell = activeCell();
    if (cell < 0 || i_loLineWidth < 0 || i_loLineWidth > MaxLength) return 2;
    // The pointer to member picks one of the four widths, and the range check above keeps the
    // narrowing to int16_t exact.
    m_looks[size_t(cell)].*i_line = int16_t(i_loLineWidth);
    return 0;
}

int Cls_CellMatrix::SetActiveCellLeftLineWidth(int32_t i_loLineWidth) {
    return setActiveLine(&CellLook::LeftLineWidth, i_loLineWidth);
}

int Cls_CellMatrix::SetActiveCellRightLineWidth(int32_t i_loLineWidth) {
    return setActiveLine(&CellLook::RightLineWidth, i_loLineWidth);
}

int Cls_CellMatrix::SetActiveCellTopLineWidth(int32_t i_loLineWidth) {
    return setActiveLine(&CellLook::TopLineWidth, i_loLineWidth);
}

int Cls_CellMatrix::SetActiveCellBottomLineWidth(int32_t i_loLineWidth) {
    return setActiveLine(&CellLook::BottomLineWidth, i_loLineWidth);
}

int Cls_CellMatrix::SetActiveCellTextLeftFlag(bool i_blFlag) {
    return setActiveFlag(TextLeft, i_blFlag);
}

int Cls_CellMatrix::SetActiveCellTextRightFlag(bool i_blFlag) {
    return setActiveFlag(TextRight, i_blFlag);
}

int Cls_CellMatrix::SetActiveCellTextTopFlag(bool i_blFlag) {
    return setActiveFlag(TextTop, i_blFlag);
}

int Cls_CellMatrix::SetActiveCellTextBottomFlag(bool i_blFlag) {
    return setActiveFlag(TextBottom, i_blFlag);
}

bool Cls_CellMatrix::ActiveCellTextLeftFlag() const {
    return activeFlag(TextLeft);
}

bool Cls_CellMatrix::ActiveCellTextRightFlag() const {
    return activeFlag(TextRight);
}

bool Cls_CellMatrix::ActiveCellUnionLeftFlag() const {
    return activeFlag(UnionLeft);
}

bool Cls_CellMatrix::ActiveCellUnionTopFlag() const {
    return activeFlag(UnionTop);
}

QString Cls_CellMatrix::ActiveCellText() const {
    const ptrdiff_t cell = activeCell();
    if (cell < 0) return QString();
    return Mdl_Misc::NullToEmpty(m_values[size_t(cell)]);
}

Value Cls_CellMatrix::ActiveCellValue() const {
    const ptrdiff_t cell = activeCell();
    return cell >= 0 ? m_values[size_t(cell)] : Value();
}

const Value& Cls_CellMatrix::CellValue(int32_t i_loRow, int32_t i_loColumn) const {
    // A static Empty value keeps the reference valid after return for cells out of range. A
    // reference into m_values is invalidated when AddNewRow grows the arrays.
    static const Value empty;
    if (!isInitialised() || i_loRow < 0 || i_loRow >= m_loRowNum || i_loColumn < 0 ||
        i_loColumn >= m_loColumnNum)
        return empty;
    return m_values[size_t(i_loRow) * size_t(m_loColumnNum) + size_t(i_loColumn)];
}

QString Cls_CellMatrix::ActiveCellFormat() const {
    const ptrdiff_t cell = activeCell();
    return cell >= 0 ? m_formats[m_looks[size_t(cell)].FormatIndex] : QString();
}

int Cls_CellMatrix::SetActiveCellText(const QString& i_rstText) {
    const ptrdiff_t cell = activeCell();
    if (cell < 0) return 2;
    // The pattern index is kept, so a pattern set earlier still applies to the new text.
    m_values[size_t(cell)] = i_rstText;
    m_looks[size_t(cell)].FontIndex = m_fontIndex;
    return 0;
}

void Cls_CellMatrix::SetCellValue(int32_t i_loColumn, const Value& i_rvrValue, const QString& i_rstFormat) {
    const ptrdiff_t cell = activeRowCell(i_loColumn);
    if (cell < 0) return;
    m_values[size_t(cell)] = i_rvrValue;
    // An empty pattern stores index 0, which clears any earlier pattern.
    m_looks[size_t(cell)].FormatIndex = formatIndex(i_rstFormat);
    m_looks[size_t(cell)].FontIndex = m_fontIndex;
}

void Cls_CellMatrix::SetCellValue(int32_t i_loColumn, Value&& i_rvrValue, const QString& i_rstFormat) {
    const ptrdiff_t cell = activeRowCell(i_loColumn);
    if (cell < 0) return;
    m_values[size_t(cell)] = std::move(i_rvrValue);
    m_looks[size_t(cell)].FormatIndex = formatIndex(i_rstFormat);
    m_looks[size_t(cell)].FontIndex = m_fontIndex;
}

void Cls_CellMatrix::SetCellText(int32_t i_loColumn, const QString& i_rstText) {
    const ptrdiff_t cell = activeRowCell(i_loColumn);
    if (cell < 0) return;
    m_values[size_t(cell)] = i_rstText;
    m_looks[size_t(cell)].FontIndex = m_fontIndex;
}

void Cls_CellMatrix::SetCellFormat(int32_t i_loColumn, const QString& i_rstFormat) {
    const ptrdiff_t cell = activeRowCell(i_loColumn);
    if (cell < 0) return;
    // Only the pattern changes; the value and the font stay.
    m_looks[size_t(cell)].FormatIndex = formatIndex(i_rstFormat);
}

int32_t Cls_CellMatrix::ActiveCellFontSize() const {
    const ptrdiff_t cell = activeCell();
    if (cell < 0) return -1;
    return int32_t(std::nearbyint(m_fonts[m_looks[size_t(cell)].FontIndex].Size));
}

int Cls_CellMatrix::SetActiveCellVerticalFlag(bool i_blFlag) {
    return setActiveFlag(Vertical, i_blFlag);
}

bool Cls_CellMatrix::ActiveCellReturnFlag() const {
    return activeFlag(Return);
}

int Cls_CellMatrix::SetActiveCellReturnFlag(bool i_blFlag) {
    return setActiveFlag(Return, i_blFlag);
}

int Cls_CellMatrix::SetUnion(const std::optional<Value>& i_vrStartColumn,
                             const std::optional<Value>& i_vrStartRow,
                             const std::optional<Value>& i_vrEndColumn,
                             const std::optional<Value>& i_vrEndRow) {
    if (!isInitialised()) return 2;
    // An omitted argument takes the active column or row. A present one that is no Long counts as
    // 0, which passes the checks below only when the matching start is also 0.
    const int32_t startColumn = i_vrStartColumn ? longOrZero(*i_vrStartColumn) : m_loActiveColumn;
    const int32_t startRow = i_vrStartRow ? longOrZero(*i_vrStartRow) : m_loActiveRow;
    const int32_t endColumn = i_vrEndColumn ? longOrZero(*i_vrEndColumn) : m_loActiveColumn;
    const int32_t endRow = i_vrEndRow ? longOrZero(*i_vrEndRow) : m_loActiveRow;
    if (startColumn < 0 || startColumn > endColumn || endColumn >= m_loColumnNum) return 2;
    if (startRow < 0 || startRow > endRow || endRow >= m_loRowNum) return 2;
    // The top-left cell keeps its flags and becomes the anchor; every other cell is marked as
    // merged left, up, or both. For columns 1–2 by rows 2–3: (2,1) is the anchor, (2,2) UnionLeft,
    // (3,1) UnionTop, (3,2) both. Flags are only set here.
    for (int32_t row = startRow; row <= endRow; ++row) {
        for (int32_t column = startColumn; column <= endColumn; ++column) {
            CellLook& look = m_looks[size_t(row) * size_t(m_loColumnNum) + size_t(column)];
            if (column > startColumn) look.Flags |= UnionLeft;
            if (row > startRow) look.Flags |= UnionTop;
        }
    }
    return 0;
}

// --- grid boxes ---

int Cls_CellMatrix::ResetGridBox(int32_t i_loHandle) {
    if (i_loHandle < 0 || i_loHandle >= GridBoxNum) return 2;
    GridBox& box = m_gridBoxes[size_t(i_loHandle)];
    box.OpenFlag = false;
    box.StartFlag = false;
    box.StartRow = 0;
    box.StartColumn = 0;
    box.EndColumn = 0;
    box.FrameWidth = 0;
    box.InnerWidth = 0;
    box.TemplateRow = m_templateRow;
    return 0;
}

int32_t Cls_CellMatrix::OpenGridBox(int32_t i_loStartcolumn, int32_t i_loEndColumn) {
    if (!isInitialised()) return -1;
    if (i_loStartcolumn < 0 || i_loStartcolumn > i_loEndColumn || i_loEndColumn >= m_loColumnNum) return -1;
    // Takes the lowest handle that is not open. The slot is reset first, so nothing from its last
    // use carries over.
    for (int32_t handle = 0; handle < GridBoxNum; ++handle) {
        if (m_gridBoxes[size_t(handle)].OpenFlag) continue;
        ResetGridBox(handle);
        GridBox& box = m_gridBoxes[size_t(handle)];
        box.OpenFlag = true;
        box.StartColumn = i_loStartcolumn;
        box.EndColumn = i_loEndColumn;
        return handle;
    }
    return -1;
}

int Cls_CellMatrix::SetGridBoxFrameWidth(int32_t i_loHandle, int32_t i_loFrameWidth) {
    if (!isInitialised() || i_loHandle < 0 || i_loHandle >= GridBoxNum) return 2;
    GridBox& box = m_gridBoxes[size_t(i_loHandle)];
    // A width set while the box is started applies only to rows lined after that.
    if (!box.OpenFlag || i_loFrameWidth < 0 || i_loFrameWidth > MaxLength) return 2;
    box.FrameWidth = i_loFrameWidth;
    return 0;
}

int Cls_CellMatrix::SetGridBoxInnerWidth(int32_t i_loHandle, int32_t i_loInnerWidth) {
    if (!isInitialised() || i_loHandle < 0 || i_loHandle >= GridBoxNum) return 2;
    GridBox& box = m_gridBoxes[size_t(i_loHandle)];
    if (!box.OpenFlag || i_loInnerWidth < 0 || i_loInnerWidth > MaxLength) return 2;
    box.InnerWidth = i_loInnerWidth;
    return 0;
}

void Cls_CellMatrix::SetGridBoxCellTextLeftFlag(int32_t i_loHandle, int32_t i_loColumn, bool i_blFlag) {
    if (!isInitialised() || i_loHandle < 0 || i_loHandle >= GridBoxNum) return;
    GridBox& box = m_gridBoxes[size_t(i_loHandle)];
    if (!box.OpenFlag || i_loColumn < box.StartColumn || i_loColumn > box.EndColumn) return;
    // The template row has one entry per matrix column, so the absolute column indexes it; only
    // columns inside the box are accepted.
    uint8_t& flags = box.TemplateRow[size_t(i_loColumn)].Flags;
    flags = i_blFlag ? uint8_t(flags | TextLeft) : uint8_t(flags & ~TextLeft);
}

void Cls_CellMatrix::SetGridBoxCellTextRightFlag(int32_t i_loHandle, int32_t i_loColumn, bool i_blFlag) {
    if (!isInitialised() || i_loHandle < 0 || i_loHandle >= GridBoxNum) return;
    GridBox& box = m_gridBoxes[size_t(i_loHandle)];
    if (!box.OpenFlag || i_loColumn < box.StartColumn || i_loColumn > box.EndColumn) return;
    uint8_t& flags = box.TemplateRow[size_t(i_loColumn)].Flags;
    flags = i_blFlag ? uint8_t(flags | TextRight) : uint8_t(flags & ~TextRight);
}

bool Cls_CellMatrix::gridBoxHandles(const std::optional<Value>& i_rvrHandle, int32_t& o_rloFirst,
                                    int32_t& o_rloLast) {
    if (!i_rvrHandle) {
        o_rloFirst = 0;
        o_rloLast = GridBoxNum - 1;
        return true;
    }
    if (!Mdl_Misc::IsLongValue(*i_rvrHandle)) return false;
    // value_or(-1) sends a failed conversion into the range check.
    const int32_t handle = i_rvrHandle->toLong().value_or(-1);
    if (handle < 0 || handle >= GridBoxNum) return false;
    o_rloFirst = o_rloLast = handle;
    return true;
}

int32_t Cls_CellMatrix::StartGridBox(const std::optional<Value>& i_rvrHandle) {
    int32_t first = 0, last = 0;
    if (!isInitialised() || !gridBoxHandles(i_rvrHandle, first, last)) return 2;
    // Boxes that are not open, or already started, are skipped, so a second start keeps the first
    // StartRow. With no rows yet, lineRow does nothing. The active row is returned even when no
    // box started.
    for (int32_t handle = first; handle <= last; ++handle) {
        GridBox& box = m_gridBoxes[size_t(handle)];
        if (!box.OpenFlag || box.StartFlag) continue;
        box.StartRow = m_loActiveRow;
        box.StartFlag = true;
        lineRow(box, m_loActiveRow, Lining::Start);
    }
    return m_loActiveRow;
}

int32_t Cls_CellMatrix::EndGridBox(const std::optional<Value>& i_rvrHandle) {
    int32_t first = 0, last = 0;
    if (!isInitialised() || !gridBoxHandles(i_rvrHandle, first, last)) return 2;
    // The active row becomes the box's last row; rows appended after it are no longer lined by
    // this box.
    for (int32_t handle = first; handle <= last; ++handle) {
        GridBox& box = m_gridBoxes[size_t(handle)];
        if (!box.OpenFlag || !box.StartFlag) continue;
        lineRow(box, m_loActiveRow, Lining::End);
        box.StartFlag = false;
    }
    return m_loActiveRow;
}

void Cls_CellMatrix::lineRow(const GridBox& box, int32_t i_loRow, Lining i_case) {
    // Before the first row there is nothing to line; the rows appended later are.
    if (i_loRow < 0 || i_loRow >= m_loRowNum) return;
    // row points at column 0 of the row, so row[column] is that cell's look. The frame sets the
    // outer left and right edges in every case.
    CellLook* row = &m_looks[size_t(i_loRow) * size_t(m_loColumnNum)];
    const int32_t s = box.StartColumn, e = box.EndColumn;
    // Widths come from setters that keep them within 0 to 32767.
    const int16_t frame = int16_t(box.FrameWidth), inner = int16_t(box.InnerWidth);
    if (frame > 0) {
        row[s].LeftLineWidth = frame;
        row[e].RightLineWidth = frame;
    }
    // Example: box columns 1–3, frame 2, inner 1. A Start row gets top 2 and bottom 1 in columns
    // 1–3, right 1 in columns 1–2, left 2 in column 1 and right 2 in column 3. An Inside row gets
    // top and bottom 1 instead. An End row gets bottom 2, and top 1 unless it is the start row.
    for (int32_t column = s; column <= e; ++column) {
        CellLook& cell = row[column];
        switch (i_case) {
        case Lining::Start:
            if (frame > 0) cell.TopLineWidth = frame;
            if (inner > 0) {
                if (column < e) cell.RightLineWidth = inner;
                cell.BottomLineWidth = inner;
            }
            break;
        case Lining::Inside:
            if (inner > 0) {
                if (column < e) cell.RightLineWidth = inner;
                cell.TopLineWidth = inner;
                cell.BottomLineWidth = inner;
            }
            break;
        case Lining::End:
            if (frame > 0) cell.BottomLineWidth = frame;
            if (inner > 0) {
                // When a box starts and ends on one row, the top edge keeps the frame set by
                // Start.
                if (box.StartRow != i_loRow) cell.TopLineWidth = inner;
                if (column < e) cell.RightLineWidth = inner;
            }
            break;
        }
        constexpr uint8_t textSides = TextLeft | TextRight;
        // Only the text-left and text-right bits come from the box's template; every other flag of
        // the cell, the merge flags among them, stays.
        cell.Flags = uint8_t((cell.Flags & ~textSides) | (box.TemplateRow[size_t(column)].Flags & textSides));
    }
}
