// Where the preview's pages stand on the sheet chosen for printing: as previewed when the
// printable area holds them there, else shrunk to fit the sheet, never cut.

#include "reportoutput/PageOnSheet.h"

#include <gtest/gtest.h>

namespace {

// Sheets in display pixels (96 per inch) with the printable area an ordinary printer leaves,
// 10 points (13 pixels) in from every edge, or none (a PDF file).
PageOnSheet::Sheet sheet(int width, int height, int border = 13) {
    return {QSize(width, height), QPoint(border, border), QSize(width - 2 * border, height - 2 * border)};
}

TEST(PageOnSheetTest, APageShrinksOnlyWhereTheSheetCannotHoldItAndNothingDrawnIsCut) {
    // The cash book report's page on the preview's A4 paper: margins 44 and 60.
    const PageOnSheet::PreviewPage cashBook{QSize(794, 1123), QPoint(44, 60)};
    const PageOnSheet::PreviewPage memberList{QSize(794, 1123), QPoint(23, 95)};
    const struct {
        const char* name;
        PageOnSheet::PreviewPage page;
        PageOnSheet::Sheet sheet;
        double scale; // 1: as previewed
    } cases[] = {
        {"A4 portrait", cashBook, sheet(794, 1123), 1},
        {"A4 portrait without border (PDF)", cashBook, sheet(794, 1123, 0), 1},
        {"A3 portrait", cashBook, sheet(1123, 1587), 1},
        {"A4 landscape: the page's height on the sheet's", cashBook, sheet(1123, 794), 794.0 / 1123},
        {"A5 portrait: the page's width on the sheet's", cashBook, sheet(559, 794), 559.0 / 794},
        {"A5 landscape", cashBook, sheet(794, 559), 559.0 / 1123},
        {"Letter portrait: shorter than A4", cashBook, sheet(816, 1056), 1056.0 / 1123},
        {"Letter landscape", cashBook, sheet(1056, 816), 816.0 / 1123},
        {"B5 portrait", cashBook, sheet(688, 971), 971.0 / 1123},
        {"A4 with a 20 mm border: the drawing within the printable area", cashBook, sheet(794, 1123, 76),
         (794.0 - 152) / (794 - 88 + 2)},
        {"a narrow report margin beside a 6.35 mm border", memberList, sheet(794, 1123, 24),
         (794.0 - 48) / (794 - 46 + 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageOnSheet::Placement place = PageOnSheet::Place(c.page, c.sheet);
        EXPECT_NEAR(place.Scale, c.scale, 1e-9);
        if (c.scale == 1) {
            EXPECT_EQ(place.Offset, c.page.Margin - c.sheet.PrintableOffset) << "where the preview shows it";
        }
        // Everything drawn, the canvas and the frame line half outside it, within the
        // printable area.
        const double canvasWidth = c.page.Paper.width() - 2 * c.page.Margin.x();
        const double canvasHeight = c.page.Paper.height() - 2 * c.page.Margin.y();
        // (Within a billionth of a pixel: the scale is a quotient.)
        EXPECT_GE(place.Offset.x() - 1, 0);
        EXPECT_GE(place.Offset.y() - 1, 0);
        EXPECT_LE((place.Offset.x() + canvasWidth + 1) * place.Scale, c.sheet.Printable.width() + 1e-9);
        EXPECT_LE((place.Offset.y() + canvasHeight + 1) * place.Scale, c.sheet.Printable.height() + 1e-9);
        if (c.scale < 1) {
            // Centred: as much room on the left as on the right, within a pixel of the sheet.
            const double left = place.Offset.x() * place.Scale;
            const double right = c.sheet.Printable.width() - (place.Offset.x() + canvasWidth) * place.Scale;
            EXPECT_NEAR(left, right, 2.0);
        }
    }
}

TEST(PageOnSheetTest, AReportWiderThanItsPaperIsLaidOutOnALargerPageOfThePapersProportions) {
    // The reports' A4 layouts: width of the columns, and margins.
    struct Report {
        int width;
        QPoint margin;
    };
    const Report cashBook{705, QPoint(44, 60)};
    const Report donations{692, QPoint(51, 95)};
    const Report members{644, QPoint(75, 95)};
    const Report allMembers{1528, QPoint(45, 95)};
    const QSize a4(794, 1123), a5(559, 794), a6(397, 559);
    const struct {
        const char* name;
        QSize paper;
        Report report;
        QSize page;
    } cases[] = {
        {"the cash book on A4: the paper", a4, cashBook, a4},
        {"the cash book on A5 landscape: the paper", a5.transposed(), cashBook, a5.transposed()},
        {"the cash book on A5", a5, cashBook, QSize(793, 1126)},
        {"the offerings on A5", a5, donations, QSize(794, 1128)},
        {"the member list on A5", a5, members, QSize(794, 1128)},
        {"the cash book on A6: held at half size", a6, cashBook, QSize(793, 1117)},
        {"the offerings on A6: exactly half size", a6, donations, QSize(794, 1118)},
        {"eleven member columns on A4: not below half size", a4, allMembers, QSize(1588, 2246)},
        {"a paper 30 mm wide: not below half size", QSize(113, 794), cashBook, QSize(226, 1588)},
        {"a paper too small for the margins: a pixel of canvas", QSize(40, 60), cashBook, QSize(89, 121)},
        {"no paper", QSize(), cashBook, QSize()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize page = PageOnSheet::PageForReport(c.paper, c.report.margin, c.report.width);
        EXPECT_EQ(page, c.page);
        if (page == c.paper || page.width() < 200) continue;
        // Of the paper's proportions, shrunk onto it by no less than half.
        EXPECT_NEAR(double(page.height()) / page.width(), double(c.paper.height()) / c.paper.width(), 0.002);
        const double scale = double(c.paper.width()) / page.width();
        EXPECT_GE(scale, PageOnSheet::LeastLegibleScale - 1e-9);
        // Its canvas holds the report wherever that scale allows.
        const bool held = page.width() - 2 * c.report.margin.x() >= c.report.width;
        EXPECT_EQ(held, double(c.paper.width()) / (c.report.width + 2 * c.report.margin.x()) >=
                            PageOnSheet::LeastLegibleScale - 1e-9);
        // Printed on the paper, the page is shrunk by that scale, within the printable area.
        const PageOnSheet::Placement place =
            PageOnSheet::Place({page, c.report.margin}, sheet(c.paper.width(), c.paper.height()));
        EXPECT_NEAR(place.Scale, scale, 0.01);
    }
}

TEST(PageOnSheetTest, WithoutAPrintableAreaThePageStaysAsPreviewed) {
    const PageOnSheet::PreviewPage page{QSize(794, 1123), QPoint(44, 60)};
    const PageOnSheet::Placement place = PageOnSheet::Place(page, PageOnSheet::Sheet{});
    EXPECT_EQ(place.Scale, 1);
    EXPECT_EQ(place.Offset, QPoint(44, 60));
}

} // namespace
