/*
 * Picks a region index for a point in two passes. The nearest corner gives a provisional match,
 * and the area test then replaces it whenever some region has a finite excess. The corner result
 * therefore stands only when no region has a usable quadrilateral.
 */
#include "MatchChromaRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kFarAway = 1000.0f;
// Centre and four corners.
constexpr size_t kQuadrilateralPoints = 5;

// The shorter list sets the count, so lists of unequal length are not read past their end.
size_t PointCount(const ChromaRegion& r) { return std::min(r.m_xPoints.size(), r.m_yPoints.size()); }

float Triangle(float xa, float ya, float xb, float yb, float xc, float yc)
{
    const float doubled = (xb - xa) * (yc - ya) - (xc - xa) * (yb - ya);
    return std::fabs(doubled / 2.0f);
}

float NearestCorner(const ChromaRegion& r, float x, float y)
{
    float nearest = kFarAway;
    // Index 0 is the centre and is skipped. A region without corners returns kFarAway, which
    // cannot win the strict comparison in MatchChromaRegion.
    for (size_t j = 1; j < PointCount(r); ++j) {
        const float dx = x - r.m_xPoints[j];
        const float dy = y - r.m_yPoints[j];
        const float sum = dx * dx + dy * dy;
        const float root = std::sqrt(sum);
        const float t = 100.0f * root;
        if (t < nearest)
            nearest = t;
    }
    return nearest;
}

}  // namespace

float ChromaAreaExcess(const ChromaRegion& r, float x, float y)
{
    if (PointCount(r) < kQuadrilateralPoints)
        return std::numeric_limits<float>::quiet_NaN();
    const std::vector<float>& px = r.m_xPoints;
    const std::vector<float>& py = r.m_yPoints;
    const float q =
        Triangle(px[1], py[1], px[2], py[2], px[3], py[3]) + Triangle(px[1], py[1], px[3], py[3], px[4], py[4]);
    const float s = Triangle(x, y, px[1], py[1], px[2], py[2]) + Triangle(x, y, px[2], py[2], px[3], py[3]) +
                    Triangle(x, y, px[3], py[3], px[4], py[4]) + Triangle(x, y, px[1], py[1], px[4], py[4]);
    // For a unit square and the point (2, 0.5) the four triangles add up to 2, so the excess is 1.
    // A zero q yields infinity or NaN.
    return (s - q) / q;
}

int MatchChromaRegion(const std::vector<ChromaRegion>& regions, float x, float y)
{
    int match = -1;
    float best = kFarAway;
    for (size_t r = 0; r < regions.size(); ++r) {
        const float nearest = NearestCorner(regions[r], x, y);
        if (nearest < best) {
            best = nearest;
            match = int(r);
        }
    }
    float bestExcess = std::numeric_limits<float>::infinity();
    // Going backwards with a strict comparison lets the later region win a tie. NaN and infinity
    // both fail the test.
    for (size_t r = regions.size(); r-- > 0;) {
        const float excess = ChromaAreaExcess(regions[r], x, y);
        if (excess < bestExcess) {
            bestExcess = excess;
            match = int(r);
        }
    }
    return match;
}
