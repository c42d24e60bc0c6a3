#include "reportoutput/PageColumnsOnCanvas.h"

#include "platform/Format.h"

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

bool hasLine(const CellMatrixCell& cell) {
    return cell.LeftLineWidth > 0 || cell.RightLineWidth > 0 || cell.TopLineWidth > 0 ||
           cell.BottomLineWidth > 0 || cell.RightUpDiagonalWidth > 0 || cell.LeftUpDiagonalWidth > 0;
}

bool showsNothing(const CellMatrixCell& cell) {
    return cell.Value.isNull() || cell.Value.isEmpty() ||
           (cell.Value.isString() && cell.Value.asString().isEmpty());
}

bool isAnchor(const CellMatrixCell& cell) {
    return !cell.UnionLeftFlag && !cell.UnionTopFlag;
}

// A cell a remark may move into: nothing in it, no line, merged with nothing.
bool isRoom(const CellMatrixCell& cell) {
    return isAnchor(cell) && cell.UnionColumnNum == 0 && cell.UnionRowNum == 0 && !hasLine(cell) &&
           showsNothing(cell);
}

// A remark that can stand elsewhere in its row: one line of text in a row of its own height.
// A wrapping or vertical text would need another height where it lands.
bool isMovable(const CellMatrixCell& cell) {
    return cell.UnionRowNum == 0 && !cell.ReturnFlag && !cell.VerticalFlag;
}

// Moves the remarks (cells without a line) of the row's left-out columns, the rightmost first,
// into the empty cells at the row's right end within the canvas: each takes the fewest of
// them, from the right, that are together as wide as it stood, the rightmost one with the
// canvas's room past the last column kept (i_slack), so that it ends at the page's right
// edge. What stays behind is told: a table's column, or a remark that cannot move or finds no
// room, by its text.
void moveRemarksIn(CellMatrixCell* line, size_t columns, size_t kept, int64_t i_slack,
                   std::vector<bool>& io_rColumnsLeft, PageColumnsOnCanvas::LeftOut& o_rLeftOut) {
    size_t roomStart = kept;
    while (roomStart > 0 && isRoom(line[roomStart - 1]))
        --roomStart;
    size_t roomEnd = kept;
    for (size_t c = columns; c-- > kept;) {
        CellMatrixCell& cell = line[c];
        if (!isAnchor(cell) || showsNothing(cell)) continue;
        // A cell with a line is a table's: its column is named.
        if (hasLine(cell)) {
            io_rColumnsLeft[c] = true;
            continue;
        }
        size_t start = roomEnd;
        int64_t width = roomEnd == kept ? i_slack : 0;
        // At least one empty cell carries it.
        while (isMovable(cell) && start > roomStart && (start == roomEnd || width < cell.Width))
            width += line[--start].Width;
        if (!isMovable(cell) || start == roomEnd || width < cell.Width) {
            const QString text = Format(cell.Value, cell.Format);
            if (!o_rLeftOut.Remarks.contains(text)) o_rLeftOut.Remarks << text;
            continue;
        }
        CellMatrixCell& target = line[start];
        target.Value = cell.Value;
        target.Format = cell.Format;
        target.FontSize = cell.FontSize;
        target.FontName = cell.FontName;
        target.TextLeftFlag = cell.TextLeftFlag;
        target.TextRightFlag = cell.TextRightFlag;
        target.TextTopFlag = cell.TextTopFlag;
        target.TextBottomFlag = cell.TextBottomFlag;
        target.ReturnFlag = false;
        target.VerticalFlag = false;
        target.Width = int32_t(width);
        target.UnionColumnNum = int32_t(roomEnd - start - 1);
        for (size_t merged = start + 1; merged < roomEnd; ++merged)
            line[merged].UnionLeftFlag = true;
        roomEnd = start;
    }
}

} // namespace

int32_t ColumnsWithin(const CellMatrixCellArray& i_raCells, int32_t i_loColumnNum, int32_t i_loCanvasWidth) {
    if (i_loColumnNum <= 0 || i_raCells.size() < size_t(i_loColumnNum)) return std::max(i_loColumnNum, 0);
    int32_t kept = 0;
    while (kept < i_loColumnNum && rightEdge(i_raCells, i_loColumnNum, kept) <= i_loCanvasWidth)
        ++kept;
    return kept;
}

LeftOut KeepColumnsWithin(CellMatrixCellArray& io_raCells, int32_t i_loColumnNum, int32_t i_loCanvasWidth) {
    LeftOut leftOut;
    const int32_t kept = ColumnsWithin(io_raCells, i_loColumnNum, i_loCanvasWidth);
    if (kept >= i_loColumnNum) return leftOut;
    const size_t columns = size_t(i_loColumnNum);
    const int64_t keptRight = kept > 0 ? rightEdge(io_raCells, i_loColumnNum, kept - 1) : 0;
    const size_t rows = io_raCells.size() / columns;
    std::vector<bool> columnsLeft(columns, false);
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
        moveRemarksIn(line, columns, size_t(kept), std::max<int64_t>(0, i_loCanvasWidth - keptRight),
                      columnsLeft, leftOut);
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
    for (size_t c = 0; c < columns; ++c)
        if (columnsLeft[c]) leftOut.Columns.push_back(int32_t(c));
    return leftOut;
}

} // namespace PageColumnsOnCanvas
