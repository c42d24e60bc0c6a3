// The tick counter that keeps the splash window up.

#include "platform/Cls_Timer.h"
#include "platform/Mdl_Timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class TimerTest : public ::testing::Test {
protected:
    // Timer events need an application object, so one is made if the process has none. It is never
    // deleted, and argc/argv are static because QCoreApplication keeps references to them.
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "km-test";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }
    // Stops the timer after every test so a running one cannot add ticks to the next test.
    void TearDown() override { Mdl_Timer::KillTimer(); }

    /// Pumps events, as start-up waits, until the count is up or the time runs out.
    static qint64 pumpUntilTimeUp(int maxMs) {
        QElapsedTimer clock;
        clock.start();
        while (!Mdl_Timer::IsTimeUp() && clock.elapsed() < maxMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return clock.elapsed();
    }
};

// A two-tick run first leaves a known finished count. Each limit below one then returns 2, starts
// no timer and leaves the count and the time-up state as they were; Cls_Timer::Start returns the
// same code.
TEST_F(TimerTest, LimitBelowOneStartsNothing) {
    ASSERT_EQ(Mdl_Timer::StartTimer(2), 0);
    pumpUntilTimeUp(2000);
    ASSERT_TRUE(Mdl_Timer::IsTimeUp());
    const int32_t count = Mdl_Timer::TickCount();

    for (int32_t limit : {0, -1, -70}) {
        EXPECT_EQ(Mdl_Timer::StartTimer(limit), 2) << limit;
        EXPECT_EQ(Mdl_Timer::TimerId(), 0);
        EXPECT_TRUE(Mdl_Timer::IsTimeUp()) << "count and limit keep their former values";
        EXPECT_EQ(Mdl_Timer::TickCount(), count);
    }
    Cls_Timer timer;
    EXPECT_EQ(timer.Start(0), 2);
}

TEST_F(TimerTest, TimeIsUpAfterTheLimitTicksAndTheTimerStopsItself) {
    ASSERT_EQ(Mdl_Timer::StartTimer(5), 0);
    EXPECT_NE(Mdl_Timer::TimerId(), 0);
    EXPECT_FALSE(Mdl_Timer::IsTimeUp());
    pumpUntilTimeUp(2000);
    EXPECT_TRUE(Mdl_Timer::IsTimeUp());
    // With limit 5, time is up at count 6; that tick also kills the timer, so pumping 50 ms later
    // adds nothing.
    EXPECT_EQ(Mdl_Timer::TickCount(), 6) << "up at the tick after the limit";
    EXPECT_EQ(Mdl_Timer::TimerId(), 0) << "that tick stops the timer";
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(Mdl_Timer::TickCount(), 6);
}

TEST_F(TimerTest, TicksOnlyWhileEventsArePumped) {
    ASSERT_EQ(Mdl_Timer::StartTimer(70), 0);
    // Without event processing no tick is delivered, so the count stays 0.
    QThread::msleep(200);
    EXPECT_EQ(Mdl_Timer::TickCount(), 0);
    EXPECT_FALSE(Mdl_Timer::IsTimeUp());
}

TEST_F(TimerTest, SplashLimitLastsAboutOneSecond) {
    Cls_Timer timer;
    ASSERT_EQ(timer.Start(70), 0);
    const qint64 ms = pumpUntilTimeUp(5000);
    EXPECT_TRUE(timer.IsTimeUp());
    // Allows 50 ms of slack below 70 × kTickInterval.
    EXPECT_GE(ms, 70 * Mdl_Timer::kTickInterval - 50);
    EXPECT_LT(ms, 15000);
}

// A second handle's Start resets the shared count to 0. Kill zeroes the timer id, and destroying
// any started handle at scope end stops the single timer.
TEST_F(TimerTest, AStartRestartsAndDestructionStops) {
    {
        Cls_Timer first;
        ASSERT_EQ(first.Start(1000), 0);
        pumpUntilTimeUp(100);
        EXPECT_GT(Mdl_Timer::TickCount(), 0);
        Cls_Timer second;
        ASSERT_EQ(second.Start(1000), 0);
        EXPECT_EQ(Mdl_Timer::TickCount(), 0) << "a new start counts afresh";
        second.Kill();
        EXPECT_EQ(Mdl_Timer::TimerId(), 0);
        ASSERT_EQ(second.Start(1000), 0);
    }
    EXPECT_EQ(Mdl_Timer::TimerId(), 0) << "destroying a handle stops the one timer";
}

} // namespace
