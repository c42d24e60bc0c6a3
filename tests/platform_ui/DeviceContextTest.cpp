// The device context over an image: measuring, alignment, character spacing,
// clipping, and the pixels of lines and rectangles.

#include "platform/gdi/DeviceContext.h"
#include "platform/forms/JapaneseFonts.h"
#include "support/WidgetTestApp.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// SetUp selects this face in every test. It reaches a CJK family only through the substitutes that
// SetUpTestSuite installs.
const QString Gothic = QStringLiteral("ＭＳ ゴシック");

class DeviceContextTest : public ::testing::Test {
protected:
    // This runs once for the suite, before any SetUp, so the application and the font substitutes
    // exist when the first font is selected.
    static void SetUpTestSuite() {
        EnsureWidgetApp();
        InstallJapaneseFontSubstitutes();
    }
    void SetUp() override {
        // Each test starts from a fresh white image, so any non-white pixel found later was drawn
        // by that test.
        image = QImage(200, 60, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780); // 96 DPI
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        dc.SetDevice(&image);
        dc.SelectFont(Gothic, 11);
    }
    // Ends any painting still open, so no painter outlives the test's image.
    void TearDown() override { dc.Release(); }

    // Columns (x) that hold a non-white pixel, as [first, last]; {-1, -1} when none.
    std::pair<int, int> inkColumns() {
        // Ends drawing before the scan, so everything drawn so far is counted.
        dc.Release();
        int first = -1, last = -1;
        // Scans column by column and stops at the first ink in a column, so first is the leftmost
        // inked column and last the rightmost. Ink only in columns 100 to 130 gives {100, 130}.
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }
    bool inkOutside(const QRect& r) {
        dc.Release();
        // Visits every pixel. QRect::contains counts the right and bottom edges as inside.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!r.contains(x, y) && image.pixel(x, y) != qRgb(255, 255, 255)) return true;
        return false;
    }

    QImage image;
    gdi::DeviceContext dc;
};

TEST_F(DeviceContextTest, JapaneseFaceNamesReachTheInstalledCjkFont) {
    // QFontInfo reports the family actually resolved, not the face name that was requested, so
    // this checks that the substitution took effect.
    QFontInfo info(dc.Font());
    EXPECT_EQ(info.family(), QStringLiteral("Noto Sans Mono CJK JP"));
    QFontMetrics fm(dc.Font(), &image);
    // Both the kanji and the circle must have glyphs in the resolved font, or the drawing tests
    // below would measure fallback glyphs.
    EXPECT_TRUE(fm.inFont(QChar(u'日')));
    EXPECT_TRUE(fm.inFont(QChar(u'○')));
}

TEST_F(DeviceContextTest, ExtentCountsTheCharacterExtraOfEveryCharacter) {
    QSize plain, spaced, tight;
    ASSERT_TRUE(dc.GetTextExtentPoint32(QStringLiteral("日付AB"), plain));
    EXPECT_GT(plain.height(), 10);
    // Full-width characters are twice as wide as half-width ones in the fixed-pitch Gothic.
    QSize full, half;
    dc.GetTextExtentPoint32(QStringLiteral("日"), full);
    dc.GetTextExtentPoint32(QStringLiteral("A"), half);
    EXPECT_NEAR(full.width(), 2 * half.width(), 1);

    // SetTextCharacterExtra returns the previous value: 0 at first, then 5 on the next call.
    EXPECT_EQ(dc.SetTextCharacterExtra(5), 0);
    dc.GetTextExtentPoint32(QStringLiteral("日付AB"), spaced);
    // The text has four characters and each one takes the extra, so an extra of 5 adds 4 × 5 = 20
    // pixels of width and leaves the height as it was.
    EXPECT_EQ(spaced.width(), plain.width() + 4 * 5);
    EXPECT_EQ(spaced.height(), plain.height());
    EXPECT_EQ(dc.SetTextCharacterExtra(-3), 5);
    dc.GetTextExtentPoint32(QStringLiteral("日付AB"), tight);
    // A negative extra narrows the text: -3 takes 4 × 3 = 12 pixels off.
    EXPECT_EQ(tight.width(), plain.width() - 4 * 3);
}

