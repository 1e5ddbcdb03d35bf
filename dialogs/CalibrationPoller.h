#pragma once
// The worker of the calibration dialogs: while running, it waits about one
// integration time, polls the instrument's test state until a spectrum is
// ready, reads it and hands a copy to the dialog. It never touches a widget;
// the dialog posts what it receives to its own thread.
#include <atomic>
#include <functional>
#include <thread>

#include "records/SpectDataInfo.h"

class CMeterLink;

class CalibrationPoller {
public:
    using ReadingHandler = std::function<void(const CSpectDataInfo& reading)>;

    CalibrationPoller(CMeterLink& link, ReadingHandler onReading);
    // Stops and joins a running worker.
    ~CalibrationPoller();
    CalibrationPoller(const CalibrationPoller&) = delete;
    CalibrationPoller& operator=(const CalibrationPoller&) = delete;

    void Start();
    // Asks the worker to end after its current step.
    void RequestStop() { m_running = 0; }
    // The worker has ended: asked to, or after too many failed commands.
    bool Done() const { return m_workerDone.load() != 0; }
    bool Running() const { return m_thread.joinable() && !Done(); }
    // Waits for the worker's end; call after RequestStop().
    void Join();

private:
    void Run();
    // Sleeps up to count steps of ms while running.
    void Wait(int ms, int count) const;

    CMeterLink& m_link;
    ReadingHandler m_onReading;
    std::atomic<int> m_running{0};
    std::atomic<int> m_workerDone{1};
    std::thread m_thread;
};
