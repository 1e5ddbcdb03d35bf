#pragma once
// A plausible measurement reply body for the simulator's command line: a
// neutral-white LED as the plain illuminance instrument at firmware 1220 reports
// it, every value computed from the spectrum it carries.

#include <cstdint>
#include <vector>

// Spectral irradiance of the demo lamp, mW/m2/nm from 380 to 780 nm in 1 nm
// steps. Successive sequence numbers vary its brightness and its phosphor a
// little, so a continuous test shows changing values.
std::vector<double> DemoSpectrum(int sequence = 0);

// Model "VENK-470", firmware 1220, 901 spectrum points from 380 nm (the range
// ends at 780 nm; the points beyond it are 0), stamped with the local time.
std::vector<uint8_t> DemoMeasurementBody(int sequence = 0);
