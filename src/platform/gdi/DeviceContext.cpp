#include "platform/gdi/DeviceContext.h"

#include <cmath>
#include <QFontMetrics>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <utility>

namespace gdi {

namespace {

int16_t readInt16(const QByteArray& table, int offset) {
    return int16_t((uchar(table[offset]) << 8) | uchar(table[offset + 1]));
}

// The font's em box above and below the baseline as fractions of the em, from its
// typographic ascender and descender. The CJK fonts that stand in for the program's
// Japanese faces declare line metrics far taller than their em box (1.45 em against
// the 1 em cell of the faces the layouts were made for); placing text by the em box
// keeps it centred in the grid's rows and the report's boxes. Fonts without usable
// typographic metrics keep their own ascent and descent.
std::optional<std::pair<double, double>> emBox(const QFont& font) {
    static QHash<QString, std::optional<std::pair<double, double>>> cache;
    const QString key = font.key();
    if (const auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    std::optional<std::pair<double, double>> box;
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
    const double unitsPerEm = raw.isValid() ? raw.unitsPerEm() : 0;
    if (os2.size() >= 72 && unitsPerEm > 0) {
        const double ascender = readInt16(os2, 68) / unitsPerEm;
        const double descender = -readInt16(os2, 70) / unitsPerEm;
        if (ascender > 0.5 && descender >= 0 && ascender + descender > 0.9 && ascender + descender < 1.1)
            box = std::pair{ascender, descender};
    }
    cache.insert(key, box);
    return box;
}

} // namespace

DeviceContext::DeviceContext() = default;

DeviceContext::DeviceContext(QPaintDevice* device) : m_device(device) {
}

DeviceContext::~DeviceContext() {
    Release();
}

void DeviceContext::SetDevice(QPaintDevice* device) {
    if (device == m_device) return;
    Release();
    m_device = device;
    forgetMetrics();
}

void DeviceContext::Release() {
    if (m_painter) {
        if (m_painter->isActive()) m_painter->end();
        m_painter.reset();
    }
}

int DeviceContext::LogicalDpiX() const {
    return m_device ? m_device->logicalDpiX() : 96;
}
int DeviceContext::LogicalDpiY() const {
    return m_device ? m_device->logicalDpiY() : 96;
}

QPainter* DeviceContext::Painter() {
    QPainter* p = active();
    if (!p) return nullptr;
    p->setPen(m_pen);
    p->setBrush(m_brush ? QBrush(*m_brush) : QBrush(Qt::NoBrush));
    p->setFont(effectiveFont());
    m_fontApplied = true;
    return p;
}

QPainter* DeviceContext::active() {
    if (!m_device) return nullptr;
    if (!m_painter) {
        auto p = std::make_unique<QPainter>();
        if (!p->begin(m_device)) return nullptr;
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setRenderHint(QPainter::TextAntialiasing, true);
        m_painter = std::move(p);
        m_fontApplied = false;
    }
    return m_painter.get();
}

// --- text ---

void DeviceContext::SelectFont(const QString& faceName, double pointSize, bool bold, bool italic,
                               bool underline) {
    QFont f(faceName);
    if (pointSize > 0) f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    SelectFont(f);
}

void DeviceContext::SelectFont(const QFont& font) {
    m_font = font;
    // Text is measured and placed in whole device units, character by character, as the
    // program computes it: no kerning, and hinted advances, so that every half-width digit
    // takes the same whole width and right-aligned amounts line up to the pixel.
    m_font.setKerning(false);
    m_font.setHintingPreference(QFont::PreferFullHinting);
    forgetMetrics();
    m_fontApplied = false;
}

QFont DeviceContext::effectiveFont() const {
    QFont f = m_font;
    if (m_extra != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, m_extra);
    return f;
}

const QFontMetrics* DeviceContext::metrics() const {
    if (!m_device) return nullptr;
    if (!m_metrics) {
        m_metrics = std::make_unique<QFontMetrics>(effectiveFont(), m_device);
        m_ascent = m_metrics->ascent();
        m_descent = m_metrics->descent();
        if (const auto box = emBox(m_font)) {
            const double em = m_font.pixelSize() > 0
                                  ? m_font.pixelSize()
                                  : std::round(m_font.pointSizeF() * m_device->logicalDpiY() / 72.0);
            m_ascent = int(std::lround(em * box->first));
            m_descent = int(em) - m_ascent;
        }
    }
    return m_metrics.get();
}

QColor DeviceContext::SetTextColor(const QColor& color) {
    return std::exchange(m_textColor, color);
}

QColor DeviceContext::SetBkColor(const QColor& color) {
    return std::exchange(m_bkColor, color);
}

unsigned DeviceContext::SetTextAlign(unsigned align) {
    return std::exchange(m_align, align);
}

int DeviceContext::SetTextCharacterExtra(int extra) {
    if (extra != m_extra) {
        forgetMetrics();
        m_fontApplied = false;
    }
    return std::exchange(m_extra, extra);
}

void DeviceContext::forgetMetrics() {
    m_metrics.reset();
    m_widths.clear();
}

int DeviceContext::textWidth(const QString& text) const {
    if (const auto known = m_widths.constFind(text); known != m_widths.cend()) return *known;
    // Kept within bounds: a long report in one font has as many texts as cells.
    constexpr qsizetype KeptWidths = 4096;
    if (m_widths.size() >= KeptWidths) m_widths.clear();
    const int width = metrics()->horizontalAdvance(text);
    m_widths.insert(text, width);
    return width;
}

bool DeviceContext::GetTextExtentPoint32(const QString& text, QSize& size) const {
    const QFontMetrics* fm = metrics();
    if (!fm) return false;
    size = QSize(text.isEmpty() ? 0 : textWidth(text), m_ascent + m_descent);
    return true;
}

int DeviceContext::GetTextExtentExPoint(const QString& text, int maxExtent) const {
    const QFontMetrics* fm = metrics();
    if (text.isEmpty() || !fm) return 0;
    // The prefixes tried are measured without keeping their widths: they would crowd out
    // the widths of the whole texts a report repeats.
    const auto prefixWidth = [fm, &text](qsizetype length) {
        return fm->horizontalAdvance(text.left(length));
    };
    // Advances are whole units without kerning, so the width of a prefix only grows with
    // its length and the longest prefix that fits is found by halving. The range is first
    // bounded by doubling from the start, so that a long text split line by line measures
    // about a line's worth of characters each time, not the whole rest of the text.
    qsizetype low = 0, high = text.size();
    for (qsizetype probe = 16; probe < high; probe *= 2) {
        if (prefixWidth(probe) > maxExtent) {
            high = probe - 1;
            break;
        }
        low = probe;
    }
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (prefixWidth(mid) <= maxExtent)
            low = mid;
        else
            high = mid - 1;
    }
    if (low > 0 && low < text.size() && text[low - 1].isHighSurrogate() && text[low].isLowSurrogate()) --low;
    return int(low);
}

int DeviceContext::Ascent() const {
    return metrics() ? m_ascent : 0;
}

bool DeviceContext::ExtTextOut(int x, int y, unsigned options, const QRect& rect, const QString& text) {
    QPainter* p = active();
    const QFontMetrics* fm = metrics();
    if (!p || !fm) return false;
    if (options & ETO_OPAQUE) p->fillRect(rect, m_bkColor);
    if (text.isEmpty()) return true;

    const int width = textWidth(text);
    int left = x;
    switch (m_align & TA_HORIZONTAL_MASK) {
    case TA_RIGHT:
        left = x - width;
        break;
    case TA_CENTER:
        left = x - width / 2;
        break;
    default:
        break;
    }
    int baseline = y + m_ascent;
    switch (m_align & TA_VERTICAL_MASK) {
    case TA_BASELINE:
        baseline = y;
        break;
    case TA_BOTTOM:
        baseline = y - m_descent;
        break;
    default:
        break;
    }

    if (!m_fontApplied) {
        p->setFont(effectiveFont());
        m_fontApplied = true;
    }
    // A text whose line box lies inside the rectangle by a descent's depth all round (more
    // than any glyph reaches past its box) looks the same without the clip; a clip costs a
    // PDF or a print job a saved state, a path and the whole state again for every text.
    const QRect inkReach = QRect(left, baseline - m_ascent, width, m_ascent + m_descent)
                               .adjusted(-m_descent, -m_descent, m_descent, m_descent);
    const bool clip = (options & ETO_CLIPPED) && !rect.contains(inkReach);
    if (clip) {
        p->save();
        p->setClipRect(rect);
    }
    p->setPen(m_textColor);
    p->drawText(QPoint(left, baseline), text);
    if (clip) p->restore();
    return true;
}

// --- lines and areas ---

void DeviceContext::SelectPen(const QColor& color, int width, Qt::PenStyle style) {
    m_pen = QPen(color, std::max(width, 1), style, Qt::SquareCap, Qt::MiterJoin);
}

void DeviceContext::SelectBrush(const QColor& color) {
    m_brush = color;
}

void DeviceContext::SelectNullBrush() {
    m_brush.reset();
}

void DeviceContext::MoveTo(int x, int y) {
    m_position = QPoint(x, y);
}

bool DeviceContext::strokeLine(int x1, int y1, int x2, int y2) {
    QPainter* p = active();
    if (!p) return false;
    if (m_pen.style() == Qt::NoPen) return true;
    if (m_pen.width() <= 1 && m_pen.style() == Qt::SolidLine && (x1 == x2 || y1 == y2)) {
        p->fillRect(
            QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))),
            m_pen.color());
        return true;
    }
    p->setPen(m_pen);
    p->drawLine(x1, y1, x2, y2);
    return true;
}

