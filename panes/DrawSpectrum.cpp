// The spectrum chart of the spectrum pane, for the screen and for printers.
#include <algorithm>
#include <array>
#include <cmath>

#include "CDlgSpectrogram.h"
#include "ChartFont.h"

namespace {

constexpr int kRainbowSize = 401;  // 380 .. 780 nm

struct Rainbow {
    std::array<COLORREF, kRainbowSize> colour;
};

// The colour band, built step by step from 380 nm; each channel is clamped to
// 0..255 after every step.
Rainbow BuildRainbowTable()
{
    // One straight run of the band: the change of each channel per nanometre, up to and including
    // index last. The runs must be in rising order, because n carries on from one to the next.
    struct Step {
        int last, dr, dg, db;
        bool blueZero;
    };
    constexpr Step kSteps[] = {
        {65, 0, 1, 3, false},    {119, 0, 2, -3, false}, {164, 4, 2, -1, false},
        {229, 1, -2, -1, false}, {400, -1, -2, 0, true},
    };
    Rainbow table;
    // The start colour is entry 0, so the loop begins at 1. The first run takes 65 steps from (0,
    // 0, 60) to (0, 65, 255); the last one ends at (74, 0, 0).
    int r = 0, g = 0, b = 60;
    table.colour[0] = RGB(r, g, b);
    int n = 1;
    for (const Step& step : kSteps)
        for (; n <= step.last; ++n) {
            r = std::clamp(r + step.dr, 0, 255);
            g = std::clamp(g + step.dg, 0, 255);
            b = step.blueZero ? 0 : std::clamp(b + step.db, 0, 255);
            table.colour[std::size_t(n)] = RGB(r, g, b);
        }
    return table;
}

const Rainbow& RainbowTable()
{
    // Built on first use and then shared by later calls.
    static const Rainbow table = BuildRainbowTable();
    return table;
}

COLORREF RainbowColour(long long lambda)
{
    // Wavelengths outside the band take the colour of its nearer end, so 350 nm gets entry 0.
    return RainbowTable().colour[std::size_t(std::clamp<long long>(lambda - 380, 0, kRainbowSize - 1))];
}

// Relative quantum efficiency of plants, entry n for 300 + n nm: the listed value
// every 20 nm, straight lines between them, and the listed shoulders at both ends.
constexpr int kRqeSize = 501;
constexpr int kRqeFirstNm = 300;

std::array<float, kRqeSize> BuildRqeTable()
{
    // Entry k belongs to 300 + 20 * k nm.
    constexpr float kEvery20[] = {0.0f,  0.01f, 0.10f, 0.27f, 0.50f, 0.66f, 0.75f, 0.75f, 0.73f,
                                  0.69f, 0.71f, 0.73f, 0.82f, 0.91f, 0.96f, 1.00f, 1.00f, 0.96f,
                                  0.93f, 0.84f, 0.44f, 0.24f, 0.09f, 0.03f, 0.01f, 0.0f};
    std::array<float, kRqeSize> rqe{};
    rqe[15] = 0.005f;
    for (int n = 16; n < 20; ++n)
        rqe[std::size_t(n)] = 0.01f;
    for (int n = 20; n <= 460; ++n) {
        // For 550 nm, n is 250, k is 12 and t is 0.5, which gives the midpoint of 0.82 and 0.91,
        // 0.865.
        const int k = n / 20;
        const float t = float(n % 20) / 20.0f;
        rqe[std::size_t(n)] = n % 20 == 0 ? kEvery20[k] : kEvery20[k] + (kEvery20[k + 1] - kEvery20[k]) * t;
    }
    // The divisor 18 makes the slope reach 0.01 at n = 478, where the flat shoulder of the next
    // loop begins.
    for (int n = 461; n < 478; ++n)
        rqe[std::size_t(n)] = 0.03f + (0.01f - 0.03f) * float(n - 460) / 18.0f;
    for (int n = 478; n <= 482; ++n)
        rqe[std::size_t(n)] = 0.01f;
    rqe[483] = 0.005f;
    return rqe;
}

float Rqe(long long lambda)
{
    static const std::array<float, kRqeSize> table = BuildRqeTable();
    // Outside the table the efficiency is 0, so callers may ask for any wavelength of a record.
    const long long n = lambda - kRqeFirstNm;
    return n >= 0 && n < kRqeSize ? table[std::size_t(n)] : 0.0f;
}

// A value turned into a pixel offset: NaN counts as 0, huge values are capped.
int Px(double v)
{
    // Converting NaN or an out-of-range double to int is undefined, so both are dealt with before
    // the cast. The cap also leaves room to add the plot's edge without overflowing.
    if (std::isnan(v))
        return 0;
    return int(std::clamp(v, -1.0e6, 1.0e6));
}

// Plot::Y divides by the scale, so this is checked before drawing. A negative scale passes.
bool UsableScale(double c) { return c != 0 && std::isfinite(c); }

// The plot and the scale of the x axis, measured with the current record.
struct Plot {
    // sx is a twentieth of the plot's width and sy a tenth of its height, in whole pixels. The
    // curves and axes use these steps rather than R and T, so they agree even when the division
    // leaves a remainder.
    int L, T, R, B, sx, sy;
    // First wavelength and length of the x axis. X divides by span, so callers must rule out 0
    // first.
    int s0, span;

