#include <algorithm>
#include <array>
#include <cmath>

#include "records/DecodeSteps.h"
#include "records/SpectDataInfo.h"

namespace {

constexpr int kFirstNm = 380;
constexpr int kLastNm = 780;
constexpr int kPoints5nm = 81;

// Triangular band-pass over nine 1 nm samples; the weights add up to 5, so each
// point is the integral over its 5 nm band.
constexpr float kW1 = 0.2f, kW2 = 0.4f, kW3 = 0.6f, kW4 = 0.8f;

float BandValue(const std::array<double, kLastNm - kFirstNm + 1>& s, int c)
{
    // Summed as single-precision partial sums after the fourth and the seventh
    // term, so that results match the instrument's own software to the bit.
    float sum = static_cast<float>(kW1 * s[c - 4] + kW2 * s[c - 3] + kW3 * s[c - 2] + kW4 * s[c - 1]);
    sum = static_cast<float>(sum + s[c] + kW4 * s[c + 1] + kW3 * s[c + 2]);
    return static_cast<float>(sum + kW2 * s[c + 3] + kW1 * s[c + 4]);
}

}  // namespace

void CSpectDataInfo::ResampleTo5nm()
{
    std::fill(std::begin(Spect5nmData), std::end(Spect5nmData), 0.0f);
    // A range that is not a pair of numbers covers no wavelength.
    if (!SetWaveRange(*this))
        return;

    std::array<double, kLastNm - kFirstNm + 1> s{};
    for (int w = kFirstNm; w <= kLastNm; ++w) {
        if (w < WaveStart)
            continue;
        if (w > WaveEnd)
            break;
        const long long index = static_cast<long long>(w) - WaveStart;
        if (index >= kSpect1nmSize)
            break;
        s[w - kFirstNm] = Spect1nmData[index];
    }

    Spect5nmData[0] = static_cast<float>(5.0 * s[0]);
    Spect5nmData[kPoints5nm - 1] = static_cast<float>(5.0 * s[kLastNm - kFirstNm]);
    for (int k = 1; k < kPoints5nm - 1; ++k)
        Spect5nmData[k] = BandValue(s, 5 * k);
}
