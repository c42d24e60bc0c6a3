// Where dialogs open (centred on the owner or the screen) and how pop-ups fit the work area.

#include "platform/forms/Forms.h"
#include "platform/forms/Mdl_Ado_Placement.h"
#include "platform/forms/Mdl_Misc_WorkArea.h"
#include "support/WidgetTestApp.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <ostream>

// gtest prints mismatched Extent values through this in the dialog comparisons below.
static std::ostream& operator<<(std::ostream& os, const Extent& e) {
    return os << "{" << e.Left << ", " << e.Top << ", " << e.Width << ", " << e.Height << "}";
}

namespace {

class PlacementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    // Screen size in twips. The cases place dialogs up to 9000 twips against the screen edges, so
    // a screen below 12000 x 9000 twips would break their expectations.
    void SetUp() override {
        sw = Forms::ScreenWidth();
        sh = Forms::ScreenHeight();
        ASSERT_GT(sw, 12000 - 1) << "the cases assume a screen at least 800 x 600 pixels";
        ASSERT_GT(sh, 9000 - 1);
    }
    int32_t sw = 0;
    int32_t sh = 0;
};

TEST_F(PlacementTest, CenterOnOwner) {
    // Status 0 means placed. Status 2 means the input was refused and Left/Top (7,8) stay as they
    // were.
    struct Case {
        const char* name;
        Extent owner;
        Extent dialog; // Left and Top as before the call
        int status;
        int32_t left, top;
    };
    // Centred example: the owner's middle is 1000 + 9000/2 = 5500, so left = 5500 - 2400 = 3100
    // and top = 1000 + 3000 - 1500 = 2500. Owner Left/Top from -32767 to 32768 are accepted and
    // -32768 or 32769 are refused. When the dialog is wider than the screen, the right-edge clamp
    // (sw - width = -8000) wins over the clamp at zero.
    const Case cases[] = {
        {"centred", {1000, 1000, 9000, 6000}, {-1, -1, 4800, 3000}, 0, 3100, 2500},
        {"odd sizes round down", {0, 0, 1001, 1001}, {-1, -1, 301, 301}, 0, 350, 350},
        {"right edge", {sw - 4000, 0, 4000, 3000}, {-1, -1, 4800, 3000}, 0, sw - 4800, 0},
        {"bottom edge", {0, sh - 1000, 3000, 1000}, {-1, -1, 1000, 3000}, 0, 1000, sh - 3000},
        {"never off the left or top", {-5000, 100, 6000, 200}, {-1, -1, 4800, 3000}, 0, 0, 0},
        {"owner far left still centres", {-32767, 1000, 6000, 6000}, {-1, -1, 100, 100}, 0, 0, 3950},
        {"wider than the screen", {0, 0, sw, sh}, {-1, -1, sw + 8000, 3000}, 0, -8000, (sh - 3000) / 2},
        {"owner Left below range", {-32768, 0, 100, 100}, {7, 8, 100, 100}, 2, 7, 8},
        {"owner Left above range", {32769, 0, 100, 100}, {7, 8, 100, 100}, 2, 7, 8},
        {"owner Top below range", {0, -32768, 100, 100}, {7, 8, 100, 100}, 2, 7, 8},
        {"owner Top above range", {0, 32769, 100, 100}, {7, 8, 100, 100}, 2, 7, 8},
        {"owner at the upper bound", {32768, 32768, 100, 100}, {7, 8, 100, 100}, 0, sw - 100, sh - 100},
        {"negative dialog width", {0, 0, 100, 100}, {7, 8, -1, 100}, 2, 7, 8},
        {"negative dialog height", {0, 0, 100, 100}, {7, 8, 100, -1}, 2, 7, 8},
        {"negative owner width", {0, 0, -1, 100}, {7, 8, 100, 100}, 2, 7, 8},
        {"negative owner height", {0, 0, 100, -1}, {7, 8, 100, 100}, 2, 7, 8},
    };
    // Each case works on its own copy of the dialog. Width and Height are expected never to
    // change.
    for (const Case& c : cases) {
        Extent dialog = c.dialog;
        EXPECT_EQ(Mdl_Ado::CenterOnOwner(dialog, c.owner), c.status) << c.name;
        EXPECT_EQ(dialog, (Extent{c.left, c.top, c.dialog.Width, c.dialog.Height})) << c.name;
    }
}

