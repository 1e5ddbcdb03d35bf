#pragma once
// A plausible measurement reply body for the simulator's command line: a
// warm-white lamp as the plain illuminance instrument at firmware 1220 reports it.

#include <cstdint>
#include <vector>

// Model "VENK-470", firmware 1220, 901 spectrum points from 380 nm, stamped
// with the local time. Successive sequence numbers vary the lamp a little, so
// a continuous test shows changing values.
std::vector<uint8_t> DemoMeasurementBody(int sequence = 0);
