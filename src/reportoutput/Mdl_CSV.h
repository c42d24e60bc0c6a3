#pragma once
// The CSV output of a finished report: the bare values of every row and column of the
// page model, without layout, as a text file in CP932 (the code page the CSV readers of
// Japanese desktops expect) with lines ending CR LF and no header line. Every field is
// the cell's plain value (numbers without grouping or display pattern, dates as
// "yyyy/MM/dd", Null and Empty as nothing) between double quotes, fields separated by
// ",". A double quote inside a value is doubled, so that readers get the value back.
// All functions are to be called from the main thread only.

#include "reportoutput/CellMatrixCell.h"

#include <cstdint>
#include <QString>

class Cls_CellMatrix;

namespace Mdl_CSV {

/// Writes the matrix's rows to the path, replacing a file there. 0; 2 when the matrix is
/// missing, the path is empty or the matrix has no rows (nothing written, LastError empty),
/// and 2 when a value holds a character that CP932 cannot hold or the file cannot be
/// written (no half file is left and a file already at the path stays as it was;
/// LastError says why).
int OutputCellMatrix(const QString& i_rstPath, const Cls_CellMatrix* i_rCellMatrix);

/// Why the last OutputCellMatrix could not write its file, as a sentence for the user;
/// empty after a success or a refusal of its arguments.
QString LastError();

/// The CSV text of a page cell array of i_loRowNum rows by i_loColumnNum columns, every
/// line followed by CR LF.
QString CsvText(const CellMatrixCellArray& i_raCells, int32_t i_loRowNum, int32_t i_loColumnNum);

} // namespace Mdl_CSV
