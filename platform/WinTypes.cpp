/*
 * Sleeping and ticks rest on the standard clocks, the thread id on Linux's gettid.
 */
#include "WinTypes.h"

#include <unistd.h>

#include <chrono>
#include <thread>

void Sleep(DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

DWORD GetTickCount()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits: 4294967296 ms gives 0.
    return DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

DWORD GetCurrentThreadId() { return DWORD(gettid()); }
