#pragma once
// Everything a simulated instrument can report about the demo lamp (a
// neutral-white LED flickering a little at 100 Hz) in one reading: each value
// of DemoQuantity in the unit the program shows it in, computed from the
// spectrum where the spectrum tells it and plausible where it cannot (the
// sample's transmittance, the flash, the electrical values).

#include <array>
#include <vector>

#include "tests/support/DemoQuantity.h"

struct DemoReading {
    std::array<double, kDemoQuantityCount> values{};
    std::array<double, kRiValues> ri{};
    std::array<double, kLuxPointValues> luxPoints{};
    std::vector<double> spectrum;  // mW/m2/nm from 380 to 780 nm in 1 nm steps
    std::vector<double> flicker;   // the light's waveform, kFlickerSamples samples over 100 ms

    double& operator[](DemoQuantity q) { return values[static_cast<std::size_t>(q)]; }
    double operator[](DemoQuantity q) const { return values[static_cast<std::size_t>(q)]; }
};

// The reading of the given sequence number (see DemoSpectrum).
DemoReading MakeDemoReading(int sequence);

// The demo sample's transmittance, a fraction from 380 to 780 nm in 1 nm
// steps: what a transmittance colour meter sends as its spectrum.
std::vector<double> DemoTransmittance();
