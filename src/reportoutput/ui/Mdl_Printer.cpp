#include "reportoutput/ui/Mdl_Printer.h"

#include "platform/Format.h"
#include "platform/gdi/ColorRef.h"
#include "reportoutput/Cls_CellMatrix.h"
#include "reportoutput/LineBreakRule.h"
#include "reportoutput/PdfTextMap.h"
#include "reportoutput/ui/Cls_Painter.h"
#include "reportoutput/ui/PrinterObject.h"

#include <QFont>
#include <QHash>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace Mdl_Printer {

namespace {

constexpr int32_t Black = gdi::ColorRef::Rgb(0, 0, 0);

std::unique_ptr<Cls_Painter>& painter() {
    static std::unique_ptr<Cls_Painter> instance;
    return instance;
}

// True while the painter draws on the printer (between ResetPreviewMode and SetPreviewMode).
bool& onPrinter() {
    static bool printing = false;
    return printing;
}

// What the print document in progress has drawn.
struct PrintedText {
    PrinterObject* Printer = nullptr; // the printer the painter is bound to
    bool InDocument = false;
    QSet<char32_t> Characters;
    QSet<QString> FontNames;
};
PrintedText& printed() {
    static PrintedText instance;
    return instance;
}

// Int of the reports: the next lower whole number.
int32_t lower(double value) {
    return int32_t(std::floor(value));
}

// Positions shown as whole numbers: nearest, halves to the even one.
int32_t nearest(double value) {
    return int32_t(std::nearbyint(value));
}

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

// Characters a line break at pos takes: CR LF together, a lone CR or LF alone.
qsizetype lineBreakLength(QStringView text, qsizetype pos) {
    return text[pos] == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n' ? 2 : 1;
}

// Characters as the reader counts them: a surrogate pair is one.
int32_t characterCount(const QString& text) {
    int32_t count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())) ++count;
    }
    return count;
}

} // namespace

Cls_Painter* Painter() {
    return painter().get();
}

int InitPrinter(PrinterObject* i_rPrinter, PictureBox* i_rDisplay) {
    if (!i_rPrinter || !i_rDisplay) return 0;
    painter() = std::make_unique<Cls_Painter>();
    printed().Printer = i_rPrinter;
    if (painter()->Init_DeviceContext(i_rPrinter, i_rDisplay) != 0) {
        painter().reset();
        return 0;
    }
    painter()->SetPreviewMode();
    onPrinter() = false;
    return 0;
}

int TermPrinter() {
    painter().reset();
    printed().Printer = nullptr;
    return 0;
}

bool IsPrinterReady() {
    return !PrinterObject::CurrentPrinterInfo().isNull();
}

// --- forwarders ---

int InqCanvasSize(int32_t& o_rloX, int32_t& o_rloY) {
    return Painter() ? Painter()->InqCanvasSize(o_rloX, o_rloY) : 2;
}
int InqMarginSize(int32_t& o_rloX, int32_t& o_rloY) {
    return Painter() ? Painter()->InqMarginSize(o_rloX, o_rloY) : 2;
}
int InqPaperSize(int32_t& o_rloX, int32_t& o_rloY) {
    return Painter() ? Painter()->InqPaperSize(o_rloX, o_rloY) : 2;
}
int InqPaperInches(QSizeF& o_rSize) {
    return Painter() ? Painter()->InqPaperInches(o_rSize) : 2;
}
int InqPrintableSize(int32_t& o_rloX, int32_t& o_rloY) {
    return Painter() ? Painter()->InqPrintableSize(o_rloX, o_rloY) : 2;
}
int SetPageScale(double i_snScale) {
    return Painter() ? Painter()->SetPageScale(i_snScale) : 2;
}
int SetPreviewMode() {
    const int result = Painter() ? Painter()->SetPreviewMode() : 2;
    if (result == 0) onPrinter() = false;
    return result;
}
int ResetPreviewMode() {
    const int result = Painter() ? Painter()->ResetPreviewMode() : 2;
    if (result == 0) onPrinter() = true;
    return result;
}
int StartDoc() {
    const int result = Painter() ? Painter()->StartDoc() : 2;
    if (result == 0) printed() = PrintedText{printed().Printer, true, {}, {}};
    return result;
}
int StartPage() {
    return Painter() ? Painter()->StartPage() : 2;
}
int EndPage() {
    return Painter() ? Painter()->EndPage() : 2;
}
int EndDoc() {
    printed().InDocument = false;
    return Painter() ? Painter()->EndDoc() : 2;
}

