#pragma once
// A picture box: a drawing surface that keeps what is drawn on it. Drawing goes into
// a backing image (one unit = one pixel, the origin at the top left of the inside of
// the border) and the widget only shows that image, so a drawing stays until it is
// drawn over or cleared, and nothing is drawn again on a repaint. Colours are the
// program's colour values (&H00BBGGRR or system colours, see gdi::ColorRef).
// Mouse and key events are passed on as signals with positions on the canvas.

#include "platform/gdi/DeviceContext.h"

#include <cstdint>
#include <QFrame>
#include <QImage>

class PictureBox : public QFrame {
    Q_OBJECT
public:
    enum class LineShape { Line, Box, FilledBox };

    explicit PictureBox(QWidget* parent = nullptr);
    ~PictureBox() override;

    /// Clears the whole canvas to the back colour.
    void Cls();
    int32_t BackColor() const { return m_backColor; }
    /// Sets the back colour and clears the canvas to it.
    void SetBackColor(int32_t color);
    int32_t ForeColor() const { return m_foreColor; }
    /// The colour of text drawn through hDC().
    void SetForeColor(int32_t color);
    QString FontName() const { return m_fontName; }
    void SetFontName(const QString& name);
    /// Points; sizes of 0 or less are ignored.
    double FontSize() const { return m_fontSize; }
    void SetFontSize(double points);
    bool FontBold() const { return m_fontBold; }
    void SetFontBold(bool bold);

    /// A line, an outlined box or a filled box from (x1, y1) to (x2, y2) in a colour;
    /// both corners are drawn (a box covers the pixels from x1 to x2 and y1 to y2).
    void Line(int x1, int y1, int x2, int y2, int32_t color, LineShape shape = LineShape::Line);
    /// The device context of the canvas, with the canvas's font and fore colour selected.
    /// Owned by the picture box; valid while it lives.
    gdi::DeviceContext* hDC();

    /// 0 no border, 1 the sunken three-dimensional border (2 pixels on each side).
    void SetBorderStyle(int style);
    int BorderStyle() const { return m_borderStyle; }
    /// Size of the canvas (the inside of the border) in pixels.
    int ScaleWidth() const;
    int ScaleHeight() const;
    /// Where the canvas's origin lies in the widget; child widgets placed on the canvas add it.
    QPoint CanvasOrigin() const;
    /// A copy of what is drawn, as the screen shows it.
    QImage Image();

signals:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, double x, double y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, double x, double y);
    void DblClick();
    /// Keys typed while the picture box has the focus; they go on to the parent afterwards.
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSize canvasPixelSize() const;
    // Makes the backing image match the canvas size, keeping what fits of its content.
    void syncImageSize();
    void applyFont();

    QImage m_image;
    gdi::DeviceContext m_dc;
    int32_t m_backColor;
    int32_t m_foreColor;
    QString m_fontName;
    double m_fontSize;
    bool m_fontBold = false;
    int m_borderStyle = 0;
};
