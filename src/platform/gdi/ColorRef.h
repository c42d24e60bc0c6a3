#pragma once
// Colour values as the program writes them: RGB as &H00BBGGRR, or a system colour
// &H800000nn whose low byte is the system colour index (4 menu, 5 window, 8 window
// text, 15 button face, 17 grey text, ...). System colours come from the
// application's palette, so they follow the desktop's theme.

#include <cstdint>
#include <QColor>

namespace gdi::ColorRef {

/// True for &H800000nn values.
bool IsSystemColor(int32_t color);
/// The colour a value stands for; an unknown system index gives black.
QColor ToQColor(int32_t color);
/// The &H00BBGGRR value of a colour (alpha dropped).
int32_t FromQColor(const QColor& color);
/// &H00BBGGRR from its three parts (0 to 255 each).
constexpr int32_t Rgb(int red, int green, int blue) {
    return int32_t((uint32_t(blue & 0xFF) << 16) | (uint32_t(green & 0xFF) << 8) | uint32_t(red & 0xFF));
}
/// &H800000nn for a system colour index.
constexpr int32_t SystemColor(int index) {
    return int32_t(0x80000000u | uint32_t(index & 0xFF));
}

} // namespace gdi::ColorRef
