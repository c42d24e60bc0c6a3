#pragma once
// A device context: the drawing state (font, text colour, text alignment, character
// extra spacing, pen, brush, current position) over one paint device, an image
// (screen canvases, the preview) or a printer. Coordinates are the device's logical
// units (pixels of an image, dots of a printer); font sizes are points at the
// device's resolution, and face names go through QFont substitution, so the
// program's face names ("ＭＳ ゴシック", ...) reach the installed CJK fonts.
//
// The painter on the device is begun by the first drawing call and held until
// Release(): many small drawing calls share one painter. Release before the device
// is shown, read, resized or deleted; the drawing state survives a release. On a
// printer the held painter is the print job: the first drawing call begins the
// document, QPrinter::newPage() starts the next page, Release() ends the document.
// All member functions are to be called from the main thread only.

#include <memory>
#include <optional>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPen>
#include <QRect>
#include <QString>

class QPaintDevice;
class QPainter;
class QFontMetrics;

namespace gdi {

/// Text alignment flags: one horizontal choice combined with one vertical choice.
enum TextAlign : unsigned {
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};
inline constexpr unsigned TA_HORIZONTAL_MASK = TA_CENTER;
inline constexpr unsigned TA_VERTICAL_MASK = TA_BASELINE;

/// Options of ExtTextOut().
enum TextOutOption : unsigned {
    ETO_OPAQUE = 2,  ///< fill the rectangle with the background colour first
    ETO_CLIPPED = 4, ///< nothing is drawn outside the rectangle
};

class DeviceContext {
public:
    DeviceContext();
    explicit DeviceContext(QPaintDevice* device);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    /// Draws on another device from now on (nullptr: none); a painter held on the old one ends.
    void SetDevice(QPaintDevice* device);
    QPaintDevice* Device() const { return m_device; }
    /// Ends the painter held on the device, if any.
    void Release();
    bool IsPainting() const { return m_painter != nullptr; }
    /// Dots per inch of the device (96 when there is none).
    int LogicalDpiX() const;
    int LogicalDpiY() const;

    // --- text ---
    /// Selects a font by face name and size in points (more than 0), with its styles.
    void SelectFont(const QString& faceName, double pointSize, bool bold = false, bool italic = false,
                    bool underline = false);
    void SelectFont(const QFont& font);
    /// The selected font (without the character extra).
    const QFont& Font() const { return m_font; }
    /// Each returns the previous setting.
    QColor SetTextColor(const QColor& color);
    QColor TextColor() const { return m_textColor; }
    QColor SetBkColor(const QColor& color);
    QColor BkColor() const { return m_bkColor; }
    /// A TA_LEFT/TA_RIGHT/TA_CENTER flag or'ed with TA_TOP/TA_BASELINE/TA_BOTTOM.
    unsigned SetTextAlign(unsigned align);
    unsigned TextAlign() const { return m_align; }
    /// Extra device units added after every character of text output and measuring
    /// (negative: characters move closer). Returns the previous value.
    int SetTextCharacterExtra(int extra);
    int TextCharacterExtra() const { return m_extra; }
    /// Width (character extra included) and height (the font's em box: ascent + descent)
    /// of a single line of text in device units; false without a device.
    bool GetTextExtentPoint32(const QString& text, QSize& size) const;
    /// The number of whole characters from the start of the text whose width (character
    /// extra included, measured as GetTextExtentPoint32 measures) is at most maxExtent
    /// device units; a surrogate pair counts whole or not at all. 0 for an empty text or
    /// without a device.
    int GetTextExtentExPoint(const QString& text, int maxExtent) const;
    /// Ascent of the selected font's em box in device units (0 without a device): where
    /// TA_TOP puts the baseline below the reference point.
    int Ascent() const;
    /// Draws a single line of text whose reference point (by the text alignment) is
    /// (x, y); ETO_CLIPPED keeps it inside rect (right and bottom edges excluded).
    /// False without a device.
    bool ExtTextOut(int x, int y, unsigned options, const QRect& rect, const QString& text);
    bool TextOut(int x, int y, const QString& text) { return ExtTextOut(x, y, 0, QRect(), text); }

    // --- lines and areas ---
    /// A solid or styled pen; width in device units (0 or 1: one unit).
    void SelectPen(const QColor& color, int width = 1, Qt::PenStyle style = Qt::SolidLine);
    const QPen& Pen() const { return m_pen; }
    void SelectBrush(const QColor& color);
    void SelectNullBrush();
    void MoveTo(int x, int y);
    /// A line from the current position to (x, y), the end point excluded; (x, y) becomes current.
    bool LineTo(int x, int y);
    /// A line in the pen with both end points drawn.
    bool Line(int x1, int y1, int x2, int y2);
    /// Outline in the pen, inside in the brush; right and bottom edges excluded.
    bool Rectangle(int left, int top, int right, int bottom);
    /// Fills a rectangle (QRect's inclusive edges) with a colour, whatever the pen and brush.
    bool FillRect(const QRect& rect, const QColor& color);

    /// The painter held on the device, begun when needed, with this context's pen, brush
    /// and font applied; nullptr without a device. For drawing this class does not offer.
    QPainter* Painter();

private:
    QPainter* active(); // the held painter, begun when needed
    QFont effectiveFont() const;
    const QFontMetrics* metrics() const;
    /// Forgets the measurements of the font as it was: after a change of font, spacing or device.
    void forgetMetrics();
    int textWidth(const QString& text) const;
    // One-unit horizontal and vertical lines are filled as rectangles so that their
    // pixels do not depend on the paint engine's line rasterising.
    bool strokeLine(int x1, int y1, int x2, int y2);

    QPaintDevice* m_device = nullptr;
    std::unique_ptr<QPainter> m_painter;
    QFont m_font;
    QColor m_textColor = Qt::black;
    QColor m_bkColor = Qt::white;
    unsigned m_align = TA_LEFT | TA_TOP;
    int m_extra = 0;
    QPen m_pen{QColor(Qt::black), 1};
    std::optional<QColor> m_brush;
    QPoint m_position;
    mutable std::unique_ptr<QFontMetrics> m_metrics; // of effectiveFont() on the device
    mutable int m_ascent = 0;                        // em box, with m_metrics
    mutable int m_descent = 0;
    // Widths of texts measured in the font as it is, with m_metrics: a report measures each
    // cell's text to fit and place it before drawing it, and repeats its dates, names and
    // amounts on every page.
    mutable QHash<QString, int> m_widths;
    bool m_fontApplied = false;
};

} // namespace gdi
