#pragma once

// One point of the TM-30 colour-vector graphic, in units of the reference
// circle's radius: x along a', y along b'.
struct GamutPoint {
    double x = 0.0;
    double y = 0.0;

    bool operator==(const GamutPoint&) const = default;
};
