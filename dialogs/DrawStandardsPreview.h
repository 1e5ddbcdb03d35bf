#pragma once
// The standards manager's preview: x and y from 0.25 to 0.50 on a framed,
// gridded square, every ticked ellipse (its r1 outline solid, its r2 outline
// dashed) and every ticked region as a framed polygon; the selected ellipse's
// centre and the selected region are marked in blue. Ellipses whose metric is
// not positive definite and regions of fewer than three corners are skipped.
#include <vector>

#include "platform/gui/CDC.h"
#include "records/ChromaRegion.h"
#include "records/SdcmEllipse.h"

struct PreviewPlot {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The plot square inside a surface rectangle.
PreviewPlot StandardsPreviewPlot(const CRect& r);

void DrawStandardsPreview(const CRect& r, CDC* dc, const std::vector<SdcmEllipse>& ellipses,
                          const std::vector<ChromaRegion>& regions, int selSdcm, int selChroma);
