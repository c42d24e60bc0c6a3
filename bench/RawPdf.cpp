/*
 * Turns a cell matrix into fixed drawing steps and draws them into a PDF. Prepare walks every page
 * of the matrix, skips cells covered by a merge, breaks and places each cell's text in display
 * pixels and turns each border width into a filled bar; fonts are stored once in Pages::fonts and
 * referred to by index. Write then scales those pixels to the writer's dots, paints each page's
 * bars before its texts, and makes the file appear at the target path only once it is complete and
 * flushed.
 */
#include "RawPdf.h"

#include "reportoutput/Cls_CellMatrix.h"
#include "reportoutput/ui/Mdl_Printer.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace RawPdf {

namespace {

// The resolution of KM's PDF printer (QPrinter::HighResolution) and of the display.
constexpr int WriterDpi = 1200;
// Display pixels are scaled by WriterDpi / DisplayDpi = 12.5, so a point at (10, 20) lands at
// (125, 250) on the writer's device.
constexpr double DisplayDpi = 96;

// Returns the index of an equal font already stored, appending it when none matches; a size of 1
// or less becomes 11 points, so each distinct family and size is kept once.
int fontIndex(Pages& io_rPages, const QString& i_rstName, float i_snSize) {
    QFont font(i_rstName);
    font.setPointSizeF(i_snSize > 1 ? i_snSize : 11);
    for (size_t i = 0; i < io_rPages.fonts.size(); ++i)
        if (io_rPages.fonts[i] == font) return int(i);
    io_rPages.fonts.push_back(font);
    return int(io_rPages.fonts.size() - 1);
}

// The lines of a cell's text: broken at line breaks and, in a wrapping cell, where the next
// character would pass the cell's width.
QStringList cellLines(const CellMatrixCell& c, const QString& text, const QFontMetricsF& metrics) {
    QStringList lines;
    for (const QString& part :
         QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n')) {
        if (!c.ReturnFlag) {
            lines << part;
            continue;
        }
        QString line;
        for (const QChar ch : part) {
            // The first character of a line is always taken, so a character wider than the cell
            // still moves on. Example: width 30, each character 12 wide, "abcd" gives "ab" and
            // "cd", since "abc" would be 36.
            if (!line.isEmpty() && metrics.horizontalAdvance(line + ch) > c.Width) {
                lines << line;
                line.clear();
            }
            line += ch;
        }
        lines << line;
    }
    return lines;
}

// Each line placed in the cell as its placement flags say: a side or the middle, across and down.
void placeLines(const CellMatrixCell& c, const QRectF& cell, const QStringList& lines, const QFont& font,
                int fontIndex, Page& io_rPage) {
    const QFontMetricsF metrics(font);
    const double height = metrics.height();
    const double block = height * double(lines.size());
    // Equal top and bottom flags centre the block: a cell at top 0 and height 100 with three lines
    // of height 20 starts the block at 20.
    const double top = c.TextTopFlag == c.TextBottomFlag ? cell.top() + (cell.height() - block) / 2
                       : c.TextTopFlag                   ? cell.top()
                                                         : cell.bottom() - block;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // An empty line draws nothing but keeps its row, because the baseline below is computed
        // from i.
        if (lines[i].isEmpty()) continue;
        const double width = metrics.horizontalAdvance(lines[i]);
        // A side-aligned line is inset by half its average character width, e.g. 40 pixels over 4
        // characters gives 5.
        const double inset = width / double(lines[i].size()) / 2;
        const double left = c.TextLeftFlag == c.TextRightFlag ? cell.left() + (cell.width() - width) / 2
                            : c.TextLeftFlag                  ? cell.left() + inset
                                                              : cell.right() - width - inset;
        io_rPage.texts.push_back(
            {QPointF(left, top + double(i) * height + metrics.ascent()), fontIndex, lines[i]});
    }
}

} // namespace

Pages Prepare(const Cls_CellMatrix& i_rMatrix, const QSizeF& i_rSheetInches) {
    Pages out;
    out.sheetInches = i_rSheetInches;
    const double left = i_rMatrix.LeftMargin();
    const double top = i_rMatrix.TopMargin();
    CellMatrixCellArray cells;
    for (int32_t p = 0; p < i_rMatrix.PageNum(); ++p) {
        Page page;
        // A page whose cells cannot be fetched still adds an empty page, so the output keeps
        // PageNum pages.
        if (i_rMatrix.InqPageCellArray(cells, p) == 0) {
            for (const CellMatrixCell& c : cells) {
                // Only the cell that starts a merge is drawn.
                if (c.UnionLeftFlag || c.UnionTopFlag) continue;
                const QRectF rect(left + c.X, top + c.Y, c.Width, c.Height);
                const QString text = Mdl_Printer::CellText(c.Value, c.Format);
                if (!text.isEmpty()) {
                    const int font = fontIndex(out, c.FontName, c.FontSize);
                    const QFont& f = out.fonts[size_t(font)];
                    placeLines(c, rect, cellLines(c, text, QFontMetricsF(f)), f, font, page);
                }
                // Each border becomes a black bar lying inside the cell's edge, as thick as the
                // line width.
                if (c.TopLineWidth > 0)
                    page.bars.emplace_back(rect.left(), rect.top(), rect.width(), c.TopLineWidth);
                if (c.BottomLineWidth > 0)
                    page.bars.emplace_back(rect.left(), rect.bottom() - c.BottomLineWidth, rect.width(),
                                           c.BottomLineWidth);
                if (c.LeftLineWidth > 0)
                    page.bars.emplace_back(rect.left(), rect.top(), c.LeftLineWidth, rect.height());
                if (c.RightLineWidth > 0)
                    page.bars.emplace_back(rect.right() - c.RightLineWidth, rect.top(), c.RightLineWidth,
                                           rect.height());
            }
        }
        out.pages.push_back(std::move(page));
    }
    return out;
}

void Write(const QString& i_rstPath, const Pages& i_rPages) {
    const QString temporary = i_rstPath + QStringLiteral(".raw-tmp");
    {
        QPdfWriter writer(temporary);
        writer.setResolution(WriterDpi);
        writer.setPageSize(
            QPageSize(i_rPages.sheetInches, QPageSize::Inch, QString(), QPageSize::FuzzyMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        if (!painter.isActive()) throw std::runtime_error("raw PDF: the painter did not begin");
        const double s = WriterDpi / DisplayDpi;
        const auto device = [s](const QRectF& r) {
            return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
        };
        bool first = true;
        for (const Page& page : i_rPages.pages) {
            if (!first) writer.newPage();
            first = false;
            for (const QRectF& bar : page.bars)
                painter.fillRect(device(bar), Qt::black);
            int font = -1;
            for (const Text& t : page.texts) {
                // The font is set only when a text's index differs from the last one set; -1
                // forces the first set.
                if (t.font != font) {
                    painter.setFont(i_rPages.fonts[size_t(t.font)]);
                    font = t.font;
                }
                painter.drawText(QPointF(t.at.x() * s, t.at.y() * s), t.text);
            }
        }
    }
    const QByteArray name = QFile::encodeName(temporary);
    // The finished file is synced to disk before the rename, so the target path names either the
    // old file or a complete new one.
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::fdatasync(fd) != 0 || ::close(fd) != 0)
        throw std::runtime_error("raw PDF: the file could not be flushed");
    if (std::rename(name.constData(), QFile::encodeName(i_rstPath).constData()) != 0)
        throw std::runtime_error("raw PDF: rename failed");
}

} // namespace RawPdf
