/*
 * Cuts a wait into steps, asking `ended` before each one but not after the last.
 */
#include "platform/SleepUnless.h"

#include <algorithm>

bool SleepUnless(DWORD ms, const std::function<bool()>& ended, const std::function<void(DWORD)>& sleep)
{
    DWORD left = ms;
    // Zero ms still asks once.
    do {
        if (ended && ended())
            return false;
        const DWORD step = std::min(left, kSleepStepMs);
        sleep(step);
        left -= step;
    } while (left > 0);
    return true;
}
