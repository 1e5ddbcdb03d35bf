#pragma once
// Chart coordinates are computed in floating point and truncated to pixels.
// A value from a damaged record (not a number, or far beyond any device) is held
// at a bound first, so the conversion to int stays defined.
#include <algorithm>
#include <cmath>

inline int TruncPixel(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, -1.0e7, 1.0e7));
}
