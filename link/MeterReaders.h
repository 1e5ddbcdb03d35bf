#pragma once
// The three meter families that need more than one plain exchange. A stop
// ends each of them at its next wait, as a reply that did not come; once a
// stop holds, none of them sends another byte.

#include "link/MeterExchange.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

struct MeterValues {
    float voltage = 0.0f;
    float current = 0.0f;
    float power = 0.0f;
    float powerFactor = 0.0f;
};

// Nine-bit bus meter at address 0x6A, 2400 baud: 1 values read, 0 the meter
// did not answer its address, -1 a reply of another meter, -2 no reply, -3 port not opened.
int ReadNineBitMeter(const CString& portName, MeterValues& values, const ExchangeStop& stop = {});

// Counter meter woken with the nine-bit address: 1 both counts read with a
// matching sum, 0 the sum did not match, -1 port not opened, -2 no wake-up
// or no reply, -3 the command was not acknowledged. The counts are written only on 1.
int ReadCounterMeter(const CString& portName, int& first, int& second, const ExchangeStop& stop = {});

// Power-supply readback: 0, a negative exchange code, or -4 when the sum byte does not match.
int ReadSupplyValues(const CString& portName, MeterValues& values, const ExchangeStop& stop = {});

// The counter meter acknowledges its read command with this byte.
inline constexpr BYTE kCounterCommandAck = 0x74;
