// The mouse wheel over the main window's grid moves it as the wheel over its scroll bar
// does: the desktop's lines per notch, a row a line, and no further than the ends.

#include "AccountBookWindowFixture.h"

#include "support/WheelTurns.h"

namespace AccountBookWindow {
namespace {

class WheelTest : public Fixture {
protected:
    /// Turns the wheel notch by notch over the middle of the grid; positive is away from the user.
    void Wheel(int notches) {
        TurnWheel(Canvas(), notches);
        QApplication::processEvents();
    }
};

TEST_F(WheelTest, EachNotchScrollsTheWheelStepAndStopsAtTheEnds) {
    AddLines(60);
    Open();
    const int step = QApplication::wheelScrollLines();
    ASSERT_GT(step, 0);
    const int last = Scroll()->maximum();
    ASSERT_GT(last, 2 * step);
    Wheel(-1);
    EXPECT_EQ(Scroll()->value(), step);
    EXPECT_EQ(ShownNotes().first(), u"備考%1"_s.arg(step));
    Wheel(-1);
    EXPECT_EQ(Scroll()->value(), 2 * step);
    Wheel(1);
    EXPECT_EQ(Scroll()->value(), step);
    EXPECT_EQ(ShownNotes().first(), u"備考%1"_s.arg(step));
    Wheel(3);
    EXPECT_EQ(Scroll()->value(), 0);
    EXPECT_EQ(ShownNotes().first(), u"備考0"_s);
    Wheel(-100);
    EXPECT_EQ(Scroll()->value(), last);
    EXPECT_EQ(ShownNotes().first(), u"備考%1"_s.arg(last));
    Wheel(-1);
    EXPECT_EQ(Scroll()->value(), last);
}

TEST_F(WheelTest, AWheelStepFollowsTheDesktopSetting) {
    AddLines(60);
    Open();
    const int previous = QApplication::wheelScrollLines();
    QApplication::setWheelScrollLines(5);
    Wheel(-1);
    EXPECT_EQ(Scroll()->value(), 5);
    EXPECT_EQ(ShownNotes().first(), u"備考5"_s);
    QApplication::setWheelScrollLines(previous);
}

} // namespace
} // namespace AccountBookWindow
