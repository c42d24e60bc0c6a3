// The painter: binding with and without a printer, the sheet it reports, refusals,
// measuring, and the print job on a PDF printer at 600 dots per inch.

#include "reportoutput/ui/Cls_Painter.h"

#include "RenderFixture.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTransform>

using namespace Qt::StringLiterals;

namespace {

// Adds to the render fixture a temporary folder and a factory for PDF printers; each test either
// binds a painter of its own to such a printer or uses the painter Mdl_Printer hands out.
class Cls_PainterTest : public RenderFixture {
protected:
    // A PDF printer on A4 at 600 dots per inch writing into the temporary folder.
    std::unique_ptr<PrinterObject> pdfPrinter(const QString& name = QStringLiteral("page.pdf")) {
        // High resolution, then pinned at 600 dots per inch, so one display pixel is 600 / 96 =
        // 6.25 dots, the factor the scaling test is named for.
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(600);
        printer->setPageSize(QPageSize(QPageSize::A4));
        // At 96 pixels per inch, 5 mm is 18.9 and 6 mm is 22.7 pixels, which the painter reports
        // as the margins 19 and 23.
        printer->setPageMargins(QMarginsF(5, 6, 5, 6), QPageLayout::Millimeter);
        printer->setOutputFileName(dir.filePath(name));
        // The QPrinter is moved into the PrinterObject, which owns it from here on.
        return std::make_unique<PrinterObject>(std::move(printer));
    }
    // The folder and the PDFs written into it are removed when each test's fixture is destroyed.
    QTemporaryDir dir;
};

// In preview mode without a printer, the sheet is A4. 210 mm is 793.7 pixels and 297 mm is 1122.5,
// so the paper is 794 by 1123. The 10-point border is 13.3 pixels, and 13 is reported.
TEST_F(Cls_PainterTest, WithoutAPrinterTheA4SheetValuesStandInAndPrintingIsRefused) {
    Cls_Painter painter;
    ASSERT_EQ(painter.Init_DeviceContext(&noPrinter, box.get()), 0);
    ASSERT_EQ(painter.SetPreviewMode(), 0);
    // A4 (210 x 297 mm) with an ordinary printer's border of 10 points, at 96 per inch.
    int32_t x = -1, y = -1;
    EXPECT_EQ(painter.InqPaperSize(x, y), 0);
    EXPECT_EQ(x, 794);
    EXPECT_EQ(y, 1123);
    painter.InqMarginSize(x, y);
    EXPECT_EQ(x, 13);
    EXPECT_EQ(y, 13);
    painter.InqCanvasSize(x, y);
    // Derived from the unrounded sizes: 793.7 - 26.7 = 767.0 and 1122.5 - 26.7 = 1095.8, so 767 by
    // 1096. Subtracting twice the rounded 13 would give 768 by 1097.
    EXPECT_EQ(x, 767);
    EXPECT_EQ(y, 1096);
    painter.InqPrintableSize(x, y);
    EXPECT_EQ(x, 767);
    EXPECT_EQ(y, 1096);
    QSizeF inches;
    ASSERT_EQ(painter.InqPaperInches(inches), 0);
    EXPECT_NEAR(inches.width() * 25.4, 210, 1e-9);
    EXPECT_NEAR(inches.height() * 25.4, 297, 1e-9);
    // With no printer, leaving preview mode and every step of a print job are refused with 2.
    EXPECT_EQ(painter.ResetPreviewMode(), 2);
    EXPECT_EQ(painter.StartDoc(), 2);
    EXPECT_EQ(painter.StartPage(), 2);
    EXPECT_EQ(painter.EndPage(), 2);
    EXPECT_EQ(painter.EndDoc(), 2);
    // Still drawing on the picture box.
    EXPECT_EQ(painter.Fill(1, 1, 2, 2, 0), 0);
    EXPECT_EQ(image().pixel(2, 2), BlackPixel);
}

// A painter that refuses both bindings stays unbound. Its size inquiry still returns 0 but leaves
// the outputs untouched, and every drawing or font call is refused with 2.
TEST_F(Cls_PainterTest, AnUnboundPainterRefusesEverything) {
    Cls_Painter painter;
    EXPECT_EQ(painter.Init_DeviceContext(nullptr, box.get()), 2);
    EXPECT_EQ(painter.Init_DeviceContext(&noPrinter, nullptr), 2);
    int32_t x = -1, y = -1;
    EXPECT_EQ(painter.InqPaperSize(x, y), 0);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(painter.SetPreviewMode(), 2);
    EXPECT_EQ(painter.ResetPreviewMode(), 2);
    EXPECT_EQ(painter.InqStringSize(QStringLiteral("a"), x, y), 2);
    // Measuring an unbound painter fits no characters, rather than signalling a refusal.
    EXPECT_EQ(painter.GetTextExtentExPoint(QStringLiteral("abc"), 100), 0);
    EXPECT_EQ(painter.SetFontName(QStringLiteral("ＭＳ 明朝")), 2);
    EXPECT_EQ(painter.SetFontSize(12), 2);
    EXPECT_EQ(painter.DrawTextExtent(QStringLiteral("a"), 0, 0, 0, 0, 10, 10), 2);
    EXPECT_EQ(painter.SetLineWidth(1), 2);
    EXPECT_EQ(painter.SetLineColor(0), 2);
    EXPECT_EQ(painter.Line(0, 0, 5, 5), 2);
    EXPECT_EQ(painter.Fill(0, 0, 5, 5, 0), 2);
    EXPECT_EQ(painter.TextCharacterExtra(1), 2);
    EXPECT_FALSE(inkIn(image(), QRect(0, 0, 20, 20)));
}

// The shared painter measures "日本語" at 11 points as 15 pixels a character. An empty text is
// refused, and its size is still set to zero.
TEST_F(Cls_PainterTest, MeasuringAndFontRefusals) {
    Cls_Painter& painter = *Mdl_Printer::Painter();
    int32_t w = -1, h = -1;
    EXPECT_EQ(painter.InqStringSize(QString(), w, h), 2);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    ASSERT_EQ(painter.InqStringSize(QStringLiteral("日本語"), w, h), 0);
    EXPECT_EQ(w, 45);
    EXPECT_EQ(h, 15);

    const struct {
        int32_t width;
        int32_t fit;
    } cases[] = {{37, 2}, {44, 2}, {45, 3}, {300, 3}, {14, 0}, {15, 1}, {0, 0}, {-5, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(painter.GetTextExtentExPoint(QStringLiteral("日本語"), c.width), c.fit) << c.width;
    }
    EXPECT_EQ(painter.GetTextExtentExPoint(QString(), 100), 0);
    // The character extra counts after every character.
    painter.TextCharacterExtra(5);
    EXPECT_EQ(painter.GetTextExtentExPoint(QStringLiteral("日本語"), 45), 2);
    painter.InqStringSize(QStringLiteral("日本語"), w, h);
    EXPECT_EQ(w, 60);
    painter.TextCharacterExtra(0);

    // Sizes of 1 and 0.5 points and an empty font name are refused, and the picture box keeps its
    // 11-point font. At 22 points a character is 29 pixels high.
    EXPECT_EQ(painter.SetFontSize(1), 2);
    EXPECT_EQ(painter.SetFontSize(0.5f), 2);
    EXPECT_EQ(box->FontSize(), 11.0);
    EXPECT_EQ(painter.SetFontName(QString()), 2);
    EXPECT_EQ(box->FontName(), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(painter.SetFontSize(22), 0);
    painter.InqStringSize(QStringLiteral("日"), w, h);
    EXPECT_EQ(h, 29);
    // A negative line width is refused; a width of zero is accepted.
    EXPECT_EQ(painter.SetLineWidth(-1), 2);
    EXPECT_EQ(painter.SetLineWidth(0), 0);
}

TEST_F(Cls_PainterTest, LongTextsFitAndMeasureAsShortOnes) {
    Cls_Painter& painter = *Mdl_Printer::Painter();
    // 2,000 characters of 15 pixels: fits that end inside and far beyond the part of the
    // text first looked at, and the text's end.
    const QString text = QString(2000, QChar(0x65E5));
    const struct {
        int32_t width;
        int32_t fit;
    } cases[] = {{14, 0}, {100, 6}, {3839, 255}, {3840, 256}, {3855, 257}, {15000, 1000}, {30000, 2000}};
    for (const auto& c : cases)
        EXPECT_EQ(painter.GetTextExtentExPoint(text, c.width), c.fit) << c.width;

    // A long text's width is kept per font and character extra, never mixed up.
    int32_t w = 0, h = 0;
    ASSERT_EQ(painter.InqStringSize(text, w, h), 0);
    EXPECT_EQ(w, 30000);
    EXPECT_EQ(h, 15);
    // 2000 characters of 16 pixels with the extra of 1 make 32000. At 22 points, 29 pixels each
    // make 58000. Back at 11 points the width is 30000 again, so no earlier width was reused.
    painter.TextCharacterExtra(1);
    painter.InqStringSize(text, w, h);
    EXPECT_EQ(w, 32000);
    painter.TextCharacterExtra(0);
    painter.SetFontSize(22);
    painter.InqStringSize(text, w, h);
    EXPECT_EQ(w, 58000);
    EXPECT_EQ(h, 29);
    painter.SetFontSize(11);
    painter.InqStringSize(text, w, h);
    EXPECT_EQ(w, 30000);
    EXPECT_EQ(h, 15);
}

TEST_F(Cls_PainterTest, FillsCoverBothCornerPixelsAndLinesLeaveTheEndPixel) {
    Cls_Painter& painter = *Mdl_Printer::Painter();
    // A fill covers both corners: 10 to 12 by 20 to 21, three by two pixels. Its colour 0x0000FF
    // reads back as pure red, so the low byte is red.
    ASSERT_EQ(painter.Fill(10, 20, 12, 21, 0x0000FF), 0);
    painter.SetLineColor(0);
    painter.SetLineWidth(1);
    // A line from x 30 to x 35 inks only 30 to 34.
    ASSERT_EQ(painter.Line(30, 40, 35, 40), 0);
    const QImage img = image();
    EXPECT_EQ(inkBounds(img, QRect(0, 0, 25, 30)), QRect(QPoint(10, 20), QPoint(12, 21)));
    EXPECT_EQ(img.pixel(10, 20), qRgb(255, 0, 0));
    EXPECT_EQ(inkBounds(img, QRect(25, 35, 20, 10)), QRect(QPoint(30, 40), QPoint(34, 40)));
}

TEST_F(Cls_PainterTest, TextIsClippedToItsRectangle) {
    Cls_Painter& painter = *Mdl_Printer::Painter();
    // Six characters need 90 pixels, yet ink stays between x 30 and 49. This shows the clipping to
    // the 20-wide rectangle at (30, 5), whatever the first coordinates give.
    ASSERT_EQ(painter.DrawTextExtent(QStringLiteral("日本語日本語"), 20, 10, 30, 5, 20, 30), 0);
    const QImage img = image();
    EXPECT_TRUE(inkIn(img, QRect(30, 5, 20, 30)));
    EXPECT_FALSE(inkIn(img, QRect(0, 0, 30, 60)));
    EXPECT_FALSE(inkIn(img, QRect(50, 0, 100, 60)));
    EXPECT_EQ(painter.DrawTextExtent(QString(), 0, 0, 0, 0, 10, 10), 0);
}

// Bound to a 600 dpi printer, preview mode still reports the sheet in display pixels. The canvas
// is the paper less twice the margins, 38 and 46 pixels.
TEST_F(Cls_PainterTest, APrinterOfSixHundredDotsPerInchScalesBySixAndAQuarter) {
    const std::unique_ptr<PrinterObject> printer = pdfPrinter();
    ASSERT_TRUE(printer->HasDeviceContext());
    Cls_Painter painter;
    ASSERT_EQ(painter.Init_DeviceContext(printer.get(), box.get()), 0);
    painter.SetPreviewMode();
    // A4 (210 x 297 mm) at 96 pixels per inch with the printer's margins of 5 and 6 mm.
    int32_t x = 0, y = 0;
    painter.InqPaperSize(x, y);
    EXPECT_NEAR(x, 794, 1);
    EXPECT_NEAR(y, 1123, 1);
    painter.InqMarginSize(x, y);
    EXPECT_EQ(x, 19);
    EXPECT_EQ(y, 23);
    painter.InqCanvasSize(x, y);
    EXPECT_NEAR(x, 794 - 38, 1);
    EXPECT_NEAR(y, 1123 - 46, 1);

    // With a printer present, leaving preview mode succeeds.
    ASSERT_EQ(painter.ResetPreviewMode(), 0);
    // Measured on the printer, given back in display pixels.
    painter.SetFontName(QStringLiteral("ＭＳ ゴシック"));
    painter.SetFontSize(11);
    int32_t w = 0, h = 0;
    // In print mode the text is measured on the printer and converted back to display pixels, so
    // it may differ from preview by a pixel. Back in preview it is exactly 45 again.
    ASSERT_EQ(painter.InqStringSize(QStringLiteral("日本語"), w, h), 0);
    EXPECT_NEAR(w, 45, 1);
    EXPECT_NEAR(h, 15, 1);
    EXPECT_EQ(painter.GetTextExtentExPoint(QStringLiteral("日本語"), 37), 2);
    ASSERT_EQ(painter.SetPreviewMode(), 0);
    painter.InqStringSize(QStringLiteral("日本語"), w, h);
    EXPECT_EQ(w, 45);
}

TEST_F(Cls_PainterTest, ThePaperIsTheSheetItsSizeDefinesNotItsWholePoints) {
    // Printers give their sheets in whole points (A4: 595 x 842, a third of a display pixel
    // narrower than 210 mm); the page is laid out on the sheet as its size defines it, so
    // that a report laid out for A4 keeps its last column on an A4 printer.
    const struct {
        const char* name;
        QPageSize size;
        QPageLayout::Orientation orientation;
        int resolution;
        QSize paper; // display pixels
    } cases[] = {
        {"A4 at 1200 dpi", QPageSize(QPageSize::A4), QPageLayout::Portrait, 1200, QSize(794, 1123)},
        {"A4 at 300 dpi", QPageSize(QPageSize::A4), QPageLayout::Portrait, 300, QSize(794, 1123)},
        {"A4 as a printer names it, 595 x 842 points", QPageSize(QSize(595, 842), u"A4"_s),
         QPageLayout::Portrait, 600, QSize(794, 1123)},
        {"A4 landscape", QPageSize(QPageSize::A4), QPageLayout::Landscape, 600, QSize(1123, 794)},
        {"A5", QPageSize(QPageSize::A5), QPageLayout::Portrait, 600, QSize(559, 794)},
        {"B5 (JIS)", QPageSize(QPageSize::JisB5), QPageLayout::Portrait, 600, QSize(688, 971)},
        {"Letter", QPageSize(QPageSize::Letter), QPageLayout::Portrait, 600, QSize(816, 1056)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto qprinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        qprinter->setOutputFormat(QPrinter::PdfFormat);
        qprinter->setResolution(c.resolution);
        qprinter->setPageSize(c.size);
        qprinter->setPageOrientation(c.orientation);
        // Margins of 10 points are 13.3 pixels. So the margin is reported as 13, and the printable
        // size is the paper less 26.7, within a pixel of paper - 27.
        qprinter->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Point);
        qprinter->setOutputFileName(dir.filePath(u"sheet.pdf"_s));
        // A new printer for each case. It owns its QPrinter and lives only for that case.
        PrinterObject printer(std::move(qprinter));
        Cls_Painter painter;
        ASSERT_EQ(painter.Init_DeviceContext(&printer, box.get()), 0);
        int32_t x = 0, y = 0;
        painter.InqPaperSize(x, y);
        EXPECT_EQ(QSize(x, y), c.paper);
        painter.InqMarginSize(x, y);
        EXPECT_EQ(QSize(x, y), QSize(13, 13));
        painter.InqPrintableSize(x, y);
        EXPECT_NEAR(x, c.paper.width() - 27, 1);
        EXPECT_NEAR(y, c.paper.height() - 27, 1);
    }
}

TEST_F(Cls_PainterTest, AScaledPageShrinksTextsAndLinesAlike) {
    // Two pages on the same printer, the second at half scale: everything drawn on it
    // stands at half the distance from the printable area's corner and is half as large.
    const std::unique_ptr<PrinterObject> printer = pdfPrinter(u"scaled.pdf"_s);
    Cls_Painter painter;
    ASSERT_EQ(painter.Init_DeviceContext(printer.get(), box.get()), 0);
    // Scales of 0 and 1.5 are refused; 1 and 0.5 are accepted.
    EXPECT_EQ(painter.SetPageScale(0), 2);
    EXPECT_EQ(painter.SetPageScale(1.5), 2);
    ASSERT_EQ(painter.ResetPreviewMode(), 0);
    ASSERT_EQ(painter.StartDoc(), 0);
    // The QPainter exists only once the document has started. It is read after each StartPage,
    // because that is where the page's scale becomes the world transform; a scale set after
    // StartPage would wait for the next page.
    QPainter* qpainter = printer->hDC()->Painter();
    for (const double scale : {1.0, 0.5}) {
        ASSERT_EQ(painter.SetPageScale(scale), 0);
        ASSERT_EQ(painter.StartPage(), 0);
        EXPECT_EQ(qpainter->worldTransform(), QTransform::fromScale(scale, scale));
        painter.Fill(100, 100, 199, 199, 0);
        painter.EndPage();
    }
    painter.EndDoc();
    // Once the document has ended, the painter can return to preview.
    EXPECT_EQ(painter.SetPreviewMode(), 0);
}

TEST_F(Cls_PainterTest, APrintJobWritesOnePageForEachStartedPage) {
    const std::unique_ptr<PrinterObject> printer = pdfPrinter(QStringLiteral("job.pdf"));
    Cls_Painter painter;
    ASSERT_EQ(painter.Init_DeviceContext(printer.get(), box.get()), 0);
    ASSERT_EQ(painter.ResetPreviewMode(), 0);
    // A page before the document has started is refused, and the job goes on.
    EXPECT_EQ(painter.StartPage(), 2); // no document yet
    ASSERT_EQ(painter.StartDoc(), 0);
    // Given no name, the job takes the program's name when the document starts.
    EXPECT_EQ(printer->Printer()->docName(), QStringLiteral("カネミル"));
    for (int page = 0; page < 3; ++page) {
        ASSERT_EQ(painter.StartPage(), 0);
        painter.SetFontName(QStringLiteral("ＭＳ ゴシック"));
        painter.SetFontSize(11);
        EXPECT_EQ(painter.DrawTextExtent(QStringLiteral("頁%1").arg(page + 1), 100, 100, 0, 0, 600, 600), 0);
        painter.SetLineWidth(1);
        painter.Fill(100, 120, 300, 121, 0);
        ASSERT_EQ(painter.EndPage(), 0);
    }
    ASSERT_EQ(painter.EndDoc(), 0);
    // A second EndDoc finds no document and is refused.
    EXPECT_EQ(painter.EndDoc(), 2);
    EXPECT_EQ(painter.SetPreviewMode(), 0);

    QFile pdf(dir.filePath(QStringLiteral("job.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Counting "/Type /Page" followed by a newline, a carriage return or a space counts the pages
    // without the "/Type /Pages" node. Three started pages give three.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 3)
        << "pages in the PDF";
}

TEST_F(Cls_PainterTest, AJobKeepsTheNameItsPrinterWasGivenAndIsNamedForTheProgramOtherwise) {
    const struct {
        const char* name;
        QString given;
        QString job;
    } cases[] = {
        {"named after the report", QStringLiteral("受領報告書"), QStringLiteral("受領報告書")},
        {"no name given", QString(), QStringLiteral("カネミル")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<PrinterObject> printer = pdfPrinter(QStringLiteral("named.pdf"));
        // The name is set on the QPrinter before binding. An empty name is replaced at StartDoc,
        // while a given one is kept.
        printer->Printer()->setDocName(c.given);
        Cls_Painter painter;
        ASSERT_EQ(painter.Init_DeviceContext(printer.get(), box.get()), 0);
        ASSERT_EQ(painter.ResetPreviewMode(), 0);
        ASSERT_EQ(painter.StartDoc(), 0);
        ASSERT_EQ(painter.StartPage(), 0);
        ASSERT_EQ(painter.EndPage(), 0);
        ASSERT_EQ(painter.EndDoc(), 0);
        EXPECT_EQ(printer->Printer()->docName(), c.job);
    }
}

} // namespace
