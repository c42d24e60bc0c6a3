#pragma once
// What a drawn page keeps of a report wider than its paper: the columns whose right edge
// lies within the canvas. A column that passes the canvas is not drawn at all, neither cut
// at the paper's edge nor half framed; a merged rectangle reaching past it is narrowed to
// the columns kept, so that a centred title stands over what is drawn, and a table frame
// cut on the right is closed at the new edge. A remark that stands in such a column
// outside any table (the date of printing, the unit) moves in to the page's right edge
// where its row has room for it, as wide as it stood. The matrix itself keeps every column
// for the files. Used by the page model for every drawn page.

#include "reportoutput/CellMatrixCell.h"

#include <QStringList>

#include <cstdint>
#include <vector>

namespace PageColumnsOnCanvas {

/// What a page leaves out of the columns past the canvas.
struct LeftOut {
    /// The columns (ascending) in which a cell with something shown stays behind: a table's
    /// cell, or a caption or title anchored there.
    std::vector<int32_t> Columns;
    /// The texts, as shown, of remarks outside any table that found no room on the page.
    QStringList Remarks;
};

/// The number of leading columns of a page cell array (row-major, i_loColumnNum records a
/// row) whose right edge is within i_loCanvasWidth display pixels; i_loColumnNum when all fit.
int32_t ColumnsWithin(const CellMatrixCellArray& i_raCells, int32_t i_loColumnNum, int32_t i_loCanvasWidth);
/// Blanks the cells of the columns past the canvas (no text, no lines), narrows the merged
/// rectangles and the frames that reach past it and moves the remarks in, as described
/// above; what the page then leaves out.
LeftOut KeepColumnsWithin(CellMatrixCellArray& io_raCells, int32_t i_loColumnNum, int32_t i_loCanvasWidth);

} // namespace PageColumnsOnCanvas
