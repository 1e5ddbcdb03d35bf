/*
 * Paints a spectrum as a curve scaled to its own peak, on a grid of 22 columns and 13 rows laid
 * over the frame. The plot takes 20 by 10 cells, leaving room at the left and bottom for labels.
 * The curve comes first, in whatever pen the caller has selected; white axes, ticks and labels
 * follow, and the previous alignment, font and pen are put back at the end.
 */
#include "dialogs/CalibrationChart.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Format.h"
#include "platform/gui/CFont.h"
#include "platform/gui/CPen.h"
#include "platform/gui/GdiConstants.h"

namespace {

// The value of a spectrum point as a pixel offset, guarding values no pixel holds.
int LevelPixels(float value, float peak, int height)
{
    // Converting a double beyond the int range is undefined, so clamping comes before the cast;
    // NaN and infinity give 0.
    const double y = std::trunc(static_cast<double>(value) * height / peak);
    return std::isfinite(y) ? static_cast<int>(std::clamp(y, -1.0e6, 1.0e6)) : 0;
}

}  // namespace

void DrawCalibrationSpectrum(CDC& dc, const CRect& frame, const CSpectDataInfo& record, COLORREF foreColor,
                             COLORREF backColor)
{
    const int width = frame.Width();
    const int gx = width / 22;
    const int gy = frame.Height() / 13;
    const int x0 = frame.left + gx;
    const int y0 = frame.bottom - gy;
    // Every index stays inside the 1 nm spectrum whatever range the record claims.
    const int n = std::min(record.WaveEnd - record.WaveStart, kSpect1nmSize - 1);

    // Starting at 0 keeps negative points from setting the peak, and a NaN point leaves the peak
    // as it was.
    float peak = 0.0f;
    for (int i = 0; i <= n; ++i)
        peak = std::max(peak, record.Spect1nmData[i]);
    if (!(peak > 0.0f) || !std::isfinite(peak))
        peak = 1.0f;

    // A span of 0 would divide by zero below. At width 440, gx is 20, so a 400 nm span covers 400
    // pixels.
    if (n > 0) {
        std::vector<CPoint> curve;
        for (int i = 0; i <= n; ++i)
            curve.emplace_back(x0 + i * 20 * gx / n, y0 - LevelPixels(record.Spect1nmData[i], peak, 10 * gy));
        dc.Polyline(curve.data(), static_cast<int>(curve.size()));
    }

    dc.SetTextColor(foreColor);
    dc.SetBkColor(backColor);
    CPen axisPen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&axisPen);
    dc.MoveTo(x0, y0);
    dc.LineTo(x0 + 20 * gx + gx / 2, y0);
    dc.MoveTo(x0, y0);
    dc.LineTo(x0, y0 - 10 * gy);

    CFont font;
    font.CreateFont(width / 40, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Verdana");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    const int th = dc.GetTextExtent(u"0").cy;
    const UINT oldAlign = dc.SetTextAlign(TA_CENTER | TA_TOP);
    for (int k = 0; k <= 10; ++k) {
        const int x = x0 + 2 * gx * k;
        dc.MoveTo(x, y0);
        dc.LineTo(x, y0 - 5);
        dc.TextOut(x, y0 + th / 4, FormatText(u"%d", record.WaveStart + k * (n / 10)));
    }
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    for (int m = 1; m <= 5; ++m) {
        const int y = y0 - 2 * gy * m;
        dc.MoveTo(x0, y);
        dc.LineTo(x0 + 5, y);
        dc.TextOut(x0 - th / 4, y - th / 2, FormatText(u"%.1f", 0.2 * m));
    }
    // The old font and pen must be selected again before the local ones are destroyed.
    dc.SetTextAlign(oldAlign);
    dc.SelectObject(oldFont);
    dc.SelectObject(oldPen);
}
