#include "reportoutput/Cls_CellMatrix.h"

#include "data/Mdl_Misc_Values.h"

#include <cmath>

namespace {

constexpr int32_t MaxColumnNum = 30;
constexpr int32_t MaxFontSize = 96;
constexpr int32_t MaxLength = 32767;

// A variant argument as the merge reads it: a Long when it converts to one, else 0.
int32_t longOrZero(const Value& value) {
    if (!Mdl_Misc::IsLongValue(value)) return 0;
    return value.toLong().value_or(0);
}

} // namespace

Cls_CellMatrix::Cls_CellMatrix() : m_stFontName(QStringLiteral("ＭＳ ゴシック")) {
}

// --- set-up ---

int Cls_CellMatrix::Init() {
    if (isInitialised() || m_loColumnNum <= 0) return 2;
    m_loActiveColumn = 0;
    m_templateRow.assign(size_t(m_loColumnNum), CellMatrixCell());
    m_columnWidths.assign(size_t(m_loColumnNum), 100);
    m_loRowNum = 0;
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_rowHeights.clear();
    m_rowHeights.shrink_to_fit();
    forgetPages();
    m_loRowCapacity = 0;
    m_loActiveRow = 0;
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
    if (isInitialised() || i_loColumnNum < 1 || i_loColumnNum > MaxColumnNum) return 2;
    m_loColumnNum = i_loColumnNum;
    return 0;
}

int32_t Cls_CellMatrix::FontSize() const {
    return int32_t(std::nearbyint(m_snFontSize));
}

int Cls_CellMatrix::SetFontSize(int32_t i_loFontSize) {
    if (!isInitialised() || i_loFontSize < 1 || i_loFontSize > MaxFontSize) return 2;
    m_snFontSize = float(i_loFontSize);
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
    forgetPages();
}

// --- rows and columns ---

int32_t Cls_CellMatrix::ActiveRow() const {
    return m_loActiveRow;
}

int Cls_CellMatrix::SetActiveRow(int32_t i_loRow) {
    if (!isInitialised() || i_loRow < 0 || i_loRow >= m_loRowNum) return 2;
    m_loActiveRow = i_loRow;
    return 0;
}

void Cls_CellMatrix::ReserveRows(int32_t i_loRows) {
    if (!isInitialised() || i_loRows <= m_loRowCapacity) return;
    m_loRowCapacity = i_loRows;
    m_cells.reserve(size_t(m_loRowCapacity) * size_t(m_loColumnNum));
    m_rowHeights.reserve(size_t(m_loRowCapacity));
}

int Cls_CellMatrix::AddNewRow() {
    if (!isInitialised()) return 2;
    const int32_t row = m_loRowNum;
    if (row + 1 > m_loRowCapacity) {
        // Doubling keeps appending amortised constant: 2, 6, 14, 30, ... rows.
        m_loRowCapacity = (row + 1) * 2;
        m_cells.reserve(size_t(m_loRowCapacity) * size_t(m_loColumnNum));
        m_rowHeights.reserve(size_t(m_loRowCapacity));
    }
    ++m_loRowNum;
    m_loActiveRow = row;
    m_rowHeights.push_back(m_loDefaultRowHeight);
    forgetPages();
    for (int32_t column = 0; column < m_loColumnNum; ++column) {
        CellMatrixCell cell = m_templateRow[size_t(column)];
        stampFont(cell);
        m_cells.push_back(std::move(cell));
    }
    for (const GridBox& box : m_gridBoxes) {
        if (box.StartFlag) lineRow(box, row, Lining::Inside);
    }
    m_loActiveColumn = 0;
    return 0;
}

void Cls_CellMatrix::SetDefaultRowHeight(int32_t i_loRowHeight) {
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
    forgetPages();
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
    if (i_loColumnWidth < 1 || i_loColumnWidth > m_loCanvasWidth) return;
    m_columnWidths[size_t(i_loColumn)] = i_loColumnWidth;
}

// --- the active cell ---

CellMatrixCell* Cls_CellMatrix::activeRowCell(int32_t i_loColumn) {
    if (!isInitialised() || m_loActiveRow >= m_loRowNum || i_loColumn < 0 || i_loColumn >= m_loColumnNum)
        return nullptr;
    return &m_cells[size_t(m_loActiveRow) * size_t(m_loColumnNum) + size_t(i_loColumn)];
}

CellMatrixCell* Cls_CellMatrix::activeCell() {
    return activeRowCell(m_loActiveColumn);
}

const CellMatrixCell* Cls_CellMatrix::activeCell() const {
    return const_cast<Cls_CellMatrix*>(this)->activeRowCell(m_loActiveColumn);
}

void Cls_CellMatrix::stampFont(CellMatrixCell& cell) const {
    cell.FontSize = m_snFontSize;
    cell.FontName = m_stFontName;
}

