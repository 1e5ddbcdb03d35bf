// The ellipse outline shared by the SDCM chart and the standards editors, and
// the positive-definite check.
#include <gtest/gtest.h>

#include <cmath>

#include "records/SdcmEllipseOutline.h"

namespace {

SdcmEllipse Metric(float g11, float g12, float g22)
{
    SdcmEllipse e;
    e.m_g11 = g11;
    e.m_g12 = g12;
    e.m_g22 = g22;
    return e;
}

TEST(SdcmEllipseOutline, PositiveDefiniteMetrics)
{
    struct Case {
        float g11, g12, g22;
        bool expected;
    };
    const Case cases[] = {
        {86, -40, 45, true}, {1, 0, 1, true},  {1, 1, 1, false},        {1, 2, 1, false},   {-1, 0, -1, false},
        {0, 0, 1, false},    {1, 0, 0, false}, {1e-4f, 0, 1e-4f, true}, {NAN, 0, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPositiveDefinite(Metric(c.g11, c.g12, c.g22)), c.expected) << c.g11 << " " << c.g12 << " " << c.g22;
}

TEST(SdcmEllipseOutline, RadiusIsStepsOverTheRootOfTheMetric)
{
    // g11 = 10000, g22 = 40000: five steps reach 0.0005 along x and 0.00025 along y.
    const auto outline = SdcmEllipseOutline(Metric(1.0e4f, 0, 4.0e4f), 5);
    ASSERT_TRUE(outline[0].valid);
    EXPECT_NEAR(outline[0].dx, 0.0005, 1e-9);
    EXPECT_NEAR(outline[0].dy, 0.0, 1e-12);
    EXPECT_NEAR(outline[90].dx, 0.0, 1e-12);
    EXPECT_NEAR(outline[90].dy, 0.00025, 1e-9);
    EXPECT_NEAR(outline[180].dx, -0.0005, 1e-9);
    // Every point lies on the ellipse 100 √(g dx² …) = 5.
    for (const auto& p : outline)
        EXPECT_NEAR(100 * std::sqrt(1.0e4 * p.dx * p.dx + 4.0e4 * p.dy * p.dy), 5.0, 1e-4);
    const auto six = SdcmEllipseOutline(Metric(1.0e4f, 0, 4.0e4f), 6);
    EXPECT_NEAR(six[0].dx, 0.0006, 1e-9);
}

TEST(SdcmEllipseOutline, DirectionsWithoutAPositiveMetricHaveNoPoint)
{
    // M(θ) = 1 + 2 sin 2θ is negative between 105° and 165° and between 285° and 345°.
    const auto outline = SdcmEllipseOutline(Metric(1, 2, 1), 5);
    for (int d : {106, 135, 164, 286, 315, 344})
        EXPECT_FALSE(outline[d].valid) << d;
    for (int d : {0, 45, 104, 166, 225})
        EXPECT_TRUE(outline[d].valid) << d;
    // An all-zero metric has no radius anywhere; NaN neither.
    for (const auto& p : SdcmEllipseOutline(Metric(0, 0, 0), 5))
        EXPECT_FALSE(p.valid);
    for (const auto& p : SdcmEllipseOutline(Metric(NAN, 0, 1), 5))
        EXPECT_FALSE(p.valid);
}

}  // namespace
