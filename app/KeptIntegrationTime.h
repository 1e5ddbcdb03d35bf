#pragma once
// The integration time the dialog bar keeps. The instrument takes it in whole
// microseconds, an unsigned 32-bit number; the program holds it in ms as a
// float, which keeps every microsecond below 16384 ms and coarser steps above
// (half a millisecond at the top). A time typed is kept as the float of its
// microseconds (rounded half up, as the link sends a time), or as the float
// just below where that lies beyond the instrument's largest time; the field
// then shows the microseconds that float is sent as. So the time shown is the
// time sent and held: "4294967.295" is kept, sent and shown as 4294967 ms.
#include "platform/CString.h"

// The largest time the instrument takes: 2^32 - 1 microseconds.
inline constexpr double kMaxIntegrationMs = 4294967.295;

// The kept time of `ms` (0 to kMaxIntegrationMs; outside, the nearer end).
float KeptIntegrationTime(double ms);
// The field's text of a time: the microseconds the link sends for it, as ms
// with at most three decimals ("12.35", "20000.002", "4294967").
CString IntegrationTimeText(float ms);
