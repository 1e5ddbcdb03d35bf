#pragma once
// Plausible measurement reply bodies for the simulator: the demo lamp (a
// neutral-white LED) as an instrument of each kind reports it, every value
// computed from the spectrum it carries.

#include <cstdint>
#include <vector>

struct SimModel;

// Spectral irradiance of the demo lamp, mW/m2/nm from 380 to 780 nm in 1 nm
// steps. Successive sequence numbers vary its brightness and its phosphor a
// little, so a continuous test shows changing values.
std::vector<double> DemoSpectrum(int sequence = 0);

// The reply body of the model at the firmware version: the header with the
// model name and the firmware, then the kind's values in the kind's order as
// that firmware sends them, the spectrum from 380 nm (its range ends at 780 nm;
// the points beyond are 0), stamped with the local time.
std::vector<uint8_t> DemoMeasurementBody(const SimModel& model, int firmware, uint32_t integrationUs, int sequence);

// Model "VENK-470", firmware 1220, 100 ms integration time.
std::vector<uint8_t> DemoMeasurementBody(int sequence = 0);
