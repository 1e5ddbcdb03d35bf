/*
 * Lays a square plot on a surface by the surface's width and draws the frame, grid, labels,
 * ellipses and region outlines in that order. StandardsPreviewPlot fixes the square in pixels, and
 * Mapping converts chromaticity values with that same square, so curves and grid agree. Region
 * corners are mapped first and cut to the surface before they become a GDI region. The device
 * context belongs to the caller, so its drawing state is saved before the first line and put back
 * at the end.
 */
#include "dialogs/DrawStandardsPreview.h"

#include <algorithm>
#include <cmath>

#include "panes/ChartPixel.h"
#include "panes/DrawEllipseOutline.h"
#include "platform/Format.h"

namespace {

constexpr float kLow = 0.25f;

// Scales are pixels per unit; the side spans 0.25, hence the factor 4. With a side of 280 pixels
// and left at 40, sx is 1120 and x = 0.3 lands on 40 + 0.05 * 1120 = 96.
struct Mapping {
    PreviewPlot p;
    double sx() const { return 4.0 * (p.right - p.left); }
    double sy() const { return 4.0 * (p.bottom - p.top); }
    double X(double x) const { return p.left + (x - kLow) * sx(); }
    // Pixel rows grow downwards, so larger y values are subtracted from the bottom edge.
    double Y(double y) const { return p.bottom - (y - kLow) * sy(); }
};

// The step e is a fiftieth of the surface width, and 7 steps are 0.05 on either axis: 0.3 sits at
// 7e, 0.4 at 21e and 0.5 at the far edge.
void DrawLabels(CDC* dc, const PreviewPlot& p, float e)
{
    TEXTMETRIC tm;
    dc->GetTextMetrics(&tm);
    dc->SetTextAlign(TA_CENTER | TA_TOP);
    dc->TextOut(TruncPixel(p.left + 7 * e), p.bottom, FormatText(u"%.1f", 0.3));
    dc->TextOut(TruncPixel(p.left + 21 * e), p.bottom, FormatText(u"%.1f", 0.4));
    dc->TextOut(p.right, p.bottom, FormatText(u"%.1f", 0.5));
    dc->SetTextAlign(TA_RIGHT | TA_BOTTOM);
    const int x = p.left - tm.tmAveCharWidth / 2;
    // The text is aligned by its bottom, so moving it down half its height centres it on its grid
    // line.
    const int half = tm.tmHeight / 2;
    dc->TextOut(x, TruncPixel(p.bottom - 7 * e) + half, FormatText(u"%.1f", 0.3));
    dc->TextOut(x, TruncPixel(p.bottom - 21 * e) + half, FormatText(u"%.1f", 0.4));
    dc->TextOut(x, p.top + half, FormatText(u"%.1f", 0.5));
}

struct PointD {
    double x;
    double y;
};

// The polygon cut to one side of an axis-parallel line (Sutherland-Hodgman):
// keep(p) tells the inside, cross(a, b) where the edge a-b meets the line.
template <class Keep, class Cross>
std::vector<PointD> ClipSide(const std::vector<PointD>& in, Keep keep, Cross cross)
{
    std::vector<PointD> out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Adding the size before subtracting 1 keeps the unsigned index from wrapping; for i = 0
        // it gives the last corner, which closes the polygon.
        const PointD& a = in[(i + in.size() - 1) % in.size()];
        const PointD& b = in[i];
        // The crossing goes in before b when the edge enters and alone when it leaves, which keeps
        // the corner order. As cross runs only for ends on different sides, its divisor is not
        // zero.
        if (keep(b)) {
            if (!keep(a))
                out.push_back(cross(a, b));
            out.push_back(b);
        } else if (keep(a)) {
            out.push_back(cross(a, b));
        }
    }
    return out;
}

