#include "reportoutput/ui/ReportPrintDialog.h"

#include "platform/forms/JapaneseQtTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSet>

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

// Qt's dialog gives a printer the paper its queue is set to whenever it makes the printer's
// properties dialog: as プロパティ opens, or unseen as 印刷 is pressed without it, so that the
// paper chosen there for an earlier print would be lost. The paper the printer comes with is
// kept for that printer: the properties dialog shows it whenever it opens, a print without a
// paper picked and confirmed there keeps it, and a paper picked and confirmed there is taken.
class PaperKept : public QObject {
public:
    /// The printer as it comes, before Qt's dialog is made on it (which may choose another).
    explicit PaperKept(const QPrinter& i_rPrinter)
        : m_printer(i_rPrinter.printerName()), m_paper(i_rPrinter.pageLayout().pageSize()),
          m_keeping(i_rPrinter.outputFormat() == QPrinter::NativeFormat && !m_printer.isEmpty() &&
                    m_paper.isValid()) {}
    ~PaperKept() override { qApp->removeEventFilter(this); }
    /// Keeps the paper in the dialog while it lives.
    void Watch(QPrintDialog* i_obDialog) {
        m_dialog = i_obDialog;
        m_printers = i_obDialog->findChild<QComboBox*>(QStringLiteral("printers"));
        if (!m_keeping || !m_printers) return;
        // The properties dialog is made later, inside Qt's dialog: it is met as it shows.
        qApp->installEventFilter(this);
    }
    PaperKept(const PaperKept&) = delete;
    PaperKept& operator=(const PaperKept&) = delete;

    /// After 印刷: the kept paper, on the same printer, unless one was picked and confirmed in
    /// the properties dialog whose settings Qt gave the printer.
    void Apply(QPrinter& io_rPrinter) const {
        if (!m_keeping || !m_printers || io_rPrinter.outputFormat() != QPrinter::NativeFormat ||
            io_rPrinter.printerName() != m_printer)
            return;
        for (const QObject* properties : m_dialog->findChildren<QDialog*>())
            if (m_picked.contains(properties)) return;
        io_rPrinter.setPageSize(m_paper);
    }

protected:
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override {
        // The properties dialog: a dialog inside Qt's dialog with the list of papers.
        if (i_obEvent->type() == QEvent::Show && i_obWatched->isWidgetType()) {
            auto* properties = qobject_cast<QDialog*>(i_obWatched);
            // A window of its own: inside Qt's dialog by its owners, not on its screen.
            QObject* owner = properties ? properties->parent() : nullptr;
            while (owner && owner != m_dialog)
                owner = owner->parent();
            if (owner) Show(properties);
        }
        return QObject::eventFilter(i_obWatched, i_obEvent);
    }

private:
    void Show(QDialog* i_obProperties) {
        auto* sizes = i_obProperties->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        if (!sizes) return;
        if (!m_met.contains(i_obProperties)) {
            m_met.insert(i_obProperties);
            // A paper picked there counts once the dialog is confirmed; Qt drops it on キャンセル.
            connect(sizes, &QComboBox::activated, this,
                    [this, i_obProperties] { m_picking.insert(i_obProperties); });
            connect(i_obProperties, &QDialog::finished, this, [this, i_obProperties](int i_inResult) {
                if (i_inResult == QDialog::Accepted && m_picking.contains(i_obProperties))
                    m_picked.insert(i_obProperties);
                m_picking.remove(i_obProperties);
            });
            connect(i_obProperties, &QObject::destroyed, this, [this](QObject* i_obGone) {
                m_met.remove(i_obGone);
                m_picking.remove(i_obGone);
                m_picked.remove(i_obGone);
            });
        }
        if (m_picked.contains(i_obProperties) || m_printers->currentText() != m_printer) return;
        const int kept = sizes->findData(QVariant::fromValue(m_paper));
        if (kept >= 0) sizes->setCurrentIndex(kept);
    }

    const QString m_printer;
    const QPageSize m_paper;
    const bool m_keeping;
    QPrintDialog* m_dialog = nullptr;
    QComboBox* m_printers = nullptr;
    QSet<const QObject*> m_met, m_picking, m_picked;
};

} // namespace

namespace ReportPrintDialog {

bool Choose(QWidget* i_obOwner, QPrinter& io_rPrinter, int32_t i_loPageCount, const QString& i_rstPdfPath) {
    // Qt's dialog lists a PDF printer under its PDF entry, chosen, with the file the
    // printer names (it is read when the dialog is made).
    const bool toPdf = io_rPrinter.outputFormat() == QPrinter::PdfFormat;
    if (toPdf && io_rPrinter.outputFileName().isEmpty()) io_rPrinter.setOutputFileName(i_rstPdfPath);
    PaperKept paper(io_rPrinter);
    QPrintDialog dialog(&io_rPrinter, i_obOwner);
    paper.Watch(&dialog);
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
    if (dialog.exec() != QDialog::Accepted) return false;
    paper.Apply(io_rPrinter);
    return true;
}

} // namespace ReportPrintDialog
