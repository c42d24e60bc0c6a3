#include "reportoutput/ui/Cls_Painter.h"

#include "platform/forms/PictureBox.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DeviceContext.h"
#include "reportoutput/ui/PrinterObject.h"

#include <algorithm>
#include <cmath>
#include <QPainter>
#include <QPrinter>
#include <QTransform>

namespace {

// Without a printer the pages are laid out for an A4 sheet (210 x 297 mm) with the
// unprintable border of an ordinary printer, 10 points (about 3.53 mm) on every side, at 96
// display pixels per inch whatever the display's resolution: the preview then shows what an
// A4 printer prints.
constexpr double MillimetresPerInch = 25.4;
constexpr double NoPrinterResolution = 96;
constexpr double NoPrinterPaperWidth = 210 / MillimetresPerInch * NoPrinterResolution;
constexpr double NoPrinterPaperHeight = 297 / MillimetresPerInch * NoPrinterResolution;
constexpr double NoPrinterMargin = 10.0 / 72 * NoPrinterResolution;

// Texts from this length on have their widths kept: measuring them costs more than a lookup.
constexpr qsizetype LongText = 512;

// Sizes reported as whole numbers: nearest, halves to the even one.
int32_t wholeNumber(double value) {
    return int32_t(std::nearbyint(value));
}

} // namespace

Cls_Painter::Cls_Painter() = default;

Cls_Painter::~Cls_Painter() = default;

bool Cls_Painter::HasDeviceContext(const PrinterObject* i_rPrinter) {
    return i_rPrinter && i_rPrinter->HasDeviceContext();
}

gdi::DeviceContext* Cls_Painter::targetDc() const {
    switch (m_target) {
    case Target::Display:
        return m_display ? m_display->hDC() : nullptr;
    case Target::Printer:
        return m_printer ? m_printer->hDC() : nullptr;
    case Target::None:
        break;
    }
    return nullptr;
}

gdi::DeviceContext* Cls_Painter::measuringDc() const {
    return m_target == Target::Display ? m_displayDc : targetDc();
}

int Cls_Painter::toDevice(double i_value) const {
    return int(std::floor(m_snCurrentScale * i_value));
}

int Cls_Painter::Init_DeviceContext(PrinterObject* i_rPrinter, PictureBox* i_rDisplay) {
    if (!i_rPrinter || !i_rDisplay) return 2;
    m_target = Target::Display;
    m_display = i_rDisplay;
    m_displayDc = i_rDisplay->hDC();
    m_snDisplayResolution = m_displayDc->LogicalDpiX();
    if (m_snDisplayResolution <= 0) return 2;

    m_snCurrentScale = 1;
    m_snPrinterScale = 1;
    m_snPaperWidth = NoPrinterPaperWidth;
    m_snPaperHeight = NoPrinterPaperHeight;
    m_paperInches = QSizeF(NoPrinterPaperWidth, NoPrinterPaperHeight) / NoPrinterResolution;
    m_snMarginX = NoPrinterMargin;
    m_snMarginY = NoPrinterMargin;
    m_snCanvasWidth = m_snPaperWidth - 2 * m_snMarginX;
    m_snCanvasHeight = m_snPaperHeight - 2 * m_snMarginY;
    m_snPrintableWidth = m_snCanvasWidth;
    m_snPrintableHeight = m_snCanvasHeight;
    m_snPageScale = 1;

    m_blPrinterPresent = HasDeviceContext(i_rPrinter);
    if (m_blPrinterPresent) {
        m_printer = i_rPrinter;
        const double printerResolution = i_rPrinter->hDC()->LogicalDpiX();
        if (printerResolution <= 0) return 2;
        m_snPrinterScale = printerResolution / m_snDisplayResolution;
        // The painter's origin on the printer is the top-left corner of the printable area.
        const QPrinter* printer = i_rPrinter->Printer();
        const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
        const QRectF page = printer->pageRect(QPrinter::DevicePixel);
        // The sheet as its paper size defines it (A4: 210 x 297 mm), not Qt's device
        // rectangle: that comes from the size in whole points (A4: 595 x 842) and is a third
        // of a display pixel narrower than A4, so a report laid out for A4 would lose its
        // last column.
        m_paperInches = printer->pageLayout().fullRect(QPageLayout::Millimeter).size() / MillimetresPerInch;
        m_snPaperWidth = m_paperInches.width() * m_snDisplayResolution;
        m_snPaperHeight = m_paperInches.height() * m_snDisplayResolution;
        m_snMarginX = (page.left() - paper.left()) / m_snPrinterScale;
        m_snMarginY = (page.top() - paper.top()) / m_snPrinterScale;
        m_snCanvasWidth = m_snPaperWidth - 2 * m_snMarginX;
        m_snCanvasHeight = m_snPaperHeight - 2 * m_snMarginY;
        m_snPrintableWidth = page.width() / m_snPrinterScale;
        m_snPrintableHeight = page.height() / m_snPrinterScale;
    }
    return 0;
}

