// A page laid out as the cash book report lays it out, grown, paged, drawn on the
// preview's picture and printed to a PDF file at the printer's place on the paper.
// With KM_REPORT_SAMPLE_DIR set, the picture (page1.png) and the PDF (report.pdf) are
// kept there to be looked at.

#include "reportoutput/ui/Cls_Painter.h"

#include "RenderFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

class SamplePageTest : public RenderFixture {
protected:
    // Returns the directory named by KM_REPORT_SAMPLE_DIR, creating it if needed, so the picture
    // and the PDF outlive the test. When the variable is unset or empty, the fixture's temporary
    // directory is used instead, and its files go with it.
    QString outputDir() {
        const QString kept = qEnvironmentVariable("KM_REPORT_SAMPLE_DIR");
        if (!kept.isEmpty()) {
            QDir().mkpath(kept);
            return kept;
        }
        return temp.path();
    }
    // Created with the fixture and removed, with its contents, when the fixture is destroyed.
    QTemporaryDir temp;
};

// A cash book page: title, filter line, framed heading and body with wrapping notes, a
// brought-forward row, amounts right-aligned, totals.
std::shared_ptr<Cls_CellMatrix> cashBookPage(int lineItems) {
    auto m = std::make_shared<Cls_CellMatrix>();
    m->SetColumnNum(8);
    m->Init();
    m->SetLeftMargin(44);
    m->SetTopMargin(60);
    // The eight widths sum to 705 pixels (80+100+90+45+140+80+80+90); the right-margin check in
    // the first test relies on this total.
    const int widths[] = {80, 100, 90, 45, 140, 80, 80, 90};
    for (int c = 0; c < 8; ++c) {
        m->SetColumnWidth(c, widths[c]);
    }
    m->SetDefaultRowHeight(23);
    // Both boxes span columns 0 to 7 with a 2-pixel frame and 1-pixel inner lines. The body box is
    // opened once here but started twice below, for the line items and again for the totals row,
    // so both share its alignment flags.
    const int32_t heading = m->OpenGridBox(0, 7);
    m->SetGridBoxFrameWidth(heading, 2);
    m->SetGridBoxInnerWidth(heading, 1);
    const int32_t body = m->OpenGridBox(0, 7);
    m->SetGridBoxFrameWidth(body, 2);
    m->SetGridBoxInnerWidth(body, 1);
    // Body alignment per column: columns 1, 2 and 4 lean left, columns 3, 5, 6 and 7 lean right,
    // and column 0 has neither flag.
    const bool left[] = {false, true, true, false, true, false, false, false};
    const bool right[] = {false, false, false, true, false, true, true, true};
    for (int c = 0; c < 8; ++c) {
        m->SetGridBoxCellTextLeftFlag(body, c, left[c]);
        m->SetGridBoxCellTextRightFlag(body, c, right[c]);
    }

    m->AddNewRow();
    // The title row is one cell spanning all eight columns, so the long title is not held to the
    // first column's width.
    m->SetUnion(Value(0), std::nullopt, Value(7), std::nullopt);
    m->SetFontSize(14);
    m->SetCellValue(0, QStringLiteral("現金出納帳(2024/04/01～2025/03/31)"), QString());
    m->AddNewRow();
    m->SetUnion(Value(0), std::nullopt, Value(7), std::nullopt);
    m->SetActiveCellTextLeftFlag(true);
    m->SetFontSize(11);
    m->SetCellValue(0, QStringLiteral("【月定献金／山田 太郎】"), QString());
    m->AddNewRow();
    // Rows between StartGridBox and EndGridBox belong to that box and take its frame.
    m->StartGridBox(heading);
    const char16_t* headings[] = {u"日付", u"科目", u"相手", u"月", u"備考", u"収入", u"支出", u"残高"};
    for (int c = 0; c < 8; ++c) {
        m->SetCellValue(c, QString::fromUtf16(headings[c]), QString());
    }
    m->EndGridBox(heading);
    m->AddNewRow();
    m->StartGridBox(body);
    // The brought-forward label sits in the note column but is right-aligned, overriding that
    // column's left flag for this row.
    m->SetActiveColumn(4);
    m->SetActiveCellTextLeftFlag(false);
    m->SetActiveCellTextRightFlag(true);
    m->SetCellValue(4, QStringLiteral("【前期繰越】"), QString());
    Currency balance = Currency::fromYen(150000);
    m->SetCellValue(7, balance, QStringLiteral("#,##0"));
    Currency income, expenditure;
    for (int i = 0; i < lineItems; ++i) {
        m->AddNewRow();
        // Every column but the note column is pinned to the top, so when a note wraps and the row
        // grows, the other values stay on its first line.
        for (const int c : {0, 1, 2, 3, 5, 6, 7}) {
            m->SetActiveColumn(c);
            m->SetActiveCellTextTopFlag(true);
        }
        m->SetCellValue(0, DateTime::fromDate(QDate(2024, 4, 1).addDays(i * 3)),
                        QStringLiteral("yyyy/mm/dd"));
        // Every third item (i = 2, 5, 8 and so on) is a payment, and the rest are income. Only
        // income rows carry a month, cycling from April to December as 4 + i % 9.
        const bool pay = i % 3 == 2;
        m->SetCellValue(1, pay ? QStringLiteral("消耗品費") : QStringLiteral("月定献金"), QString());
        m->SetCellValue(2, pay ? QStringLiteral("文具店") : QStringLiteral("山田 太郎"), QString());
        if (!pay) m->SetCellValue(3, DateTime::fromDate(QDate(2024, 4 + i % 9, 1)), QStringLiteral("m月"));
        m->SetActiveColumn(4);
        // The note column is held at top and bottom and may wrap. Only items with i % 4 == 1, the
        // second, sixth and so on, carry a note, and the test expects that note to wrap; the other
        // items get an empty note.
        m->SetActiveCellTextTopFlag(true);
        m->SetActiveCellTextBottomFlag(true);
        m->SetActiveCellReturnFlag(true);
        m->SetCellValue(4, i % 4 == 1 ? QStringLiteral("電球と掃除用具の買い替え") : QString(), QString());
        // Amounts cycle from 1,000 to 7,000 yen: item 0 gets 1,000, item 6 gets 7,000, and item 7
        // gets 1,000 again. The running balance starts at 150,000 and is written on each row.
        const Currency amount = Currency::fromYen(1000 * (i % 7 + 1));
        if (pay) {
            m->SetCellValue(6, amount, QStringLiteral("#,##0"));
            expenditure += amount;
            balance -= amount;
        } else {
            m->SetCellValue(5, amount, QStringLiteral("#,##0"));
            income += amount;
            balance += amount;
        }
        m->SetCellValue(7, balance, QStringLiteral("#,##0"));
    }
    m->EndGridBox(body);
    m->AddNewRow();
    // The totals row reuses the body box, so it is framed and aligned like the items.
    m->StartGridBox(body);
    m->SetActiveColumn(4);
    m->SetActiveCellTextLeftFlag(false);
    m->SetActiveCellTextRightFlag(true);
    m->SetCellValue(4, QStringLiteral("【合計】"), QString());
    m->SetCellValue(5, income, QStringLiteral("#,##0"));
    m->SetCellValue(6, expenditure, QStringLiteral("#,##0"));
    m->EndGridBox(body);
    m->SetActiveColumn(4);
    m->SetActiveCellTextLeftFlag(false);
    m->SetActiveCellTextRightFlag(true);
    return m;
}