int Cls_CellMatrix::SetActiveCellLeftLineWidth(int32_t i_loLineWidth) {
    CellMatrixCell* cell = activeCell();
    if (!cell || i_loLineWidth < 0 || i_loLineWidth > MaxLength) return 2;
    cell->LeftLineWidth = i_loLineWidth;
    return 0;
}

int Cls_CellMatrix::SetActiveCellRightLineWidth(int32_t i_loLineWidth) {
    CellMatrixCell* cell = activeCell();
    if (!cell || i_loLineWidth < 0 || i_loLineWidth > MaxLength) return 2;
    cell->RightLineWidth = i_loLineWidth;
    return 0;
}

int Cls_CellMatrix::SetActiveCellTopLineWidth(int32_t i_loLineWidth) {
    CellMatrixCell* cell = activeCell();
    if (!cell || i_loLineWidth < 0 || i_loLineWidth > MaxLength) return 2;
    cell->TopLineWidth = i_loLineWidth;
    return 0;
}

int Cls_CellMatrix::SetActiveCellBottomLineWidth(int32_t i_loLineWidth) {
    CellMatrixCell* cell = activeCell();
    if (!cell || i_loLineWidth < 0 || i_loLineWidth > MaxLength) return 2;
    cell->BottomLineWidth = i_loLineWidth;
    return 0;
}

int Cls_CellMatrix::SetActiveCellTextLeftFlag(bool i_blFlag) {
    CellMatrixCell* cell = activeCell();
    if (!cell) return 2;
    cell->TextLeftFlag = i_blFlag;
    return 0;
}

int Cls_CellMatrix::SetActiveCellTextRightFlag(bool i_blFlag) {
    CellMatrixCell* cell = activeCell();
    if (!cell) return 2;
    cell->TextRightFlag = i_blFlag;
    return 0;
}

int Cls_CellMatrix::SetActiveCellTextTopFlag(bool i_blFlag) {
    CellMatrixCell* cell = activeCell();
    if (!cell) return 2;
    cell->TextTopFlag = i_blFlag;
    return 0;
}

int Cls_CellMatrix::SetActiveCellTextBottomFlag(bool i_blFlag) {
    CellMatrixCell* cell = activeCell();
    if (!cell) return 2;
    cell->TextBottomFlag = i_blFlag;
    return 0;
}

bool Cls_CellMatrix::ActiveCellTextLeftFlag() const {
    const CellMatrixCell* cell = activeCell();
    return cell && cell->TextLeftFlag;
}

bool Cls_CellMatrix::ActiveCellTextRightFlag() const {
    const CellMatrixCell* cell = activeCell();
    return cell && cell->TextRightFlag;
}

bool Cls_CellMatrix::ActiveCellUnionLeftFlag() const {
    const CellMatrixCell* cell = activeCell();
    return cell && cell->UnionLeftFlag;
}

bool Cls_CellMatrix::ActiveCellUnionTopFlag() const {
    const CellMatrixCell* cell = activeCell();
    return cell && cell->UnionTopFlag;
}

QString Cls_CellMatrix::ActiveCellText() const {
    const CellMatrixCell* cell = activeCell();
    if (!cell) return QString();
    return Mdl_Misc::NullToEmpty(cell->Value);
}

Value Cls_CellMatrix::ActiveCellValue() const {
    const CellMatrixCell* cell = activeCell();
    return cell ? cell->Value : Value();
}

const Value& Cls_CellMatrix::CellValue(int32_t i_loRow, int32_t i_loColumn) const {
    static const Value empty;
    if (!isInitialised() || i_loRow < 0 || i_loRow >= m_loRowNum || i_loColumn < 0 ||
        i_loColumn >= m_loColumnNum)
        return empty;
    return m_cells[size_t(i_loRow) * size_t(m_loColumnNum) + size_t(i_loColumn)].Value;
}

QString Cls_CellMatrix::ActiveCellFormat() const {
    const CellMatrixCell* cell = activeCell();
    return cell ? cell->Format : QString();
}

int Cls_CellMatrix::SetActiveCellText(const QString& i_rstText) {
    CellMatrixCell* cell = activeCell();
    if (!cell) return 2;
    cell->Value = i_rstText;
    stampFont(*cell);
    return 0;
}

void Cls_CellMatrix::SetCellValue(int32_t i_loColumn, const Value& i_rvrValue, const QString& i_rstFormat) {
    CellMatrixCell* cell = activeRowCell(i_loColumn);
    if (!cell) return;
    cell->Value = i_rvrValue;
    cell->Format = i_rstFormat;
    stampFont(*cell);
}

void Cls_CellMatrix::SetCellText(int32_t i_loColumn, const QString& i_rstText) {
    CellMatrixCell* cell = activeRowCell(i_loColumn);
    if (!cell) return;
    cell->Value = i_rstText;
    stampFont(*cell);
}