int Cls_Painter::InqPaperSize(int32_t& i_rloX, int32_t& i_rloY) const {
    if (m_target == Target::None) return 0;
    i_rloX = wholeNumber(m_snPaperWidth);
    i_rloY = wholeNumber(m_snPaperHeight);
    return 0;
}

int Cls_Painter::InqPaperInches(QSizeF& o_rSize) const {
    if (m_target == Target::None) return 2;
    o_rSize = m_paperInches;
    return 0;
}

int Cls_Painter::InqMarginSize(int32_t& i_rloX, int32_t& i_rloY) const {
    if (m_target == Target::None) return 0;
    i_rloX = wholeNumber(m_snMarginX);
    i_rloY = wholeNumber(m_snMarginY);
    return 0;
}

int Cls_Painter::InqCanvasSize(int32_t& i_rloX, int32_t& i_rloY) const {
    if (m_target == Target::None) return 0;
    i_rloX = wholeNumber(m_snCanvasWidth);
    i_rloY = wholeNumber(m_snCanvasHeight);
    return 0;
}

int Cls_Painter::InqPrintableSize(int32_t& i_rloX, int32_t& i_rloY) const {
    if (m_target == Target::None) return 0;
    i_rloX = wholeNumber(m_snPrintableWidth);
    i_rloY = wholeNumber(m_snPrintableHeight);
    return 0;
}

int Cls_Painter::SetPageScale(double i_snScale) {
    if (!(i_snScale > 0) || i_snScale > 1) return 2;
    m_snPageScale = i_snScale;
    return 0;
}

int Cls_Painter::SetPreviewMode() {
    if (!m_display) return 2;
    m_target = Target::Display;
    m_snCurrentScale = 1;
    return 0;
}

int Cls_Painter::ResetPreviewMode() {
    if (m_target == Target::None || !m_printer) return 2;
    m_target = Target::Printer;
    m_snCurrentScale = m_snPrinterScale;
    return 0;
}

int Cls_Painter::StartDoc() {
    if (m_target != Target::Printer || !m_printer) return 2;
    // The job is named by whoever prints (the report's name); the program's name else.
    if (m_printer->Printer()->docName().isEmpty())
        m_printer->Printer()->setDocName(QStringLiteral("カネミル"));
    // Beginning to paint on the printer starts the job and its first page.
    if (!m_printer->hDC()->Painter()) return 2;
    m_blDocStarted = true;
    m_loPagesStarted = 0;
    return 0;
}

int Cls_Painter::StartPage() {
    if (m_target != Target::Printer || !m_printer || !m_blDocStarted) return 2;
    if (m_loPagesStarted > 0 && !m_printer->Printer()->newPage()) return 2;
    ++m_loPagesStarted;
    // The page's scale applies to everything drawn on it, texts as well as lines, about the
    // printable area's top-left corner.
    if (QPainter* painter = m_printer->hDC()->Painter())
        painter->setWorldTransform(QTransform::fromScale(m_snPageScale, m_snPageScale));
    return 0;
}

int Cls_Painter::EndPage() {
    if (m_target != Target::Printer || !m_printer || !m_blDocStarted) return 2;
    return 0;
}

int Cls_Painter::EndDoc() {
    if (m_target != Target::Printer || !m_printer || !m_blDocStarted) return 2;
    m_printer->hDC()->Release();
    m_blDocStarted = false;
    m_loPagesStarted = 0;
    return 0;
}

int Cls_Painter::TextCharacterExtra(int32_t i_loWidth) {
    gdi::DeviceContext* dc = targetDc();
    if (!dc) return 2;
    const int extra = toDevice(i_loWidth);
    dc->SetTextCharacterExtra(extra);
    (m_target == Target::Display ? m_displayExtra : m_printerExtra) = extra;
    return 0;
}

