#pragma once
// The physical limits of KM's file outputs: libxlsxwriter and iconv driven directly on
// cells and text prepared beforehand, so that the timed part is the library's own work
// and the file's writing.

#include "reportoutput/CellMatrixCell.h"

#include <cstdint>
#include <QString>
#include <string>
#include <vector>

namespace RawWriters {

/// One cell as libxlsxwriter takes it.
struct XlsxCell {
    enum Kind { Blank, Number, Text };
    uint32_t row = 0;
    uint16_t column = 0;
    Kind kind = Blank;
    double number = 0;
    std::string text; ///< UTF-8
    int style = 0;    ///< index into XlsxSheet::styles
    /// A merged rectangle laid first, when the cell anchors one.
    uint32_t lastRow = 0;
    uint16_t lastColumn = 0;
    bool merged = false;
};

/// A cell look as libxlsxwriter takes it.
struct XlsxStyle {
    std::string fontName;
    double fontSize = 0;
    uint8_t horizontal = 0;
    uint8_t vertical = 0;
    bool wrap = false;
    bool rotated = false;
    uint8_t top = 0, bottom = 0, left = 0, right = 0;
    std::string numberFormat;
    bool operator==(const XlsxStyle&) const = default;
};

struct XlsxSheet {
    std::vector<XlsxCell> cells;
    std::vector<XlsxStyle> styles;
    std::vector<double> columnWidths; ///< characters
};

/// The cells of a page cell array of all rows, as KM's workbook output writes them (the
/// same values, number formats, fonts, alignment, borders and merged rectangles).
XlsxSheet PrepareXlsx(const CellMatrixCellArray& i_raCells, int32_t i_loRows,
                      const std::vector<int32_t>& i_raColumnWidths);
/// Writes the sheet into a new workbook at the path (libxlsxwriter's default options).
void WriteXlsx(const QString& i_rstPath, const XlsxSheet& i_rSheet);

/// Converts the UTF-8 text to CP932 with iconv and writes the bytes to a file beside the
/// path, flushed to the disk (fdatasync, as QSaveFile does) and renamed over the path, as a complete file
/// replaces an old one.
void WriteCp932(const QString& i_rstPath, const std::string& i_rstUtf8);

} // namespace RawWriters
