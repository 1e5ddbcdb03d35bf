/*
 * Builds a QRegion from a polygon, a rectangle or an ellipse; each call replaces the region held
 * before.
 */
#include "CRgn.h"

#include <QPolygon>

BOOL CRgn::CreatePolygonRgn(const CPoint* points, int count, int fillMode)
{
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << points[i].ToQPoint();
    m_region = QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    // Fewer than three points enclose no area, which the result reports.
    return count >= 3;
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    CRect r(left, top, right, bottom);
    // Corners may come in any order; a negative size would give Qt an empty region.
    r.NormalizeRect();
    m_region = QRegion(r.ToQRect());
    return TRUE;
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    CRect r(left, top, right, bottom);
    r.NormalizeRect();
    m_region = QRegion(r.ToQRect(), QRegion::Ellipse);
    return TRUE;
}