Cls_Painter::MeasuredText Cls_Painter::measuredText(const QString& i_rstStr) const {
    MeasuredText key{i_rstStr, QString(), 0, m_target};
    if (m_target == Target::Display && m_display) {
        key.FontName = m_display->FontName();
        key.FontSize = m_display->FontSize();
    } else if (m_target == Target::Printer && m_printer) {
        key.FontName = m_printer->FontName();
        key.FontSize = m_printer->FontSize();
    }
    return key;
}

int Cls_Painter::InqStringSize(const QString& i_rstStr, int32_t& i_rloWidth, int32_t& i_rloHeight) {
    i_rloWidth = 0;
    i_rloHeight = 0;
    gdi::DeviceContext* dc = measuringDc();
    if (!dc || i_rstStr.isEmpty()) return 2;
    QSize size;
    const int extra = m_target == Target::Display ? m_displayExtra : m_printerExtra;
    if (extra == 0 && m_lastFitSize.isValid() && m_lastFitText == measuredText(i_rstStr)) {
        // The line a wrapping text was just split into.
        size = m_lastFitSize;
    } else if (i_rstStr.size() >= LongText && extra == 0) {
        const MeasuredText key = measuredText(i_rstStr);
        const auto known = m_longTextWidths.constFind(key);
        if (known != m_longTextWidths.cend()) {
            // The height is the font's, whatever the text.
            if (!dc->GetTextExtentPoint32(i_rstStr.first(1), size)) return 2;
            size.setWidth(*known);
        } else {
            if (!dc->GetTextExtentPoint32(i_rstStr, size)) return 2;
            m_longTextWidths.insert(key, size.width());
        }
    } else if (!dc->GetTextExtentPoint32(i_rstStr, size)) {
        return 2;
    }
    i_rloWidth = int32_t(std::floor(size.width() / m_snCurrentScale));
    i_rloHeight = int32_t(std::floor(size.height() / m_snCurrentScale));
    return 0;
}

int32_t Cls_Painter::GetTextExtentExPoint(QStringView i_rstStr, int32_t i_loWidth) {
    gdi::DeviceContext* dc = measuringDc();
    if (!dc || i_rstStr.isEmpty()) return 0;
    const int extent = toDevice(i_loWidth);
    const qsizetype size = i_rstStr.size();
    // Prefix widths only grow with their length. The lines of one text are much alike, so the
    // search starts at the last fit and gallops away from it: a line like the one before
    // costs two measurements, and only about a line's worth of the text is measured.
    QSize lowSize; // the size of the longest prefix found to fit
    const auto fits = [&](qsizetype length) {
        QSize measured;
        if (!dc->GetTextExtentPoint32(i_rstStr.first(length).toString(), measured) ||
            measured.width() > extent)
            return false;
        lowSize = measured;
        return true;
    };
    qsizetype low = 0, high = size + 1; // low fits; high does not, or lies past the text
    const qsizetype guess = std::clamp<qsizetype>(m_lastFit, 1, size);
    if (fits(guess)) {
        low = guess;
        for (qsizetype step = 1; low < size; step *= 2) {
            const qsizetype probe = std::min(size, low + step);
            if (!fits(probe)) {
                high = probe;
                break;
            }
            low = probe;
        }
        if (low == size) high = size + 1;
    } else {
        high = guess;
        for (qsizetype step = 1; high > 1; step *= 2) {
            const qsizetype probe = std::max<qsizetype>(1, high - step);
            if (fits(probe)) {
                low = probe;
                break;
            }
            high = probe;
        }
    }
    while (high - low > 1) {
        const qsizetype mid = low + (high - low) / 2;
        (fits(mid) ? low : high) = mid;
    }
    // The size of the line that fits is kept: the splitter asks for it next.
    m_lastFitSize = QSize();
    // A character outside the basic plane is never cut in two.
    if (low > 0 && low < size && i_rstStr[low - 1].isHighSurrogate() && i_rstStr[low].isLowSurrogate()) {
        --low;
    } else if (low > 0 && (m_target == Target::Display ? m_displayExtra : m_printerExtra) == 0) {
        m_lastFitText = measuredText(i_rstStr.first(low).toString());
        m_lastFitSize = lowSize;
    }
    if (low > 0) m_lastFit = low;
    return int32_t(low);
}

