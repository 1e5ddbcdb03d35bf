#include "KeptIntegrationTime.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "link/WireBytes.h"

float KeptIntegrationTime(double ms)
{
    // Rounded half up to the microsecond, as the link sends a time.
    const double us = std::floor(std::clamp(ms, 0.0, kMaxIntegrationMs) * 1000.0 + 0.5);
    float kept = static_cast<float>(us / 1000.0);
    // At the top the nearest float lies beyond the instrument's number.
    while (static_cast<double>(kept) > kMaxIntegrationMs)
        kept = std::nextafter(kept, 0.0f);
    return kept;
}

CString IntegrationTimeText(float ms)
{
    const DWORD us = MillisecondsToMicroseconds(ms);
    std::string text = std::to_string(us / 1000);
    if (const DWORD fraction = us % 1000; fraction != 0) {
        std::string decimals = std::to_string(fraction + 1000).substr(1);
        decimals.erase(decimals.find_last_not_of('0') + 1);
        text += "." + decimals;
    }
    return CString(text);
}
