#pragma once

// Constant spectral tables of the colour-rendition computation, on the grid
// 380, 385, ..., 780 nm (row i is 380 + 5 i nm). Generated from the CSV files
// in data/ by tools/gen_tm30_tables.py; see data/README.md for their sources.

inline constexpr int kTm30WavelengthCount = 81;
inline constexpr int kTm30SampleCount = 99;

// Reflectance factors of the 99 colour evaluation samples of IES TM-30-15,
// four decimals; for each wavelength the 99 samples in sample order.
extern const double kTm30_15Reflectances[kTm30WavelengthCount][kTm30SampleCount];

// CIE 1964 10 degree colour-matching functions x10, y10, z10.
extern const double kObserver10Deg[kTm30WavelengthCount][3];

// CIE daylight components S0, S1, S2.
extern const double kDaylightComponents[kTm30WavelengthCount][3];
