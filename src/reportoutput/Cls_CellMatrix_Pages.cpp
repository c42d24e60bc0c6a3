// Page breaking, page cell arrays and pasting one matrix into another. Page
// boundaries are not kept: they follow from the row heights and the canvas height
// each time they are asked for.

#include "reportoutput/Cls_CellMatrix.h"

#include <algorithm>

namespace {

// The preview counts no further; a longer report shows its first 50 pages.
constexpr int32_t MaxPageNum = 50;

} // namespace

int32_t Cls_CellMatrix::pageRowNum(int32_t i_loFirstRow) const {
    // Rows stay on the page while their heights sum to at most the canvas height.
    int64_t sum = 0;
    int32_t count = 0;
    for (int32_t row = i_loFirstRow; row < m_loRowNum; ++row) {
        sum += m_rowHeights[size_t(row)];
        if (sum > m_loCanvasHeight) break;
        ++count;
    }
    return count;
}

int Cls_CellMatrix::InqPageRowRange(int32_t i_loPageNum, int32_t& o_rloFirstRow, int32_t& o_rloRowNum) const {
    o_rloFirstRow = 0;
    o_rloRowNum = 0;
    if (!isInitialised() || i_loPageNum < 0) return 2;
    int64_t sum = 0;
    int32_t page = 0;
    int32_t first = -1;
    for (int32_t row = 0; row < m_loRowNum; ++row) {
        const int32_t height = m_rowHeights[size_t(row)];
        sum += height;
        if (sum > m_loCanvasHeight) {
            ++page;
            sum = height;
        }
        if (page == i_loPageNum) {
            first = row;
            break;
        }
    }
    if (first < 0) return 2;
    o_rloFirstRow = first;
    o_rloRowNum = pageRowNum(first);
    return o_rloRowNum > 0 ? 0 : 2;
}

int32_t Cls_CellMatrix::PageNum() const {
    if (!isInitialised()) return 0;
    // One walk gives what asking for pages 0, 1, 2, ... in turn gives: counting stops at
    // the first page that is never reached or that starts with a row higher than the
    // canvas (a page of no rows).
    int64_t sum = 0;
    int32_t page = 0;
    int32_t pages = 0;
    for (int32_t row = 0; row < m_loRowNum; ++row) {
        const int32_t height = m_rowHeights[size_t(row)];
        sum += height;
        bool starts = row == 0;
        if (sum > m_loCanvasHeight) {
            ++page;
            sum = height;
            starts = true;
        }
        if (!starts) continue;
        if (page != pages || height > m_loCanvasHeight) return pages;
        if (++pages == MaxPageNum) return pages;
    }
    return pages;
}

int Cls_CellMatrix::InqPageCellArray(CellMatrixCellArray& o_raCells, int32_t i_loPageNum) const {
    if (!isInitialised() || i_loPageNum < -2) return 2;
    int32_t first = 0;
    int32_t rowNum = 0;
    if (i_loPageNum < 0) {
        if (m_loRowNum <= 0) return 2;
        rowNum = m_loRowNum;
    } else if (InqPageRowRange(i_loPageNum, first, rowNum) != 0) {
        return 2;
    }

    const size_t columns = size_t(m_loColumnNum);
    CellMatrixCellArray cells(size_t(rowNum) * columns);
    // The anchor that a cell merged from the left (above) folds into: the last anchor of
    // its row (column) on this page.
    std::vector<ptrdiff_t> columnAnchor(columns, -1);
    int64_t y = 0;
    for (int32_t i = 0; i < rowNum; ++i) {
        const int32_t rowHeight = m_rowHeights[size_t(first + i)];
        const CellMatrixCell* source = &m_cells[size_t(first + i) * columns];
        ptrdiff_t rowAnchor = -1;
        int64_t x = 0;
        for (size_t c = 0; c < columns; ++c) {
            const ptrdiff_t index = ptrdiff_t(size_t(i) * columns + c);
            CellMatrixCell& cell = cells[size_t(index)];
            cell = source[c];
            if (i == 0) cell.UnionTopFlag = false;
            cell.X = int32_t(x);
            cell.Y = int32_t(y);
            cell.Width = m_columnWidths[c];
            cell.Height = rowHeight;
            cell.UnionColumnNum = 0;
            cell.UnionRowNum = 0;
            if (cell.UnionLeftFlag && !cell.UnionTopFlag) {
                if (rowAnchor >= 0) {
                    CellMatrixCell& anchor = cells[size_t(rowAnchor)];
                    anchor.Width += cell.Width;
                    anchor.UnionColumnNum += 1;
                    anchor.RightLineWidth = cell.RightLineWidth;
                }
            } else if (cell.UnionTopFlag && !cell.UnionLeftFlag) {
                if (columnAnchor[c] >= 0) {
                    CellMatrixCell& anchor = cells[size_t(columnAnchor[c])];
                    anchor.Height += cell.Height;
                    anchor.UnionRowNum += 1;
                    anchor.BottomLineWidth = cell.BottomLineWidth;
                }
            } else if (!cell.UnionLeftFlag && !cell.UnionTopFlag) {
                rowAnchor = index;
                columnAnchor[c] = index;
            }
            x += cell.Width;
        }
        y += rowHeight;
    }
    o_raCells = std::move(cells);
    return 0;
}

int Cls_CellMatrix::PutCellMatrix(Cls_CellMatrix* i_rCellMatrix, int32_t i_loStartcolumn,
                                  int32_t i_loStartRow) {
    if (!isInitialised() || !i_rCellMatrix) return 2;
    if (i_loStartcolumn < 0 || i_loStartcolumn >= m_loColumnNum) return 2;
    if (i_loStartRow < 0 || i_loStartRow >= m_loRowNum) return 2;
    Cls_CellMatrix& source = *i_rCellMatrix;
    const int32_t sourceColumns = source.ColumnNum();
    const int32_t sourceRows = source.RowNum();
    if (sourceColumns <= 0 || sourceRows <= 0) return 2;
    CellMatrixCellArray cells;
    if (source.InqPageCellArray(cells, -1) != 0) return 2;
    if (cells.size() != size_t(sourceColumns) * size_t(sourceRows)) return 2;
    // Copies first: the source may be this matrix.
    const std::vector<int32_t> widths = source.m_columnWidths;
    const std::vector<int32_t> heights(source.m_rowHeights.begin(), source.m_rowHeights.begin() + sourceRows);

    while (i_loStartRow + sourceRows > m_loRowNum) {
        AddNewRow();
    }
    const int32_t pasted = std::min(sourceColumns, m_loColumnNum - i_loStartcolumn);
    // Widths and heights come over whole, without the canvas limits of the setters.
    for (int32_t c = 0; c < pasted; ++c) {
        m_columnWidths[size_t(i_loStartcolumn + c)] = widths[size_t(c)];
    }
    for (int32_t i = 0; i < sourceRows; ++i) {
        m_rowHeights[size_t(i_loStartRow + i)] = heights[size_t(i)];
    }
    // Reading the heights row by row leaves the source at its last row.
    if (&source != this) source.m_loActiveRow = sourceRows - 1;
    for (int32_t i = 0; i < sourceRows; ++i) {
        for (int32_t c = 0; c < pasted; ++c) {
            m_cells[size_t(i_loStartRow + i) * size_t(m_loColumnNum) + size_t(i_loStartcolumn + c)] =
                cells[size_t(i) * size_t(sourceColumns) + size_t(c)];
        }
    }
    return 0;
}
