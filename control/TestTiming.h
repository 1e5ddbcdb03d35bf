#pragma once
// The clock and the sleeps of the measurement threads. The program uses the
// real ones; tests give their own, so that the minutes of a continuous test
// pass in moments.

#include <functional>

#include "platform/SleepUnless.h"
#include "platform/WinTypes.h"

class TestTiming {
public:
    virtual ~TestTiming() = default;
    // Seconds of the tick count, in unsigned arithmetic (differences wrap).
    virtual DWORD Seconds() { return GetTickCount() / 1000; }
    virtual void Sleep(DWORD ms) { ::Sleep(ms); }

    // Sleeps `ms` in steps of at most kSleepStepMs, and leaves as soon as
    // `ended` says so (a Stop or the program's exit ends any wait within one
    // step); whether the whole time was slept.
    bool SleepUnless(DWORD ms, const std::function<bool()>& ended)
    {
        return ::SleepUnless(ms, ended, [this](DWORD step) { Sleep(step); });
    }
};
