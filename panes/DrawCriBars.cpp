/*
 * Draws the colour-rendering values twice: as bars from a zero line and as a closed polygon on a
 * radar chart. CriBarsLayout turns the rectangle into whole-pixel positions, CriStyle creates the
 * drawing objects for screen or printer, and DrawCriBars uses both from the frames through scale
 * and bars to the radar. The helpers measure and write with whatever font is selected, so the
 * order of the selections matters. Without data the bars and the polygon are left out, while the
 * scales and the radar's labels are still drawn.
 */
#include "DrawCriBars.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ChartPixel.h"
#include "ChartText.h"

namespace {

constexpr int kBarCount = 16;  // Ra, then R1 … R15
constexpr int kSpokes = 15;
// Each ring stands for 25 units, so eight rings cover -100 to 100 and ring 4 is zero.
constexpr int kRings = 8;

// Bar colours in bar order: Ra, R1 … R15.
constexpr COLORREF kCriBarColors[kBarCount] = {
    RGB(200, 200, 200), RGB(236, 167, 175), RGB(206, 177, 133), RGB(170, 194, 96),
    RGB(111, 197, 158), RGB(127, 194, 221), RGB(143, 183, 255), RGB(204, 165, 254),
    RGB(237, 163, 238), RGB(233, 34, 77),   RGB(254, 244, 84),  RGB(0, 176, 136),
    RGB(0, 92, 193),    RGB(255, 231, 218), RGB(112, 126, 76),  RGB(250, 220, 196),
};

// Pens, fonts and colours of one target (screen or printer).
struct CriStyle {
    CPen frame, grid, zero, barOutline, polygon;
    CFont scaleFont, barFont, radarFont;
    COLORREF nameColor;
    int dotRadius;

    CriStyle(int print, int d, int ringStep)
    {
        const COLORREF line = print ? RGB(0, 0, 0) : RGB(255, 255, 255);
        const int width = print ? 2 : 1;
        frame.CreatePen(PS_SOLID, width, line);
        grid.CreatePen(print ? PS_DASH : PS_DOT, width, line);
        zero.CreatePen(PS_SOLID, width, line);
        barOutline.CreatePen(PS_SOLID, width, print ? RGB(0, 0, 0) : RGB(200, 200, 200));
        polygon.CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
        if (print) {
            for (CFont* font : {&scaleFont, &barFont, &radarFont})
                font->CreateFont(60, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_MODERN, u"Verdana");
        } else {
            // Point fonts are given in tenths of a point: d = 40 makes 100, or 10 points, here and
            // 6 points for the bars.
            scaleFont.CreatePointFont(d * 5 / 2, u"Arial");
            barFont.CreatePointFont(d * 3 / 2, u"Arial");
            // One ring step high, so the labels around the radar grow and shrink with it.
            radarFont.CreateFont(ringStep, 0, 0, 0, FW_MEDIUM, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_MODERN, u"Arial");
        }
        nameColor = print ? RGB(0, 0, 0) : RGB(255, 255, 255);
        dotRadius = print ? 20 : 4;
    }
};

// Spokes are 24 degrees apart. The quarter turn subtracted puts spoke 0 straight up, and as pixel
// rows grow downward, the following spokes run clockwise.
float SpokeAngle(int m)
{
    constexpr float pi = std::numbers::pi_v<float>;
    return float(m) * 2.0f * pi / float(kSpokes) - pi / 2.0f;
}

// The radar radius of a value: 0 on the zero ring, 100 on the outer ring,
// -100 and below at the centre.
double RadarRadius(float value, int ringStep)
{
    if (value < -100.0f)
        return 0.0;
    if (value > 100.0f)
        return kRings * ringStep;
    // With a ring step of 10, a value of 50 gives 40 + 20 = 60, the sixth ring. At -100 and 100
    // the formula meets the two limits above without a jump.
    return 4.0 * ringStep + double(value) * ringStep / 25.0;
}

CString BarName(int row) { return row == 0 ? CString(u"Ra") : FormatText(u"R%d", row); }

// The left edge of the bar names: a third of a cell into the chart, but never so
// far that the widest name comes nearer than a tenth of a cell (at least 3
// pixels) to the bar plot's frame one cell in.
int NameLeft(CDC* dc, const CriBarsLayout& g)
{
    // Measured in the selected font, so the bar font must be selected before the call.
    int widest = 0;
    for (int row = 0; row < kBarCount; ++row)
        widest = std::max(widest, int(dc->GetTextExtent(BarName(row)).cx));
    const int gap = std::max(3, g.cellA / 10);
    // With cells of 30 and a widest name of 20, the gap is 3 and the offset min(10, 7) = 7: the
    // name ends at 27, 3 pixels before the frame. If the names are too wide, the offset stays at
    // 1.
    return g.left + std::max(1, std::min(g.cellA / 3, g.cellA - gap - widest));
}

// One bar with its name and value; the value sits inside the bar's end when positive.
void DrawBar(CDC* dc, const CriBarsLayout& g, int row, float value, int nameLeft, COLORREF nameColor, int tm)
{
    // Only Ra, row 0, may run past the scale; the R values stop at the plot's frame.
    const int right = g.BarEnd(value, row == 0);
    const int top = g.RowTop(row);
    const int bottom = top + g.rowH;
    CBrush brush(kCriBarColors[row]);
    CBrush* oldBrush = dc->SelectObject(&brush);
    // For a negative value, right lies left of zeroX and the bar extends to the left. One pixel is
    // left free above and below.
    dc->Rectangle(g.zeroX, top + 1, right, bottom - 1);
    dc->SelectObject(oldBrush);
    dc->SetTextAlign(TA_LEFT);
    dc->SetTextColor(nameColor);
    dc->TextOut(nameLeft, bottom - tm, BarName(row));
    dc->SetTextColor(RGB(0, 0, 0));
    if (value > 0.0f) {
        dc->SetTextAlign(TA_RIGHT);
        TextOutF(dc, right - 2, bottom - tm, u"%.0f", value);
    } else {
        // The left alignment set for the name still applies: the text starts at the bar's end and,
        // for a negative value, runs back towards zero.
        TextOutF(dc, right + 2, bottom - tm, u"%.0f", value);
    }
}

}  // namespace

