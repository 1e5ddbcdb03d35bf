#pragma once
// The TM-30 colour-vector graphic: the record's reference polygon (blue) and
// test polygon (red) over a dotted 6 x 6 grid, with a legend. The graphic fills
// the largest square centred in the rectangle (Tm30Square), so the wheel stays
// round; the square spans -1.5 … 1.5 in both directions, b' growing downwards. On a printer
// (print flag 1) the colour wheel (bitmap 170) and a frame are drawn first; on
// the screen the pane's picture control shows the wheel itself.
#include "platform/gui/CDC.h"
#include "records/SpectDataInfo.h"

void DrawTm30Graphic(CDC* dc, const CRect& r, const CSpectDataInfo& record, int print);

// The largest square centred in the rectangle.
CRect Tm30Square(const CRect& r);

// The pixel of a graphic point in the (square) rectangle.
CPoint Tm30GraphicPixel(const CRect& r, const GamutPoint& p);
