/*
 * The two setters here store their value and schedule a repaint; the paint event fills the client
 * area first and then runs the pane's function on the same context, so charts land on top.
 */
#include "CChartStatic.h"

#include "platform/gui/ControlIds.h"

CChartStatic::CChartStatic(QWidget* parent, UINT id) : QWidget(parent) { SetControlId(this, id); }

void CChartStatic::SetBackground(COLORREF color)
{
    m_background = color;
    update();
}

void CChartStatic::SetPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void CChartStatic::paintEvent(QPaintEvent*)
{
    CDC dc(this);
    const CRect client = GetClientRect();
    if (m_picture.isNull())
        dc.FillSolidRect(client, m_background);
    else
        dc.DrawImage(m_picture, client);
    if (m_paint)
        m_paint(&dc, client);
}
