// The picture box keeps what is drawn on it: lines, boxes, text through its device
// context, clearing, resizing, and events in canvas coordinates.

#include "platform/forms/PictureBox.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/gdi/ColorRef.h"
#include "support/WidgetTestApp.h"

#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Opaque white as QRgb, alpha byte included, because QImage::pixel returns ARGB and a plain
// 0xFFFFFF would never compare equal.
constexpr QRgb White = 0xFFFFFFFF;

class PictureBoxTest : public ::testing::Test {
protected:
    // Runs once before any fixture object, and so before any PictureBox member, is built, so the
    // widget application exists before the first widget.
    static void SetUpTestSuite() {
        EnsureWidgetApp();
        InstallJapaneseFontSubstitutes();
    }
    // Every test starts from a 120 x 80 canvas cleared to white. Colour arguments are read as
    // 0x00BBGGRR, as the red and blue cases below show.
    void SetUp() override {
        box.resize(120, 80);
        box.SetBackColor(0xFFFFFF);
    }
    PictureBox box;
};

TEST_F(PictureBoxTest, TheCanvasFollowsTheSizeEvenBeforeItIsShown) {
    // The box is never shown here, so the canvas has to follow resize() without a paint event.
    const QImage image = box.Image();
    EXPECT_EQ(image.size(), QSize(120, 80));
    EXPECT_EQ(image.pixel(119, 79), White);
    EXPECT_EQ(box.ScaleWidth(), 120);
    EXPECT_EQ(box.ScaleHeight(), 80);
}

TEST_F(PictureBoxTest, LinesAndBoxesCoverBothCorners) {
    // 0x0000FF comes out as red. Both end points are drawn: pixel 20 is red and pixel 21 is white.
    box.Line(10, 10, 20, 10, 0x0000FF);                                  // red line
    box.Line(30, 5, 40, 15, 0x00FF00, PictureBox::LineShape::Box);       // green outline
    // The corners are given as (60,15) to (50,5). The fill is expected to cover 50..60 by 5..15
    // inclusive and stop there.
    box.Line(60, 15, 50, 5, 0xFF0000, PictureBox::LineShape::FilledBox); // blue fill, corners swapped
    const QImage image = box.Image();
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(20, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(21, 10), White);
    EXPECT_EQ(image.pixel(30, 5), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(40, 15), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(35, 10), White); // an outline only
    EXPECT_EQ(image.pixel(41, 15), White);
    EXPECT_EQ(image.pixel(50, 5), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(60, 15), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(61, 15), White);
    EXPECT_EQ(image.pixel(60, 16), White);
}

TEST_F(PictureBoxTest, SystemColoursAreDrawnInThePalettesColour) {
    // The high bit marks a system colour. The expected colour is taken from ColorRef::ToQColor,
    // not a fixed value, so the test follows whatever the palette gives.
    box.Line(0, 0, 5, 5, int32_t(0x80000011u), PictureBox::LineShape::FilledBox);
    EXPECT_EQ(QColor(box.Image().pixel(3, 3)), gdi::ColorRef::ToQColor(int32_t(0x80000011u)));
}

TEST_F(PictureBoxTest, ClsAndABackColourClearEverything) {
    // The whole 0..119 by 0..79 canvas is blackened first, so white afterwards can only come from
    // Cls.
    box.Line(0, 0, 119, 79, 0x000000, PictureBox::LineShape::FilledBox);
    box.Cls();
    EXPECT_EQ(box.Image().pixel(50, 50), White);
    // Setting the back colour also repaints the canvas. 0x00CCDCE4 read as BGR gives red E4, green
    // DC and blue CC.
    box.SetBackColor(0x00CCDCE4);
    EXPECT_EQ(box.BackColor(), 0x00CCDCE4);
    EXPECT_EQ(QColor(box.Image().pixel(50, 50)), QColor(0xE4, 0xDC, 0xCC));
}

