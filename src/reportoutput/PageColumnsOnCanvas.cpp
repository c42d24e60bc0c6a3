#include "reportoutput/PageColumnsOnCanvas.h"

#include <algorithm>

namespace PageColumnsOnCanvas {

namespace {

// The right edge of a column: the next column's left edge, or for the last column its own
// width, which merging never changes (only an anchor grows, and the last column anchors
// nothing on its right).
int64_t rightEdge(const CellMatrixCellArray& cells, int32_t columnNum, int32_t column) {
    if (column + 1 < columnNum) return cells[size_t(column) + 1].X;
    return int64_t(cells[size_t(column)].X) + cells[size_t(column)].Width;
}

} // namespace

int32_t ColumnsWithin(const CellMatrixCellArray& i_raCells, int32_t i_loColumnNum, int32_t i_loCanvasWidth) {
    if (i_loColumnNum <= 0 || i_raCells.size() < size_t(i_loColumnNum)) return std::max(i_loColumnNum, 0);
    int32_t kept = 0;
    while (kept < i_loColumnNum && rightEdge(i_raCells, i_loColumnNum, kept) <= i_loCanvasWidth)
        ++kept;
    return kept;
}

void KeepColumnsWithin(CellMatrixCellArray& io_raCells, int32_t i_loColumnNum, int32_t i_loCanvasWidth) {
    const int32_t kept = ColumnsWithin(io_raCells, i_loColumnNum, i_loCanvasWidth);
    if (kept >= i_loColumnNum) return;
    const size_t columns = size_t(i_loColumnNum);
    const int64_t keptRight = kept > 0 ? rightEdge(io_raCells, i_loColumnNum, kept - 1) : 0;
    const size_t rows = io_raCells.size() / columns;
    for (size_t row = 0; row < rows; ++row) {
        CellMatrixCell* const line = io_raCells.data() + row * columns;
        // The line that closed the row on the right (a table frame) closes it at the new edge.
        const int32_t closing = line[columns - 1].RightLineWidth;
        for (size_t c = 0; c < size_t(kept); ++c) {
            CellMatrixCell& cell = line[c];
            if (cell.UnionLeftFlag || cell.UnionTopFlag) continue;
            if (c + size_t(cell.UnionColumnNum) < size_t(kept)) continue;
            // An anchor merged past the last kept column ends there.
            cell.UnionColumnNum = kept - 1 - int32_t(c);
            cell.Width = int32_t(keptRight - cell.X);
            cell.RightLineWidth = line[size_t(kept) - 1].RightLineWidth;
        }
        if (kept > 0) {
            // The cell drawing the new edge: the kept column's own anchor, or the one it is
            // merged into on its left.
            size_t edge = size_t(kept) - 1;
            while (edge > 0 && line[edge].UnionLeftFlag && !line[edge].UnionTopFlag)
                --edge;
            CellMatrixCell& cell = line[edge];
            if (!cell.UnionLeftFlag && !cell.UnionTopFlag && cell.RightLineWidth > 0)
                cell.RightLineWidth = std::max(cell.RightLineWidth, closing);
        }
        for (size_t c = size_t(kept); c < columns; ++c) {
            CellMatrixCell& cell = line[c];
            cell.Value = Value();
            cell.Format.clear();
            cell.UnionLeftFlag = false;
            cell.UnionTopFlag = false;
            cell.UnionColumnNum = 0;
            cell.UnionRowNum = 0;
            cell.LeftLineWidth = cell.RightLineWidth = cell.TopLineWidth = cell.BottomLineWidth = 0;
            cell.RightUpDiagonalWidth = cell.LeftUpDiagonalWidth = 0;
        }
    }
}

} // namespace PageColumnsOnCanvas
