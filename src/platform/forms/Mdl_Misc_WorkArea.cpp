/*
 * Reads the primary screen's available geometry through Qt and converts its edges to twips with
 * the Forms pixel-to-twip conversions. FitInWorkArea asks InqWorkArea for those edges, then shifts
 * a requested opening point so that a window of the given size keeps inside them.
 */
#include "platform/forms/Mdl_Misc_WorkArea.h"

#include "platform/forms/Forms.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace Mdl_Misc {

int InqWorkArea(int32_t& o_rloLeft, int32_t& o_rloTop, int32_t& o_rloRight, int32_t& o_rloBottom) {
    // Without a GUI application object, for example in a console-only program, or without a
    // primary screen, nothing is read.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !QGuiApplication::primaryScreen())
        return 2;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    o_rloLeft = Forms::PixelsToTwipsX(area.x());
    o_rloTop = Forms::PixelsToTwipsY(area.y());
    // x + width is the first pixel past the area, so Right and Bottom are edges rather than last
    // columns.
    o_rloRight = Forms::PixelsToTwipsX(area.x() + area.width());
    o_rloBottom = Forms::PixelsToTwipsY(area.y() + area.height());
    return 0;
}

int FitInWorkArea(int32_t& io_rloX, int32_t& io_rloY, int32_t i_loWidth, int32_t i_loHeight, bool i_blCenterX,
                  bool i_blCenterY) {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    // Its result is not checked: with no screen all four edges stay 0.
    InqWorkArea(left, top, right, bottom);

    // Whole twips, a half rounded to the even neighbour (the default rounding mode).
    auto whole = [](double v) { return static_cast<int64_t>(std::nearbyint(v)); };
    int64_t x = io_rloX;
    int64_t y = io_rloY;
    // Example: x 1000 and Width 301 give 849.5, which nearbyint rounds to the even 850.
    if (i_blCenterX) x = whole(x - i_loWidth / 2.0);
    if (i_blCenterY) y = whole(y - i_loHeight / 2.0);

    if (x < left) x = left;
    // Example without centring: point 9000, Width 2000, right edge 10000 gives 7000, so the window
    // ends at the point.
    if (x + i_loWidth > right) x = i_blCenterX ? int64_t{right} - i_loWidth : x - i_loWidth;
    if (y < top) y = top;
    if (y + i_loHeight > bottom) y = i_blCenterY ? int64_t{bottom} - i_loHeight : y - i_loHeight;

    io_rloX = static_cast<int32_t>(x);
    io_rloY = static_cast<int32_t>(y);
    return 0;
}

} // namespace Mdl_Misc