TEST_F(PictureBoxTest, TextDrawnThroughTheDeviceContextUsesTheFontAndForeColour) {
    box.SetFontName(QStringLiteral("ＭＳ ゴシック"));
    box.SetFontSize(11);
    box.SetForeColor(0x0000C0);
    EXPECT_EQ(box.FontSize(), 11);
    // The device context draws onto the same canvas and carries the box's fore colour and font.
    gdi::DeviceContext* dc = box.hDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->TextColor(), QColor(0xC0, 0, 0));
    EXPECT_EQ(dc->Font().family(), QStringLiteral("ＭＳ ゴシック"));
    dc->TextOut(5, 5, QStringLiteral("日付"));
    const QImage image = box.Image();
    // Antialiased edges may blend colours, so one exact fore-colour pixel anywhere in the 60 x 40
    // area near the text is enough. Both loops stop at the first one found.
    bool red = false;
    for (int y = 0; y < 40 && !red; ++y)
        for (int x = 0; x < 60 && !red; ++x)
            red = image.pixel(x, y) == qRgb(0xC0, 0, 0);
    EXPECT_TRUE(red);
    box.SetFontSize(0); // refused
    EXPECT_EQ(box.FontSize(), 11);
}

TEST_F(PictureBoxTest, DrawingPersistsThroughRepaintsAndResizing) {
    box.show();
    box.Line(5, 5, 15, 15, 0x000000, PictureBox::LineShape::FilledBox);
    // grab() renders the widget, so this checks that painting copies the stored canvas.
    QImage shown = box.grab().toImage();
    EXPECT_EQ(shown.pixel(10, 10), qRgb(0, 0, 0));
    box.repaint();
    EXPECT_EQ(box.grab().toImage().pixel(10, 10), qRgb(0, 0, 0));

    // Growing keeps the old pixels at the same coordinates and fills the new area with the back
    // colour.
    box.resize(200, 100);
    QImage grown = box.Image();
    EXPECT_EQ(grown.size(), QSize(200, 100));
    EXPECT_EQ(grown.pixel(10, 10), qRgb(0, 0, 0));
    EXPECT_EQ(grown.pixel(150, 90), White);

    // Shrinking to 12 x 12 crops the canvas, and growing back does not restore the lost part:
    // (10,10) survives, while (14,14) lay outside and is now white.
    box.resize(12, 12);
    box.resize(200, 100);
    QImage cut = box.Image();
    EXPECT_EQ(cut.pixel(10, 10), qRgb(0, 0, 0));
    EXPECT_EQ(cut.pixel(14, 14), White); // what lay outside the small canvas is gone
}

TEST_F(PictureBoxTest, WithABorderTheCanvasAndItsEventsStartInsideIt) {
    // Border style 1 takes 2 pixels on each side: 120 - 4 = 116 wide, with the canvas origin at
    // (2,2).
    box.SetBorderStyle(1);
    EXPECT_EQ(box.ScaleWidth(), 116);
    EXPECT_EQ(box.CanvasOrigin(), QPoint(2, 2));
    box.Line(0, 0, 0, 0, 0x000000);
    box.show();
    EXPECT_EQ(box.grab().toImage().pixel(2, 2), qRgb(0, 0, 0));

    QSignalSpy down(&box, &PictureBox::MouseDown);
    QSignalSpy up(&box, &PictureBox::MouseUp);
    QSignalSpy keys(&box, &PictureBox::KeyDown);
    // The press at widget point (12,32) is reported at canvas point (10,30), the origin (2,2)
    // subtracted. The arguments come as button, modifiers, then x and y as doubles.
    QTest::mousePress(&box, Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 32));
    // Only the count is checked for the release, so its differing button is not compared.
    QTest::mouseRelease(&box, Qt::RightButton, Qt::NoModifier, QPoint(12, 32));
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down[0][0].value<Qt::MouseButton>(), Qt::LeftButton);
    EXPECT_EQ(down[0][1].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    EXPECT_EQ(down[0][2].toDouble(), 10.0);
    EXPECT_EQ(down[0][3].toDouble(), 30.0);
    ASSERT_EQ(up.count(), 1);
    QTest::keyClick(&box, Qt::Key_Down);
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys[0][0].toInt(), int(Qt::Key_Down));
}

} // namespace