    // With s0 = 380, span = 400 and sx = 20, 580 nm lies 200 pixels right of L, half of the 400
    // pixel axis.
    int X(long long lambda) const { return L + Px(double(lambda - s0) * 20.0 * sx / span); }
    // A value equal to c reaches the full height of ten sy, and larger values go above it.
    int Y(double v, double c) const { return B - Px(10.0 * sy * v / c); }
};

// The last wavelength of a record that still has a 1 nm value.
long long LastWave(const CSpectDataInfo& d)
{
    // The sum is made in long long so that a large WaveStart cannot overflow int.
    return std::min<long long>(d.WaveEnd, (long long)d.WaveStart + kSpect1nmSize - 1);
}

// No range check here: lambda must lie between WaveStart and LastWave(d).
float Value(const CSpectDataInfo& d, long long lambda) { return d.Spect1nmData[std::size_t(lambda - d.WaveStart)]; }

void Line(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

void Polyline(CDC* dc, const std::vector<CPoint>& points)
{
    if (!points.empty())
        dc->Polyline(points.data(), int(points.size()));
}

// The record's spectrum at scale c; nothing when either range or the scale is unusable.
void Curve(CDC* dc, const Plot& p, const CSpectDataInfo& d, double c)
{
    if (p.span <= 0 || d.WaveEnd <= d.WaveStart || !UsableScale(c))
        return;
    std::vector<CPoint> points;
    // Points are placed by wavelength on the plot's axis, so a record with another range than the
    // axis can run past the plot's edges.
    for (long long lambda = d.WaveStart; lambda <= LastWave(d); ++lambda)
        points.emplace_back(p.X(lambda), p.Y(Value(d, lambda), c));
    Polyline(dc, points);
}

int TextHeight(const CDC* dc)
{
    TEXTMETRIC tm;
    dc->GetTextMetrics(&tm);
    return tm.tmHeight;
}

void DrawColourBand(CDC* dc, const Plot& p, const CSpectDataInfo& d, int overlap)
{
    const bool fraction = IsFractionSpectrum(d);
    // A fraction spectrum is measured against 1, any other against its own peak.
    const double scale = fraction ? 1.0 : d.SpectPeak;
    if (p.span <= 0 || !UsableScale(scale))
        return;
    CPen noPen(PS_NULL, 1, 0);
    CPen* oldPen = dc->SelectObject(&noPen);
    CBrush* oldBrush = dc->GetCurrentBrush();
    // Each slice spans lambda to lambda + 1, so the loop stops one short of the last value.
    for (long long lambda = d.WaveStart; lambda < LastWave(d); ++lambda) {
        // The overlap pulls the left edge back over the previous slice, which covers seams between
        // slices on a printer. On screen it is 0.
        const int x0 = p.X(lambda) - overlap, x1 = p.X(lambda + 1);
        const CPoint slice[] = {
            {x0, p.B}, {x0, p.Y(Value(d, lambda), scale)}, {x1, p.Y(Value(d, lambda + 1), scale)}, {x1, p.B}};
        CBrush brush(RainbowColour(lambda));
        dc->SelectObject(&brush);
        dc->Polygon(slice, 4);
        // The slice's brush is deselected before it is destroyed at the end of the pass.
        dc->SelectObject(oldBrush);
    }
    dc->SelectObject(oldPen);
}

// The plants' quantum efficiency and the photon spectrum (stored in the record),
// each at its own full scale, with their legend above the plot's right end.
void DrawRqeAndPpf(CDC* dc, const Plot& p, CSpectDataInfo& d, const CRect& r, int tm, bool printing)
{
    if (p.span <= 0 || d.WaveEnd < d.WaveStart)
        return;
    // A tenth of the margin right of the plot, used as the unit for the legend's line.
    const int q = (r.right - p.R) / 10;
    const long long last = LastWave(d);

    // The highest efficiency within the record's range becomes full scale. If the range lies
    // wholly outside the table, m stays 0 and is replaced by 1 to avoid dividing by zero.
    float m = 0;
    for (long long lambda = d.WaveStart; lambda < d.WaveEnd; ++lambda)
        m = std::max(m, Rqe(lambda));
    if (m == 0)
        m = 1;
    CPen rqePen(PS_SOLID, 1, RGB(255, 0, 0));
    dc->SelectObject(&rqePen);
    // The extra first point on the baseline makes the curve rise from the axis at the left edge.
    std::vector<CPoint> points{{p.X(d.WaveStart), p.B}};
    for (long long lambda = d.WaveStart; lambda <= d.WaveEnd; ++lambda)
        points.emplace_back(p.X(lambda), p.Y(Rqe(lambda), m));
    Polyline(dc, points);
    CPen rqeLegend(PS_SOLID, 2, RGB(255, 0, 0));
    dc->SelectObject(&rqeLegend);
    if (printing) {
        Line(dc, p.R - 5 * q, p.T - tm, p.R - 2 * q, p.T - tm);
        dc->TextOut(p.R - 2 * q, p.T - tm / 2, u"RQE");
    } else {
        const int y = int(p.T - 1.5 * tm);
        Line(dc, p.R - 5 * q, y, p.R - 2 * q, y);
        dc->TextOut(p.R - 2 * q, p.T - 2 * tm, u"RQE");
    }

    // A photon's energy falls as its wavelength grows, so the same energy means more photons at
    // longer wavelengths; hence the factor lambda. The results go into the caller's record and
    // replace what was there, and both the scale and the curve below read them, so this loop must
    // run first.
    for (long long lambda = d.WaveStart; lambda <= last; ++lambda)
        d.PhotonSpectrum[std::size_t(lambda - d.WaveStart)] = Value(d, lambda) * float(lambda) / kPhotonConstant;
    float ppfScale = 0;
    for (long long lambda = d.WaveStart; lambda < std::min<long long>(d.WaveEnd, last + 1); ++lambda)
        ppfScale = std::max(ppfScale, d.PhotonSpectrum[std::size_t(lambda - d.WaveStart)]);
    // A spectrum with no positive value, or an infinite one, falls back to scale 1 so that Y can
    // still divide.
    if (ppfScale == 0 || !std::isfinite(ppfScale))
        ppfScale = 1;
    CPen ppfPen(PS_SOLID, 1, RGB(0, 0, 255));
    dc->SelectObject(&ppfPen);
    points.clear();
    for (long long lambda = d.WaveStart; lambda <= last; ++lambda)
        points.emplace_back(p.X(lambda), p.Y(d.PhotonSpectrum[std::size_t(lambda - d.WaveStart)], ppfScale));
    Polyline(dc, points);
    CPen ppfLegend(PS_SOLID, 2, RGB(0, 0, 255));
    dc->SelectObject(&ppfLegend);
    if (printing) {
        Line(dc, p.R - 5 * q, p.T, p.R - 2 * q, p.T);
        dc->TextOut(p.R - 2 * q, p.T + tm / 2, u"PPF");
    } else {
        Line(dc, p.R - 5 * q, p.T - tm / 2, p.R - 2 * q, p.T - tm / 2);
        dc->TextOut(p.R - 2 * q, p.T - tm, u"PPF");
    }
}

// Detector signal against its full scale 65535: grey full scale, red peak, green dark.
void DrawSignalBars(CDC* dc, const Plot& p, const CSpectDataInfo& d)
{
    // All three bars stand on the same x and are painted in array order, so each covers the lower
    // part of the one before. Grey must come first and dark last. A VPeak of 13107, a fifth of
    // 65535, gives a red bar two sy high.
    const int xs = p.R + int(0.3 * p.sx);
    const struct {
        COLORREF colour;
        int top;
    } bars[] = {{RGB(200, 200, 200), p.T},
                {RGB(255, 0, 0), p.B - Px(10.0 * p.sy * d.VPeak / 65535)},
                {RGB(0, 255, 0), p.B - Px(10.0 * p.sy * d.VDark / 65535)}};
    for (const auto& bar : bars) {
        CPen pen(PS_SOLID, 1, bar.colour);
        dc->SelectObject(&pen);
        Line(dc, xs, p.B, xs, bar.top);
    }
}

void DrawMultiSpectrum(CDC* dc, const Plot& p, const std::vector<CSpectDataInfo>* list, const CRect& r,
                       int showRelative, const std::vector<COLORREF>& colours)
{
    if (list == nullptr)
        return;
    std::vector<std::size_t> collected;
    // Walks back from the end of the list and stops when the colours run out. With ten checked
    // records and three colours it takes indices 9, 8 and 7, labelled 10, 9 and 8.
    for (std::size_t i = list->size(); i-- > 0 && collected.size() < colours.size();)
        if ((*list)[i].Checked != 0)
            collected.push_back(i);
    // The highest peak among the drawn records is a common scale that keeps their heights
    // comparable. In relative mode each curve uses its own peak instead.
    float M = 0;
    for (std::size_t i : collected)
        M = std::max(M, (*list)[i].SpectPeak);
    const int rowH = (p.B - p.T) / 10;
    const int q = (r.right - p.R) / 10;
    const int tm = TextHeight(dc);
    for (std::size_t j = 0; j < collected.size(); ++j) {
        const CSpectDataInfo& d = (*list)[collected[j]];
        CPen pen(PS_SOLID, 1, colours[j]);
        dc->SelectObject(&pen);
        Curve(dc, p, d, showRelative ? d.SpectPeak : M);
        CPen legend(PS_SOLID, 2, colours[j]);
        dc->SelectObject(&legend);
        const int y = p.T + int(j) * rowH;
        Line(dc, p.R + q, y, p.R + 3 * q, y);
        CString number;
        // The legend shows the position in the list counted from 1, not the order of drawing.
        number.Format(u"%d", int(collected[j]) + 1);
        dc->TextOut(p.R + 4 * q, y - tm / 2, number);
    }
}

void DrawAxes(CDC* dc, const Plot& p, CFont* labelFont, CPen* axisPen, int tick)
{
    dc->SelectObject(axisPen);
    Line(dc, p.L, p.B, p.R + p.sx / 2, p.B);
    Line(dc, p.L, p.B, p.L, p.T);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextAlign(TA_CENTER | TA_TOP);
    dc->SelectObject(labelFont);
    const int tm1 = TextHeight(dc);
    CString label;
    for (int k = 0; k <= 10; ++k) {
        // Eleven ticks, two sx apart, cover the 20 sx that X gives the whole span. A record from
        // 380 to 780 nm is labelled 380, 420 and so on up to 780.
        const int x = p.L + 2 * k * p.sx;
        Line(dc, x, p.B, x, p.B - tick);
        label.Format(u"%d", p.s0 + k * (p.span / 10));
        dc->TextOut(x, p.B + tm1 / 4, label);
    }
    dc->SetTextAlign(TA_RIGHT);
    for (int k = 1; k <= 5; ++k) {
        // Five ticks, two sy apart, marked 0.2 to 1.0 of full scale, the height Y gives to v = c.
        // The zero line gets no label.
        const int y = p.B - 2 * k * p.sy;
        Line(dc, p.L, y, p.L + tick, y);
        label.Format(u"%.1f", 0.2 * k);
        dc->TextOut(p.L - tm1 / 4, y - tm1 / 2, label);
    }
}

}  // namespace

void CDlgSpectrogram::DrawSpectrum(CDC* dc, const CRect& r, int printFlag) const
{
    // The method is const, but the record it points to is not: drawing the photon spectrum
    // refreshes the data stored there.
    DrawSpectrum(dc, r, printFlag, m_pSpectData, m_pRefSpectData, m_pDataList);
}

void CDlgSpectrogram::DrawSpectrum(CDC* dc, const CRect& r, int printFlag, CSpectDataInfo* record,
                                   const CSpectDataInfo* reference, const std::vector<CSpectDataInfo>* dataList) const
{
    if (dc == nullptr)
        return;
    // A null record is replaced by a default one, so the code below needs no null checks.
    CSpectDataInfo empty;
    CSpectDataInfo& d = record ? *record : empty;
    const bool printing = printFlag == 1;
    // Measured in the font the caller had selected, before the label and readout fonts; the RQE
    // and PPF legend is spaced by it.
    const int tm = TextHeight(dc);
    // The helpers leave their pens, fonts and colours selected and rely on the RestoreDC at the
    // end to bring back the caller's state.
    const int saved = dc->SaveDC();

    Plot p{};
    if (printing) {
        // On paper the width is 22 parts, one margin on each side of 20 for the plot; the height
        // is 12 parts with 10 for the plot. A width of 2200 gives sx = 100 and a plot 2000 wide.
        p.sx = r.Width() / 22;
        p.L = r.left + p.sx;
        p.R = p.L + 20 * p.sx;
        p.sy = r.Height() / 12;
        p.B = r.bottom - p.sy;
        p.T = p.B - 10 * p.sy;
        dc->Rectangle(r);
    } else {
        // On screen the plot is the pane's own m_plotRect, from whose left edge the cursor
        // position is also counted.
        p.L = m_plotRect.left;
        p.T = m_plotRect.top;
        p.R = m_plotRect.right;
        p.B = m_plotRect.bottom;
        p.sx = (p.R - p.L) / 20;
        p.sy = (p.B - p.T) / 10;
    }
    p.s0 = d.WaveStart;
    p.span = d.WaveEnd - d.WaveStart;

    CPen axisPen(PS_SOLID, printing ? 2 : 1, printing ? RGB(0, 0, 0) : RGB(255, 255, 255));
    CFont labelFont;
    if (printing)
        CreateVerdanaFont(labelFont, 60);
    else
        labelFont.CreatePointFont(r.Width() / 10, u"Thimes New Roman");
    CFont readoutFont;
    readoutFont.CreatePointFont((p.R - p.L) / 8, u"Thimes New Roman");

    // The colour band takes precedence over the line modes. Among those, printing draws just the
    // record's own curve, with the pen the caller has selected, and ignores multi-spectrum mode
    // and the reference.
    if (m_printColor == 0) {
        DrawColourBand(dc, p, d, printing ? r.Width() / 500 : 0);
        if (m_showPpfRqe)
            DrawRqeAndPpf(dc, p, d, r, tm, printing);
        DrawSignalBars(dc, p, d);
    } else if (printing) {
        Curve(dc, p, d, d.SpectPeak);
    } else if (m_multiSpect) {
        DrawMultiSpectrum(dc, p, dataList, r, m_showRelative, m_curveColors);
    } else {
        // The reference goes first so that the record's curve lies on top. m_curveColors must hold
        // at least two entries here.
        if (reference) {
            CPen pen(PS_SOLID, 1, m_curveColors[0]);
            dc->SelectObject(&pen);
            Curve(dc, p, *reference, m_showRelative ? reference->SpectPeak : m_fullScale);
        }
        CPen pen(PS_SOLID, 1, m_curveColors[1]);
        dc->SelectObject(&pen);
        Curve(dc, p, d, m_showRelative ? d.SpectPeak : m_fullScale);
    }

    dc->SetTextColor(m_colors.foreColor);
    dc->SetBkColor(m_colors.bkColor);
    // The axes come after the curves so that they are not painted over.
    DrawAxes(dc, p, &labelFont, &axisPen, printing ? 20 : 5);
    dc->SelectObject(&readoutFont);
    dc->SetTextAlign(TA_LEFT);

    // The screen reads out at the pane's cursor; the printer at the printed
    // record's peak, so that a report never depends on what the pane showed.
    const int index = m_cursorX - m_plotRect.left;
    CurvePoint point;
    // Stays null when there is no reading to show: the cursor is outside the stored points, or the
    // drawn record is not the pane's own, to which m_curvePoints belongs. It may point at the
    // local point above, so that has to live until the readout text is made.
    const CurvePoint* shown = nullptr;
    if (printing) {
        point = PeakCurvePoint(d, m_showPpfRqe);
        shown = &point;
    } else if (record == m_pSpectData && index >= 0 && index < int(m_curvePoints.size())) {
        shown = &m_curvePoints[std::size_t(index)];
    }
    const CString readout = SpectrumReadoutText(d, shown, m_showRelative, m_showPpfRqe);
    if (printing) {
        dc->TextOut(p.L + int(0.3 * ((p.R - p.L) / 20)), p.T - (p.B - p.T) / 10, readout);
    } else {
        dc->TextOut(p.L + int(0.3 * p.sx), p.T - p.sy, readout);
        // R2_NOT inverts the pixels under the cursor line, so it shows on any colour, and drawing
        // the same line again would undo it.
        const int rop = dc->SetROP2(R2_NOT);
        Line(dc, m_cursorX, m_plotRect.bottom, m_cursorX, m_plotRect.top);
        dc->SetROP2(rop);
    }
    dc->RestoreDC(saved);
}
