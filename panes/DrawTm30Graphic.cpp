/*
 * Draws two closed gamut polygons over a square grid, both placed by Tm30GraphicPixel inside the
 * square that Tm30Square cuts from the given area. Painting runs from back to front: wheel and
 * frame when printing, then grid, test polygon, reference polygon and legend. The caller's pen,
 * font, alignment, colour and background mode are restored at the end.
 */
#include "DrawTm30Graphic.h"

#include <algorithm>
#include <vector>

#include "CDibImage.h"
#include "ChartPixel.h"
#include "resources/ResourceIds.h"

namespace {

constexpr int kGridCells = 6;

// A closed line through the points: from the last to the first, then onwards.
void DrawClosedPolygon(CDC* dc, const CRect& r, const std::vector<GamutPoint>& points)
{
    // back() on an empty vector is undefined, so a record without points draws nothing.
    if (points.empty())
        return;
    dc->MoveTo(Tm30GraphicPixel(r, points.back()));
    for (const GamutPoint& p : points)
        dc->LineTo(Tm30GraphicPixel(r, p));
}

}  // namespace

CPoint Tm30GraphicPixel(const CRect& r, const GamutPoint& p)
{
    const int cx = r.left + (r.right - r.left) / 2;
    const int cy = r.top + (r.bottom - r.top) / 2;
    // Dividing by 3 maps the range of -1.5 to 1.5 to the full side: in a 300 pixel square, x = 1
    // lies 100 pixels right of the centre.
    return CPoint(TruncPixel(cx + r.Width() * p.x / 3), TruncPixel(cy + r.Height() * p.y / 3));
}

CRect Tm30Square(const CRect& r)
{
    // An area of 400 by 300 gives a side of 300 and moves the square 50 pixels to the right.
    const int side = std::min(r.Width(), r.Height());
    const int left = r.left + (r.Width() - side) / 2;
    const int top = r.top + (r.Height() - side) / 2;
    return CRect(left, top, left + side, top + side);
}

void DrawTm30Graphic(CDC* dc, const CRect& area, const CSpectDataInfo& record, int print)
{
    // Hue angles and chroma read true only on a round wheel.
    const CRect r = Tm30Square(area);
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    const int w = R - L;
    const int h = B - T;
    // Kept as doubles so that rounding does not add up from line to line: with w = 400 the third
    // line falls at 200, not at 3 * 66.
    const double sx = w / double(kGridCells);
    const double sy = h / double(kGridCells);

    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(RGB(0, 0, 0));
    const UINT oldAlign = dc->GetTextAlign();
    CPen grid(PS_DOT, 1, RGB(0, 0, 0));
    CPen test(PS_SOLID, 2, RGB(255, 0, 0));
    CPen reference(PS_SOLID, 2, RGB(0, 0, 255));
    CFont font;
    font.CreateFont(print ? h / 15 : h / 30, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_MODERN, u"Courier");
    CFont* oldFont = dc->SelectObject(&font);
    CPen* oldPen = dc->SelectObject(&grid);

    // Must come before the grid and polygons, which the wheel would otherwise cover. If the bitmap
    // does not load, the frame is still drawn.
    if (print) {
        CDibImage wheel;
        if (wheel.LoadBitmapResource(IDB_TM30_WHEEL))
            wheel.Draw(dc, L, T, w, h);
        wheel.Free();
        dc->MoveTo(L, T);
        dc->LineTo(L, B);
        dc->LineTo(R, B);
        dc->LineTo(R, T);
        dc->LineTo(L, T);
    }

    for (int k = 1; k < kGridCells; ++k) {
        const int x = TruncPixel(L + k * sx);
        dc->MoveTo(x, T);
        dc->LineTo(x, B);
        const int y = TruncPixel(T + k * sy);
        dc->MoveTo(L, y);
        dc->LineTo(R, y);
    }

    dc->SelectObject(&test);
    DrawClosedPolygon(dc, r, record.GamutTest);
    // Drawn second, so the reference hides the test line where the two coincide.
    dc->SelectObject(&reference);
    DrawClosedPolygon(dc, r, record.GamutRef);

    // With TA_BOTTOM the y passed to TextOut is the text's lower edge, so half a text height above
    // it, yl, puts the legend lines level with the middle of the words.
    dc->SetTextAlign(TA_BOTTOM);
    TEXTMETRIC tm;
    dc->GetTextMetrics(&tm);
    const int mc = tm.tmMaxCharWidth;
    const CSize testSize = dc->GetTextExtent(u"Test");
    const int rw = dc->GetTextExtent(u"Ref").cx;
    const int t = TruncPixel(L + sx);
    const int o = TruncPixel(T + 0.5 * sy);
    const int yl = o - testSize.cy / 2;
    dc->SelectObject(&test);
    dc->TextOut(t, o, u"Test");
    dc->MoveTo(t + testSize.cx + mc, yl);
    dc->LineTo(TruncPixel(t + testSize.cx + mc + 0.5 * sx), yl);
    dc->SelectObject(&reference);
    const int u = t + 2 * TruncPixel(sx);
    dc->TextOut(u, o, u"Ref");
    dc->MoveTo(u + rw + mc, yl);
    dc->LineTo(TruncPixel(u + rw + mc + 0.5 * sx), yl);

    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
    dc->SetTextAlign(oldAlign);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
}
