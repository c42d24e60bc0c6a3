// The splash window: borderless, the picture's size, centred on the screen.

#include "app/launch/Fom_Title.h"
#include "platform/forms/Forms.h"
#include "support/WidgetTestApp.h"

#include <QImage>
#include <QLabel>
#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(SplashTest, BorderlessPictureCentredOnTheScreen) {
    EnsureWidgetApp();
    Fom_Title splash;
    // A splash window has State 2 as soon as it is constructed.
    EXPECT_EQ(splash.State(), 2);
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    // The window and its picture share one rectangle of 4950 × 3300 twips at the origin.
    const QRect area = Forms::TwipsRect(0, 0, 4950, 3300);
    EXPECT_EQ(splash.size(), area.size());
    // The centred position is worked out in twips, half of what is left of the screen each way,
    // and converted back to pixels, matching the rounding the window uses.
    const int32_t left = (Forms::ScreenWidth() - Forms::PixelsToTwipsX(area.width())) / 2;
    const int32_t top = (Forms::ScreenHeight() - Forms::PixelsToTwipsY(area.height())) / 2;
    EXPECT_EQ(splash.pos(), QPoint(Forms::TwipsToPixelsX(left), Forms::TwipsToPixelsY(top)));

    const auto* picture = splash.findChild<QLabel*>(QStringLiteral("Pct_Title"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->geometry(), area);

    const QImage image = Fom_Title::TitlePicture().toImage();
    EXPECT_EQ(image.size(), QSize(330, 220));
    QSet<QRgb> colours;
    // Every fourth pixel in each direction is sampled. More than 50 distinct colours tells a real
    // picture from a plain fill.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 50) << "a picture, not a plain fill";
}

} // namespace