const QSet<char32_t>& PrintedCharacters() {
    return printed().Characters;
}

PdfTextMap::SameGlyph PrintedGlyphs() {
    // Each font's glyphs of the characters drawn, looked up by the glyph of the character asked for.
    struct FontGlyphs {
        QRawFont Font;
        QHash<quint32, char32_t> Drawn;
        quint32 glyphOf(char32_t c) const {
            const QList<quint32> glyphs = Font.glyphIndexesForString(QString::fromUcs4(&c, 1));
            return glyphs.isEmpty() ? 0 : glyphs.front();
        }
    };
    QList<FontGlyphs> fonts;
    for (const QString& name : printed().FontNames) {
        FontGlyphs font{QRawFont::fromFont(QFont(name)), {}};
        if (!font.Font.isValid()) continue;
        for (const char32_t c : printed().Characters) {
            const quint32 glyph = font.glyphOf(c);
            if (!glyph) continue;
            // Of characters drawn with one glyph, the common one names it.
            const auto drawn = font.Drawn.constFind(glyph);
            if (drawn == font.Drawn.cend() || PdfTextMap::IsRarerForm(*drawn, c)) font.Drawn.insert(glyph, c);
        }
        fonts.append(std::move(font));
    }
    return [fonts = std::move(fonts)](char32_t i_named) -> std::optional<char32_t> {
        for (const FontGlyphs& font : fonts) {
            const auto found = font.Drawn.constFind(font.glyphOf(i_named));
            if (found != font.Drawn.cend()) return *found;
        }
        return std::nullopt;
    };
}

int InqStringSize(const QString& i_rstStr, int32_t& o_rloWidth, int32_t& o_rloHeight) {
    return Painter() ? Painter()->InqStringSize(i_rstStr, o_rloWidth, o_rloHeight) : 2;
}

int SetFontName(const QString& i_rstFont) {
    return Painter() ? Painter()->SetFontName(i_rstFont) : 2;
}
int SetFontSize(float i_rsnPoint) {
    return Painter() ? Painter()->SetFontSize(i_rsnPoint) : 2;
}

int DrawTextExtent(const QString& i_rstStr, int32_t i_loX, int32_t i_loY, int32_t i_loExLeft,
                   int32_t i_loExTop, int32_t i_loExWidth, int32_t i_loExHeight) {
    if (printed().InDocument) {
        PdfTextMap::AddCharacters(i_rstStr, printed().Characters);
        if (printed().Printer) printed().FontNames.insert(printed().Printer->FontName());
    }
    return Painter() ? Painter()->DrawTextExtent(i_rstStr, i_loX, i_loY, i_loExLeft, i_loExTop, i_loExWidth,
                                                 i_loExHeight)
                     : 2;
}

int SetLineWidth(int32_t i_loWidth) {
    return Painter() ? Painter()->SetLineWidth(i_loWidth) : 2;
}
int SetLineColor(int32_t i_loColor) {
    return Painter() ? Painter()->SetLineColor(i_loColor) : 2;
}

int Line(int32_t i_loStartX, int32_t i_loStartY, int32_t i_loEndX, int32_t i_loEndY) {
    return Painter() ? Painter()->Line(i_loStartX, i_loStartY, i_loEndX, i_loEndY) : 2;
}

int Fill(int32_t i_loStartX, int32_t i_loStartY, int32_t i_loEndX, int32_t i_loEndY, int32_t i_loColor) {
    return Painter() ? Painter()->Fill(i_loStartX, i_loStartY, i_loEndX, i_loEndY, i_loColor) : 2;
}

// --- texts ---

QString CellText(const Value& i_rvrValue, const QString& i_rstFormat) {
    if (i_rvrValue.isString()) return i_rvrValue.asString();
    if (i_rvrValue.isNull()) return QString();
    return Format(i_rvrValue, i_rstFormat);
}

