/*
 * Fills in what a chromaticity region derives from its points. The lists are stored first, because
 * the corner box and the centre flag are read from them.
 */
#include "records/ChromaRegion.h"

#include <algorithm>

void ComputeCornerBounds(ChromaRegion& region)
{
    const std::size_t n = std::min(region.m_xPoints.size(), region.m_yPoints.size());
    // With fewer than two points there is no corner, and the iterators of an empty range must not
    // be dereferenced.
    if (n < 2)
        return;
    const auto [xMin, xMax] =
        std::minmax_element(region.m_xPoints.begin() + 1, region.m_xPoints.begin() + std::ptrdiff_t(n));
    const auto [yMin, yMax] =
        std::minmax_element(region.m_yPoints.begin() + 1, region.m_yPoints.begin() + std::ptrdiff_t(n));
    region.m_xMin = *xMin;
    region.m_xMax = *xMax;
    region.m_yMin = *yMin;
    region.m_yMax = *yMax;
}

ChromaRegion MakeChromaRegion(const CString& name, std::vector<float> xPoints, std::vector<float> yPoints)
{
    ChromaRegion region;
    region.m_name = name;
    region.m_xPoints = std::move(xPoints);
    region.m_yPoints = std::move(yPoints);
    ComputeCornerBounds(region);
    // Only the x list is tested for being empty, so the y list must be as long.
    region.m_hasCentre = !region.m_xPoints.empty() && region.m_xPoints[0] > 0 && region.m_yPoints[0] > 0 ? 1 : 0;
    return region;
}
