#pragma once
// The TM-30 colour-vector graphic: the record's reference polygon (blue) and
// test polygon (red) over a dotted 6 x 6 grid, with a legend. The rectangle
// spans -1.5 … 1.5 in both directions, b' growing downwards. On a printer
// (print flag 1) the colour wheel (bitmap 170) and a frame are drawn first; on
// the screen the pane's picture control shows the wheel itself.
#include "platform/gui/CDC.h"
#include "records/SpectDataInfo.h"

void DrawTm30Graphic(CDC* dc, const CRect& r, const CSpectDataInfo& record, int print);

// The pixel of a graphic point in the rectangle.
CPoint Tm30GraphicPixel(const CRect& r, const GamutPoint& p);
