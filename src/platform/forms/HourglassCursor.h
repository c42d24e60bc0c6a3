#pragma once
// Shows the hourglass (wait) cursor over the whole program for the guard's lifetime,
// around long steps that pump no events. Guards nest.

class HourglassCursor {
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;

private:
    bool m_active = false;
};
