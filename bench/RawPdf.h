#pragma once
// The physical limit of KM's PDF of a report: the same texts and lines, laid out beforehand
// from the report's pages (each line of text placed in its cell, wrapped text broken into its
// lines), drawn straight onto a QPdfWriter on the same sheet at the same resolution, into a
// file beside the path that is flushed to the disk and renamed over it, as a complete file
// replaces an old one. No measuring, no line breaking, no text maps while the file is made:
// what Qt's PDF output itself costs for those pages.

#include "reportoutput/CellMatrixCell.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

class Cls_CellMatrix;

namespace RawPdf {

/// One line of text at its baseline's left end.
struct Text {
    QPointF at;   ///< display pixels on the sheet
    int font = 0; ///< index into Pages::fonts
    QString text;
};

struct Page {
    std::vector<Text> texts;
    std::vector<QRectF> bars; ///< border bars, display pixels on the sheet
};

struct Pages {
    QSizeF sheetInches;
    std::vector<QFont> fonts;
    std::vector<Page> pages;
};

/// The texts and border bars of every page of the model as the preview breaks it (the model's
/// canvas already fitted to the paper), placed at the model's margins on the sheet.
Pages Prepare(const Cls_CellMatrix& i_rMatrix, const QSizeF& i_rSheetInches);
/// Draws the pages into a new PDF at the path.
void Write(const QString& i_rstPath, const Pages& i_rPages);

} // namespace RawPdf
