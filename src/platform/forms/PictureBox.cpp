/*
 * Keeps a backing QImage the size of the frame's contents in device pixels, with a
 * gdi::DeviceContext bound to it. Drawing goes into the image, and paintEvent only copies the
 * image inside the frame. syncImageSize runs before each draw, read and paint, and after resizing
 * or a border change. It reallocates and rebinds only when size or pixel ratio differ, carrying
 * old pixels across. The context is released before the image is filled, copied or painted. Font
 * and fore colour are pushed into it whenever they change.
 */
#include "platform/forms/PictureBox.h"

#include "platform/gdi/ColorRef.h"

#include <cmath>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int32_t ButtonFace = gdi::ColorRef::SystemColor(15);
constexpr int32_t ButtonText = gdi::ColorRef::SystemColor(18);
} // namespace

PictureBox::PictureBox(QWidget* parent)
    : QFrame(parent), m_backColor(ButtonFace), m_foreColor(ButtonText), m_fontName(font().family()),
      m_fontSize(font().pointSizeF() > 0 ? font().pointSizeF() : 9.0) {
    setFocusPolicy(Qt::StrongFocus);
    // The contents are covered by the image and the frame by QFrame, so Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Creates the image and binds m_dc before the colour and font are selected into it.
    syncImageSize();
    m_image.fill(gdi::ColorRef::ToQColor(m_backColor));
    m_dc.SetTextColor(gdi::ColorRef::ToQColor(m_foreColor));
    applyFont();
}

PictureBox::~PictureBox() {
    m_dc.Release();
}

QSize PictureBox::canvasPixelSize() const {
    // Expanding to at least 1 by 1 keeps the image non-null for an empty widget; 101 logical
    // pixels at ratio 1.5 give ceil(151.5) = 152.
    const QSize s = contentsRect().size().expandedTo(QSize(1, 1));
    const double ratio = devicePixelRatioF();
    return QSize(int(std::ceil(s.width() * ratio)), int(std::ceil(s.height() * ratio)));
}

void PictureBox::syncImageSize() {
    const QSize size = canvasPixelSize();
    const double ratio = devicePixelRatioF();
    if (!m_image.isNull() && m_image.size() == size && m_image.devicePixelRatio() == ratio) return;
    // The context is bound to the old image, which is about to be replaced.
    m_dc.Release();
    QImage next(size, QImage::Format_RGB32);
    next.setDevicePixelRatio(ratio);
    // Points on the canvas are the screen's points, as on any other widget.
    next.setDotsPerMeterX(int(std::lround(logicalDpiX() / 0.0254)));
    next.setDotsPerMeterY(int(std::lround(logicalDpiY() / 0.0254)));
    next.fill(gdi::ColorRef::ToQColor(m_backColor));
    if (!m_image.isNull()) {
        QPainter p(&next);
        // Old content keeps its top-left; a smaller new image clips it, and a larger one shows
        // back colour beyond it.
        p.drawImage(QPoint(0, 0), m_image);
    }
    m_image = std::move(next);
    m_dc.SetDevice(&m_image);
}

void PictureBox::applyFont() {
    m_dc.SelectFont(m_fontName, m_fontSize, m_fontBold);
}

void PictureBox::Cls() {
    syncImageSize();
    m_dc.Release();
    m_image.fill(gdi::ColorRef::ToQColor(m_backColor));
    update();
}

void PictureBox::SetBackColor(int32_t color) {
    m_backColor = color;
    Cls();
}

void PictureBox::SetForeColor(int32_t color) {
    m_foreColor = color;
    m_dc.SetTextColor(gdi::ColorRef::ToQColor(color));
}

void PictureBox::SetFontName(const QString& name) {
    m_fontName = name;
    applyFont();
}

void PictureBox::SetFontSize(double points) {
    // The negated test also rejects NaN.
    if (!(points > 0)) return;
    m_fontSize = points;
    applyFont();
}

void PictureBox::SetFontBold(bool bold) {
    m_fontBold = bold;
    applyFont();
}

void PictureBox::Line(int x1, int y1, int x2, int y2, int32_t color, LineShape shape) {
    syncImageSize();
    const QColor c = gdi::ColorRef::ToQColor(color);
    // Min and max normalise the corners, so they may come in any order.
    const QRect box(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
    switch (shape) {
    case LineShape::Line:
        m_dc.SelectPen(c);
        m_dc.Line(x1, y1, x2, y2);
        break;
    case LineShape::Box:
        m_dc.SelectPen(c);
        m_dc.SelectNullBrush();
        // Adding 1 makes both corners inclusive: (10, 10) to (20, 20) covers 11 by 11 pixels.
        m_dc.Rectangle(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
        break;
    case LineShape::FilledBox:
        m_dc.FillRect(box, c);
        break;
    }
    update();
}

gdi::DeviceContext* PictureBox::hDC() {
    syncImageSize();
    // Text drawn through the context shows at the next repaint.
    update();
    return &m_dc;
}

void PictureBox::SetBorderStyle(int style) {
    m_borderStyle = style;
    // Any style other than 1 removes the frame; the contents rect changes, so the image is resized
    // next.
    if (style == 1) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    } else {
        setFrameStyle(QFrame::NoFrame);
        setLineWidth(0);
    }
    syncImageSize();
}

int PictureBox::ScaleWidth() const {
    return contentsRect().width();
}
int PictureBox::ScaleHeight() const {
    return contentsRect().height();
}
QPoint PictureBox::CanvasOrigin() const {
    return contentsRect().topLeft();
}

QImage PictureBox::Image() {
    syncImageSize();
    m_dc.Release();
    return m_image.copy();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    syncImageSize();
    m_dc.Release();
    {
        QPainter p(this);
        // The image's pixel ratio makes it draw at logical size.
        p.drawImage(contentsRect().topLeft(), m_image);
    }
    // The frame is painted after the image, over the border area.
    QFrame::paintEvent(event);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    syncImageSize();
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    // Converts to canvas coordinates: with a 2-pixel border, a click at (5, 5) becomes (3, 3).
    const QPointF p = event->position() - CanvasOrigin();
    emit MouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF p = event->position() - CanvasOrigin();
    emit MouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent*) {
    emit DblClick();
}

void PictureBox::keyPressEvent(QKeyEvent* event) {
    emit KeyDown(event->key(), event->modifiers());
    // The base handler lets the key go on to the parent.
    QFrame::keyPressEvent(event);
}
