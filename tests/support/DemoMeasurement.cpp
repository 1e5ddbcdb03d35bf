#include "tests/support/DemoMeasurement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "tests/support/LightColorimetry.h"

namespace {

void PutFloat(std::vector<uint8_t>& body, size_t at, double value)
{
    const float f = static_cast<float>(value);
    std::memcpy(body.data() + at, &f, 4);
}

void PutText(std::vector<uint8_t>& body, size_t at, const std::string& text)
{
    std::copy(text.begin(), text.end(), body.begin() + static_cast<long>(at));
}

double Gaussian(double nm, double centre, double sigma) { return std::exp(-0.5 * std::pow((nm - centre) / sigma, 2)); }

// An InGaN die at 450 nm (its long-wave flank a little wider) under a garnet
// phosphor and a red nitride phosphor: about 4000 K, Ra about 84. The phosphors
// stay below the blue peak at every drift.
double WhiteLed(double nm, double phosphor)
{
    const double blue = Gaussian(nm, 450.0, nm < 450.0 ? 8.5 : 11.5);
    return blue + phosphor * (0.85 * Gaussian(nm, 552.0, 45.0) + 0.68 * Gaussian(nm, 630.0, 35.0));
}

}  // namespace

std::vector<double> DemoSpectrum(int sequence)
{
    const double drift = (sequence * 7 + 5) % 11 - 5;  // -5 ... 5
    const double lux = 512.3 + 1.7 * drift;
    std::vector<double> s(kLightPoints);
    for (int i = 0; i < kLightPoints; ++i)
        s[static_cast<size_t>(i)] = WhiteLed(kLightFirstNm + i, 1.0 + 0.005 * drift);
    const double scale = lux / Illuminance(s);
    for (double& v : s)
        v *= scale;
    return s;
}

std::vector<uint8_t> DemoMeasurementBody(int sequence)
{
    constexpr int kPoints = 901;
    constexpr size_t kSpectrumAt = 240;
    std::vector<uint8_t> body(kSpectrumAt + kPoints * 4 + 8, 0);
    std::memcpy(body.data(), "VENK-470", 8);
    body[10] = 1220 & 0xFF;
    body[11] = 1220 >> 8;

    const std::vector<double> spectrum = DemoSpectrum(sequence);
    const LightReport r = MeasureLight(spectrum);
    const struct {
        size_t at;
        double value;
    } values[] = {
        {36, r.Y},              // illuminance, lx
        {40, r.Y / 10.764},     // foot-candles
        {44, r.cct},            // CCT
        {48, r.duv},            // Duv
        {52, r.x},              // x
        {56, r.y},              // y
        {60, r.u},              // u
        {64, r.v},              // v
        {68, r.u2},             // u'
        {72, r.v2},             // v'
        {76, r.sdcm},           // SDCM
        {80, r.ra},             // Ra
        {144, r.irradiance},    // irradiance, mW/cm2
        {148, r.sp},            // S/P
        {152, r.dominantNm},    // dominant wavelength
        {156, r.purity},        // purity, %
        {160, r.halfWidthNm},   // half width
        {164, r.peakNm},        // peak wavelength
        {168, r.centreNm},      // centre wavelength
        {172, r.centroidNm},    // centroid wavelength
        {176, r.redPercent},    // red ratio, %
        {180, r.greenPercent},  // green ratio, %
        {184, r.bluePercent},   // blue ratio, %
        {188, r.X},             // X
        {192, r.Y},             // Y, the illuminance
        {196, r.Z},             // Z
        {200, 0.0},             // TLCI: not computed (it needs a camera model)
        {204, 100000.0},        // integration time, us
        {208, 41000.0},         // peak signal
        {212, 900.0},           // dark signal
    };
    for (const auto& v : values)
        PutFloat(body, v.at, v.value);
    for (size_t i = 0; i < r.ri.size(); ++i)
        PutFloat(body, 84 + 4 * i, r.ri[i]);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[11], time[9];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    PutText(body, 220, date);
    PutText(body, 231, time);

    for (size_t i = 0; i < spectrum.size(); ++i)
        PutFloat(body, kSpectrumAt + 4 * i, spectrum[i]);
    PutFloat(body, kSpectrumAt + kPoints * 4, kLightFirstNm);
    PutFloat(body, kSpectrumAt + kPoints * 4 + 4, kLightFirstNm + kLightPoints - 1);
    return body;
}