void Cls_CellMatrix::SetCellFormat(int32_t i_loColumn, const QString& i_rstFormat) {
    CellMatrixCell* cell = activeRowCell(i_loColumn);
    if (!cell) return;
    cell->Format = i_rstFormat;
}

int32_t Cls_CellMatrix::ActiveCellFontSize() const {
    const CellMatrixCell* cell = activeCell();
    if (!cell) return -1;
    return int32_t(std::nearbyint(cell->FontSize));
}

int Cls_CellMatrix::SetActiveCellVerticalFlag(bool i_blFlag) {
    CellMatrixCell* cell = activeCell();
    if (!cell) return 2;
    cell->VerticalFlag = i_blFlag;
    return 0;
}

bool Cls_CellMatrix::ActiveCellReturnFlag() const {
    const CellMatrixCell* cell = activeCell();
    return cell && cell->ReturnFlag;
}

int Cls_CellMatrix::SetActiveCellReturnFlag(bool i_blFlag) {
    CellMatrixCell* cell = activeCell();
    if (!cell) return 2;
    cell->ReturnFlag = i_blFlag;
    return 0;
}

int Cls_CellMatrix::SetUnion(const std::optional<Value>& i_vrStartColumn,
                             const std::optional<Value>& i_vrStartRow,
                             const std::optional<Value>& i_vrEndColumn,
                             const std::optional<Value>& i_vrEndRow) {
    if (!isInitialised()) return 2;
    const int32_t startColumn = i_vrStartColumn ? longOrZero(*i_vrStartColumn) : m_loActiveColumn;
    const int32_t startRow = i_vrStartRow ? longOrZero(*i_vrStartRow) : m_loActiveRow;
    const int32_t endColumn = i_vrEndColumn ? longOrZero(*i_vrEndColumn) : m_loActiveColumn;
    const int32_t endRow = i_vrEndRow ? longOrZero(*i_vrEndRow) : m_loActiveRow;
    if (startColumn < 0 || startColumn > endColumn || endColumn >= m_loColumnNum) return 2;
    if (startRow < 0 || startRow > endRow || endRow >= m_loRowNum) return 2;
    for (int32_t row = startRow; row <= endRow; ++row) {
        for (int32_t column = startColumn; column <= endColumn; ++column) {
            CellMatrixCell& cell = m_cells[size_t(row) * size_t(m_loColumnNum) + size_t(column)];
            if (column > startColumn) cell.UnionLeftFlag = true;
            if (row > startRow) cell.UnionTopFlag = true;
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
    box.TemplateRow[size_t(i_loColumn)].TextLeftFlag = i_blFlag;
}

void Cls_CellMatrix::SetGridBoxCellTextRightFlag(int32_t i_loHandle, int32_t i_loColumn, bool i_blFlag) {
    if (!isInitialised() || i_loHandle < 0 || i_loHandle >= GridBoxNum) return;
    GridBox& box = m_gridBoxes[size_t(i_loHandle)];
    if (!box.OpenFlag || i_loColumn < box.StartColumn || i_loColumn > box.EndColumn) return;
    box.TemplateRow[size_t(i_loColumn)].TextRightFlag = i_blFlag;
}

bool Cls_CellMatrix::gridBoxHandles(const std::optional<Value>& i_rvrHandle, int32_t& o_rloFirst,
                                    int32_t& o_rloLast) {
    if (!i_rvrHandle) {
        o_rloFirst = 0;
        o_rloLast = GridBoxNum - 1;
        return true;
    }
    if (!Mdl_Misc::IsLongValue(*i_rvrHandle)) return false;
    const int32_t handle = i_rvrHandle->toLong().value_or(-1);
    if (handle < 0 || handle >= GridBoxNum) return false;
    o_rloFirst = o_rloLast = handle;
    return true;
}

int32_t Cls_CellMatrix::StartGridBox(const std::optional<Value>& i_rvrHandle) {
    int32_t first = 0, last = 0;
    if (!isInitialised() || !gridBoxHandles(i_rvrHandle, first, last)) return 2;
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
    CellMatrixCell* row = &m_cells[size_t(i_loRow) * size_t(m_loColumnNum)];
    const int32_t s = box.StartColumn, e = box.EndColumn;
    const int32_t frame = box.FrameWidth, inner = box.InnerWidth;
    if (frame > 0) {
        row[s].LeftLineWidth = frame;
        row[e].RightLineWidth = frame;
    }
    for (int32_t column = s; column <= e; ++column) {
        CellMatrixCell& cell = row[column];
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
                if (box.StartRow != i_loRow) cell.TopLineWidth = inner;
                if (column < e) cell.RightLineWidth = inner;
            }
            break;
        }
        cell.TextLeftFlag = box.TemplateRow[size_t(column)].TextLeftFlag;
        cell.TextRightFlag = box.TemplateRow[size_t(column)].TextRightFlag;
    }
}
