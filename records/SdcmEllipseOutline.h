#pragma once
// The outline of an ellipse's n-step tolerance, the one the SDCM chart and the
// standards editors draw: one point per whole degree, as an offset from the
// ellipse's centre in chromaticity units (dx along x, dy along y). In direction
// θ the metric is M(θ) = (1 + cos 2θ) g11/2 + sin 2θ g12 + (1 − cos 2θ) g22/2,
// rounded to single precision, and the radius is n / (100 √M(θ)).
#include <array>

#include "records/SdcmEllipse.h"

struct EllipseOutlinePoint {
    double dx = 0.0;
    double dy = 0.0;
    // False where M(θ) <= 0 or the radius is not finite: no point in that direction.
    bool valid = false;
};

inline constexpr int kOutlineDegrees = 360;

// Entry d is the direction of d degrees, d = 0 … 359.
std::array<EllipseOutlinePoint, kOutlineDegrees> SdcmEllipseOutline(const SdcmEllipse& ellipse, int steps);

// The metric M(θ) of the ellipse in a direction, in single precision.
float SdcmMetric(const SdcmEllipse& ellipse, double theta);
