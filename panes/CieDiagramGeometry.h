#pragma once
// Geometry of the three chromaticity diagrams, shared by the drawing routines and
// by the generator of their background bitmaps: the bitmap sizes, the plot
// rectangle inside a rectangle the bitmap fills, and the axis lengths.
#include "platform/gui/CRect.h"

enum CieDiagramIndex { kCie1931 = 0, kCie1960 = 1, kCie1976 = 2 };

struct CieBitmapSize {
    int width;
    int height;
};

// In the order CIE 1931, CIE 1960, CIE 1976.
inline constexpr CieBitmapSize g_cieBitmapSize[3] = {{664, 736}, {834, 510}, {834, 726}};

// Length of the x and y axis in tenths: x 0..0.8 and y 0..0.9 for CIE 1931,
// u 0..0.7 and v 0..0.4 for CIE 1960, u' 0..0.7 and v' 0..0.6 for CIE 1976.
inline constexpr int g_cieAxisTenths[3][2] = {{8, 9}, {7, 4}, {7, 6}};

// The plot keeps 39 bitmap pixels free on every side once the bitmap fills r.
// The factors are single precision, the rest double on purpose: their rounding
// decides the last pixel (664 x 736 gives 39, 38 - 624, 696).
inline CRect CiePlotRect(const CRect& r, CieBitmapSize size)
{
    const float fx = float(size.width - 78) / float(size.width);
    const float fy = float(size.height - 78) / float(size.height);
    const double w = r.Width();
    const double h = r.Height();
    const double wfx = w * fx;
    const double hfy = h * fy;
    const int left = int((w - wfx) * 0.5 + r.left);
    const int top = int((h - hfy) * 0.5 + r.top);
    return CRect(left, top, int(wfx + left), int(hfy + top));
}
