/*
 * Forwards each call to the shared Mdl_Timer functions, and stops that timer when destroyed.
 */
#include "platform/Cls_Timer.h"

#include "platform/Mdl_Timer.h"

Cls_Timer::~Cls_Timer() {
    Mdl_Timer::KillTimer();
}

int Cls_Timer::Start(int32_t i_loMsecTime) {
    return Mdl_Timer::StartTimer(i_loMsecTime);
}

bool Cls_Timer::IsTimeUp() const {
    return Mdl_Timer::IsTimeUp();
}

void Cls_Timer::Kill() {
    Mdl_Timer::KillTimer();
}