namespace {

// The height of a line of the text in the current font: the font's, whatever the text (0
// for an empty text).
int32_t lineHeightOf(const QString& text) {
    int32_t width = 0, height = 0;
    InqStringSize(text.left(1), width, height);
    return height;
}

// The lines that fit a cell of this height, one at least.
int32_t linesFitting(int32_t cellHeight, int32_t lineHeight) {
    return lineHeight > 0 ? std::max(1, cellHeight / lineHeight) : 1;
}

// The characters of a wrapping text whose widths tell the inset its lines are first split for.
constexpr qsizetype InsetSample = 512;

// Fewer pixels than any character of a report's text is wide.
constexpr int32_t NarrowCharacter = 2;

// The smallest size a line is drawn at to fit its cell.
constexpr float SmallestFittingSize = 5.0F;

// The smallest share of its cell's font a figure kept whole on its line is drawn at: one
// longer breaks after a comma instead (LineBreakRule).
constexpr double SmallestReadableShare = 2.0 / 3.0;

// A one-line text wider than its cell is drawn in a smaller size until it fits (down to
// SmallestFittingSize), never cut at the cell's edge: an amount cut at its left would read
// as another amount. A text that fits keeps its size. Sets the size it chose.
void shrinkToFit(const CellMatrixCell& i_rCell, const QString& i_rstLine) {
    // Placed at one side, the line keeps an inset of half a character from it; spread, from
    // both; and a pixel from each edge, where the borders are drawn.
    const bool oneSide = i_rCell.TextLeftFlag != i_rCell.TextRightFlag;
    const bool spread = i_rCell.TextLeftFlag && i_rCell.TextRightFlag;
    const int32_t chars = std::max(characterCount(i_rstLine), 1);
    const int32_t room = i_rCell.Width - 2;
    float size = i_rCell.FontSize;
    for (int attempt = 0; attempt < 4 && size > SmallestFittingSize; ++attempt) {
        int32_t width = 0, height = 0;
        InqStringSize(i_rstLine, width, height);
        const int32_t halfCharacter = width / chars / 2;
        const int32_t need = width + (oneSide ? halfCharacter : 0) + (spread ? 2 * halfCharacter : 0);
        if (need <= room) return;
        // Text widths grow with the size in steps of whole pixels: aim a little below.
        size = std::max(SmallestFittingSize, std::floor(size * float(room) / float(need) * 4.0F) / 4.0F);
        SetFontSize(size);
    }
}

// The lines of a text at the width and at line breaks; with i_blWholeTokens a line ends
// before a figure, a date text or a word that the width would cut (LineBreakRule). With a
// check of the lines, each line is checked as soon as it is made (its width is still known
// then), and the first line refused ends the split with 3 (the lines untouched).
int splitText(const QString& i_rstText, int32_t i_loWidth, QStringList& o_rastLines, int32_t i_loMaxLines,
              bool i_blWholeTokens, const std::function<bool(const QString&)>& i_lineFits = {}) {
    Cls_Painter* p = Painter();
    if (!p) return 2;
    QStringList lines;
    qsizetype pos = 0;
    // Every pass takes at least one character or ends, so the text's length bounds the passes.
    // The rest is looked at in place: a long text is neither copied nor measured past its line.
    for (;;) {
        if (i_loMaxLines > 0 && lines.size() >= i_loMaxLines) break;
        const QStringView rest = QStringView(i_rstText).mid(pos);
        qsizetype fit = p->GetTextExtentExPoint(rest, i_loWidth);
        if (fit == 0 && !rest.isEmpty()) {
            // A character wider than the cell still gets a line of its own (clipped when
            // drawn), so that the lines together hold the whole text.
            fit = rest.size() > 1 && rest[0].isHighSurrogate() && rest[1].isLowSurrogate() ? 2 : 1;
        }
        qsizetype lineBreak = -1;
        for (qsizetype i = 0; i < fit; ++i) {
            if (isLineBreak(rest[i])) {
                lineBreak = i;
                break;
            }
        }
        if (lineBreak >= 0) {
            lines.append(rest.left(lineBreak).toString());
            if (i_lineFits && !i_lineFits(lines.back())) return 3;
            pos += lineBreak + lineBreakLength(rest, lineBreak);
            continue;
        }
        if (i_blWholeTokens) {
            // A figure wider than the line stands whole only where it is still read drawn
            // smaller: measured only where the width cuts a token.
            const qsizetype readable =
                LineBreakRule::MayBreakAt(rest, fit)
                    ? rest.size()
                    : std::max(fit, qsizetype(p->GetTextExtentExPoint(
                                        rest, int32_t(std::floor(i_loWidth / SmallestReadableShare)))));
            fit = LineBreakRule::LineLength(rest, fit, readable);
        }
        lines.append(rest.left(fit).toString());
        if (i_lineFits && !i_lineFits(lines.back())) return 3;
        if (fit >= rest.size()) break;
        pos += fit;
        // A line break right at the width gives no empty line.
        if (isLineBreak(i_rstText[pos])) pos += lineBreakLength(i_rstText, pos);
    }
    o_rastLines = std::move(lines);
    return 0;
}

// The preview's surface, in the cell's font, for measuring while the object lives, whatever
// surface is drawn on; the surface drawn on is taken up again after.
class PreviewMeasure {
public:
    explicit PreviewMeasure(const CellMatrixCell& i_rCell) : m_fromPrinter(onPrinter() && Painter()) {
        if (m_fromPrinter) Painter()->SetPreviewMode();
        SetFontName(i_rCell.FontName);
        SetFontSize(i_rCell.FontSize);
    }
    ~PreviewMeasure() {
        if (m_fromPrinter && Painter()) Painter()->ResetPreviewMode();
    }
    PreviewMeasure(const PreviewMeasure&) = delete;
    PreviewMeasure& operator=(const PreviewMeasure&) = delete;

private:
    bool m_fromPrinter;
};

// The lines a wrapping cell shows and their pitch (0 for one line).
struct WrappedCell {
    QStringList Lines;
    int32_t Pitch = 0;
};

// The lines of a wrapping cell are decided once, by the preview's measures, on every surface:
// the rows were fitted to them, so screen, paper and PDF show the same lines at the same
// places, and a device whose font is wider draws a line smaller (shrinkToFit) instead of
// breaking it elsewhere. A row taller than a page goes on over pages, each part of it showing
// the whole lines that fit it after those shown above (HiddenAbove); lines beyond a cell's
// height are never pressed on top of each other: only the lines that fit are split.
WrappedCell wrapCell(const CellMatrixCell& i_rCell, const QString& i_rstText) {
    const PreviewMeasure preview(i_rCell);
    const int32_t pitch = WrappedLinePitch(lineHeightOf(i_rstText));
    const int32_t fitting = linesFitting(i_rCell.Height, pitch);
    // The part of a row continued over pages goes on after the whole lines earlier pages show.
    const int32_t shownBefore = i_rCell.HiddenAbove > 0 && pitch > 0 ? i_rCell.HiddenAbove / pitch : 0;
    WrappedCell wrapped;
    wrapped.Lines = QStringList{i_rstText};
    SplitCellLines(i_rstText, i_rCell.Width, i_rCell.TextLeftFlag != i_rCell.TextRightFlag, wrapped.Lines,
                   shownBefore + fitting + 1);
    wrapped.Lines.remove(0, std::min<qsizetype>(shownBefore, wrapped.Lines.size()));
    if (wrapped.Lines.isEmpty()) wrapped.Lines.append(QString());
    if (wrapped.Lines.size() > fitting) wrapped.Lines.resize(fitting);
    if (wrapped.Lines.size() > 1) wrapped.Pitch = pitch;
    return wrapped;
}

} // namespace

