#pragma once
// A sleep that a stop or the program's exit ends early: it sleeps in steps of
// at most kSleepStepMs and leaves as soon as `ended` says so.

#include <functional>

#include "platform/WinTypes.h"

inline constexpr DWORD kSleepStepMs = 50;

// Whether the whole time was slept. `sleep` sleeps one step; the real Sleep
// unless a caller keeps a clock of its own.
bool SleepUnless(DWORD ms, const std::function<bool()>& ended, const std::function<void(DWORD)>& sleep = Sleep);