TEST_F(PlacementTest, CenterOnScreen) {
    struct Case {
        const char* name;
        Extent dialog;
        int status;
        int32_t left, top;
    };
    // Rounds halves toward negative infinity, unlike C++ division, which truncates toward zero. An
    // overhang of 1001 gives -501, not -500.
    const auto floorHalf = [](int64_t a) { return static_cast<int32_t>(a >= 0 ? a / 2 : -((-a + 1) / 2)); };
    const Case cases[] = {
        {"centred", {-1, -1, 4800, 3000}, 0, (sw - 4800) / 2, (sh - 3000) / 2},
        {"odd remainder rounds down", {-1, -1, sw - 1, sh - 3}, 0, 0, 1},
        {"larger than the screen, half over each side",
         {-1, -1, sw + 1001, sh + 2000},
         0,
         floorHalf(-1001),
         -1000},
        {"negative width", {5, 6, -1, 100}, 2, 5, 6},
        {"negative height", {5, 6, 100, -1}, 2, 5, 6},
    };
    for (const Case& c : cases) {
        Extent dialog = c.dialog;
        EXPECT_EQ(Mdl_Ado::CenterOnScreen(dialog), c.status) << c.name;
        EXPECT_EQ(dialog, (Extent{c.left, c.top, c.dialog.Width, c.dialog.Height})) << c.name;
    }
    // Pins the helper itself, so a wrong expectation cannot hide behind a wrong helper.
    EXPECT_EQ(floorHalf(-1001), -501);
}

TEST_F(PlacementTest, WorkAreaInTwips) {
    // Each output starts at -9, so one that is left unwritten shows up as a mismatch.
    int32_t l = -9, t = -9, r = -9, b = -9;
    ASSERT_EQ(Mdl_Misc::InqWorkArea(l, t, r, b), 0);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(l, Forms::PixelsToTwipsX(area.left()));
    EXPECT_EQ(t, Forms::PixelsToTwipsY(area.top()));
    // Right and bottom are exclusive: left plus width, converted to twips.
    EXPECT_EQ(r, Forms::PixelsToTwipsX(area.left() + area.width()));
    EXPECT_EQ(b, Forms::PixelsToTwipsY(area.top() + area.height()));
}

TEST_F(PlacementTest, FitInWorkArea) {
    // The cases are written relative to the work area, so they hold on any screen.
    int32_t l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(Mdl_Misc::InqWorkArea(l, t, r, b), 0);
    struct Case {
        const char* name;
        int32_t x, y, width, height;
        bool centreX, centreY;
        int32_t ex, ey;
    };
    // With no flags, a box overflowing the corner ends at the point: (r - 100) - 2000 = r - 2100.
    // With both flags it is centred and then clamped flush to r - 2000. Centred inside gives 5000
    // - 1000 = 4000 and 5000 - 750 = 4250. Half twips round to even: 1000 - 150.5 = 849.5 becomes
    // 850, and 1000 - 151.5 = 848.5 becomes 848. The last case shows x is not clamped back to l
    // after the right-edge shift.
    const Case cases[] = {
        {"inside stays", l + 1000, t + 1000, 2000, 1500, false, false, l + 1000, t + 1000},
        {"corner, no flags: left of and above the point", r - 100, b - 100, 2000, 1500, false, false,
         r - 2100, b - 1600},
        {"corner, both flags: flush into the corner", r - 100, b - 100, 2000, 1500, true, true, r - 2000,
         b - 1500},
        {"centred inside", l + 5000, t + 5000, 2000, 1500, true, true, l + 4000, t + 4250},
        {"before the left and top edges", l - 500, t - 700, 2000, 1500, false, false, l, t},
        {"centred before the edges", l + 100, t + 100, 2000, 1500, true, true, l, t},
        {"half twips to even (down)", l + 1000, t + 1000, 301, 303, true, true, l + 850, t + 848},
        {"half twips to even (up)", l + 1001, t + 1001, 301, 303, true, true, l + 850, t + 850},
        {"wider than the area: no second clamp", r - 10, t + 10, r - l + 5000, 10, false, false,
         r - 10 - (r - l + 5000), t + 10},
    };
    for (const Case& c : cases) {
        int32_t x = c.x;
        int32_t y = c.y;
        // Every case expects status 0. Only the adjusted x and y differ.
        EXPECT_EQ(Mdl_Misc::FitInWorkArea(x, y, c.width, c.height, c.centreX, c.centreY), 0) << c.name;
        EXPECT_EQ(x, c.ex) << c.name;
        EXPECT_EQ(y, c.ey) << c.name;
    }
}

} // namespace
