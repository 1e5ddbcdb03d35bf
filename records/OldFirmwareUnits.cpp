/*
 * Scales the values that old firmware sends in tenths; the conversion and the query walk the same
 * member lists, so they agree on the fields.
 */
#include "records/OldFirmwareUnits.h"

#include <array>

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

// Neither checks Ver nor marks the record as converted, so call it once per reading: a second call
// would turn 0.5 into 50 instead of 5.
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
