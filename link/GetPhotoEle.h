#pragma once
// External electrical meters and the programmable power supply, each on a
// serial port of its own. The meter family is chosen by the configured model
// name; every call opens the port, exchanges one request and reply, and closes it.

#include "link/MeterExchange.h"
#include "platform/CString.h"

// A reply that arrived but fails its check, status or length.
inline constexpr int kMeterBadReply = -6;

class CGetPhotoEle {
public:
    virtual ~CGetPhotoEle() = default;

    // 0 with the four values written; a negative code with the outputs
    // untouched (-1 also for a model name no family knows). A stop ends the
    // read at its next wait, as a failure.
    int ReadMeterValues(const CString& model, const CString& portName, float& voltage, float& current, float& power,
                        float& powerFactor, const ExchangeStop& stop = {});
    // Sends the supply's set points a (x10), b and c (x100); 0 when the supply
    // answered, -1 on failure, on a stop or when a set point does not fit its
    // 16-bit field.
    int SetMeterOutput(const CString& portName, float a, float b, float c, const ExchangeStop& stop = {});
};