// Widths are kept for the texts a report repeats; a text measured again after a change of
// font, spacing or device takes the width a fresh context gives it.
TEST_F(DeviceContextTest, ATextMeasuredAgainAfterAChangeTakesItsNewWidth) {
    const QString text = QStringLiteral("2024/04/01");
    QImage fine(400, 120, QImage::Format_RGB32);
    fine.setDotsPerMeterX(2 * 3780); // 192 DPI
    fine.setDotsPerMeterY(2 * 3780);
    // Builds a separate context on the given device with the given size and extra. Its width is
    // the reference that any kept width must match.
    const auto fresh = [&](QPaintDevice* device, double size, int extra) {
        gdi::DeviceContext other(device);
        other.SelectFont(Gothic, size);
        other.SetTextCharacterExtra(extra);
        QSize measured;
        other.GetTextExtentPoint32(text, measured);
        return measured;
    };
    QSize measured;
    ASSERT_TRUE(dc.GetTextExtentPoint32(text, measured));
    EXPECT_EQ(measured, fresh(&image, 11, 0));
    // A shorter prefix must get its own, smaller width and not the full text's kept width.
    dc.GetTextExtentPoint32(text.left(4), measured);
    EXPECT_LT(measured.width(), fresh(&image, 11, 0).width());

    // After each change below, the same text is measured again and must equal what a fresh context
    // gives, so a width kept from before the change would fail.
    dc.SelectFont(Gothic, 22);
    dc.GetTextExtentPoint32(text, measured);
    EXPECT_EQ(measured, fresh(&image, 22, 0));
    // Doubling the point size must make the text more than one and a half times as wide.
    EXPECT_GT(measured.width(), fresh(&image, 11, 0).width() * 3 / 2);
    dc.SetTextCharacterExtra(3);
    dc.GetTextExtentPoint32(text, measured);
    EXPECT_EQ(measured, fresh(&image, 22, 3));
    dc.SetTextCharacterExtra(0);
    dc.SelectFont(Gothic, 11);
    // At 192 DPI the same 11-point font needs about twice the pixels, so a width kept from the 96
    // DPI image would be too small.
    dc.SetDevice(&fine);
    dc.GetTextExtentPoint32(text, measured);
    EXPECT_EQ(measured, fresh(&fine, 11, 0));
    EXPECT_GT(measured.width(), fresh(&image, 11, 0).width() * 3 / 2);
    dc.Release();
}

TEST_F(DeviceContextTest, TheLongestFittingPrefixOfALongTextIsFoundWhateverTheWidth) {
    // A long note as a whole year's notes make it: the prefix that fits is the longest one
    // whose width does not pass the extent, for narrow and wide extents alike.
    QString text;
    // Three hundred repetitions make a text long enough that an extent of 5000 pixels still cuts
    // it.
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("週報用紙, 電気料金AB, ");
    // This is the reference: it grows the prefix one character at a time until its width passes
    // the extent or the text runs out, so it returns the number of characters that fit.
    const auto longestFit = [&](int extent) {
        qsizetype n = 0;
        QSize size;
        while (n < text.size() && dc.GetTextExtentPoint32(text.left(n + 1), size) && size.width() <= extent)
            ++n;
        return n;
    };
    // The extents include zero, a few pixels, and the values on each side of 360, so an off-by-one
    // at the edge would show.
    for (int extent : {0, 7, 14, 100, 359, 360, 361, 1000, 5000})
        EXPECT_EQ(dc.GetTextExtentExPoint(text, extent), longestFit(extent)) << extent;
    // An extent far beyond the text's width must return the whole length.
    EXPECT_EQ(dc.GetTextExtentExPoint(text, 1 << 30), text.size());
}

TEST_F(DeviceContextTest, TextIsPlacedByTheFontsEmBoxNotByItsLineSpacing) {
    // 11 points at 96 DPI make an em of 15 pixels, 13 of them above the baseline; the CJK
    // font's own line spacing would make the text 21 high and push it down in a grid row.
    QSize size;
    ASSERT_TRUE(dc.GetTextExtentPoint32(QStringLiteral("日付"), size));
    EXPECT_EQ(size.height(), 15);
    EXPECT_EQ(dc.Ascent(), 13);
    dc.SetTextAlign(gdi::TA_LEFT | gdi::TA_TOP);
    dc.TextOut(10, 20, QStringLiteral("日付会堂費"));
    dc.Release();
    // Same scan as inkColumns but by rows: top is the first inked row and bottom the last.
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    // Top-aligned at y = 20, all ink must lie within the 15-pixel em, in rows 20 to 34, with its
    // middle near row 27.
    EXPECT_GE(top, 20);
    EXPECT_LT(bottom, 20 + 15);
    EXPECT_NEAR((top + bottom) / 2.0, 20 + 7, 1.5);
}

