/*
 * Draws one record's flicker samples as a line in a framed plot with nine inner grid lines each
 * way. DrawFlickerWave takes the plot area from FlickerPlotRect and repeats its division by twelve
 * for the grid spacing, so the two must stay in step. WaveScale supplies the divisor that puts the
 * highest sample on the top edge, labelled 1.0. The device context's settings are saved first and
 * put back at the end.
 */
#include "DrawFlickerWave.h"

#include <cmath>

#include "ChartPixel.h"
#include "ChartText.h"

namespace {

constexpr int kSteps = 12;
constexpr int kGridLines = 9;

// The largest finite sample, or 1 when none is above 0.
double WaveScale(const float (&samples)[kFlickerSize])
{
    // Starting from 0 skips negative samples, and falling back to 1 keeps the later division by
    // the scale defined.
    double m = 0.0;
    for (float s : samples)
        if (std::isfinite(s) && s > m)
            m = s;
    return m > 0.0 ? m : 1.0;
}

}  // namespace

CRect FlickerPlotRect(const CRect& r)
{
    const int sx = (r.right - r.left) / kSteps;
    const int sy = (r.bottom - r.top) / kSteps;
    // Both edges are whole multiples of a cell, so the plot is exactly ten cells wide and high. A
    // width of 1210 gives cells of 100 and a plot from 100 to 1100; the 10 pixels left over stay
    // on the right.
    return CRect(r.left + sx, r.bottom - 11 * sy, r.left + 11 * sx, r.bottom - sy);
}

void DrawFlickerWave(const CRect& r, CDC* dc, const CSpectDataInfo& record, int print, const ChartColors& colours)
{
    if (dc == nullptr)
        return;
    const COLORREF line = print ? RGB(0, 0, 0) : RGB(255, 255, 255);
    CPen frame(PS_SOLID, print ? 2 : 1, line);
    CPen grid(PS_DOT, print ? 3 : 1, line);
    CPen wave(PS_SOLID, print ? 2 : 1, RGB(0, 0, 96));
    CFont font;
    // CreatePointFont counts in tenths of a point, so a width of 1200 gives 12 points.
    font.CreatePointFont((r.right - r.left) / 10, u"Thimes New Roman");

    const int sx = (r.right - r.left) / kSteps;
    const int sy = (r.bottom - r.top) / kSteps;
    const CRect plot = FlickerPlotRect(r);
    const int L = plot.left, T = plot.top, R = plot.right, B = plot.bottom;

    CPen* oldPen = dc->SelectObject(&frame);
    CFont* oldFont = dc->SelectObject(&font);
    CBrush* oldBrush = dc->GetCurrentBrush();
    const COLORREF oldText = dc->SetTextColor(colours.foreColor);
    const COLORREF oldBk = dc->SetBkColor(colours.bkColor);
    const int oldMode = dc->GetBkMode();
    const UINT oldAlign = dc->GetTextAlign();
    if (print) {
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.left, r.bottom);
        dc->LineTo(r.right, r.bottom);
        dc->LineTo(r.right, r.top);
        dc->LineTo(r.left, r.top);
    }
    const double m = WaveScale(record.FlickerData);
    dc->MoveTo(L, B);
    dc->LineTo(R, B);
    dc->LineTo(R, T);
    dc->LineTo(L, T);
    dc->LineTo(L, B);

    dc->SetBkMode(TRANSPARENT);
    dc->SetTextAlign(TA_CENTER | TA_TOP);
    dc->SelectObject(&grid);
    const int tm = FontHeight(dc);
    TextOutF(dc, L, B + tm / 4, u"%d", 0);
    TextOutF(dc, R, B + tm / 4, u"%dms", 100);
    for (int k = 1; k <= kGridLines; ++k) {
        const int x = L + k * sx;
        dc->MoveTo(x, B);
        dc->LineTo(x, T);
        TextOutF(dc, x, B + tm / 10, u"%d", 10 * k);
    }
    dc->SetTextAlign(TA_RIGHT);
    TextOutF(dc, L - tm / 4, B - tm / 2, u"%.1f", 0.0);
    TextOutF(dc, L - tm / 4, T - tm / 2, u"%.1f", 1.0);
    for (int k = 1; k <= kGridLines; ++k) {
        const int y = B - k * sy;
        dc->MoveTo(L, y);
        dc->LineTo(R, y);
        TextOutF(dc, L - tm / 4, y - tm / 2, u"%.1f", 0.1 * k);
    }

    dc->SelectObject(&wave);
    // False means the next finite sample only moves the pen, which starts the line and resumes it
    // after a gap.
    bool drawing = false;
    for (int i = 0; i < kFlickerSize; ++i) {
        const float s = record.FlickerData[i];
        if (!std::isfinite(s)) {
            drawing = false;
            continue;
        }
        // Multiplying before dividing keeps the integer position exact to a pixel, with the first
        // sample on L and the last on R.
        const CPoint p(L + (i * (R - L)) / (kFlickerSize - 1), TruncPixel(B - (B - T) * double(s) / m));
        if (drawing)
            dc->LineTo(p);
        else
            dc->MoveTo(p);
        drawing = true;
    }

    // The local pens and font are deselected before they go out of scope.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
    dc->SetTextAlign(oldAlign);
    dc->SetBkMode(oldMode);
    dc->SetBkColor(oldBk);
    dc->SetTextColor(oldText);
}
