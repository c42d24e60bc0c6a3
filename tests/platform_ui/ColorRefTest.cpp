// Colour values written &H00BBGGRR and system colours &H800000nn.

#include "platform/gdi/ColorRef.h"
#include "support/WidgetTestApp.h"

#include <QPalette>

#include <gtest/gtest.h>

namespace color_ref_test {

using namespace gdi::ColorRef;

// Each case is checked both ways, so a value read through ToQColor must come back unchanged from
// FromQColor. The low byte is red and the third byte blue: 0x00FFF0E0 gives red 0xE0, green 0xF0
// and blue 0xFF, which Rgb builds back from those three parts.
TEST(ColorRefTest, RgbValuesAreWrittenBlueGreenRed) {
    struct Case {
        int32_t value;
        QColor expected;
    };
    const Case cases[] = {{0x00FFF0E0, QColor(0xE0, 0xF0, 0xFF)}, {0x00CCDCE4, QColor(0xE4, 0xDC, 0xCC)},
                          {0x00606060, QColor(0x60, 0x60, 0x60)}, {0x00000000, QColor(0, 0, 0)},
                          {0x00FFFFFF, QColor(255, 255, 255)},    {0x000000FF, QColor(255, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // None of these values has the top bit set, so none may be taken for a system colour.
        EXPECT_FALSE(IsSystemColor(c.value));
        EXPECT_EQ(ToQColor(c.value), c.expected);
        EXPECT_EQ(FromQColor(c.expected), c.value);
    }
    EXPECT_EQ(Rgb(0xE0, 0xF0, 0xFF), 0x00FFF0E0);
}

TEST(ColorRefTest, SystemColoursFollowTheApplicationPalette) {
    // The application must exist before its palette is read, because the system colours are
    // compared with that palette.
    EnsureWidgetApp();
    const QPalette palette = QGuiApplication::palette();
    // The top bit marks a system colour, and SystemColor(17) sets that bit over index 17, which
    // gives 0x80000011.
    EXPECT_TRUE(IsSystemColor(int32_t(0x80000004u)));
    EXPECT_EQ(SystemColor(17), int32_t(0x80000011u));
    EXPECT_EQ(ToQColor(int32_t(0x80000004u)), palette.color(QPalette::Active, QPalette::Window)); // menu
    EXPECT_EQ(ToQColor(int32_t(0x80000005u)), palette.color(QPalette::Active, QPalette::Base));   // window
    EXPECT_EQ(ToQColor(int32_t(0x8000000Fu)),
              palette.color(QPalette::Active, QPalette::Button)); // button face
    EXPECT_EQ(ToQColor(int32_t(0x80000011u)), palette.color(QPalette::Disabled, QPalette::Text)); // grey text
    EXPECT_EQ(ToQColor(int32_t(0x80000012u)),
              palette.color(QPalette::Active, QPalette::ButtonText)); // button text
    // The index 0xFF is given no palette role here, and it comes out black.
    EXPECT_EQ(ToQColor(int32_t(0x800000FFu)), QColor(Qt::black));
}

} // namespace color_ref_test
