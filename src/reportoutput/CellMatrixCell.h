#pragma once
// One cell of a report page: its content and look, and the layout fields that a page
// cell array fills in. A page cell array is a row-major vector of these records for one
// page or for all rows; the matrix itself keeps its cells in a smaller form and makes
// the records when asked.
//
// Lengths are display pixels (the screen's logical pixels; the painter scales them for
// the printer), font sizes are points.

#include "platform/Value.h"

#include <cstdint>
#include <QString>
#include <vector>

struct CellMatrixCell {
    // Layout, filled only in a page cell array.
    int32_t X = 0;              ///< left edge from the page's left edge
    int32_t Y = 0;              ///< top edge from the page's top edge
    int32_t Width = 0;          ///< the column width; an anchor's sums its merged columns
    int32_t Height = 0;         ///< the row height; an anchor's sums its merged rows
    int32_t UnionColumnNum = 0; ///< further columns merged into this anchor
    int32_t UnionRowNum = 0;    ///< further rows merged into this anchor
    /// For the part of a row continued over pages: how much of the row the earlier pages
    /// show above this page's part (whole lines of its wrapping cells); 0 otherwise.
    int32_t HiddenAbove = 0;

    bool UnionLeftFlag = false; ///< merged with the cell on its left
    bool UnionTopFlag = false;  ///< merged with the cell above
    bool VerticalFlag = false;  ///< one character per line
    bool ReturnFlag = false;    ///< wraps at the cell width and at line breaks
    // Placement: neither flag of a pair centres, one places at that side, both spread.
    bool TextLeftFlag = false;
    bool TextRightFlag = false;
    bool TextTopFlag = false;
    bool TextBottomFlag = false;

    // Line widths, 0 = none.
    int32_t LeftLineWidth = 0;
    int32_t RightLineWidth = 0;
    int32_t TopLineWidth = 0;
    int32_t BottomLineWidth = 0;
    int32_t RightUpDiagonalWidth = 0; ///< bottom-left to top-right
    int32_t LeftUpDiagonalWidth = 0;  ///< top-left to bottom-right

    ::Value Value;      ///< text, number, currency, date, Null or Empty
    QString Format;     ///< display pattern for a value that is not text
    float FontSize = 0; ///< points
    QString FontName;
};

/// A page cell array: row-major, column count records per row.
using CellMatrixCellArray = std::vector<CellMatrixCell>;
