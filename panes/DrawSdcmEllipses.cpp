/*
 * Draws a chromaticity window whose origin is the standard's (m_xs, m_ys), with grid, texts,
 * tolerance ellipses and the measured point layered in that order. All positions share one
 * mapping: sx and sy pixels per unit, with y flipped so that larger values are higher.
 * DrawEllipseOutline gets the same scales and centre, so the outlines match the grid. The caller
 * must pass a valid dc.
 */
#include "DrawSdcmEllipses.h"

#include <algorithm>

#include "ChartPixel.h"
#include "ChartText.h"
#include "DrawEllipseOutline.h"
#include "platform/Language.h"

namespace {

constexpr int kColumns = 6;
constexpr int kRows = 8;
// Pixels per unit of chromaticity for each pixel of a cell (a cell is 0.005).
constexpr int kCellScale = 200;
constexpr float kWindowWidth = 0.03f;
constexpr float kWindowHeight = 0.04f;

// The outline's chords: all of them (solid) or every other one (dashed).

}  // namespace

void DrawSdcmEllipses(const CRect& r, CDC* dc, const SdcmEllipse& s, const CSpectDataInfo& record, int print)
{
    const int f = (r.right - r.left) / kColumns;
    const int h = (r.bottom - r.top) / kRows;
    // One cell covers 0.005, hence the factor 200. With f = 50 the scale is 10000 pixels per unit,
    // and the 0.03 window spans 300 pixels, exactly six cells.
    const double sx = kCellScale * f;
    const double sy = kCellScale * h;
    const int left = r.left, top = r.top;

    CPen frame(PS_SOLID, print ? 2 : 1, print ? RGB(0, 0, 0) : RGB(255, 255, 255));
    CPen grid(print ? PS_DOT : PS_ALTERNATE, 1, print ? RGB(0, 0, 0) : RGB(255, 255, 255));
    CPen ellipse(PS_SOLID, print ? 2 : 1, print ? RGB(0, 0, 255) : RGB(0, 255, 0));
    CPen point(PS_SOLID, 2, RGB(255, 0, 0));

    CPen* oldPen = dc->SelectObject(&frame);
    dc->MoveTo(left, top);
    dc->LineTo(left + kColumns * f, top);
    dc->LineTo(left + kColumns * f, top + kRows * h);
    dc->LineTo(left, top + kRows * h);
    dc->LineTo(left, top);

    dc->SelectObject(&grid);
    for (int k = 1; k < kRows; ++k) {
        dc->MoveTo(left, top + k * h);
        dc->LineTo(left + kColumns * f, top + k * h);
    }
    for (int k = 1; k < kColumns; ++k) {
        dc->MoveTo(left + k * f, top);
        dc->LineTo(left + k * f, top + kRows * h);
    }

    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->GetTextColor();
    const UINT oldAlign = dc->SetTextAlign(TA_BOTTOM | TA_RIGHT);
    // The standard's text hangs from the rectangle's own corner and keeps the text colour the
    // caller had set; only the SDCM line turns red.
    TextOutF(dc, r.right - TruncPixel(0.2 * f), r.bottom - TruncPixel(0.1 * h), u"x=%.3f y=%.3f %s", s.m_x, s.m_y,
             s.m_name);
    dc->SetTextAlign(TA_LEFT | TA_TOP);
    dc->SetTextColor(RGB(255, 0, 0));
    TextOutF(dc, left + TruncPixel(0.2 * f), top + TruncPixel(0.1 * h),
             g_english ? u"SDCM: %.2f" : u"色容差: %.2f SDCM", record.Sdcm);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColor);
    dc->SetTextAlign(oldAlign);

    const float gx = float((s.m_x - s.m_xs) * sx + left);
    // Measured up from the grid's bottom, top + kRows * h, rather than from r.bottom, which can
    // lie a few pixels lower after the integer division.
    const float gy = float(kRows * h - (s.m_y - s.m_ys) * sy + top);
    const int c = h / 10;
    dc->SelectObject(&ellipse);
    // The centre mark is filled with whichever brush the caller has selected.
    dc->Ellipse(TruncPixel(gx - c), TruncPixel(gy - c), TruncPixel(gx + c), TruncPixel(gy + c));
    DrawEllipseOutline(dc, s, 5, false, gx, gy, sx, sy);
    DrawEllipseOutline(dc, s, 6, true, gx, gy, sx, sy);

    // A point outside the window is pulled to its edge so the cross stays visible: with m_xs =
    // 0.30, an x of 0.35 is drawn at 0.33, the right border.
    const float x = std::clamp(record.x, s.m_xs, s.m_xs + kWindowWidth);
    const float y = std::clamp(record.y, s.m_ys, s.m_ys + kWindowHeight);
    const int cx = left + TruncPixel((x - s.m_xs) * sx);
    const int cy = top + TruncPixel(kRows * h - (y - s.m_ys) * sy);
    const int a = h / 5;
    dc->SelectObject(&point);
    dc->MoveTo(cx - a, cy);
    dc->LineTo(cx + a, cy);
    dc->MoveTo(cx, cy - a);
    dc->LineTo(cx, cy + a);

    // One restore is enough for all four pens, because oldPen was taken before the first of them
    // was selected.
    dc->SelectObject(oldPen);
}
