#pragma once
// One request and one fixed-length reply with an external meter or power
// supply, on a port opened for this exchange alone.
// Results: 0; -1 port not opened; -2 write failed; -3 reply shorter than asked;
// at 2400 baud also -4 time-outs not set and -5 queues not set.
//
// Every exchange can be given a stop: asked while it waits for the reply (a
// test stopped, the program closing), it ends the exchange at once, as a
// reply that stopped short. Empty: the exchange waits to its time-outs.

#include <functional>

#include "platform/CString.h"
#include "platform/SerialPort.h"
#include "platform/WinTypes.h"

using ExchangeStop = std::function<bool()>;

// A stop holds: an exchange asked now sends nothing.
inline bool StopHolds(const ExchangeStop& stop) { return stop && stop(); }

int MeterExchange9600(const CString& portName, const BYTE* request, int requestLength, BYTE* reply, int replyLength,
                      SerialParity parity, const ExchangeStop& stop = {});
int MeterExchange2400(const CString& portName, const BYTE* request, int requestLength, BYTE* reply, int replyLength,
                      SerialParity parity, const ExchangeStop& stop = {});
// Sends a bus address with the ninth bit set and takes the one-byte answer, whatever it is.
int WakeMeter(const CString& portName, BYTE address, const ExchangeStop& stop = {});
