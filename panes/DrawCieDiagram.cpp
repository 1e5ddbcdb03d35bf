/*
 * Draws three chromaticity diagrams with one routine, Draw, steered by a table that holds the
 * labels, limits and curve of each. The public functions only pick a table entry. Draw derives the
 * plot rectangle and the pixels per 0.1 step from the diagram's index, and places grid, labels,
 * cross and locus with that one scale. Everything it selects into the device context is undone by
 * RestoreDC at the end.
 */
#include "DrawCieDiagram.h"

#include "ChartFont.h"
#include "CieDiagramGeometry.h"
#include "CiePlanckianLocus.h"

namespace {

// What sets one diagram apart from the others.
struct DiagramSpec {
    int index;
    // The four "Last" fields count steps of 0.1 from the origin, inclusive: 8 means that labels
    // run up to 0.8.
    int xLabelLast;
    int verticalGridLast;
    int yLabelLast;
    int horizontalGridLast;
    const char16_t* xName;
    // Fractional steps put the name just past the last number: 8.3 lies 0.3 of a step beyond the
    // label 0.8.
    double xNameAt;  // in column steps
    const char16_t* yName;
    double yNameAt;  // in row steps
    int printerGap;  // label gap on a printer; 2 on screen
    bool yLabelsLeftOfAxis;
    bool yNameLeftOfAxis;
    // Inclusive upper limits of the plotted point in chromaticity units, not in steps.
    double aLimit;
    double bLimit;
    // The measured point (a, b) and the value its vertical limit is tested on.
    void (*point)(const CSpectDataInfo& record, double& a, double& b, double& bTested);
    double (*locusA)(int i);
    double (*locusB)(int i);
};

// The entries must stay in the order of the diagram indexes, because the functions below use the
// index directly as the array position.
constexpr DiagramSpec kDiagrams[] = {
    {kCie1931, 8, 7, 9, 8, u"x", 8.3, u"y", 9.3, 2, true, true, 0.8, 0.9,
     [](const CSpectDataInfo& d, double& a, double& b, double& t) {
         a = d.x;
         b = t = d.y;
     },
     [](int i) { return double(g_planck1931X[i]); }, [](int i) { return double(g_planck1931Y[i]); }},
    {kCie1960, 7, 6, 4, 3, u"u", 7.3, u"v", 4.3, 10, true, false, 0.7, 0.4,
     [](const CSpectDataInfo& d, double& a, double& b, double& t) {
         a = d.u;
         b = t = d.v;
     },
     [](int i) { return g_planck1960U[i]; }, [](int i) { return g_planck1960V[i]; }},
    {kCie1976, 7, 6, 6, 5, u"u'", 7.3, u"v'", 6.3, 2, false, false, 0.7, 0.4,
     [](const CSpectDataInfo& d, double& a, double& b, double& t) {
         a = d.u;
         // The 1976 v' is 1.5 times the 1960 v, while u' equals u. The limit is tested on the
         // unscaled v, so 0.4 there corresponds to a plotted 0.6.
         b = 1.5 * d.v;
         t = d.v;
     },
     [](int i) { return double(g_planck1976U[i]); }, [](int i) { return double(g_planck1976V[i]); }},
};

CString Tenths(int k)
{
    CString text;
    text.Format(u"%.1f", k * 0.1);
    return text;
}

void Line(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

void Draw(const DiagramSpec& spec, const CRect& r, CDC* dc, const CSpectDataInfo* record, int printFlag,
          const ChartColors& colors)
{
    if (dc == nullptr)
        return;
    const bool printing = printFlag == 1;
    CPen framePen(PS_SOLID, printing ? 2 : 1, RGB(0, 0, 0));
    CPen gridPen(PS_DOT, printing ? 2 : 1, RGB(0, 0, 0));
    CPen pointPen(PS_SOLID, printing ? 4 : 2, printing ? RGB(0, 0, 0) : RGB(255, 255, 255));
    CFont font;
    if (printing)
        CreateVerdanaFont(font, 50);
    else
        font.CreatePointFont(r.Width() / 5, u"Arial");

    // The matching RestoreDC must run before the local pens and the font go out of scope, since
    // they are still selected until then. A new early return below would have to restore as well.
    const int saved = dc->SaveDC();
    if (printing) {
        // Without the null brush, Rectangle would fill r and cover the background.
        dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(r);
    }
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(colors.foreColor);
    dc->SetBkColor(colors.bkColor);

    const CRect plot = CiePlotRect(r, g_cieBitmapSize[spec.index]);
    const int L = plot.left, R = plot.right, T = plot.top, B = plot.bottom;
    // Pixels per 0.1 step, kept as double. Each position is truncated on its own from k * sx, so
    // rounding does not add up: at 31.25 pixels, step 3 lies 93 pixels from L.
    const double sx = double(R - L) / g_cieAxisTenths[spec.index][0];
    const double sy = double(B - T) / g_cieAxisTenths[spec.index][1];
    const int gap = printing ? spec.printerGap : 2;

    dc->SelectObject(&framePen);
    dc->MoveTo(L, B);
    dc->LineTo(R, B);
    dc->LineTo(R, T);
    dc->LineTo(L, T);
    dc->LineTo(L, B);

    dc->SelectObject(&gridPen);
    dc->SelectObject(&font);
    dc->SetTextAlign(TA_CENTER | TA_TOP);
    // Step 0 gets a label but no grid line, as the frame already runs there. The vertical axis
    // starts at 1 and shares this 0.
    for (int k = 0; k <= spec.xLabelLast; ++k) {
        const int x = L + int(k * sx);
        if (k >= 1 && k <= spec.verticalGridLast)
            Line(dc, x, B, x, T);
        dc->TextOut(x, B + gap, Tenths(k));
    }
    dc->TextOut(L + int(spec.xNameAt * sx), B + gap, CString(spec.xName));

    // Right alignment makes the numbers end at yLabelX, so they lie left of that position whatever
    // their width.
    dc->SetTextAlign(TA_RIGHT);
    const int yLabelX = spec.yLabelsLeftOfAxis ? L - gap : L;
    for (int k = 1; k <= spec.yLabelLast; ++k) {
        const int y = B - int(k * sy);
        if (k <= spec.horizontalGridLast)
            Line(dc, L, y, R, y);
        dc->TextOut(yLabelX, y - 4, Tenths(k));
    }
    dc->TextOut(spec.yNameLeftOfAxis ? L - gap : L, B - int(spec.yNameAt * sy) - 4, CString(spec.yName));

    // Without a test there is no point: a cross at (0, 0) would sit on the axis labels.
    if (record && record->HasData) {
        double a = 0, b = 0, bTested = 0;
        spec.point(*record, a, b, bTested);
        // Out of range, NaN included, the cross sits on the axis.
        const double px = a >= 0 && a <= spec.aLimit ? L + a * 10 * sx : L;
        const double py = bTested >= 0 && bTested <= spec.bLimit ? B - 10 * sy * b : B;
        const int X = int(px), Y = int(py), e = int(sx) / 5;
        dc->SelectObject(&pointPen);
        const int rop = dc->SetROP2(R2_NOT);
        Line(dc, X - e, Y, X + e, Y);
        Line(dc, X, Y - e, X, Y + e);
        // The normal drawing mode has to be back before the locus, which would otherwise invert
        // the background too.
        dc->SetROP2(rop);
    }

    dc->SelectObject(&framePen);
    // The table points are joined by straight lines in index order, so both locus tables must stay
    // sorted along the curve.
    for (int i = 0; i < kPlanckianLocusSize; ++i) {
        const int x = int(L + 10 * sx * spec.locusA(i));
        const int y = int(B - 10 * sy * spec.locusB(i));
        if (i == 0)
            dc->MoveTo(x, y);
        else
            dc->LineTo(x, y);
    }
    dc->RestoreDC(saved);
}

}  // namespace

void DrawCie1931(const CRect& r, CDC* dc, const CSpectDataInfo* record, int printFlag, const ChartColors& colors)
{
    Draw(kDiagrams[kCie1931], r, dc, record, printFlag, colors);
}

void DrawCieUV(const CRect& r, CDC* dc, const CSpectDataInfo* record, int printFlag, const ChartColors& colors)
{
    Draw(kDiagrams[kCie1960], r, dc, record, printFlag, colors);
}

void DrawCieUpVp(const CRect& r, CDC* dc, const CSpectDataInfo* record, int printFlag, const ChartColors& colors)
{
    Draw(kDiagrams[kCie1976], r, dc, record, printFlag, colors);
}

void DrawCieDiagram(int diagram, const CRect& r, CDC* dc, const CSpectDataInfo* record, int printFlag,
                    const ChartColors& colors)
{
    // Any other index draws nothing and never reaches the table.
    if (diagram >= kCie1931 && diagram <= kCie1976)
        Draw(kDiagrams[diagram], r, dc, record, printFlag, colors);
}
