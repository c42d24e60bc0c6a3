/*
 * Places a dialog extent by computing its Left and Top from a centre point, either the owner's
 * centre or the screen's. Every half is taken with halfDown, so odd sizes round toward minus
 * infinity. CenterOnOwner checks both sizes and the owner's position, centres, then clamps against
 * the top-left and afterwards against the screen size reported by Forms. CenterOnScreen centres
 * without clamping.
 */
#include "platform/forms/Mdl_Ado_Placement.h"

#include "platform/forms/Forms.h"

namespace Mdl_Ado {

namespace {

constexpr int64_t kMinOwnerPlace = -32767;
constexpr int64_t kMaxOwnerPlace = 32768;

/// Half of a, rounded down (towards minus infinity), as the centring counts halves.
int64_t halfDown(int64_t a) {
    // C++ division truncates toward zero, so -3 / 2 would give -1; this gives -((3 + 1) / 2) = -2.
    return a >= 0 ? a / 2 : -((-a + 1) / 2);
}

} // namespace

int CenterOnOwner(Extent& io_rExtent, const Extent& i_rOwnerExtent) {
    if (io_rExtent.Width < 0 || io_rExtent.Height < 0 || i_rOwnerExtent.Width < 0 ||
        i_rOwnerExtent.Height < 0)
        return 2;
    if (i_rOwnerExtent.Left < kMinOwnerPlace || i_rOwnerExtent.Left > kMaxOwnerPlace ||
        i_rOwnerExtent.Top < kMinOwnerPlace || i_rOwnerExtent.Top > kMaxOwnerPlace)
        return 2;
    // Example: owner Left 100, Width 401 gives x = 100 + 200 = 300; a dialog of Width 101 then
    // gets left = 300 - 50 = 250.
    const int64_t x = i_rOwnerExtent.Left + halfDown(i_rOwnerExtent.Width);
    const int64_t y = i_rOwnerExtent.Top + halfDown(i_rOwnerExtent.Height);
    // Working in 64 bits keeps sums such as left + Width from overflowing before the final
    // narrowing.
    int64_t left = x - halfDown(io_rExtent.Width);
    int64_t top = y - halfDown(io_rExtent.Height);
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    const int64_t screenWidth = Forms::ScreenWidth();
    const int64_t screenHeight = Forms::ScreenHeight();
    if (left + io_rExtent.Width > screenWidth) left = screenWidth - io_rExtent.Width;
    if (top + io_rExtent.Height > screenHeight) top = screenHeight - io_rExtent.Height;
    io_rExtent.Left = static_cast<int32_t>(left);
    io_rExtent.Top = static_cast<int32_t>(top);
    return 0;
}

int CenterOnScreen(Extent& io_rExtent) {
    if (io_rExtent.Width < 0 || io_rExtent.Height < 0) return 2;
    // Example: screen width 15360 and Width 4801 give halfDown(10559) = 5279; a dialog one unit
    // wider than the screen gets halfDown(-1) = -1.
    io_rExtent.Left = static_cast<int32_t>(halfDown(int64_t{Forms::ScreenWidth()} - io_rExtent.Width));
    io_rExtent.Top = static_cast<int32_t>(halfDown(int64_t{Forms::ScreenHeight()} - io_rExtent.Height));
    return 0;
}

} // namespace Mdl_Ado
