#pragma once
// Page rendering: the module through which the preview draws and prints reports. It
// owns the program's one painter and forwards to it, tests for an installed printer,
// grows the rows of a page model whose wrapping cells need more lines than fit, and
// draws a page cell array with its texts, borders and diagonals. Texts are split into
// lines at the cell width and at line breaks, or into single characters for vertical
// writing; a wrapping cell's lines never break inside a figure or a date text
// (LineBreakRule) and stand at the spacing of single-line rows. A wrapping cell's lines are
// decided by the preview's measures on every surface, so that screen, printer and PDF show
// the same lines in the rows fitted for them; a surface whose font is wider draws a line
// smaller.
//
// Coordinates and sizes are display pixels; borders are black. Without a painter the
// forwarders and SplitLines return 2, and FitRowHeight and PaintCellArray measure and
// draw nothing but still return 0.
// All functions are to be called from the main thread only.

#include "reportoutput/CellMatrixCell.h"
#include "reportoutput/PdfTextMap.h"

#include <cstdint>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>

class Cls_CellMatrix;
class Cls_Painter;
class PictureBox;
class PrinterObject;

namespace Mdl_Printer {

/// The painter in use, or nullptr.
Cls_Painter* Painter();

/// A new painter bound to the printer and the preview's page picture box, in preview
/// mode; nothing happens when either is missing, and a failed binding leaves no painter.
/// Always 0. Both objects must outlive the painter (TermPrinter, or the next InitPrinter).
int InitPrinter(PrinterObject* i_rPrinter, PictureBox* i_rDisplay);
/// Drops the painter.
int TermPrinter();
/// True when the system has a printer to print on.
bool IsPrinterReady();

// Forwarders to the painter's operations of the same name; 2 without a painter.
int InqCanvasSize(int32_t& o_rloX, int32_t& o_rloY);
int InqMarginSize(int32_t& o_rloX, int32_t& o_rloY);
int InqPaperSize(int32_t& o_rloX, int32_t& o_rloY);
int InqPaperInches(QSizeF& o_rSize);
int InqPrintableSize(int32_t& o_rloX, int32_t& o_rloY);
int SetPageScale(double i_snScale);
int SetPreviewMode();
int ResetPreviewMode();
int StartDoc();
int StartPage();
int EndPage();
int EndDoc();
int InqStringSize(const QString& i_rstStr, int32_t& o_rloWidth, int32_t& o_rloHeight);
int SetFontName(const QString& i_rstFont);
int SetFontSize(float i_rsnPoint);
int DrawTextExtent(const QString& i_rstStr, int32_t i_loX, int32_t i_loY, int32_t i_loExLeft,
                   int32_t i_loExTop, int32_t i_loExWidth, int32_t i_loExHeight);
int SetLineWidth(int32_t i_loWidth);
int SetLineColor(int32_t i_loColor);
int Line(int32_t i_loStartX, int32_t i_loStartY, int32_t i_loEndX, int32_t i_loEndY);
int Fill(int32_t i_loStartX, int32_t i_loStartY, int32_t i_loEndX, int32_t i_loEndY, int32_t i_loColor);

/// The characters drawn since the print document last began (StartDoc): those a PDF's text
/// maps are to name (PdfTextMap).
const QSet<char32_t>& PrintedCharacters();
/// The character of PrintedCharacters() drawn with the glyph of a given character in the
/// fonts the print document used.
PdfTextMap::SameGlyph PrintedGlyphs();

/// Raises the height of every row whose wrapping cells need more lines than fit: to the
/// most lines times their pitch (WrappedLinePitch), or for a single line too high for its
/// row to that line plus half a line (never lower). A row whose lines need more than the
/// canvas height goes on over pages (Cls_CellMatrix::SetActiveRowContinuedHeight), cut
/// between its lines. Only the columns a page draws (those the canvas holds) are measured: a
/// column left out keeps no row high. Runs once on the finished model, in preview mode,
/// after its canvas is set and before it is paged; leaves the model's active cell at the last
/// cell measured. Always 0.
int FitRowHeight(Cls_CellMatrix& i_rCellMatrix);
/// Draws every cell of a page cell array at its place plus the offsets (display pixels)
/// on the painter's current surface; a wrapping cell shows the lines that fit its height at
/// their pitch (in the part of a row continued over pages, those after the lines the earlier
/// pages show), a line too wide for the cell (a figure alone) drawn smaller.
/// Always 0.
int PaintCellArray(const CellMatrixCellArray& i_raCells, int32_t i_loX, int32_t i_loY);
/// The lines of a text broken at the last character that fits the width (display pixels)
/// and at line breaks (CR LF, a lone CR or a lone LF); an empty text gives one empty
/// line, a text ending in a line break an empty last line. Every line holds at least one
/// character, also where a single character is wider than the width. With i_loMaxLines
/// above 0, the first that many lines only. 2 without a painter (lines untouched).
int SplitLines(const QString& i_rstText, int32_t i_loWidth, QStringList& o_rastLines,
               int32_t i_loMaxLines = 0);
/// The lines of a wrapping cell of the given width, never broken inside a figure, a date
/// text or a word that fits a line (LineBreakRule): with i_blInset (text aligned to one
/// side, drawn half a character in from it) each line with its inset fits the cell; else
/// each line fits the bare width, but for a figure wider than the cell, kept whole with the
/// marks that open and close it (drawn smaller) where it is drawn at two thirds of the cell's
/// font or more; a longer one breaks after a comma of its digits, its opening marks on the
/// first line. With i_loMaxLines above 0, at most that
/// many lines: all of them when the text has no more, else the first lines of a split whose
/// first lines fit. 2 without a painter.
int SplitCellLines(const QString& i_rstText, int32_t i_loCellWidth, bool i_blInset, QStringList& o_rastLines,
                   int32_t i_loMaxLines = 0);
/// One line per character, for vertical writing; 2 for an empty text (lines untouched).
int SplitChars(const QString& i_rstText, QStringList& o_rastLines);

/// The text a cell shows: a text value itself, another value by the cell's display
/// pattern, nothing for Null.
QString CellText(const Value& i_rvrValue, const QString& i_rstFormat);

/// Where one line of a cell's text is drawn: its top-left corner (display pixels, page
/// coordinates) and the character extra that spreads it.
struct LinePlacement {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t CharacterExtra = 0;
};
/// The distance from the top of one wrapped line to the next, for lines of the given height
/// (display pixels): the spacing of single-line rows, a line of 15 in a row of 20, so that
/// the lines of a wrapped cell do not touch.
int32_t WrappedLinePitch(int32_t i_loLineHeight);
/// The place of line i_loLine (from 0) of i_loLineNum lines in the cell, the line being
/// i_loWidth x i_loHeight pixels of i_loCharNum characters and the first line
/// i_loFirstHeight high (0 when it is empty). With a pitch above the line height, the lines
/// are placed as lines of the pitch's height, each drawn in the middle of its own.
LinePlacement PlaceLine(const CellMatrixCell& i_rCell, int32_t i_loLineNum, int32_t i_loFirstHeight,
                        int32_t i_loLine, int32_t i_loWidth, int32_t i_loHeight, int32_t i_loCharNum,
                        int32_t i_loLinePitch = 0);

} // namespace Mdl_Printer