TEST_F(DeviceContextTest, NothingIsMeasuredOrDrawnWithoutADevice) {
    // A context built with no device refuses every call and has no painter.
    gdi::DeviceContext none;
    QSize size(7, 7);
    EXPECT_FALSE(none.GetTextExtentPoint32(QStringLiteral("a"), size));
    EXPECT_FALSE(none.ExtTextOut(0, 0, 0, QRect(), QStringLiteral("a")));
    EXPECT_FALSE(none.Line(0, 0, 5, 5));
    EXPECT_EQ(none.Painter(), nullptr);
}

TEST_F(DeviceContextTest, AlignmentPlacesTheTextAroundItsReferencePoint) {
    struct AlignCase {
        unsigned align;
        const char* name;
    };
    for (const AlignCase& c : {AlignCase{gdi::TA_LEFT, "left"}, AlignCase{gdi::TA_RIGHT, "right"},
                               AlignCase{gdi::TA_CENTER, "centre"}}) {
        SCOPED_TRACE(c.name);
        // The image is cleared for each alignment because inkColumns reads the whole image.
        image.fill(Qt::white);
        dc.SetTextAlign(c.align | gdi::TA_TOP);
        ASSERT_TRUE(dc.TextOut(100, 10, QStringLiteral("日日日")));
        const auto [first, last] = inkColumns();
        ASSERT_GE(first, 0);
        // Left alignment lets ink start within 3 pixels right of x = 100. Right alignment lets it
        // end up to 4 pixels left of it. Centring must put the middle within 2 pixels of it.
        if (c.align == gdi::TA_LEFT) {
            EXPECT_GE(first, 100);
            EXPECT_LE(first, 103);
        } else if (c.align == gdi::TA_RIGHT) {
            EXPECT_LE(last, 100);
            EXPECT_GE(last, 96);
        } else {
            EXPECT_NEAR((first + last) / 2.0, 100, 2);
        }
    }
}

TEST_F(DeviceContextTest, TopAlignmentPutsTheTextBelowTheReferenceAndBaselineAboveIt) {
    dc.SetTextAlign(gdi::TA_LEFT | gdi::TA_TOP);
    dc.TextOut(10, 30, QStringLiteral("日"));
    dc.SetTextAlign(gdi::TA_LEFT | gdi::TA_BASELINE);
    dc.TextOut(60, 30, QStringLiteral("日"));
    dc.Release();
    // Finds the first and last inked rows within columns x0 to x1 - 1, so each glyph is measured
    // on its own: the one at x = 10 falls in columns 0 to 49 and the one at x = 60 in columns 50
    // to 99.
    auto inkRows = [this](int x0, int x1) {
        int top = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = x0; x < x1; ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
        return std::pair{top, bottom};
    };
    const auto [topA, bottomA] = inkRows(0, 50);
    const auto [topB, bottomB] = inkRows(50, 100);
    // With TA_TOP the glyph lies below y = 30. With TA_BASELINE it rises above y = 30 and reaches
    // at most two rows below it.
    EXPECT_GE(topA, 30);
    EXPECT_LE(bottomB, 32); // a kanji barely reaches below its baseline
    EXPECT_LT(topB, 30);
}

TEST_F(DeviceContextTest, ClippedTextStaysInsideItsRectangle) {
    const QRect cell(40, 10, 30, 20);
    dc.SetTextAlign(gdi::TA_LEFT | gdi::TA_TOP);
    // The reference point x = 20 lies left of the cell, so clipping must cut off what falls before
    // x = 40 as well as what passes the right edge at x = 69.
    ASSERT_TRUE(dc.ExtTextOut(20, 12, gdi::ETO_CLIPPED, cell, QStringLiteral("日付日付日付日付")));
    EXPECT_FALSE(inkOutside(cell));
    EXPECT_GE(inkColumns().first, 40);
    // Unclipped, the same text spills out.
    ASSERT_TRUE(dc.ExtTextOut(20, 12, 0, cell, QStringLiteral("日付日付日付日付")));
    EXPECT_TRUE(inkOutside(cell));
}

