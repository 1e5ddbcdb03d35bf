#include "tests/support/DemoMeasurement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

namespace {

void PutFloat(std::vector<uint8_t>& body, size_t at, float value) { std::memcpy(body.data() + at, &value, 4); }

void PutText(std::vector<uint8_t>& body, size_t at, const std::string& text)
{
    std::copy(text.begin(), text.end(), body.begin() + static_cast<long>(at));
}

// Relative spectral radiance of a black body.
double Planck(double nm, double kelvin)
{
    const double m = nm * 1e-9;
    return 1.0 / (std::pow(m, 5) * (std::exp(1.438777e-2 / (m * kelvin)) - 1.0));
}

}  // namespace

std::vector<uint8_t> DemoMeasurementBody(int sequence)
{
    constexpr int kPoints = 901;
    constexpr size_t kSpectrumAt = 240;
    std::vector<uint8_t> body(kSpectrumAt + kPoints * 4 + 8, 0);
    std::memcpy(body.data(), "VENK-470", 8);
    body[10] = 1220 & 0xFF;
    body[11] = 1220 >> 8;

    const float drift = static_cast<float>((sequence * 7 + 5) % 11 - 5);
    const float lux = 512.3f + 1.7f * drift;
    const float cct = 3985.0f + 6.0f * drift;
    const struct {
        size_t at;
        float value;
    } values[] = {
        {36, lux},            // illuminance, lx
        {40, lux / 10.764f},  // foot-candles
        {44, cct},            // CCT
        {48, 0.0012f},        // Duv
        {52, 0.3818f},        // x
        {56, 0.3797f},        // y
        {60, 0.2247f},        // u
        {64, 0.3352f},        // v
        {68, 0.2247f},        // u'
        {72, 0.5028f},        // v'
        {76, 2.4f},           // SDCM
        {80, 83.1f},          // Ra
        {144, 1.62f},         // irradiance, W/m2
        {152, 578.2f},        // dominant wavelength
        {156, 0.21f},         // purity
        {164, 602.0f},        // peak wavelength
        {200, 79.4f},         // TLCI
        {204, 100000.0f},     // integration time, us
        {208, 41000.0f},      // peak signal
        {212, 900.0f},        // dark signal
    };
    for (const auto& v : values)
        PutFloat(body, v.at, v.value);
    for (int i = 0; i < 15; ++i)
        PutFloat(body, 84 + 4 * static_cast<size_t>(i), 95.0f - 4.5f * static_cast<float>(i % 8));

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[11], time[9];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    PutText(body, 220, date);
    PutText(body, 231, time);

    const double peak = Planck(1e9 * 2.8977719e-3 / cct, cct);
    const double scale = 0.012 * lux / 512.3;
    for (int i = 0; i < kPoints; ++i) {
        const double nm = 380.0 + i;
        PutFloat(body, kSpectrumAt + 4 * static_cast<size_t>(i), static_cast<float>(scale * Planck(nm, cct) / peak));
    }
    PutFloat(body, kSpectrumAt + kPoints * 4, 380.0f);
    PutFloat(body, kSpectrumAt + kPoints * 4 + 4, 1280.0f);
    return body;
}
