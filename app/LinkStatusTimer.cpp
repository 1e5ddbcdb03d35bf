/*
 * A single-shot timer and one worker thread take turns: OnTimeout starts the worker, the worker
 * queues its reading back to this object's thread, and Finished starts the timer again when the
 * poll asked for it.
 */
#include "LinkStatusTimer.h"

#include <QCoreApplication>

LinkStatusTimer::LinkStatusTimer(Poll poll, Show show, int intervalMs)
    : m_poll(std::move(poll)), m_show(std::move(show)), m_intervalMs(intervalMs)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LinkStatusTimer::OnTimeout);
}

LinkStatusTimer::~LinkStatusTimer() { Stop(); }

void LinkStatusTimer::Arm(int delayMs)
{
    QMetaObject::invokeMethod(
        this,
        [this, delayMs] {
            // Tested when the queued call runs, so an Arm still queued at the time of Stop starts
            // nothing.
            if (!m_stopped)
                m_timer.start(delayMs);
        },
        Qt::QueuedConnection);
}

void LinkStatusTimer::Stop()
{
    m_stopped = true;
    m_timer.stop();
    Join();
}

void LinkStatusTimer::OnTimeout()
{
    if (m_stopped || m_running)
        return;
    // A worker that has ended is still joinable, and assigning over a joinable std::thread
    // terminates the program.
    Join();
    m_running = true;
    m_worker = std::thread([this] {
        TestControl::LinkStatusReading reading;
        const bool again = m_poll(reading);
        m_running = false;
        // Dropped with this object when it is gone before the event runs.
        QMetaObject::invokeMethod(
            this,
            [this, reading, again] {
                if (reading.post && !m_stopped)
                    m_show(reading);
                Finished(again);
            },
            Qt::QueuedConnection);
    });
}

void LinkStatusTimer::Finished(bool again)
{
    if (again && !m_stopped)
        m_timer.start(m_intervalMs);
}

void LinkStatusTimer::Join()
{
    if (m_worker.joinable())
        m_worker.join();
}
