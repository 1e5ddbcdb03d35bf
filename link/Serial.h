#pragma once
// One serial port exchange at a time: open with the instrument's framing,
// write a buffer, read a fixed count, close. The port
// itself belongs to the caller; every operation takes it by reference.
// Results: 1 success, 0 failure.

#include "platform/CString.h"
#include "platform/SerialPort.h"
#include "platform/WinTypes.h"

class Serial {
public:
    // Address byte that wakes the nine-bit counter meters (sent with mark
    // parity), and the byte they acknowledge it with.
    static constexpr BYTE kNineBitWakeAddress = 0x01;
    static constexpr BYTE kNineBitWakeAck = 0x06;

    virtual ~Serial() = default;

    // Opens the port at the baud rate, 8 data bits, no parity, one stop bit,
    // with read time-outs of 100 ms interval and 100 ms + 2 ms per byte.
    int Open(const CString& portName, DWORD baud, SerialPort& port);
    // 1 also when nothing was open; the port is then left as it was.
    int Close(SerialPort& port);
    int SetTimeouts(SerialPort& port, DWORD intervalMs, DWORD constantMs);
    int Write(SerialPort& port, const BYTE* data, int n);
    // Reads n bytes, never more, taking what has arrived in blocks; fails
    // when no byte comes within a one-byte read time-out (about 100 ms after
    // the last one), leaving the bytes that did arrive in the buffer.
    int Read(SerialPort& port, BYTE* data, int n);
    // Wakes a nine-bit meter on an open port: its address goes out with the
    // ninth bit set, then the port stays at space parity with 2500 ms time-outs.
    int WakeNineBit(SerialPort& port);
};
