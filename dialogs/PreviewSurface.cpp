/*
 * Fills the surface white, lets the stored function draw on it, then has the base class paint the
 * frame on top.
 */
#include "dialogs/PreviewSurface.h"

#include <QPainter>

PreviewSurface::PreviewSurface(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setMinimumSize(375, 300);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PreviewSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_paint) {
        CDC dc(&painter);
        m_paint(&dc, GetClientRect());
    }
    // Qt allows one active painter per widget, and QFrame opens its own.
    painter.end();
    QFrame::paintEvent(event);
}