// The polygon cut to the rectangle, so a region made from it stays as small
// as the surface however far its corners lie outside.
std::vector<PointD> ClipToRect(std::vector<PointD> poly, double left, double top, double right, double bottom)
{
    const auto atX = [](double x) {
        // For an edge from (-10, 0) to (30, 40) and x = -4 this gives y = 0 + 40 * 6 / 40 = 6.
        return [x](const PointD& a, const PointD& b) { return PointD{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    const auto atY = [](double y) {
        return [y](const PointD& a, const PointD& b) { return PointD{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    poly = ClipSide(
        poly, [left](const PointD& p) { return p.x >= left; }, atX(left));
    poly = ClipSide(
        poly, [right](const PointD& p) { return p.x <= right; }, atX(right));
    poly = ClipSide(
        poly, [top](const PointD& p) { return p.y >= top; }, atY(top));
    return ClipSide(
        poly, [bottom](const PointD& p) { return p.y <= bottom; }, atY(bottom));
}

}  // namespace

PreviewPlot StandardsPreviewPlot(const CRect& r)
{
    // A surface 400 wide and 320 high gives e = 8, so left is 40, bottom 296, right 320 and top
    // 16.
    const float e = float(r.right - r.left) / 50.0f;
    PreviewPlot p;
    p.left = r.left + TruncPixel(5 * e);
    p.bottom = r.bottom - TruncPixel(3 * e);
    p.right = TruncPixel(p.left + 35 * e);
    p.top = TruncPixel(p.bottom - 35 * e);
    return p;
}

void DrawStandardsPreview(const CRect& r, CDC* dc, const std::vector<SdcmEllipse>& ellipses,
                          const std::vector<ChromaRegion>& regions, int selSdcm, int selChroma)
{
    const float e = float(r.right - r.left) / 50.0f;
    const Mapping m{StandardsPreviewPlot(r)};
    const PreviewPlot& p = m.p;

    CPen frame(PS_SOLID, 1, RGB(0, 0, 0));
    CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
    CPen bluePen(PS_SOLID, 1, RGB(0, 0, 255));
    CBrush blue(RGB(0, 0, 255));
    CBrush red(RGB(255, 0, 0));
    CFont font;
    font.CreatePointFont(78, u"Arial", dc);

    CPen* oldPen = dc->SelectObject(&frame);
    CFont* oldFont = dc->SelectObject(&font);
    CBrush* oldBrush = dc->GetCurrentBrush();
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(RGB(0, 0, 0));
    const UINT oldAlign = dc->GetTextAlign();

    dc->MoveTo(p.left, p.top);
    dc->LineTo(p.right, p.top);
    dc->LineTo(p.right, p.bottom);
    dc->LineTo(p.left, p.bottom);
    dc->LineTo(p.left, p.top);
    dc->SelectObject(&dotted);
    // The four inner lines stand for 0.30, 0.35, 0.40 and 0.45; the frame itself marks 0.25 and
    // 0.50.
    for (int k = 1; k <= 4; ++k) {
        const int x = TruncPixel(p.left + 7 * k * e), y = TruncPixel(p.bottom - 7 * k * e);
        dc->MoveTo(x, p.top);
        dc->LineTo(x, p.bottom);
        dc->MoveTo(p.left, y);
        dc->LineTo(p.right, y);
    }
    DrawLabels(dc, p, e);

    for (int i = 0; i < int(ellipses.size()); ++i) {
        const SdcmEllipse& s = ellipses[std::size_t(i)];
        if (!s.m_checked || !IsPositiveDefinite(s))
            continue;
        DrawEllipseOutline(dc, s, s.m_r1, false, m.X(s.m_x), m.Y(s.m_y), m.sx(), m.sy());
        DrawEllipseOutline(dc, s, s.m_r2, true, m.X(s.m_x), m.Y(s.m_y), m.sx(), m.sy());
        // The selection counts positions in the whole list, unticked entries included, so a
        // negative index selects nothing.
        if (i == selSdcm) {
            const int X = TruncPixel(m.X(s.m_x)), Y = TruncPixel(m.Y(s.m_y));
            dc->SelectObject(&bluePen);
            dc->SelectObject(&blue);
            dc->Ellipse(X - 2, Y - 2, X + 2, Y + 2);
            // The next ellipse must start with the same pen as the first.
            dc->SelectObject(&dotted);
        }
    }

    for (int i = 0; i < int(regions.size()); ++i) {
        const ChromaRegion& region = regions[std::size_t(i)];
        // The shorter list sets the count, so a missing coordinate is not read. Entry 0 is not
        // used as a corner, which is why three corners need four entries.
        const std::size_t n = std::min(region.m_xPoints.size(), region.m_yPoints.size());
        if (!region.m_checked || n < 4)
            continue;
        std::vector<PointD> mapped;
        for (std::size_t k = 1; k < n; ++k)
            mapped.push_back({m.X(region.m_xPoints[k]), m.Y(region.m_yPoints[k])});
        // Cut a little outside the surface, so the cut edges are not drawn.
        constexpr double kMargin = 4;
        std::vector<CPoint> corners;
        for (const PointD& c :
             ClipToRect(std::move(mapped), r.left - kMargin, r.top - kMargin, r.right + kMargin, r.bottom + kMargin))
            corners.emplace_back(TruncPixel(c.x), TruncPixel(c.y));
        // A region wholly outside the surface is cut down to nothing here.
        if (corners.size() < 3)
            continue;
        CRgn polygon;
        polygon.CreatePolygonRgn(corners.data(), int(corners.size()), ALTERNATE);
        dc->FrameRgn(&polygon, i == selChroma ? &blue : &red, 1, 1);
    }

    // The pens, brushes and font are locals, so the context must let go of them before they are
    // destroyed on return.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
    if (oldBrush)
        dc->SelectObject(oldBrush);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColor);
    dc->SetTextAlign(oldAlign);
}