bool DeviceContext::Line(int x1, int y1, int x2, int y2) {
    return strokeLine(x1, y1, x2, y2);
}

bool DeviceContext::LineTo(int x, int y) {
    const QPoint from = m_position;
    m_position = QPoint(x, y);
    if (from == m_position) return active() != nullptr;
    // Step back one unit along the major axis so the end point stays undrawn.
    const int dx = x - from.x(), dy = y - from.y();
    int ex = x, ey = y;
    if (std::abs(dx) >= std::abs(dy)) {
        ex -= dx > 0 ? 1 : -1;
        ey = from.y() + int(std::lround(double(dy) * (ex - from.x()) / dx));
    } else {
        ey -= dy > 0 ? 1 : -1;
        ex = from.x() + int(std::lround(double(dx) * (ey - from.y()) / dy));
    }
    return strokeLine(from.x(), from.y(), ex, ey);
}

bool DeviceContext::Rectangle(int left, int top, int right, int bottom) {
    QPainter* p = active();
    if (!p) return false;
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1) return true;
    if (m_brush) p->fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), *m_brush);
    if (m_pen.style() != Qt::NoPen) {
        strokeLine(left, top, right - 1, top);
        strokeLine(left, bottom - 1, right - 1, bottom - 1);
        strokeLine(left, top, left, bottom - 1);
        strokeLine(right - 1, top, right - 1, bottom - 1);
    }
    return true;
}

bool DeviceContext::FillRect(const QRect& rect, const QColor& color) {
    QPainter* p = active();
    if (!p) return false;
    p->fillRect(rect, color);
    return true;
}

} // namespace gdi