CriBarsLayout::CriBarsLayout(const CRect& r)
{
    left = r.left;
    barsRight = r.left + (2 * (r.right - r.left)) / 3 - 5;
    // Of 18 cells, one on each side is margin and 16 carry the 200 units of the scale, so 100
    // units take 8 cells and zero lies at cell 9. A width of 1000 gives barsRight 661 past the
    // left edge, cells of 36 and zero at 324.
    cellA = (barsRight - r.left) / 18;
    radarLeft = barsRight + 10;
    const int h7 = (r.bottom - r.top) / 7;
    top2 = r.top + h7;
    bottom = r.bottom - h7 / 2;
    // Dividing by 17 for 16 rows leaves about one row's height for the gaps. For a height of 350,
    // rows are 20, gaps 30 / 17 = 1, and the margin takes half of the remaining 15, which is 7.
    rowH = (bottom - top2) / 17;
    gap = (bottom - top2 - 16 * rowH) / 17;
    margin = (bottom - top2 - 16 * rowH - 15 * gap) / 2;
    zeroX = r.left + 9 * cellA;
    const int i = r.bottom - r.top;
    const int j = r.right - radarLeft;
    radius = (2 * std::min(i, j)) / 5;
    // Rounded down, so the outer ring may lie slightly inside radius: 203 gives steps of 25 and a
    // ring at 200.
    ringStep = radius / 8;
    cx = radarLeft + j / 2;
    cy = r.top + i / 2;
}

int CriBarsLayout::BarEnd(float value, bool unlimited) const
{
    // With cells of 36 and zero at 324, a value of 50 ends at 324 + 144 = 468. A value of 120
    // would reach 669 and is held at the frame, 661 - 36 = 625 from a left edge of 0.
    const int end = TruncPixel(value * float(8 * cellA) / 100.0f + float(zeroX));
    if (unlimited)
        return end;
    return std::clamp(end, left + cellA, barsRight - cellA);
}

