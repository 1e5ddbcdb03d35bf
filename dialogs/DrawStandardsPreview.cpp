#include "dialogs/DrawStandardsPreview.h"

#include <algorithm>
#include <cmath>

#include "platform/Format.h"
#include "records/SdcmEllipseOutline.h"

namespace {

constexpr float kLow = 0.25f;

// Truncation to a pixel, held within any device so the conversion stays defined.
int Pixel(double value) { return std::isnan(value) ? 0 : static_cast<int>(std::clamp(value, -1.0e7, 1.0e7)); }

struct Mapping {
    PreviewPlot p;
    double sx() const { return 4.0 * (p.right - p.left); }
    double sy() const { return 4.0 * (p.bottom - p.top); }
    double X(double x) const { return p.left + (x - kLow) * sx(); }
    double Y(double y) const { return p.bottom - (y - kLow) * sy(); }
};

void DrawLabels(CDC* dc, const PreviewPlot& p, float e)
{
    TEXTMETRIC tm;
    dc->GetTextMetrics(&tm);
    dc->SetTextAlign(TA_CENTER | TA_TOP);
    dc->TextOut(Pixel(p.left + 7 * e), p.bottom, FormatText(u"%.1f", 0.3));
    dc->TextOut(Pixel(p.left + 21 * e), p.bottom, FormatText(u"%.1f", 0.4));
    dc->TextOut(p.right, p.bottom, FormatText(u"%.1f", 0.5));
    dc->SetTextAlign(TA_RIGHT | TA_BOTTOM);
    const int x = p.left - tm.tmAveCharWidth / 2;
    const int half = tm.tmHeight / 2;
    dc->TextOut(x, Pixel(p.bottom - 7 * e) + half, FormatText(u"%.1f", 0.3));
    dc->TextOut(x, Pixel(p.bottom - 21 * e) + half, FormatText(u"%.1f", 0.4));
    dc->TextOut(x, p.top + half, FormatText(u"%.1f", 0.5));
}

void DrawEllipse(CDC* dc, const Mapping& m, const SdcmEllipse& s, int steps, bool dashed)
{
    const auto outline = SdcmEllipseOutline(s, steps);
    const double cx = m.X(s.m_x), cy = m.Y(s.m_y);
    const auto pixel = [&](const EllipseOutlinePoint& q) {
        return CPoint(Pixel(cx + q.dx * m.sx()), Pixel(cy - q.dy * m.sy()));
    };
    for (int j = 1; j <= kOutlineDegrees; j += dashed ? 2 : 1) {
        const EllipseOutlinePoint& from = outline[j - 1];
        const EllipseOutlinePoint& to = outline[j % kOutlineDegrees];
        if (!from.valid || !to.valid)
            continue;
        dc->MoveTo(pixel(from));
        dc->LineTo(pixel(to));
    }
}

}  // namespace

PreviewPlot StandardsPreviewPlot(const CRect& r)
{
    const float e = float(r.right - r.left) / 50.0f;
    PreviewPlot p;
    p.left = r.left + Pixel(5 * e);
    p.bottom = r.bottom - Pixel(3 * e);
    p.right = Pixel(p.left + 35 * e);
    p.top = Pixel(p.bottom - 35 * e);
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
    for (int k = 1; k <= 4; ++k) {
        const int x = Pixel(p.left + 7 * k * e), y = Pixel(p.bottom - 7 * k * e);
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
        DrawEllipse(dc, m, s, s.m_r1, false);
        DrawEllipse(dc, m, s, s.m_r2, true);
        if (i == selSdcm) {
            const int X = Pixel(m.X(s.m_x)), Y = Pixel(m.Y(s.m_y));
            dc->SelectObject(&bluePen);
            dc->SelectObject(&blue);
            dc->Ellipse(X - 2, Y - 2, X + 2, Y + 2);
            dc->SelectObject(&dotted);
        }
    }

    for (int i = 0; i < int(regions.size()); ++i) {
        const ChromaRegion& region = regions[std::size_t(i)];
        const std::size_t n = std::min(region.m_xPoints.size(), region.m_yPoints.size());
        if (!region.m_checked || n < 4)
            continue;
        std::vector<CPoint> corners;
        for (std::size_t k = 1; k < n; ++k)
            corners.emplace_back(Pixel(m.X(region.m_xPoints[k])), Pixel(m.Y(region.m_yPoints[k])));
        CRgn polygon;
        polygon.CreatePolygonRgn(corners.data(), int(corners.size()), ALTERNATE);
        dc->FrameRgn(&polygon, i == selChroma ? &blue : &red, 1, 1);
    }

    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
    if (oldBrush)
        dc->SelectObject(oldBrush);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColor);
    dc->SetTextAlign(oldAlign);
}
