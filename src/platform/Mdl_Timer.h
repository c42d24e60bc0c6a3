#pragma once
// The one tick counter of the program, used to keep the splash window up for a minimum
// number of ticks. Ticks are counted only while the main thread pumps events, as start-up
// does between its steps and while it waits. One tick every kTickInterval milliseconds at
// most, so the start-up limit of 70 lasts about a second.

#include <cstdint>

namespace Mdl_Timer {

/// Milliseconds between ticks.
constexpr int kTickInterval = 15;

/// Stops any running timer, then starts counting from 0 towards i_loLimit ticks.
/// 2 with no timer running when the limit is below 1 (count and limit keep their former
/// values) or when no timer can be made (no application object); else 0.
int StartTimer(int32_t i_loLimit);
/// Stops the running timer, if any; the count stays.
void KillTimer();
/// True once the tick count exceeds the limit.
bool IsTimeUp();
/// Counts one tick; the tick that passes the limit stops the timer.
void TimerProc();

/// The running timer's identifier, 0 while none runs.
int TimerId();
/// The ticks counted since the last start.
int32_t TickCount();

} // namespace Mdl_Timer
