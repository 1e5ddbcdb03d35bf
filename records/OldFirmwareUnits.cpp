#include "records/OldFirmwareUnits.h"

#include <array>
#include <cmath>

namespace {

constexpr std::array kAlwaysTenfold = {&CSpectDataInfo::Ee, &CSpectDataInfo::PAR, &CSpectDataInfo::Le,
                                       &CSpectDataInfo::Ep, &CSpectDataInfo::Ey};
constexpr std::array kTenfoldUnlessUv = {&CSpectDataInfo::Eb, &CSpectDataInfo::Er};

bool BandsAlreadyInNewUnits(int typeCode)
{
    return typeCode == 8 || typeCode == 21 || typeCode == 108 || typeCode == 208 || typeCode == 308;
}

template <class Fn>
void ForEachTenfold(const CSpectDataInfo& record, Fn&& fn)
{
    for (auto member : kAlwaysTenfold)
        fn(member);
    if (!BandsAlreadyInNewUnits(record.TypeCode))
        for (auto member : kTenfoldUnlessUv)
            fn(member);
}

}  // namespace

void ApplyOldFirmwareUnits(CSpectDataInfo& record)
{
    ForEachTenfold(record, [&](float CSpectDataInfo::*member) { record.*member *= 10.0f; });
}

bool IsOldFirmwareTenfoldField(const CSpectDataInfo& record, const float* field)
{
    bool found = false;
    ForEachTenfold(record, [&](float CSpectDataInfo::*member) { found = found || &(record.*member) == field; });
    return found;
}

float TenthForTenfoldReading(float value)
{
    if (!std::isfinite(value))
        return value / 10.0f;
    const float guess = value / 10.0f;
    float best = guess;
    float bestError = std::fabs(best * 10.0f - value);
    // The exact preimage, when there is one, lies within a step or two of the quotient.
    float down = guess;
    float up = guess;
    for (int step = 0; step < 2 && bestError != 0.0f; ++step) {
        down = std::nextafter(down, -INFINITY);
        up = std::nextafter(up, INFINITY);
        for (float candidate : {down, up}) {
            const float error = std::fabs(candidate * 10.0f - value);
            if (error < bestError) {
                best = candidate;
                bestError = error;
            }
        }
    }
    return best;
}
