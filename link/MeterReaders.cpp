/*
 * Reads electrical values or counts from three kinds of serial meter, each of which has to be
 * woken or addressed before it takes a request. The nine-bit and counter readers hold one port
 * open from wake-up to reply, while the supply reader passes the port name to shared exchange
 * helpers. Replies are checked before the caller's outputs are written. The stop check is attached
 * to the port before it is opened, so it covers the waits that follow.
 */
#include "link/MeterReaders.h"

#include "link/MeterCodecs.h"
#include "link/MeterExchange.h"
#include "link/Serial.h"
#include "link/WireBytes.h"
#include "platform/SleepUnless.h"

#include <numeric>

namespace {

constexpr BYTE kNineBitAddress = 0x6A;
constexpr BYTE kSupplyAddress = 0x50;

// Adds as int and keeps the low byte: 0x74 + 0xFF = 0x173 gives 0x73.
BYTE Sum(const BYTE* bytes, int n) { return static_cast<BYTE>(std::accumulate(bytes, bytes + n, 0)); }

}  // namespace

int ReadNineBitMeter(const CString& portName, MeterValues& values, const ExchangeStop& stop)
{
    if (StopHolds(stop))
        return 0;
    Serial serial;
    SerialPort port;
    port.SetStopCheck(stop);
    if (!serial.Open(portName, 2400, port))
        return -3;
    serial.SetTimeouts(port, 2500, 2500);
    // Mark parity sets the ninth bit, which singles out the address byte; data bytes follow with
    // Space. The switch back waits until the answer has been read.
    port.SetParity(SerialParity::Mark);
    serial.Write(port, &kNineBitAddress, 1);
    BYTE answer = 0;
    const bool answered = serial.Read(port, &answer, 1) == 1;
    port.SetParity(SerialParity::Space);
    if (!answered || answer != kNineBitAddress) {
        serial.Close(port);
        return 0;
    }
    serial.SetTimeouts(port, 2500, 2500);
    const BYTE request[3] = {0x00, 0x00, kNineBitAddress};
    serial.Write(port, request, 3);
    BYTE reply[20];
    const bool replied = serial.Read(port, reply, 20) == 1;
    serial.Close(port);
    if (!replied)
        return -2;
    if (reply[0] != kNineBitAddress || reply[1] != 0x00)
        return -1;
    // Fixed-point, high byte first: 00 00 56 54 is 22100, or 221.00 for the voltage.
    values.voltage = static_cast<float>(ReadBigEndian32(reply + 3) / 100.0);
    values.current = static_cast<float>(ReadBigEndian32(reply + 7) / 10000.0);
    values.power = static_cast<float>(ReadBigEndian32(reply + 11) / 100.0);
    values.powerFactor = static_cast<float>(ReadBigEndian16(reply + 15) / 1000.0);
    return 1;
}

int ReadCounterMeter(const CString& portName, int& first, int& second, const ExchangeStop& stop)
{
    if (StopHolds(stop))
        return -2;
    Serial serial;
    SerialPort port;
    port.SetStopCheck(stop);
    if (!serial.Open(portName, 2400, port))
        return -1;
    if (!serial.WakeNineBit(port)) {
        // One second try after 500 ms, unless a stop cuts the pause short.
        if (!SleepUnless(500, stop) || !serial.WakeNineBit(port)) {
            serial.Close(port);
            return -2;
        }
    }
    // Replaces the time-outs WakeNineBit left on the port.
    serial.SetTimeouts(port, 3000, 6000);
    const BYTE command = 't';
    serial.Write(port, &command, 1);
    BYTE reply[10];
    const bool replied = serial.Read(port, reply, 10) == 1;
    serial.Close(port);
    if (!replied)
        return -2;
    if (reply[0] != kCounterCommandAck)
        return -3;
    // The acknowledgement and two four-byte counts make nine bytes; the tenth is their sum.
    if (reply[9] != Sum(reply, 9))
        return 0;
    first = static_cast<int>(ReadLe32(reply + 1));
    second = static_cast<int>(ReadLe32(reply + 5));
    return 1;
}

int ReadSupplyValues(const CString& portName, MeterValues& values, const ExchangeStop& stop)
{
    if (const int woken = WakeMeter(portName, kSupplyAddress, stop); woken < 0)
        return woken;
    const BYTE request[4] = {kSupplyAddress, 0x00, 0x00, kSupplyAddress};
    BYTE reply[14];
    if (const int r = MeterExchange2400(portName, request, 4, reply, 14, SerialParity::Space, stop); r < 0)
        return r;
    if (reply[13] != Sum(reply, 13))
        return -4;
    // Two-byte values here: 08 98 is 2200, or 220.0 for the voltage.
    values.voltage = static_cast<float>(ReadBigEndian16(reply + 3) / 10.0);
    values.current = static_cast<float>(ReadBigEndian16(reply + 5) / 1000.0);
    values.power = static_cast<float>(ReadBigEndian16(reply + 7) / 10.0);
    values.powerFactor = static_cast<float>(ReadBigEndian16(reply + 9) / 1000.0);
    return 0;
}
