/*
 * An integer point that starts at the origin, can be moved in place and converts to Qt's QPoint.
 */
#pragma once
#include <QPoint>

struct CPoint {
    int x = 0;
    int y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(int px, int py) : x(px), y(py) {}

    void Offset(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
    QPoint ToQPoint() const { return QPoint(x, y); }
    friend constexpr bool operator==(const CPoint&, const CPoint&) = default;
};
