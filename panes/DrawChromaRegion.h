#pragma once
// The chroma chart of one region: the region's quadrilateral scaled so that the
// box of its corners fills the rectangle, its centre, the measured point as a
// cross and the caption "CLASS: <name>". A region without a quadrilateral or
// whose corners have no width or height shows frame, grid and caption only.
#include "platform/gui/CDC.h"
#include "records/ChromaRegion.h"
#include "records/SpectDataInfo.h"

void DrawChromaRegion(const CRect& r, CDC* dc, const ChromaRegion& region, const CSpectDataInfo& record);
