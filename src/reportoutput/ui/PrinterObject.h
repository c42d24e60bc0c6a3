#pragma once
// The printer as the report output draws on it: one QPrinter with a device context over
// it and the font that the context selects (face name and points at the printer's
// resolution). Made for the system's current printer, or over a printer the caller set
// up (a printer chosen in the print dialog, a PDF file). It has a device context only
// when a real printer or an output file stands behind it: Qt falls back to PDF output
// without any printer, and that fallback counts as no printer.
// All member functions are to be called from the main thread only.

#include "platform/gdi/DeviceContext.h"

#include <memory>
#include <QPrinterInfo>
#include <QSizeF>
#include <QString>

class QPrinter;

class PrinterObject {
public:
    /// The current printer of the system (see CurrentPrinterInfo), on its queue's own paper.
    PrinterObject();
    /// Draws on the given printer; nullptr gives an object without a device context.
    explicit PrinterObject(std::unique_ptr<QPrinter> printer);
    ~PrinterObject();
    PrinterObject(const PrinterObject&) = delete;
    PrinterObject& operator=(const PrinterObject&) = delete;

    /// The system's default printer, else the first installed one; a null info without any.
    static QPrinterInfo CurrentPrinterInfo();
    /// Qt's own PDF output at high resolution on a sheet of the given size in inches, with
    /// no unprintable border: what prints when no printer is installed. It has a device
    /// context once a file name is set (the print dialog asks for it).
    static std::unique_ptr<PrinterObject> PdfPrinter(const QSizeF& i_rPaperInches);
    /// Gives a PDF printer a sheet of the given size in inches without unprintable border,
    /// whatever paper or margins a dialog chose for it.
    static void SetPdfSheet(QPrinter& io_rPrinter, const QSizeF& i_rPaperInches);

    /// A new object on the same printer (or the same PDF file) with the same paper,
    /// orientation, margins, duplex, colour and font: what the print dialog chooses on, so
    /// that this object keeps its settings whatever is chosen there. An object without a
    /// printer gives one without a printer.
    std::unique_ptr<PrinterObject> Copy() const;

    /// True when drawing reaches a printer or an output file.
    bool HasDeviceContext() const;
    /// The printer itself; nullptr when the object was made without one.
    QPrinter* Printer() const { return m_printer.get(); }
    /// The device context over the printer with this object's font selected; nullptr
    /// without a device context. The first drawing call begins the print job, Release()
    /// on the context ends it.
    gdi::DeviceContext* hDC();
    /// The printer's name; "" without a device context.
    QString DeviceName() const;

    QString FontName() const { return m_fontName; }
    void SetFontName(const QString& name);
    /// Points; sizes of 0 or less are ignored.
    double FontSize() const { return m_fontSize; }
    void SetFontSize(double points);

private:
    void applyFont();

    std::unique_ptr<QPrinter> m_printer;
    gdi::DeviceContext m_dc;
    QString m_fontName;
    double m_fontSize = 11;
};
