/*
 * Runs one request and reply with an external meter on a port object local to the call. Both
 * exchange functions check the stop, open the port, install the stop and time-outs, then hand over
 * to WriteThenRead; WakeMeter is a one-byte exchange built on the 2400-baud form.
 */
#include "link/MeterExchange.h"

namespace {

constexpr DWORD kQueueBytes2400 = 40960;

// The reply is read with one call: it ends at the reply length, at the
// time-outs or at the stop. A stop asked before the exchange sends nothing.
int WriteThenRead(SerialPort& port, const BYTE* request, int requestLength, BYTE* reply, int replyLength)
{
    if (port.Write(request, static_cast<size_t>(requestLength)) != requestLength)
        return -2;
    // After -3 the buffer may hold part of a reply, so callers must not decode it.
    return port.Read(reply, static_cast<size_t>(replyLength)) == replyLength ? 0 : -3;
}

}  // namespace

int MeterExchange9600(const CString& portName, const BYTE* request, int requestLength, BYTE* reply, int replyLength,
                      SerialParity parity, const ExchangeStop& stop)
{
    if (StopHolds(stop))
        return -3;
    SerialPort port;
    if (!port.Open(portName, 9600, parity))
        return -1;
    port.SetStopCheck(stop);
    port.SetTimeouts({1000, 5, 1000});
    return WriteThenRead(port, request, requestLength, reply, replyLength);
}

int MeterExchange2400(const CString& portName, const BYTE* request, int requestLength, BYTE* reply, int replyLength,
                      SerialParity parity, const ExchangeStop& stop)
{
    if (StopHolds(stop))
        return -3;
    SerialPort port;
    if (!port.Open(portName, 2400, parity))
        return -1;
    port.SetStopCheck(stop);
    // Both settings are checked before the write, so -4 and -5 mean that no request byte went out.
    if (!port.SetTimeouts({2000, 2, 3000}))
        return -4;
    if (!port.SetQueueSizes(kQueueBytes2400, kQueueBytes2400))
        return -5;
    return WriteThenRead(port, request, requestLength, reply, replyLength);
}

int WakeMeter(const CString& portName, BYTE address, const ExchangeStop& stop)
{
    BYTE answer = 0;
    // Mark parity holds the parity bit at 1, which serves as the ninth bit.
    return MeterExchange2400(portName, &address, 1, &answer, 1, SerialParity::Mark, stop);
}