int SplitLines(const QString& i_rstText, int32_t i_loWidth, QStringList& o_rastLines, int32_t i_loMaxLines) {
    return splitText(i_rstText, i_loWidth, o_rastLines, i_loMaxLines, false);
}

int SplitCellLines(const QString& i_rstText, int32_t i_loCellWidth, bool i_blInset, QStringList& o_rastLines,
                   int32_t i_loMaxLines) {
    if (!i_blInset) return splitText(i_rstText, i_loCellWidth, o_rastLines, i_loMaxLines, true);
    // A line aligned to a side stands half its average character width in from that side,
    // so it fits when that inset and its width together fit the cell. A narrower split is
    // measured again until every line fits (a single character always makes a line).
    // The inset a line is first split for is that of the text's start: a note of many pages
    // is not measured whole for it (the lines are checked one by one anyway).
    const bool longText = i_rstText.size() > InsetSample;
    const QString sample = longText ? i_rstText.first(InsetSample) : i_rstText;
    int32_t width = 0, height = 0;
    InqStringSize(sample, width, height);
    const int32_t halfAverage = width / std::max(characterCount(sample), 1) / 2;
    // Most texts are one short line: no split to try.
    if (!longText && width + halfAverage <= i_loCellWidth && !i_rstText.contains(u'\r') &&
        !i_rstText.contains(u'\n')) {
        o_rastLines = QStringList{i_rstText};
        return 0;
    }
    const auto lineFits = [i_loCellWidth](const QString& line) {
        const int32_t count = characterCount(line);
        // A figure alone on its line is drawn smaller where it is too wide.
        if (count < 2 || LineBreakRule::IsWholeFigure(line)) return true;
        int32_t lineWidth = 0, lineHeight = 0;
        InqStringSize(line, lineWidth, lineHeight);
        return lineWidth + lineWidth / count / 2 <= i_loCellWidth;
    };
    int32_t available = std::max(1, i_loCellWidth - halfAverage);
    for (;;) {
        // At the narrowest the split is taken as it comes.
        const int result = splitText(i_rstText, available, o_rastLines, i_loMaxLines, true,
                                     available > 1 ? std::function<bool(const QString&)>(lineFits) : nullptr);
        if (result != 3) return result;
        available = std::max(1, available - std::max(halfAverage, 1));
    }
}

