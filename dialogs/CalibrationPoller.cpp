/*
 * Runs the measuring loop on its own thread: read the integration time, wait it out, poll for a
 * ready result, fetch it and call the handler on that same thread. Two atomic flags link it to the
 * owner: one asks the loop to end, the other reports that it has.
 */
#include "dialogs/CalibrationPoller.h"

#include <utility>

#include "link/MeterLink.h"
#include "platform/WinTypes.h"

CalibrationPoller::CalibrationPoller(CMeterLink& link, ReadingHandler onReading)
    : m_link(link), m_onReading(std::move(onReading))
{
}

CalibrationPoller::~CalibrationPoller()
{
    RequestStop();
    Join();
}

void CalibrationPoller::Start()
{
    // Assigning to a thread that is still joinable would terminate the program. The flags are set
    // before the launch so that Run() does not see a stale stop.
    Join();
    m_workerDone = 0;
    m_running = 1;
    m_thread = std::thread([this] { Run(); });
}

void CalibrationPoller::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CalibrationPoller::Wait(int ms, int count) const
{
    for (int i = 0; i < count && m_running; ++i)
        Sleep(static_cast<DWORD>(ms));
}

void CalibrationPoller::Run()
{
    int failures = 0;
    while (m_running) {
        float timeMs = 5000.0f;
        int autoFlag = 0;
        if (m_link.ReadIntegrationTime(timeMs, autoFlag) != 0) {
            // Counts failures in a row, since a completed round resets it.
            if (++failures >= 50)
                break;
            continue;
        }
        // 5000 ms gives 50 waits of 100 ms, so a stop request is noticed within one step instead
        // of after the whole time.
        int step = static_cast<int>(timeMs / 50.0f);
        if (m_link.Framed() && timeMs < 500.0f)
            step = 10;
        step = step < 0 ? 0 : step;
        Wait(step, 50);

        int ready = 0;
        for (int attempt = 1; attempt <= 10 && m_running; ++attempt) {
            int trigger = 0;
            if (m_link.ReadTestState(ready, trigger) != 0) {
                ready = 0;
                // A failed read on the tenth attempt ends the whole worker, while a result merely
                // not ready lets the next round begin.
                if (attempt == 10)
                    m_running = 0;
                else
                    Sleep(10);
                continue;
            }
            if (ready == 1)
                break;
            Sleep(static_cast<DWORD>(step));
        }
        if (!m_running)
            break;
        Sleep(static_cast<DWORD>(step));

        // A failed read is skipped: the dialog keeps showing the last spectrum.
        CSpectDataInfo reading;
        if (ready == 1 && m_link.ReadMeasurement(reading) == 0)
            m_onReading(reading);
        failures = 0;
    }
    m_workerDone = 1;
}
