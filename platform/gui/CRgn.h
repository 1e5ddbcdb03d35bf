/*
 * Wraps a QRegion behind GDI-style calls, for hit tests, bounds and handing the region to Qt code.
 */
#pragma once
// A pixel region; polygon regions follow the given fill mode (ALTERNATE or WINDING).
#include <QRegion>

#include "CPoint.h"
#include "CRect.h"
#include "GdiConstants.h"

class CRgn {
public:
    BOOL CreatePolygonRgn(const CPoint* points, int count, int fillMode);
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    BOOL PtInRegion(int x, int y) const { return m_region.contains(QPoint(x, y)); }
    // The box is converted to exclusive right and bottom edges, as CRect expects.
    CRect GetRgnBox() const { return CRect::FromQRect(m_region.boundingRect()); }
    void DeleteObject() { m_region = QRegion(); }
    void SetRegion(const QRegion& region) { m_region = region; }
    // The reference is to the member itself, so it follows later changes and must not outlive this
    // object.
    const QRegion& Region() const { return m_region; }

private:
    QRegion m_region;
};
