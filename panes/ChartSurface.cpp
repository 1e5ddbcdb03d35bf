/*
 * Forwards every paint event to the stored callback with a new device context and the full client
 * rectangle.
 */
#include "ChartSurface.h"

#include "platform/gui/ControlIds.h"

ChartSurface::ChartSurface(QWidget* parent, UINT id, PaintFunction paint) : QWidget(parent), m_paint(std::move(paint))
{
    SetControlId(this, id);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt does not erase the background under this attribute, so the callback must paint the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartSurface::paintEvent(QPaintEvent*)
{
    CDC dc(this);
    m_paint(dc, ClientRect());
}
