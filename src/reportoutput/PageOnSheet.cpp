#include "reportoutput/PageOnSheet.h"

#include <algorithm>
#include <cmath>

namespace PageOnSheet {

namespace {

// A frame line on the canvas's edge is drawn half outside it: one pixel at most.
constexpr int FrameOutside = 1;

} // namespace

QSize PageForReport(const QSize& i_rPaper, const QPoint& i_rMargin, int32_t i_loReportWidth) {
    if (i_rPaper.isEmpty() || i_loReportWidth <= i_rPaper.width() - 2 * i_rMargin.x()) return i_rPaper;
    const double needed = double(i_loReportWidth) + 2.0 * i_rMargin.x();
    const double scale = std::max(LeastLegibleScale, i_rPaper.width() / needed);
    // The report's own width where it is held; the height by the paper's proportions.
    const int width = scale > LeastLegibleScale ? int(needed) : int(std::lround(i_rPaper.width() / scale));
    const int height = int(std::lround(double(i_rPaper.height()) * width / i_rPaper.width()));
    return QSize(std::max(width, 2 * i_rMargin.x() + 1), std::max(height, 2 * i_rMargin.y() + 1));
}

Placement Place(const PreviewPage& i_rPage, const Sheet& i_rSheet) {
    const int canvasWidth = i_rPage.Paper.width() - 2 * i_rPage.Margin.x();
    const int canvasHeight = i_rPage.Paper.height() - 2 * i_rPage.Margin.y();
    const QPoint asPreviewed = i_rPage.Margin - i_rSheet.PrintableOffset;
    Placement placement{1, asPreviewed};
    const bool heldAsPreviewed = asPreviewed.x() - FrameOutside >= 0 && asPreviewed.y() - FrameOutside >= 0 &&
                                 asPreviewed.x() + canvasWidth + FrameOutside <= i_rSheet.Printable.width() &&
                                 asPreviewed.y() + canvasHeight + FrameOutside <= i_rSheet.Printable.height();
    if (heldAsPreviewed || canvasWidth <= 0 || canvasHeight <= 0 || i_rSheet.Printable.isEmpty() ||
        i_rPage.Paper.isEmpty())
        return placement;

    const double drawnWidth = canvasWidth + 2 * FrameOutside;
    const double drawnHeight = canvasHeight + 2 * FrameOutside;
    const double scale =
        std::min({1.0, double(i_rSheet.Paper.width()) / i_rPage.Paper.width(),
                  double(i_rSheet.Paper.height()) / i_rPage.Paper.height(),
                  i_rSheet.Printable.width() / drawnWidth, i_rSheet.Printable.height() / drawnHeight});
    placement.Scale = scale;
    // The offset is in pixels of the scaled page, rounded down so that the page never moves
    // past the printable area's right or bottom edge, and never less than the frame's room.
    const auto centred = [scale](int printable, int canvas) {
        return std::max(FrameOutside, int(std::floor((printable - scale * canvas) / 2 / scale)));
    };
    placement.Offset = QPoint(centred(i_rSheet.Printable.width(), canvasWidth),
                              centred(i_rSheet.Printable.height(), canvasHeight));
    return placement;
}

} // namespace PageOnSheet
