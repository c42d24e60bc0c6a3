#pragma once
// A report's pages printed as 印刷 writes a PDF file: drawn through the page renderer on a PDF
// printer of an A4 sheet, at the margins, into a work file whose text maps are then made to
// name the characters drawn, and read back with pdftotext. The page renderer is bound to the
// given picture box again afterwards, without a printer.

#include "platform/forms/PictureBox.h"
#include "reportoutput/Cls_CellMatrix.h"
#include "reportoutput/ui/Mdl_Printer.h"
#include "reportoutput/ui/PdfOutputFile.h"
#include "reportoutput/ui/PrinterObject.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <memory>

/// Prints every page of the matrix to the PDF file at the path; false when the file could not
/// be written whole.
inline bool PrintPdf(const Cls_CellMatrix& i_rMatrix, const QString& i_rstPath, PictureBox& i_rPreview) {
    PdfOutputFile output(i_rstPath);
    if (!output.isOpen()) return false;
    const auto pdf = PrinterObject::PdfPrinter(QSizeF(8.27, 11.69));
    pdf->Printer()->setOutputFileName(output.TemporaryPath());
    Mdl_Printer::InitPrinter(pdf.get(), &i_rPreview);
    bool drawn = Mdl_Printer::ResetPreviewMode() == 0 && Mdl_Printer::StartDoc() == 0;
    CellMatrixCellArray cells;
    for (int32_t p = 0; drawn && p < i_rMatrix.PageNum(); ++p) {
        drawn = i_rMatrix.InqPageCellArray(cells, p) == 0 && Mdl_Printer::StartPage() == 0;
        pdf->SetFontName(i_rMatrix.FontName());
        pdf->SetFontSize(i_rMatrix.FontSize());
        Mdl_Printer::PaintCellArray(cells, i_rMatrix.LeftMargin(), i_rMatrix.TopMargin());
        drawn = drawn && Mdl_Printer::EndPage() == 0;
    }
    drawn = Mdl_Printer::EndDoc() == 0 && drawn;
    Mdl_Printer::SetPreviewMode();
    const bool committed =
        drawn && output.Commit(Mdl_Printer::PrintedCharacters(), Mdl_Printer::PrintedGlyphs());
    static PrinterObject noPrinter{nullptr};
    Mdl_Printer::InitPrinter(&noPrinter, &i_rPreview);
    return committed;
}

/// The text of one page of a PDF (from 1) as pdftotext reads it, line by line in reading order.
inline QString PdfPageText(const QString& i_rstPath, int i_inPage) {
    QProcess text;
    text.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
               {QStringLiteral("-f"), QString::number(i_inPage), QStringLiteral("-l"),
                QString::number(i_inPage), QStringLiteral("-layout"), i_rstPath, QStringLiteral("-")});
    if (!text.waitForFinished(30000)) return QString();
    return QString::fromUtf8(text.readAllStandardOutput());
}