void DrawCriBars(const CRect& r, CDC* dc, const CSpectDataInfo& record, int print)
{
    const CriBarsLayout g(r);
    const int a = g.cellA;
    const int L = r.left;
    const int n = g.ringStep;
    CriStyle style(print, std::min((r.bottom - r.top) / 7, 2 * a), n);

    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->GetTextColor();
    const UINT oldAlign = dc->GetTextAlign();
    CFont* oldFont = dc->SelectObject(&style.scaleFont);
    CPen* oldPen = dc->SelectObject(&style.frame);
    // The null brush keeps the rectangles, and later the rings, from filling what lies beneath
    // them.
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->SetTextColor(style.nameColor);
    dc->Rectangle(L, r.top, g.barsRight, r.bottom);
    dc->Rectangle(g.radarLeft, r.top, r.right, r.bottom);
    dc->Rectangle(L + a, g.top2, g.barsRight - a, g.bottom);

    dc->SelectObject(&style.grid);
    // Odd cells are the steps of 25: cell 3 is -75 and cell 15 is 75. The line at cell 9 is drawn
    // over by the solid zero line.
    for (int k = 3; k <= 15; k += 2) {
        dc->MoveTo(L + k * a, g.top2);
        dc->LineTo(L + k * a, g.bottom);
    }
    dc->SelectObject(&style.zero);
    dc->MoveTo(g.zeroX, g.top2);
    dc->LineTo(g.zeroX, g.bottom);

    dc->SetTextAlign(TA_BOTTOM | TA_CENTER);
    for (int k = 0; k <= 8; ++k)
        TextOutF(dc, L + a + 2 * a * k, g.top2, u"%d", -100 + 25 * k);

    dc->SelectObject(&style.barFont);
    dc->SelectObject(&style.barOutline);
    // Read after the bar font is selected, because DrawBar uses it to set the text on the row's
    // lower edge.
    const int tm = FontHeight(dc);
    if (record.HasData) {
        const int nameLeft = NameLeft(dc, g);
        DrawBar(dc, g, 0, record.Ra, nameLeft, style.nameColor, tm);
        // Row i shows Ri[i - 1], as row 0 is taken by Ra.
        for (int i = 1; i < kBarCount; ++i)
            DrawBar(dc, g, i, record.Ri[i - 1], nameLeft, style.nameColor, tm);
    }

    dc->SelectObject(&style.grid);
    dc->SelectStockObject(NULL_BRUSH);
    for (int k = 1; k <= kRings; ++k)
        dc->Ellipse(g.cx - k * n, g.cy - k * n, g.cx + k * n, g.cy + k * n);
    dc->SelectObject(&style.zero);
    // Ring 4 again with the solid pen, to mark zero among the dashed or dotted rings.
    dc->Ellipse(g.cx - 4 * n, g.cy - 4 * n, g.cx + 4 * n, g.cy + 4 * n);
    dc->SelectStockObject(WHITE_BRUSH);
    dc->SelectStockObject(NULL_PEN);
    const int d = style.dotRadius;
    dc->Ellipse(g.cx - d, g.cy - d, g.cx + d, g.cy + d);

    dc->SetTextAlign(TA_CENTER | TA_TOP);
    dc->SelectObject(&style.radarFont);
    // The centre dot left the null pen selected; without this the spokes would be invisible.
    dc->SelectObject(&style.grid);
    const int tm2 = FontHeight(dc);
    for (int m = 0; m < kSpokes; ++m) {
        const float theta = SpokeAngle(m);
        dc->MoveTo(g.cx, g.cy);
        dc->LineTo(g.cx + TruncPixel(8 * n * std::cos(theta)), g.cy + TruncPixel(8 * n * std::sin(theta)));
        // Labels sit one step outside the outer ring, the name above that point and the value
        // below it.
        const int lx = g.cx + TruncPixel(9 * n * std::cos(theta));
        const int ly = g.cy + TruncPixel(9 * n * std::sin(theta));
        dc->SetTextColor(style.nameColor);
        TextOutF(dc, lx, ly - tm2, u"R%d", m + 1);
        dc->SetTextColor(RGB(0, 0, 0));
        TextOutF(dc, lx, ly, u"%.0f", record.Ri[m]);
    }

    if (record.HasData) {
        dc->SelectObject(&style.polygon);
        // R1, then R15, R14 … R2 and back to R1.
        const auto vertex = [&](int m) {
            const float theta = SpokeAngle(m);
            const double rho = RadarRadius(record.Ri[m], n);
            return CPoint(g.cx + TruncPixel(rho * std::cos(theta)), g.cy + TruncPixel(rho * std::sin(theta)));
        };
        dc->MoveTo(vertex(0));
        // Starting at R1 and counting down to index 0 ends at R1 again, which closes the polygon.
        for (int m = kSpokes - 1; m >= 0; --m)
            dc->LineTo(vertex(m));
    }

    dc->SetTextColor(style.nameColor);
    // A corner of the square around the circle, so the text stays clear of the rings; it still
    // uses the radar font and the centred alignment.
    TextOutF(dc, g.cx + g.radius, g.cy + g.radius, u"Ra:%.0f", record.Ra);

    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    dc->SetTextAlign(oldAlign);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
}
