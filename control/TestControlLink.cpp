// The integration time set from the dialog bar and the link-status poll.
#include "control/TestControl.h"

#include "control/LinkLease.h"
#include "control/TestTiming.h"
#include "link/MeterLink.h"

void TestControl::OnSetIntegration(int autoIntegration, float integrationMs)
{
    const LinkLease lease(*this);
    if (!lease.Held())
        return;
    m_autoInteg = autoIntegration;
    if (autoIntegration != 0) {
        m_link.SetAutoIntegration(autoIntegration);
    } else {
        m_integTime = integrationMs;
        m_link.SetIntegrationTime(integrationMs);
    }
}

bool TestControl::PollLinkStatus(LinkStatusReading& reading)
{
    // A legacy link has no status to read. While a test, a command or the
    // connection thread has the link, the timer only re-arms.
    if (!m_link.Framed())
        return m_connected != 0;
    const LinkLease lease(*this, LinkLease::kIfIdle);
    if (lease.Held()) {
        reading = LinkStatusReading{};
        BYTE first = 0;
        BYTE signal = BYTE(-127);
        const bool signalRead = m_link.ReadWifiSignal(first, signal) == 0;
        if (!signalRead) {
            m_connected = 0;
            StartConnectThread();
        }
        m_timing.Sleep(10);
        if (signalRead && m_link.ReadBatteryStatus(reading.block[0], reading.block[1], reading.block[2]) != 0) {
            m_connected = 0;
            StartConnectThread();
        }
        reading.signalDbm = static_cast<signed char>(signal);
        reading.post = true;
    }
    return m_connected != 0;
}
