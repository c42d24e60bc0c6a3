/*
 * One shared State holds a timer made on first start as a child of the application, along with a
 * tick count and a limit. StartTimer resets the count and limit and starts the timer, whose
 * timeout runs TimerProc. TimerProc counts each tick and stops the timer once the count passes the
 * limit, and IsTimeUp reads that same test.
 */
#include "platform/Mdl_Timer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace Mdl_Timer {

namespace {

struct State {
    QPointer<QTimer> timer; // a child of the application; gone with it
    int32_t count = 0;
    int32_t limit = 0;
};

State& state() {
    static State s;
    return s;
}

} // namespace

int StartTimer(int32_t i_loLimit) {
    KillTimer();
    if (i_loLimit < 1) return 2;
    State& s = state();
    s.count = 0;
    s.limit = i_loLimit;
    if (!QCoreApplication::instance()) return 2;
    if (!s.timer) {
        s.timer = new QTimer(QCoreApplication::instance());
        s.timer->setTimerType(Qt::PreciseTimer);
        s.timer->setInterval(kTickInterval);
        QObject::connect(s.timer, &QTimer::timeout, &TimerProc);
    }
    s.timer->start();
    return s.timer->timerId() > 0 ? 0 : 2;
}

void KillTimer() {
    State& s = state();
    if (s.timer && s.timer->isActive()) s.timer->stop();
}

bool IsTimeUp() {
    // With a limit of 70, this turns true on tick 71, the tick that also stops the timer.
    return state().count > state().limit;
}

void TimerProc() {
    State& s = state();
    ++s.count;
    if (s.count > s.limit) KillTimer();
}

int TimerId() {
    const State& s = state();
    return s.timer && s.timer->isActive() ? s.timer->timerId() : 0;
}

int32_t TickCount() {
    return state().count;
}

} // namespace Mdl_Timer
