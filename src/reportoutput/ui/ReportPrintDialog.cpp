#include "reportoutput/ui/ReportPrintDialog.h"

#include "platform/forms/JapaneseQtTexts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace {

// Shows the properties button of a dialog that offers it while a printer is chosen, and hides
// it on the PDF entry, the last one. Qt shows or hides it for the whole dialog as the dialog
// shows.
class PropertiesBesidePrinters : public QObject {
public:
    explicit PropertiesBesidePrinters(QPrintDialog* i_obDialog)
        : m_printers(i_obDialog->findChild<QComboBox*>(QStringLiteral("printers"))),
          m_properties(i_obDialog->findChild<QAbstractButton*>(QStringLiteral("properties"))) {
        if (!m_printers || !m_properties || !i_obDialog->testOption(QAbstractPrintDialog::PrintShowPageSize))
            return;
        i_obDialog->installEventFilter(this);
        connect(m_printers, &QComboBox::currentIndexChanged, this, &PropertiesBesidePrinters::Apply);
    }

protected:
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override {
        if (i_obEvent->type() == QEvent::Show) Apply();
        return QObject::eventFilter(i_obWatched, i_obEvent);
    }

private:
    void Apply() { m_properties->setVisible(m_printers->currentIndex() != m_printers->count() - 1); }

    QComboBox* const m_printers;
    QAbstractButton* const m_properties;
};

} // namespace

namespace ReportPrintDialog {

bool Choose(QWidget* i_obOwner, QPrinter& io_rPrinter, int32_t i_loPageCount, const QString& i_rstPdfPath) {
    // Qt's dialog lists a PDF printer under its PDF entry, chosen, with the file the
    // printer names (it is read when the dialog is made).
    const bool toPdf = io_rPrinter.outputFormat() == QPrinter::PdfFormat;
    if (toPdf && io_rPrinter.outputFileName().isEmpty()) io_rPrinter.setOutputFileName(i_rstPdfPath);
    QPrintDialog dialog(&io_rPrinter, i_obOwner);
    // PrintToFile adds the PDF entry beside the installed printers. The properties (paper,
    // orientation, margins) are a printer's: offered whenever a printer is chosen, whichever
    // entry the dialog opened on; the PDF takes the preview's sheet.
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile |
                                                       QAbstractPrintDialog::PrintPageRange |
                                                       QAbstractPrintDialog::PrintCollateCopies;
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) options |= QAbstractPrintDialog::PrintShowPageSize;
    dialog.setOptions(options);
    PropertiesBesidePrinters beside(&dialog);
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
