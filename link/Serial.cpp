/*
 * Wraps a SerialPort in calls that report 1 or 0. Open sets queues and short time-outs, which
 * callers may replace before reading; Read and Write succeed only when the full count has passed.
 */
#include "link/Serial.h"

namespace {
constexpr DWORD kQueueBytes = 8192;
constexpr DWORD kPerByteMs = 2;
constexpr DWORD kWakeTimeoutMs = 2500;
}  // namespace

int Serial::Open(const CString& portName, DWORD baud, SerialPort& port)
{
    if (!port.Open(portName, baud))
        return 0;
    // A port that cannot be configured is closed again, so failure leaves nothing open.
    if (!port.SetQueueSizes(kQueueBytes, kQueueBytes) || !SetTimeouts(port, 100, 100)) {
        port.Close();
        return 0;
    }
    return 1;
}

int Serial::Close(SerialPort& port)
{
    if (!port.IsOpen())
        return 1;
    port.Close();
    return 1;
}

int Serial::SetTimeouts(SerialPort& port, DWORD intervalMs, DWORD constantMs)
{
    return port.SetTimeouts({intervalMs, kPerByteMs, constantMs}) ? 1 : 0;
}

int Serial::Write(SerialPort& port, const BYTE* data, int n)
{
    // A negative count would turn into a huge size_t.
    if (n < 0)
        return 0;
    return port.Write(data, static_cast<size_t>(n)) >= n ? 1 : 0;
}

int Serial::Read(SerialPort& port, BYTE* data, int n)
{
    // Each wait is that of a one-byte read, so a reply that stops short fails
    // one time-out after its last byte; what has arrived is taken in one call.
    for (int got = 0; got < n;) {
        const long read = port.ReadArrived(data + got, static_cast<size_t>(n - got));
        if (read <= 0)
            return 0;
        got += static_cast<int>(read);
    }
    return 1;
}

// Sends the address with the ninth bit set and expects the acknowledgement. The port is left on
// Space parity with the wake time-outs still in force, so callers set their own afterwards.
int Serial::WakeNineBit(SerialPort& port)
{
    port.SetTimeouts({kWakeTimeoutMs, kPerByteMs, kWakeTimeoutMs});
    port.SetParity(SerialParity::Mark);
    const BYTE address = kNineBitWakeAddress;
    port.Write(&address, 1);
    BYTE ack = 0;
    const bool answered = Read(port, &ack, 1) == 1;
    port.SetParity(SerialParity::Space);
    if (!answered || ack != kNineBitWakeAck)
        return 0;
    Sleep(10);
    return 1;
}