int SplitChars(const QString& i_rstText, QStringList& o_rastLines) {
    if (i_rstText.isEmpty()) return 2;
    QStringList chars;
    for (qsizetype i = 0; i < i_rstText.size(); ++i) {
        const bool pair =
            i_rstText[i].isHighSurrogate() && i + 1 < i_rstText.size() && i_rstText[i + 1].isLowSurrogate();
        chars.append(i_rstText.mid(i, pair ? 2 : 1));
        if (pair) ++i;
    }
    o_rastLines = std::move(chars);
    return 0;
}

// --- rows and pages ---

int FitRowHeight(Cls_CellMatrix& i_rCellMatrix) {
    const int32_t rows = i_rCellMatrix.RowNum();
    // Only the columns a page draws need room: a column left out past the canvas keeps no
    // row high.
    const int32_t columns = i_rCellMatrix.ColumnsWithinCanvas();
    const int32_t canvasHeight = i_rCellMatrix.CanvasHeight();
    for (int32_t row = 0; row < rows; ++row) {
        i_rCellMatrix.SetActiveRow(row);
        // The height the row's cells need on one page, and the lines that go on past a page.
        int32_t need = i_rCellMatrix.ActiveRowFirstPartHeight();
        int32_t continuedNeed = 0, continuedPitch = 0;
        for (int32_t column = 0; column < columns; ++column) {
            i_rCellMatrix.SetActiveColumn(column);
            if (i_rCellMatrix.ActiveCellUnionLeftFlag() && i_rCellMatrix.ActiveCellUnionTopFlag()) continue;
            // Only wrapping cells are measured, in their own size.
            if (!i_rCellMatrix.ActiveCellReturnFlag()) continue;
            SetFontSize(float(i_rCellMatrix.ActiveCellFontSize()));
            // The text as it will be drawn, formatted, so that the row fits what is shown.
            const QString text = CellText(i_rCellMatrix.ActiveCellValue(), i_rCellMatrix.ActiveCellFormat());
            const int32_t lineHeight = lineHeightOf(text);
            const int32_t pitch = WrappedLinePitch(lineHeight);
            const int32_t width = i_rCellMatrix.ColumnWidth(column);
            const bool inset =
                i_rCellMatrix.ActiveCellTextLeftFlag() != i_rCellMatrix.ActiveCellTextRightFlag();
            // Most texts fit a page: their split stops one line past the canvas, however long
            // the text. One that does not is split whole, and its row goes on over pages; a
            // text too long for a page's lines even of narrow characters is split whole at once.
            const int32_t pageLines = lineHeight > 0 ? canvasHeight / pitch + 1 : 0;
            const bool pagesLong = text.size() > qsizetype(pageLines) * (width / NarrowCharacter + 1);
            QStringList lines;
            SplitCellLines(text, width, inset, lines, pagesLong ? 0 : pageLines);
            if (pageLines > 0 && lines.size() >= pageLines) {
                if (!pagesLong) SplitCellLines(text, width, inset, lines);
                if (int32_t(lines.size()) * pitch > continuedNeed) {
                    continuedNeed = int32_t(lines.size()) * pitch;
                    continuedPitch = pitch;
                }
            } else if (lines.size() > 1) {
                // Several lines stand at the pitch of single-line rows, the row as high as
                // that many such rows.
                need = std::max(need, int32_t(lines.size()) * pitch);
            } else if (lineHeight > need) {
                need = nearest(lineHeight + lineHeight / 2.0);
            }
        }
        if (continuedNeed > 0) {
            i_rCellMatrix.SetActiveRowContinuedHeight(std::max(continuedNeed, need), continuedPitch, need);
        } else if (need > i_rCellMatrix.ActiveRowHeight()) {
            i_rCellMatrix.SetActiveRowHeight(need);
        }
    }
    return 0;
}

