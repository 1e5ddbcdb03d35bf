/*
 * Draws a frame with a grid of 6 by 8 cells, then the region's shape and the measured point, and
 * last the caption. Point 0 of the region is its centre and points 1 to 4 are its corners; both go
 * through the same scaling from chromaticity to pixels. The pens are locals, so the caller's pen
 * is selected again before they are destroyed.
 */
#include "DrawChromaRegion.h"

#include <algorithm>
#include <cmath>

#include "ChartPixel.h"
#include "ChartText.h"

namespace {

constexpr int kColumns = 6;
constexpr int kRows = 8;
constexpr size_t kCorners = 4;

// More than four points are required because index 0 is the centre and the corners end at index 4.
// Width and height become divisors in the drawing, so zero, negative, infinite and NaN extents are
// refused.
bool Drawable(const ChromaRegion& region)
{
    const size_t points = std::min(region.m_xPoints.size(), region.m_yPoints.size());
    const float width = region.m_xMax - region.m_xMin;
    const float height = region.m_yMax - region.m_yMin;
    return points > kCorners && std::isfinite(width) && std::isfinite(height) && width > 0.0f && height > 0.0f;
}

}  // namespace

void DrawChromaRegion(const CRect& r, CDC* dc, const ChromaRegion& region, const CSpectDataInfo& record)
{
    const int left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    const int w = right - left;
    const int h8 = bottom - top;
    // Whole pixels per cell; the remainder stays at the right edge. A width of 605 gives cells of
    // 100 and the last grid line at left + 500.
    const int f = w / kColumns;
    const int h = h8 / kRows;

    CPen frame(PS_SOLID, 1, RGB(255, 255, 255));
    CPen grid(PS_ALTERNATE, 1, RGB(255, 255, 255));
    CPen centre(PS_SOLID, 1, RGB(0, 0, 0));
    CPen point(PS_SOLID, 2, RGB(255, 0, 0));
    CBrush red(RGB(255, 0, 0));

    CPen* oldPen = dc->SelectObject(&frame);
    dc->MoveTo(left, top);
    dc->LineTo(right, top);
    dc->LineTo(right, bottom);
    dc->LineTo(left, bottom);
    dc->LineTo(left, top);

    dc->SelectObject(&grid);
    for (int k = 1; k < kRows; ++k) {
        dc->MoveTo(left, top + k * h);
        dc->LineTo(right, top + k * h);
    }
    for (int k = 1; k < kColumns; ++k) {
        dc->MoveTo(left + k * f, top);
        dc->LineTo(left + k * f, bottom);
    }

    if (Drawable(region)) {
        const float width = region.m_xMax - region.m_xMin;
        const float height = region.m_yMax - region.m_yMin;
        // Pixel rows grow downward, so y is subtracted from the bottom. With left 0, w 600 and a
        // box from 0.30 to 0.40, an x of 0.35 falls in the middle, near pixel 300.
        const auto map = [&](size_t j) {
            return CPoint(TruncPixel((region.m_xPoints[j] - region.m_xMin) * w / width + left),
                          TruncPixel(bottom - (region.m_yPoints[j] - region.m_yMin) * h8 / height));
        };
        CPoint corners[kCorners];
        for (size_t j = 0; j < kCorners; ++j)
            corners[j] = map(j + 1);
        CRgn quadrilateral;
        quadrilateral.CreatePolygonRgn(corners, int(kCorners), ALTERNATE);
        dc->FrameRgn(&quadrilateral, &red, 1, 1);

        if (region.m_hasCentre) {
            const CPoint c = map(0);
            dc->SelectObject(&centre);
            dc->MoveTo(c.x - 2, c.y);
            // A diamond reaching 2 pixels from the centre on each side.
            dc->LineTo(c.x, c.y - 2);
            dc->LineTo(c.x + 2, c.y);
            dc->LineTo(c.x, c.y + 2);
            dc->LineTo(c.x - 2, c.y);
        }

        // Clamping keeps a measurement outside the region's box visible on the frame's edge, and
        // is done in float, before the conversion to int could overflow.
        const float px = std::clamp((record.x - region.m_xMin) / width * float(kColumns * f) + float(left), float(left),
                                    float(right));
        const float py = std::clamp((1.0f - (record.y - region.m_yMin) / height) * float(kRows * h) + float(top),
                                    float(top), float(bottom));
        const int x = TruncPixel(px);
        const int y = TruncPixel(py);
        // Each arm is a fifth of a grid row: 10 pixels for a row of 50.
        const int a = h / 5;
        dc->SelectObject(&point);
        dc->MoveTo(x - a, y);
        dc->LineTo(x + a, y);
        dc->MoveTo(x, y - a);
        dc->LineTo(x, y + a);
    }

    const UINT oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // Multiplying before dividing keeps the precision of the integer offset: a column of 99 pixels
    // gives 396 / 5 = 79.
    TextOutF(dc, left + (4 * f) / 5, top + h / 10, u"CLASS: %s", region.m_name);
    dc->SetBkMode(oldMode);
    dc->SetTextAlign(oldAlign);

    dc->SelectObject(oldPen);
}
