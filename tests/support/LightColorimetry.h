#pragma once
// What the simulated instrument reports about a light, computed from its
// spectrum with the CIE methods: CIE 1931 2 degree colorimetry, the correlated
// colour temperature and Duv, CIE 13.3 colour rendering, and the spectral
// figures. The simulator's own computation, kept apart from the program's, so
// that the program is tested against an independent peer.

#include <array>
#include <vector>

inline constexpr int kLightFirstNm = 380;
inline constexpr int kLightPoints = 401;  // 380-780 nm in 1 nm steps

struct LightReport {
    double X = 0, Y = 0, Z = 0;   // tristimulus values, Y in lx
    double x = 0, y = 0;          // CIE 1931
    double u = 0, v = 0;          // CIE 1960 UCS
    double u2 = 0, v2 = 0;        // CIE 1976 u', v'
    double cct = 0;               // K
    double duv = 0;               // distance from the Planckian locus in (u, v), positive above it
    double ra = 0;                // mean of R1-R8
    std::array<double, 15> ri{};  // special colour rendering indices R1-R15
    double irradiance = 0;        // mW/cm2 over 380-780 nm
    double sp = 0;                // scotopic over photopic luminous quantity
    double dominantNm = 0;        // against the equal-energy white; negative: complementary wavelength
    double purity = 0;            // excitation purity, %
    double peakNm = 0;            // wavelength of the largest value
    double halfWidthNm = 0;       // full width of the peak at half its height
    double centreNm = 0;          // middle of the two half-height points
    double centroidNm = 0;        // power-weighted mean wavelength
    double bluePercent = 0;       // share of the radiant power at 380-499 nm
    double greenPercent = 0;      // at 500-599 nm
    double redPercent = 0;        // at 600-780 nm
    double sdcm = 0;              // MacAdam steps to the nearest standard lamp colour
};

// spectrum: kLightPoints values of spectral irradiance in mW/m2/nm from 380 nm.
LightReport MeasureLight(const std::vector<double>& spectrum);

// Illuminance in lx of such a spectrum.
double Illuminance(const std::vector<double>& spectrum);
