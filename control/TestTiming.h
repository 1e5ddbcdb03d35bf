#pragma once
// The clock and the sleeps of the measurement threads. The program uses the
// real ones; tests give their own, so that the minutes of a continuous test
// pass in moments.

#include "platform/WinTypes.h"

class TestTiming {
public:
    virtual ~TestTiming() = default;
    // Seconds of the tick count, in unsigned arithmetic (differences wrap).
    virtual DWORD Seconds() { return GetTickCount() / 1000; }
    virtual void Sleep(DWORD ms) { ::Sleep(ms); }
};
