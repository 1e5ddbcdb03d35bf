#pragma once
// The link-status timer of a wireless link: each run reads the signal and the
// battery on a worker thread of its own, since a read may block for seconds
// on a silent link, and hands the result to the UI thread, which shows it and
// arms the next run. Armed from any thread.
#include <atomic>
#include <functional>
#include <thread>

#include <QObject>
#include <QTimer>

#include "control/TestControl.h"

class LinkStatusTimer : public QObject {
    Q_OBJECT
public:
    using Poll = std::function<bool(TestControl::LinkStatusReading&)>;
    using Show = std::function<void(const TestControl::LinkStatusReading&)>;

    // poll runs on the worker (true: run again); show runs on the UI thread.
    LinkStatusTimer(Poll poll, Show show, int intervalMs);
    // Stops the timer and waits for a run in progress.
    ~LinkStatusTimer() override;

    // Starts the timer with this delay, replacing a pending one.
    void Arm(int delayMs);
    // No further runs; waits for a run in progress.
    void Stop();

private:
    void OnTimeout();
    void Finished(bool again);
    void Join();

    Poll m_poll;
    Show m_show;
    int m_intervalMs;
    QTimer m_timer;
    std::thread m_worker;
    std::atomic<bool> m_running{false};
    bool m_stopped = false;
};
