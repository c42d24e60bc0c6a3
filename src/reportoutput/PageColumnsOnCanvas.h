#pragma once
// What a drawn page keeps of a report wider than its paper: the columns whose right edge
// lies within the canvas. A column that passes the canvas is not drawn at all, neither cut
// at the paper's edge nor half framed; a merged rectangle reaching past it is narrowed to
// the columns kept, so that a centred title stands over what is drawn, and a table frame
// cut on the right is closed at the new edge. The matrix itself keeps every column for the
// files. Used by the page model for every drawn page.

#include "reportoutput/CellMatrixCell.h"

#include <cstdint>

namespace PageColumnsOnCanvas {

/// The number of leading columns of a page cell array (row-major, i_loColumnNum records a
/// row) whose right edge is within i_loCanvasWidth display pixels; i_loColumnNum when all fit.
int32_t ColumnsWithin(const CellMatrixCellArray& i_raCells, int32_t i_loColumnNum, int32_t i_loCanvasWidth);
/// Blanks the cells of the columns past the canvas (no text, no lines) and narrows the
/// merged rectangles and the frames that reach past it, as described above.
void KeepColumnsWithin(CellMatrixCellArray& io_raCells, int32_t i_loColumnNum, int32_t i_loCanvasWidth);

} // namespace PageColumnsOnCanvas