int Cls_Painter::SetFontName(const QString& i_rstFont) {
    if (i_rstFont.isEmpty()) return 2;
    switch (m_target) {
    case Target::Display:
        if (m_display->FontName() != i_rstFont) m_display->SetFontName(i_rstFont);
        return 0;
    case Target::Printer:
        if (m_printer->FontName() != i_rstFont) m_printer->SetFontName(i_rstFont);
        return 0;
    case Target::None:
        break;
    }
    return 2;
}

int Cls_Painter::SetFontSize(float i_rsnPoint) {
    if (!(i_rsnPoint > 1)) return 2;
    // Selecting the same font again would only throw away its measurements.
    switch (m_target) {
    case Target::Display:
        if (m_display->FontSize() != double(i_rsnPoint)) m_display->SetFontSize(i_rsnPoint);
        return 0;
    case Target::Printer:
        if (m_printer->FontSize() != double(i_rsnPoint)) m_printer->SetFontSize(i_rsnPoint);
        return 0;
    case Target::None:
        break;
    }
    return 2;
}

int Cls_Painter::DrawTextExtent(const QString& i_rstStr, int32_t i_loX, int32_t i_loY, int32_t i_loExLeft,
                                int32_t i_loExTop, int32_t i_loExWidth, int32_t i_loExHeight) {
    gdi::DeviceContext* dc = targetDc();
    if (!dc) return 2;
    if (i_rstStr.isEmpty()) return 0;
    const int left = toDevice(i_loExLeft);
    const int top = toDevice(i_loExTop);
    const QRect clip(left, top, toDevice(double(i_loExLeft) + i_loExWidth) - left,
                     toDevice(double(i_loExTop) + i_loExHeight) - top);
    dc->SetTextAlign(gdi::TA_LEFT | gdi::TA_TOP);
    return dc->ExtTextOut(toDevice(i_loX), toDevice(i_loY), gdi::ETO_CLIPPED, clip, i_rstStr) ? 0 : 2;
}

bool Cls_Painter::CreateLinePen() {
    gdi::DeviceContext* dc = targetDc();
    if (!dc) return false;
    const int width = int(std::floor(m_snCurrentScale * m_loPenWidth + 0.5));
    dc->SelectPen(gdi::ColorRef::ToQColor(m_loPenColor), width, Qt::SolidLine);
    return true;
}

int Cls_Painter::SetLineWidth(int32_t i_loWidth) {
    if (i_loWidth < 0) return 2;
    const int32_t old = m_loPenWidth;
    m_loPenWidth = i_loWidth;
    if (!CreateLinePen()) {
        m_loPenWidth = old;
        return 2;
    }
    return 0;
}

int Cls_Painter::SetLineColor(int32_t i_loColor) {
    const int32_t old = m_loPenColor;
    m_loPenColor = i_loColor;
    if (!CreateLinePen()) {
        m_loPenColor = old;
        return 2;
    }
    return 0;
}

int Cls_Painter::Line(int32_t i_loStartX, int32_t i_loStartY, int32_t i_loEndX, int32_t i_loEndY) {
    if (!CreateLinePen()) return 2; // the pen of the surface now drawn on
    gdi::DeviceContext* dc = targetDc();
    dc->MoveTo(toDevice(i_loStartX), toDevice(i_loStartY));
    dc->LineTo(toDevice(i_loEndX), toDevice(i_loEndY));
    return 0;
}

int Cls_Painter::Fill(int32_t i_loStartX, int32_t i_loStartY, int32_t i_loEndX, int32_t i_loEndY,
                      int32_t i_loColor) {
    gdi::DeviceContext* dc = targetDc();
    if (!dc) return 2;
    // Corner pixels inclusive in display pixels; right and bottom exclusive on the device.
    const int left = toDevice(i_loStartX);
    const int top = toDevice(i_loStartY);
    const int right = toDevice(double(i_loEndX) + 1);
    const int bottom = toDevice(double(i_loEndY) + 1);
    if (right <= left || bottom <= top) return 0;
    dc->FillRect(QRect(left, top, right - left, bottom - top), gdi::ColorRef::ToQColor(i_loColor));
    return 0;
}
