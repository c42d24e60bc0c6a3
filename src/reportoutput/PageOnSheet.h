#pragma once
// Where a previewed page stands on the sheet a print goes to. The pages keep the breaks of
// the preview's paper whatever sheet is chosen in the print dialog; a page whose drawing
// the chosen sheet's printable area holds at the place the preview shows it prints there
// unchanged, and any other page is shrunk as a whole (never enlarged) to fit the sheet, so
// that no row and no column is cut off at the sheet's edge. Used by the preview's print.

#include <QPoint>
#include <QSize>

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

/// The placement of every page of the preview on the sheet: unchanged at the preview's
/// margins when the printable area holds the drawing there; otherwise shrunk by the
/// largest scale at which the preview's paper fits the sheet and its drawing the printable
/// area, and centred in the printable area.
Placement Place(const PreviewPage& i_rPage, const Sheet& i_rSheet);

} // namespace PageOnSheet
