#pragma once
// The outline of a colour-tolerance ellipse at a number of SDCM steps, solid
// or dashed (every other degree), around the pixel centre (cx, cy) with sx
// and sy pixels per unit of chromaticity. Chords where the ellipse's metric
// is not positive are left out.
#include "platform/gui/CDC.h"
#include "records/SdcmEllipse.h"

void DrawEllipseOutline(CDC* dc, const SdcmEllipse& ellipse, int steps, bool dashed, double cx, double cy, double sx,
                        double sy);