TEST_F(DeviceContextTest, TextTakesTheTextColourAndOpaqueFillsTheBackground) {
    dc.SetTextColor(QColor(200, 0, 0));
    dc.SetBkColor(QColor(0, 0, 255));
    // ETO_OPAQUE fills the whole rectangle with the background colour. The corner pixels (0, 0)
    // and (39, 29) are filled, and (40, 30) just outside stays white.
    dc.ExtTextOut(5, 5, gdi::ETO_OPAQUE | gdi::ETO_CLIPPED, QRect(0, 0, 40, 30), QStringLiteral("日"));
    dc.Release();
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(39, 29), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(40, 30), qRgb(255, 255, 255));
    // Finding one pixel of exactly the text colour is enough; not every inked pixel needs to match
    // it.
    bool red = false;
    for (int y = 0; y < 30 && !red; ++y)
        for (int x = 0; x < 40 && !red; ++x)
            red = image.pixel(x, y) == qRgb(200, 0, 0);
    EXPECT_TRUE(red);
}

TEST_F(DeviceContextTest, LinesRectanglesAndFillsCoverExactlyTheirPixels) {
    dc.SelectPen(Qt::black);
    // Line draws both end points; MoveTo and LineTo leave the last point out. The checks at x = 20
    // on rows 5 and 8 tell the two apart.
    dc.Line(10, 5, 20, 5); // both ends drawn
    dc.MoveTo(10, 8);
    dc.LineTo(20, 8); // end excluded
    dc.SelectBrush(QColor(0, 255, 0));
    // The pen draws the outline and the brush fills the inside. The rectangle covers columns 30 to
    // 39 and rows 5 to 14, so the pixels at x = 40 and y = 15 stay white.
    dc.Rectangle(30, 5, 40, 15); // right and bottom excluded
    // A QRect built from two points includes both corners, so the blue fill covers columns and
    // rows from (50, 5) to (52, 7) inclusive.
    dc.FillRect(QRect(QPoint(50, 5), QPoint(52, 7)), QColor(0, 0, 255));
    dc.Release();
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    EXPECT_EQ(image.pixel(9, 5), white);
    EXPECT_EQ(image.pixel(10, 5), black);
    EXPECT_EQ(image.pixel(20, 5), black);
    EXPECT_EQ(image.pixel(21, 5), white);
    EXPECT_EQ(image.pixel(19, 8), black);
    EXPECT_EQ(image.pixel(20, 8), white);
    EXPECT_EQ(image.pixel(30, 5), black);
    EXPECT_EQ(image.pixel(39, 14), black);
    EXPECT_EQ(image.pixel(40, 14), white);
    EXPECT_EQ(image.pixel(39, 15), white);
    EXPECT_EQ(image.pixel(35, 10), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(50, 5), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(52, 7), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(53, 7), white);
}

TEST_F(DeviceContextTest, TheStateSurvivesARelease) {
    dc.SetTextColor(QColor(0, 128, 0));
    dc.SetTextAlign(gdi::TA_RIGHT);
    dc.SetTextCharacterExtra(2);
    // Drawing starts painting, and IsPainting stays true until Release.
    dc.Line(0, 0, 1, 0);
    EXPECT_TRUE(dc.IsPainting());
    dc.Release();
    EXPECT_FALSE(dc.IsPainting());
    // Release ends painting but keeps the colour, alignment, spacing and font, so the next drawing
    // goes on with them.
    EXPECT_EQ(dc.TextColor(), QColor(0, 128, 0));
    EXPECT_EQ(dc.TextAlign(), unsigned(gdi::TA_RIGHT));
    EXPECT_EQ(dc.TextCharacterExtra(), 2);
    EXPECT_EQ(QFontInfo(dc.Font()).family(), QStringLiteral("Noto Sans Mono CJK JP"));
}

} // namespace
