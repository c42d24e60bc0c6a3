#pragma once
// A handle on the program's one tick counter (Mdl_Timer): it holds nothing of its own,
// so every object works on the same timer, and destroying any of them stops it.

#include <cstdint>

class Cls_Timer {
public:
    Cls_Timer() = default;
    ~Cls_Timer();
    Cls_Timer(const Cls_Timer&) = delete;
    Cls_Timer& operator=(const Cls_Timer&) = delete;

    /// Mdl_Timer::StartTimer with the limit in ticks; 0 or 2.
    int Start(int32_t i_loMsecTime);
    bool IsTimeUp() const;
    void Kill();
};
