#include "reportoutput/ui/ReportPrintDialog.h"

#include "platform/forms/JapaneseQtTexts.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace ReportPrintDialog {

bool Choose(QWidget* i_obOwner, QPrinter& io_rPrinter, int32_t i_loPageCount, const QString& i_rstPdfPath) {
    // Qt's dialog lists a PDF printer under its PDF entry, chosen, with the file the
    // printer names (it is read when the dialog is made).
    const bool toPdf = io_rPrinter.outputFormat() == QPrinter::PdfFormat;
    if (toPdf && io_rPrinter.outputFileName().isEmpty()) io_rPrinter.setOutputFileName(i_rstPdfPath);
    QPrintDialog dialog(&io_rPrinter, i_obOwner);
    // PrintToFile adds the PDF entry beside the installed printers. The properties (paper,
    // orientation, margins) are a printer's: without one the PDF takes the preview's sheet.
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile |
                                                       QAbstractPrintDialog::PrintPageRange |
                                                       QAbstractPrintDialog::PrintCollateCopies;
    if (!toPdf) options |= QAbstractPrintDialog::PrintShowPageSize;
    dialog.setOptions(options);
    dialog.setMinMax(1, std::max(1, int(i_loPageCount)));
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) {
        // A printer stays chosen; its file box would offer Qt's own name in the home folder.
        if (!toPdf) file->setText(i_rstPdfPath);
        // Wide enough for the whole name offered, within reason.
        file->setMinimumWidth(std::min(file->fontMetrics().horizontalAdvance(file->text()) + 24, 560));
    }
    // Qt refuses every entry of its page list; the range from one page to another stays.
    for (const char* name : {"pagesRadioButton", "pagesLineEdit"}) {
        if (auto* widget = dialog.findChild<QWidget*>(QLatin1String(name))) widget->hide();
    }
    ShowJapaneseFileDetailsOver(&dialog);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace ReportPrintDialog
