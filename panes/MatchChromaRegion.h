#pragma once
// Names the chromaticity region of a point. First the region with the nearest
// corner (closer than 1000 units, 100 per unit of chromaticity); then, among the
// regions with a quadrilateral (centre and at least four corners), the one the
// point misses by the smallest relative area (S − Q) / Q, 0 inside; among equal
// excesses the later region. Distances and areas are in single precision.
#include <vector>

#include "records/ChromaRegion.h"

// Index of the matched region; -1 when none can be named (an empty list, or no
// corner near enough and no quadrilateral with a finite excess).
int MatchChromaRegion(const std::vector<ChromaRegion>& regions, float x, float y);

// The relative area excess of the point for the region's quadrilateral (points
// 1 … 4); not finite for a region without one or with no area.
float ChromaAreaExcess(const ChromaRegion& region, float x, float y);