int32_t WrappedLinePitch(int32_t i_loLineHeight) {
    return i_loLineHeight + i_loLineHeight / 3;
}

LinePlacement PlaceLine(const CellMatrixCell& i_rCell, int32_t i_loLineNum, int32_t i_loFirstHeight,
                        int32_t i_loLine, int32_t i_loWidth, int32_t i_loHeight, int32_t i_loCharNum,
                        int32_t i_loLinePitch) {
    // Lines with a pitch are placed as lines of the pitch's height, each drawn in the middle
    // of its own.
    const int32_t pitch = std::max(i_loLinePitch, i_loHeight);
    const int32_t lead = (pitch - i_loHeight) / 2;
    const int32_t firstHeight = i_loFirstHeight > 0 ? i_loFirstHeight + pitch - i_loHeight : 0;
    const double n = i_loLineNum, j = i_loLine, w = i_loWidth, h = pitch;
    const double cellWidth = i_rCell.Width, cellHeight = i_rCell.Height;

    // Vertical inset: half the first line's height, less when the cell is low.
    int32_t p = lower(firstHeight / 2.0);
    if (cellHeight < double(firstHeight) * (n + 1))
        p = std::max(0, lower((cellHeight - n * firstHeight) / 2));
    // Horizontal inset: half the line's average character width.
    int32_t q = lower(w / std::max(i_loCharNum, 1) / 2);
    if (i_rCell.TextLeftFlag == i_rCell.TextRightFlag && q + w > cellWidth)
        q = std::max(0, int32_t(cellWidth - w));

    LinePlacement place;
    if (i_rCell.TextTopFlag == i_rCell.TextBottomFlag) {
        if (!i_rCell.TextTopFlag) {
            // A centred block, lowered by a tenth of the line height.
            place.Y = i_rCell.Y + lower((cellHeight - n * h) / 2) + int32_t(j * h) + lower(i_loHeight / 10.0);
        } else {
            // Each line centred in its share of the height.
            const int32_t pitch = lower((cellHeight - 2.0 * p) / n);
            place.Y = nearest(i_rCell.Y + p + j * pitch + lower(pitch / 2.0) - h / 2);
        }
    } else if (i_rCell.TextTopFlag) {
        place.Y = i_rCell.Y + p + int32_t(j * h);
    } else {
        place.Y = i_rCell.Y + i_rCell.Height - p - int32_t((n - j) * h);
    }
    place.Y += lead;

    if (i_rCell.TextLeftFlag == i_rCell.TextRightFlag) {
        if (!i_rCell.TextLeftFlag) {
            place.X = nearest(i_rCell.X + (cellWidth - w) / 2);
        } else {
            // Characters spread over the width.
            place.CharacterExtra = lower((cellWidth - w - 2.0 * q) / std::max(i_loCharNum, 1));
            place.X = nearest(i_rCell.X + q + place.CharacterExtra / 2.0);
        }
    } else if (i_rCell.TextLeftFlag) {
        place.X = i_rCell.X + q;
    } else {
        place.X = i_rCell.X + i_rCell.Width - i_loWidth - q;
    }
    return place;
}

