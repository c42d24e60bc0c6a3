#pragma once
// The workbook output of a finished report: the page model written into the first
// worksheet of a new .xlsx workbook with its layout: column widths, values with their
// number formats, fonts, merged rectangles, alignment, wrapping, vertical writing and
// borders. Row heights are left to the spreadsheet program. The workbook is written
// by the program itself (libxlsxwriter), so no spreadsheet program needs to be
// installed, and the file is complete or absent: nothing is left half written.
// All functions are to be called from the main thread only.

#include "reportoutput/CellMatrixCell.h"

#include <cstdint>
#include <QString>
#include <vector>

class Cls_CellMatrix;

namespace Mdl_Excel {

/// True: the workbook writer is part of the program.
bool IsExcelReady();
/// The workbook version written, times 100: 1200, the format of Excel 12 and later, whose
/// files end in "xlsx".
int32_t ExcelVersion();

/// Writes the whole matrix (all rows, no page breaks) into a new workbook saved under the
/// path, the matrix's cell (0, 0) at worksheet row i_loRowOffset + 1 and column
/// i_loColumnOffset + 1 (both counted from 1; offsets 1 and 1 put it at B2). 0; 2 when the
/// matrix is missing, the path is empty or the matrix has no rows (nothing written,
/// LastError empty), and 2 when the workbook cannot be written (no half file is left and
/// a file already at the path stays as it was; LastError says why).
int OutputCellMatrix(const QString& i_rstPath, const Cls_CellMatrix* i_rCellMatrix, int32_t i_loColumnOffset,
                     int32_t i_loRowOffset);

/// OutputCellMatrix on a page cell array of i_loRowNum rows by as many columns as widths
/// are given (display pixels); the records inside merged rectangles are skipped, as their
/// top-left record carries the rectangle. 2 also when the array's size does not match.
int OutputCellArray(const QString& i_rstPath, const CellMatrixCellArray& i_raCells, int32_t i_loRowNum,
                    const std::vector<int32_t>& i_raColumnWidths, int32_t i_loColumnOffset,
                    int32_t i_loRowOffset);

/// Why the last OutputCellMatrix could not write its workbook; empty after a success or a
/// refusal of its arguments.
QString LastError();

/// The worksheet column width (in characters of the default font) for a report column of
/// i_loPixels display pixels: (pixels + 2) x 0.1188, rounded (halves to even), at most 255.
int32_t ExcelColumnWidth(int32_t i_loPixels);

/// The number format code under which a spreadsheet program shows a value as the report's
/// display pattern shows it: placeholders and date parts kept, the report's own tokens
/// ("n" minutes, "ddddd", "dddddd", "ttttt") spelt out, every literal character quoted.
/// i_blDateValue decides the kind of a pattern that has neither digit places nor date parts.
QString ExcelNumberFormat(const QString& i_rstFormat, bool i_blDateValue);

} // namespace Mdl_Excel
