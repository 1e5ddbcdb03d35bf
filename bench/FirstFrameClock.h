// When the main window's first frame was drawn, for the start-up benchmarks.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include "app/CMainFrame.h"

// When the main window's first frame was drawn: the first expose or update
// of a window during which a widget of the main frame painted, taken once
// that pass (every widget it paints) is over.
class FirstFrameClock : public QObject {
public:
    explicit FirstFrameClock(const QElapsedTimer& since) : m_since(since) { qApp->installEventFilter(this); }
    ~FirstFrameClock() override { qApp->removeEventFilter(this); }
    FirstFrameClock(const FirstFrameClock&) = delete;
    FirstFrameClock& operator=(const FirstFrameClock&) = delete;
    // Milliseconds since `since`; negative while nothing was drawn.
    double DrawnMs() const { return double(m_drawnNs) / 1e6; }

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (m_drawnNs >= 0)
            return false;
        if (event->type() == QEvent::Paint) {
            const auto* widget = qobject_cast<QWidget*>(target);
            m_painted = m_painted || (widget != nullptr && qobject_cast<CMainFrame*>(widget->window()) != nullptr);
            return false;
        }
        if (m_inPass || (event->type() != QEvent::Expose && event->type() != QEvent::UpdateRequest))
            return false;
        // The pass runs here, so its end is known.
        m_inPass = true;
        target->event(event);
        m_inPass = false;
        if (m_painted)
            m_drawnNs = m_since.nsecsElapsed();
        return true;
    }

private:
    const QElapsedTimer& m_since;
    qint64 m_drawnNs = -1;
    bool m_painted = false;
    bool m_inPass = false;
};