int PaintCellArray(const CellMatrixCellArray& i_raCells, int32_t i_loX, int32_t i_loY) {
    for (const CellMatrixCell& cell : i_raCells) {
        SetFontName(cell.FontName);
        SetFontSize(cell.FontSize);
        // The anchor of a merged rectangle draws all of it.
        if (cell.UnionLeftFlag || cell.UnionTopFlag) continue;

        const QString text = CellText(cell.Value, cell.Format);
        QStringList lines{text};
        if (cell.VerticalFlag) SplitChars(text, lines);
        int32_t pitch = 0;
        if (cell.ReturnFlag) {
            WrappedCell wrapped = wrapCell(cell, text);
            lines = std::move(wrapped.Lines);
            pitch = wrapped.Pitch;
        }
        if (!cell.ReturnFlag && !cell.VerticalFlag && !text.isEmpty()) shrinkToFit(cell, text);
        const int32_t lineNum = int32_t(lines.size());
        int32_t firstWidth = 0, firstHeight = 0;
        if (!lines.front().isEmpty()) InqStringSize(lines.front(), firstWidth, firstHeight);

        for (int32_t j = 0; j < lineNum; ++j) {
            const QString& line = lines[j];
            if (line.isEmpty()) continue;
            // A wrapped line too wide for its cell (a figure alone) is drawn smaller, as a
            // one-line text is.
            if (cell.ReturnFlag) shrinkToFit(cell, line);
            int32_t width = 0, height = 0;
            InqStringSize(line, width, height);
            const LinePlacement place =
                PlaceLine(cell, lineNum, firstHeight, j, width, height, characterCount(line), pitch);
            if (Painter() && place.CharacterExtra != 0) Painter()->TextCharacterExtra(place.CharacterExtra);
            DrawTextExtent(line, i_loX + place.X, i_loY + place.Y, i_loX + cell.X, i_loY + cell.Y, cell.Width,
                           cell.Height);
            if (Painter()) Painter()->TextCharacterExtra(0);
            if (cell.ReturnFlag) SetFontSize(cell.FontSize);
        }

        // Borders after the text, as black bars centred on the cell's edges, so that the
        // borders of neighbouring cells cover the same pixels.
        SetLineWidth(1);
        const int32_t l = cell.LeftLineWidth, r = cell.RightLineWidth;
        const int32_t t = cell.TopLineWidth, b = cell.BottomLineWidth;
        const int32_t x1 = i_loX + cell.X - lower(l / 2.0);
        const int32_t y1 = i_loY + cell.Y - lower(t / 2.0);
        const int32_t x2 = i_loX + cell.X + cell.Width + lower((r - 1) / 2.0);
        const int32_t y2 = i_loY + cell.Y + cell.Height + lower((b - 1) / 2.0);
        if (t > 0) Fill(x1, y1, x2, y1 + t - 1, Black);
        if (b > 0) Fill(x1, y2 - b + 1, x2, y2, Black);
        if (l > 0) Fill(x1, y1, x1 + l - 1, y2, Black);
        if (r > 0) Fill(x2 - r + 1, y1, x2, y2, Black);
        if (cell.LeftUpDiagonalWidth > 0) {
            SetLineColor(Black);
            SetLineWidth(cell.LeftUpDiagonalWidth);
            Line(x1, y1, x2, y2);
            SetLineWidth(1);
        }
        if (cell.RightUpDiagonalWidth > 0) {
            SetLineColor(Black);
            SetLineWidth(cell.RightUpDiagonalWidth);
            Line(x1, y2, x2, y1);
            SetLineWidth(1);
        }
    }
    return 0;
}

} // namespace Mdl_Printer
