#pragma once
// The page a report is laid out on, and where a previewed page stands on the sheet a print
// goes to. A report wider than its paper's canvas is laid out on a page as wide as the report
// and of the paper's proportions, which prints shrunk onto the paper, so that every column
// stays on the sheet; only where that would draw it smaller than can be read are columns
// left out (they stand past the canvas). A print on a sheet whose page would be another is
// laid out afresh on that page; a page whose drawing the chosen sheet's
// printable area holds at the place the preview shows it prints there unchanged, and any
// other page is shrunk as a whole (never enlarged) to fit the sheet, so that no row and no
// column is cut off at the sheet's edge. Used by the preview.

#include <QPoint>
#include <QSize>

#include <cstdint>

namespace PageOnSheet {

/// The preview's page: its paper and the report's margins on it (display pixels). What is
/// drawn lies on the canvas, the paper less twice the margins, and reaches a pixel past it
/// where a frame line stands on the canvas's edge.
struct PreviewPage {
    QSize Paper;
    QPoint Margin;
};

/// The sheet the printer prints on: the whole paper, and the printable area's offset from
/// the paper's top-left corner and its size (display pixels).
struct Sheet {
    QSize Paper;
    QPoint PrintableOffset;
    QSize Printable;
};

/// How a page is drawn on the printer: scaled by Scale (1, or less when shrunk) about the
/// printable area's top-left corner, with the page's top-left corner at Offset, in display
/// pixels of the scaled page.
struct Placement {
    double Scale = 1;
    QPoint Offset;
};

/// The least scale a page is shrunk by to bring a report's columns onto its sheet: half size,
/// an A4 layout on A6, its 11-point text drawn at 5.5 points, as a sheet of four pages is
/// still read.
constexpr double LeastLegibleScale = 0.5;

/// The page (display pixels) a report i_loReportWidth wide, i_rMargin in from the page's
/// left and top edges and as far from its right and bottom ones, is laid out on for a sheet
/// of paper i_rPaper: the paper itself when its canvas (the paper less twice the margins)
/// holds the report's width; else a page of the paper's proportions whose canvas holds it,
/// or, where that page would be shrunk onto the paper by less than LeastLegibleScale, the
/// page the paper is at that scale. A page always has a canvas of a pixel at least.
QSize PageForReport(const QSize& i_rPaper, const QPoint& i_rMargin, int32_t i_loReportWidth);

/// The placement of every page of the preview on the sheet: unchanged at the preview's
/// margins when the printable area holds the drawing there; otherwise shrunk by the
/// largest scale at which the preview's paper fits the sheet and its drawing the printable
/// area, and centred in the printable area.
Placement Place(const PreviewPage& i_rPage, const Sheet& i_rSheet);

} // namespace PageOnSheet
