// Page breaking, page cell arrays and pasting one matrix into another. The page
// boundaries follow from the row heights and the canvas height: one walk finds them all,
// kept until a height, a row or the canvas changes, so that turning to any page of a long
// report costs only that page's rows.

#include "reportoutput/Cls_CellMatrix.h"

#include "platform/Format.h"
#include "reportoutput/PageColumnsOnCanvas.h"

#include <algorithm>

const std::vector<int32_t>& Cls_CellMatrix::pageStarts() const {
    if (m_pagesKnown) return m_pageStarts;
    // A page takes rows while their heights sum to at most the canvas height; the row that
    // passes it starts the next page. A row higher than the canvas makes a page of its own,
    // and as the first row it leaves page 0 without rows (-1).
    m_pageStarts.clear();
    int64_t sum = 0;
    size_t page = 0;
    for (int32_t row = 0; row < std::max(m_loRowNum, 0); ++row) {
        const int32_t height = m_rowHeights[size_t(row)];
        sum += height;
        if (sum > m_loCanvasHeight) {
            ++page;
            sum = height;
        }
        while (m_pageStarts.size() < page)
            m_pageStarts.push_back(-1);
        if (m_pageStarts.size() == page) m_pageStarts.push_back(row);
    }
    m_pagesKnown = true;
    return m_pageStarts;
}

int Cls_CellMatrix::InqPageRowRange(int32_t i_loPageNum, int32_t& o_rloFirstRow, int32_t& o_rloRowNum) const {
    o_rloFirstRow = 0;
    o_rloRowNum = 0;
    if (!isInitialised() || i_loPageNum < 0) return 2;
    const std::vector<int32_t>& starts = pageStarts();
    if (size_t(i_loPageNum) >= starts.size()) return 2;
    const int32_t first = starts[size_t(i_loPageNum)];
    // A page without rows, or one that starts with a row higher than the canvas, holds no
    // whole row.
    if (first < 0) return 2;
    o_rloFirstRow = first;
    if (m_rowHeights[size_t(first)] > m_loCanvasHeight) return 2;
    const size_t next = size_t(i_loPageNum) + 1;
    o_rloRowNum = (next < starts.size() ? starts[next] : m_loRowNum) - first;
    return 0;
}

int32_t Cls_CellMatrix::PageNum() const {
    if (!isInitialised()) return 0;
    // Counting stops at the first page that holds no whole row.
    const std::vector<int32_t>& starts = pageStarts();
    int32_t pages = 0;
    for (const int32_t first : starts) {
        if (first < 0 || m_rowHeights[size_t(first)] > m_loCanvasHeight) break;
        ++pages;
    }
    return pages;
}

QString Cls_CellMatrix::columnHeading(int32_t i_loColumn) const {
    const size_t columns = size_t(m_loColumnNum);
    const auto hasLine = [](const CellLook& look) {
        return look.LeftLineWidth > 0 || look.RightLineWidth > 0 || look.TopLineWidth > 0 ||
               look.BottomLineWidth > 0;
    };
    QString text, shown;
    for (int32_t row = 0; row < m_loRowNum; ++row) {
        const size_t first = size_t(row) * columns;
        size_t index = first + size_t(i_loColumn);
        bool caption = false;
        if ((m_looks[index].Flags & (UnionLeft | UnionTop)) == UnionLeft) {
            // Merged from the left: the text of a caption over this column and its
            // neighbours, unless it stands over every column (the report's title).
            size_t anchor = index;
            while (anchor > first && (m_looks[anchor].Flags & (UnionLeft | UnionTop)) == UnionLeft)
                --anchor;
            size_t last = index;
            while (last + 1 < first + columns &&
                   (m_looks[last + 1].Flags & (UnionLeft | UnionTop)) == UnionLeft)
                ++last;
            if (anchor == first && last + 1 == first + columns) continue;
            index = anchor;
            caption = true;
        }
        const CellLook& look = m_looks[index];
        const Value& value = m_values[index];
        if ((look.Flags & (UnionLeft | UnionTop)) || value.isNull() || value.isEmpty()) continue;
        if (!value.isString()) {
            if (shown.isEmpty()) shown = Format(value, m_formats[look.FormatIndex]);
            continue;
        }
        if (value.asString().isEmpty()) continue;
        if (caption || hasLine(look)) return value.asString();
        if (text.isEmpty()) text = value.asString();
    }
    return !text.isEmpty() ? text : shown;
}

QStringList Cls_CellMatrix::ColumnsPastCanvas() const {
    QStringList names;
    if (!isInitialised()) return names;
    int64_t right = 0;
    for (int32_t c = 0; c < m_loColumnNum; ++c) {
        right += m_columnWidths[size_t(c)];
        if (right <= m_loCanvasWidth) continue;
        // A column without anything in it loses nothing.
        const QString name = columnHeading(c);
        if (!name.isEmpty()) names << name;
    }
    return names;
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
        const size_t source = size_t(first + i) * columns;
        ptrdiff_t rowAnchor = -1;
        int64_t x = 0;
        for (size_t c = 0; c < columns; ++c) {
            const ptrdiff_t index = ptrdiff_t(size_t(i) * columns + c);
            CellMatrixCell& cell = cells[size_t(index)];
            exportCell(source + c, cell);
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
    // A drawn page holds the columns the canvas holds; all rows (the files) hold every column.
    if (i_loPageNum >= 0) PageColumnsOnCanvas::KeepColumnsWithin(cells, m_loColumnNum, m_loCanvasWidth);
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
    forgetPages();
    // Reading the heights row by row leaves the source at its last row.
    if (&source != this) source.m_loActiveRow = sourceRows - 1;
    for (int32_t i = 0; i < sourceRows; ++i) {
        for (int32_t c = 0; c < pasted; ++c) {
            importCell(cells[size_t(i) * size_t(sourceColumns) + size_t(c)],
                       size_t(i_loStartRow + i) * size_t(m_loColumnNum) + size_t(i_loStartcolumn + c));
        }
    }
    return 0;
}
