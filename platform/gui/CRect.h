/*
 * Stores four edges and derives size, centre and hit tests from them. Edges may be reversed, in
 * which case the width or height is negative until NormalizeRect swaps them. FromQRect and ToQRect
 * translate to and from Qt, whose right and bottom are inclusive.
 */
#pragma once
// A rectangle with GDI's convention: right and bottom lie just outside it.
#include <utility>

#include <QRect>

#include "CPoint.h"
#include "CSize.h"

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    CRect(CPoint topLeft, CPoint bottomRight) : CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y) {}
    static CRect FromQRect(const QRect& r)
    {
        // QRect::right() is left + width - 1, so the edges come from the size: left 10 and width 5
        // give right 15, not 14.
        return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the half: edges 0 and 5 give 2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // Reversed edges count as empty too, not just zero sizes.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    void SetRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void OffsetRect(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void InflateRect(int dx, int dy)
    {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    // Deflating by more than half the size reverses the edges: 0 and 4 deflated by 3 become 3 and
    // 1.
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void NormalizeRect()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // The Qt rectangle covering the same pixels.
    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
    friend constexpr bool operator==(const CRect&, const CRect&) = default;
};
