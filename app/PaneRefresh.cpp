/*
 * Request sets a flag for a hidden pane, and an event filter on the pane clears it with one
 * refresh at the next Show event, however many requests came meanwhile.
 */
#include "PaneRefresh.h"

#include <QEvent>

PaneRefresh::PaneRefresh(QWidget& pane, std::function<void()> refresh) : m_pane(pane), m_refresh(std::move(refresh))
{
    m_pane.installEventFilter(this);
}

void PaneRefresh::Request()
{
    if (!m_pane.isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    m_refresh();
}

bool PaneRefresh::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_pane && event->type() == QEvent::Show && m_stale) {
        m_stale = false;
        m_refresh();
    }
    return QObject::eventFilter(watched, event);
}
