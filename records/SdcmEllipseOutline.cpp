/*
 * Samples the metric once per degree and turns each value into a radius; skipped directions keep
 * their default, invalid point, so index and angle stay aligned.
 */
#include "records/SdcmEllipseOutline.h"

#include <cmath>
#include <numbers>

float SdcmMetric(const SdcmEllipse& e, double theta)
{
    const double c2 = std::cos(2.0 * theta);
    const double s2 = std::sin(2.0 * theta);
    return float((1.0 + c2) * e.m_g11 / 2.0 + s2 * e.m_g12 + (1.0 - c2) * e.m_g22 / 2.0);
}

std::array<EllipseOutlinePoint, kOutlineDegrees> SdcmEllipseOutline(const SdcmEllipse& e, int steps)
{
    std::array<EllipseOutlinePoint, kOutlineDegrees> outline;
    for (int d = 0; d < kOutlineDegrees; ++d) {
        const double theta = d * std::numbers::pi / 180.0;
        const float m = SdcmMetric(e, theta);
        // Written as a negation so that NaN is skipped too.
        if (!(m > 0.0f))
            continue;
        // For example, 5 steps with m = 25 give 5 / 500 = 0.01.
        const double radius = steps / (100.0 * std::sqrt(double(m)));
        if (!std::isfinite(radius))
            continue;
        outline[d] = {radius * std::cos(theta), radius * std::sin(theta), true};
    }
    return outline;
}