TEST_F(SamplePageTest, ACashBookPageIsGrownPagedDrawnAndPrinted) {
    auto m = cashBookPage(60);
    int32_t paperWidth = 0, paperHeight = 0;
    ASSERT_EQ(Mdl_Printer::InqPaperSize(paperWidth, paperHeight), 0);
    // The canvas is the paper less the margin on both sides; with the 44 by 60 margins set above,
    // a 794 by 1123 sheet leaves 706 by 1003.
    m->SetCanvasSize(paperWidth - 2 * m->LeftMargin(), paperHeight - 2 * m->TopMargin());
    // Rows are grown to fit their content here, before the pages are counted and fetched below.
    ASSERT_EQ(Mdl_Printer::FitRowHeight(*m), 0);
    const int32_t pages = m->PageNum();
    ASSERT_EQ(pages, 2);

    box->resize(paperWidth, paperHeight); // the picture is the whole sheet
    box->Cls();
    CellMatrixCellArray cells;
    // Page 0's cells are painted offset by the margins, the same placement the printed pages get
    // below once the printer's offsets are taken off.
    ASSERT_EQ(m->InqPageCellArray(cells, 0), 0);
    ASSERT_EQ(Mdl_Printer::PaintCellArray(cells, m->LeftMargin(), m->TopMargin()), 0);
    const QImage page = image();
    ASSERT_TRUE(page.save(QDir(outputDir()).filePath(QStringLiteral("page1.png"))));

    // Nothing is drawn in the margins, and the table's frame stands at the left margin.
    EXPECT_FALSE(inkIn(page, QRect(0, 0, paperWidth, m->TopMargin() - 1)));
    EXPECT_FALSE(inkIn(page, QRect(0, 0, m->LeftMargin() - 1, paperHeight)));
    // The strip to the right of the table starts at 44 + 705 + 2 = 751, the column widths plus the
    // 2-pixel frame, and runs to the right edge of the sheet.
    EXPECT_FALSE(
        inkIn(page, QRect(m->LeftMargin() + 705 + 2, 0, paperWidth - m->LeftMargin() - 707, paperHeight)));
    // The heading row's frame: 2 pixels at the left margin.
    const int headingTop = m->TopMargin() + cells[2 * 8].Y;
    // cells[2 * 8] is taken as the first cell of the third row, the heading after the title and
    // filter rows. Black at x = 43 and 44 and white at 45 mean the 2-pixel frame covers the margin
    // column and the column to its left.
    EXPECT_EQ(page.pixel(m->LeftMargin() - 1, headingTop + 10), BlackPixel);
    EXPECT_EQ(page.pixel(m->LeftMargin(), headingTop + 10), BlackPixel);
    EXPECT_EQ(page.pixel(m->LeftMargin() + 1, headingTop + 10), White);
    // Rows with a note grew to two lines of the note's column, each as high as a single-line row.
    EXPECT_EQ(cells[5 * 8].Height, 40);

    // The same pages on a PDF printer, each at the margins less the printer's offsets.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    // The PDF is A4 at 600 dpi with 4 mm margins. InqMarginSize below reports the printer's
    // offset, and the painting takes it off so the table lands where the preview put it on the
    // sheet.
    printer->setResolution(600);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageMargins(QMarginsF(4, 4, 4, 4), QPageLayout::Millimeter);
    const QString pdfPath = QDir(outputDir()).filePath(QStringLiteral("report.pdf"));
    // The old file is removed first so the size check at the end sees only this run's output.
    QFile::remove(pdfPath);
    printer->setOutputFileName(pdfPath);
    PrinterObject pdf(std::move(printer));
    Mdl_Printer::InitPrinter(&pdf, box.get());
    int32_t marginX = 0, marginY = 0;
    Mdl_Printer::InqMarginSize(marginX, marginY);
    // The printing steps run in this order: reset preview mode, StartDoc, then StartPage, paint
    // and EndPage for each page, EndDoc, set preview mode back, and TermPrinter last.
    ASSERT_EQ(Mdl_Printer::ResetPreviewMode(), 0);
    ASSERT_EQ(Mdl_Printer::StartDoc(), 0);
    for (int32_t p = 0; p < pages; ++p) {
        ASSERT_EQ(m->InqPageCellArray(cells, p), 0);
        ASSERT_EQ(Mdl_Printer::StartPage(), 0);
        // The matrix's font name and size are set on the printer object for each page, after
        // StartPage.
        pdf.SetFontName(m->FontName());
        pdf.SetFontSize(m->FontSize());
        Mdl_Printer::PaintCellArray(cells, m->LeftMargin() - marginX, m->TopMargin() - marginY);
        ASSERT_EQ(Mdl_Printer::EndPage(), 0);
    }
    ASSERT_EQ(Mdl_Printer::EndDoc(), 0);
    Mdl_Printer::SetPreviewMode();
    Mdl_Printer::TermPrinter();
    QFile file(pdfPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // More than 1000 bytes is taken as a written document rather than an empty or failed one.
    EXPECT_GT(file.size(), 1000);
}

TEST_F(SamplePageTest, TenThousandLineItemsAreGrownPagedAndDrawnQuickly) {
    auto m = cashBookPage(10000);
    QElapsedTimer timer;
    timer.start();
    // The canvas matches a 794 by 1123 sheet, which leaves 706 by 1003 after the margins.
    m->SetCanvasSize(794 - 2 * m->LeftMargin(), 1123 - 2 * m->TopMargin());
    ASSERT_EQ(Mdl_Printer::FitRowHeight(*m), 0);
    // restart returns the fitting time and starts timing the paging and drawing.
    const qint64 fitted = timer.restart();
    const int32_t pages = m->PageNum();
    ASSERT_GT(pages, 50) << "every page is counted, not only the first fifty";
    CellMatrixCellArray cells;
    // The last page is fetched, so paging has to reach the end of all 10,005 rows: title, filter,
    // heading, brought-forward row, 10,000 items and totals.
    ASSERT_EQ(m->InqPageCellArray(cells, pages - 1), 0);
    ASSERT_EQ(Mdl_Printer::PaintCellArray(cells, m->LeftMargin(), m->TopMargin()), 0);
    const qint64 drawn = timer.elapsed();
    // Both times are recorded as test properties, so slow runs can be compared even when the check
    // passes.
    RecordProperty("fit_ms", int(fitted));
    RecordProperty("page_ms", int(drawn));
    // Fitting plus paging and drawing must stay under five seconds together.
    EXPECT_LT(fitted + drawn, 5000) << "fitting " << fitted << " ms, paging and drawing " << drawn << " ms";
}

} // namespace
