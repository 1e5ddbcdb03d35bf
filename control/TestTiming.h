#pragma once
// The clock and the sleeps of the measurement threads. The program uses the
// real ones; tests give their own, so that the minutes of a continuous test
// pass in moments.

#include <algorithm>
#include <functional>

#include "platform/WinTypes.h"

class TestTiming {
public:
    // The longest sleep between two looks at whether a wait should end: a
    // Stop or the program's exit ends any wait within this.
    static constexpr DWORD kWakeCheckMs = 50;

    virtual ~TestTiming() = default;
    // Seconds of the tick count, in unsigned arithmetic (differences wrap).
    virtual DWORD Seconds() { return GetTickCount() / 1000; }
    virtual void Sleep(DWORD ms) { ::Sleep(ms); }

    // Sleeps `ms` in steps of at most kWakeCheckMs, and leaves as soon as
    // `ended` says so; whether the whole time was slept.
    bool SleepUnless(DWORD ms, const std::function<bool()>& ended)
    {
        DWORD left = ms;
        do {
            if (ended())
                return false;
            const DWORD step = std::min(left, kWakeCheckMs);
            Sleep(step);
            left -= step;
        } while (left > 0);
        return true;
    }
};
