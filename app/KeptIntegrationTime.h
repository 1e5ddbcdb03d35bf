#pragma once
// The integration time the dialog bar keeps. The instrument takes it in whole
// microseconds, an unsigned 32-bit number; the program holds it in ms as a
// float, which keeps every microsecond up to 16384 ms and coarser steps above
// (0.5 ms at the top). The time the field shows is the time sent and stored:
// a time typed is kept as the float nearest its microseconds whose own
// microseconds, as the link sends them, still fit the instrument's number, and
// the field then shows those microseconds ("4294967.295" is kept, sent and
// shown as 4294967 ms, the largest time a float holds there).
#include "platform/CString.h"

// The largest time the instrument takes: 2^32 - 1 microseconds.
inline constexpr double kMaxIntegrationMs = 4294967.295;

// The kept time of `ms` (0 to kMaxIntegrationMs; outside, the nearer end).
float KeptIntegrationTime(double ms);
// The field's text of a time: the microseconds the link sends for it, as ms
// with at most three decimals ("12.35", "20000.002", "4294967").
CString IntegrationTimeText(float ms);
