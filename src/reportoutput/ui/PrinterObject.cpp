#include "reportoutput/ui/PrinterObject.h"
#include "platform/forms/JapaneseFonts.h"

#include <QPrinter>

namespace {

std::unique_ptr<QPrinter> printerFor(const QPrinterInfo& info) {
    if (info.isNull()) return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // Qt 6.4 starts a printer on A4 whatever paper its queue is set to: the queue's own paper
    // (with that paper's printable area), so that the pages are broken for the sheet it prints.
    const QPageSize paper = info.defaultPageSize();
    if (paper.isValid()) printer->setPageSize(paper);
    return printer;
}

} // namespace

PrinterObject::PrinterObject() : PrinterObject(printerFor(CurrentPrinterInfo())) {
}

PrinterObject::PrinterObject(std::unique_ptr<QPrinter> printer)
    : m_printer(std::move(printer)), m_fontName(JapaneseFonts::Gothic) {
    if (HasDeviceContext()) m_dc.SetDevice(m_printer.get());
    applyFont();
}

PrinterObject::~PrinterObject() {
    m_dc.Release();
}

QPrinterInfo PrinterObject::CurrentPrinterInfo() {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) return info;
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    return printers.isEmpty() ? QPrinterInfo() : printers.front();
}

std::unique_ptr<PrinterObject> PrinterObject::PdfPrinter(const QSizeF& i_rPaperInches) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    SetPdfSheet(*printer, i_rPaperInches);
    return std::make_unique<PrinterObject>(std::move(printer));
}

void PrinterObject::SetPdfSheet(QPrinter& io_rPrinter, const QSizeF& i_rPaperInches) {
    // Qt keeps a sheet's size upright and turns it by the orientation.
    const bool wide = i_rPaperInches.width() > i_rPaperInches.height();
    const QSizeF upright = wide ? i_rPaperInches.transposed() : i_rPaperInches;
    io_rPrinter.setPageOrientation(wide ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A sheet within a few points of a standard size is that size, as exactly as the size is
    // defined (A4: 210 x 297 mm), so that the PDF's pages are A4 and named so.
    io_rPrinter.setPageSize(QPageSize(upright, QPageSize::Inch, QString(), QPageSize::FuzzyMatch));
    io_rPrinter.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

std::unique_ptr<PrinterObject> PrinterObject::Copy() const {
    std::unique_ptr<QPrinter> printer;
    if (m_printer && m_printer->outputFormat() == QPrinter::PdfFormat) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_printer->outputFileName());
    } else if (m_printer) {
        printer = printerFor(QPrinterInfo::printerInfo(m_printer->printerName()));
    }
    if (printer) {
        printer->setResolution(m_printer->resolution());
        printer->setPageLayout(m_printer->pageLayout());
        printer->setDuplex(m_printer->duplex());
        printer->setColorMode(m_printer->colorMode());
        printer->setDocName(m_printer->docName());
    }
    auto copy = std::make_unique<PrinterObject>(std::move(printer));
    copy->m_fontName = m_fontName;
    copy->m_fontSize = m_fontSize;
    copy->applyFont();
    return copy;
}

bool PrinterObject::HasDeviceContext() const {
    if (!m_printer) return false;
    if (m_printer->outputFormat() == QPrinter::PdfFormat) return !m_printer->outputFileName().isEmpty();
    return m_printer->isValid() && !m_printer->printerName().isEmpty();
}

gdi::DeviceContext* PrinterObject::hDC() {
    if (!HasDeviceContext()) return nullptr;
    // A PDF printer gets its device once the print dialog named its file.
    if (m_dc.Device() != m_printer.get()) {
        m_dc.SetDevice(m_printer.get());
        applyFont();
    }
    return &m_dc;
}

QString PrinterObject::DeviceName() const {
    return HasDeviceContext() ? m_printer->printerName() : QString();
}

void PrinterObject::SetFontName(const QString& name) {
    m_fontName = name;
    applyFont();
}

void PrinterObject::SetFontSize(double points) {
    if (!(points > 0)) return;
    m_fontSize = points;
    applyFont();
}

void PrinterObject::applyFont() {
    m_dc.SelectFont(m_fontName, m_fontSize);
}
