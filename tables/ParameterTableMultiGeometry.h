#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterRowGroups.h"
#include "tables/ParameterTable.h"

// Kind MultiGeometry: the record's measuring mode (TestType 1 luminance,
// 2 luminous flux, 3 luminous intensity, anything else illuminance) chooses
// the two photometric rows and the radiometric row; the electrical rows
// follow the signal rows.
extern const ParameterTable MultiGeometryTable;

int BuildParameterTableMultiGeometry(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                     int withValues, const CSpectDataInfo* record);

// The mode-chosen rows, which the printed sheet shows as they are.
namespace MultiGeometryRowGroups {

using S = CSpectDataInfo;

inline bool LuminanceMode(const CSpectDataInfo& record) { return record.TestType == 1; }

inline bool FluxMode(const CSpectDataInfo& record) { return record.TestType == 2; }

inline bool IntensityMode(const CSpectDataInfo& record) { return record.TestType == 3; }

// Any mode other than 1, 2 and 3 measures illuminance.
inline bool IlluminanceMode(const CSpectDataInfo& record)
{
    return !LuminanceMode(record) && !FluxMode(record) && !IntensityMode(record);
}

inline bool IlluminanceOrIntensityMode(const CSpectDataInfo& record)
{
    return !LuminanceMode(record) && !FluxMode(record);
}

// Exactly one row of each position is present for any mode. The Traditional
// Chinese luminance label has a "c" before the square metre.
inline constexpr std::array<ParameterRow, 7> PhotometricRows{{
    {u"L(cd/㎡)", u"亮度L(cd/㎡)", u"亮度L(cd/c㎡)", u"%.2f", ReadField<&S::L>, LuminanceMode},
    {u"Ф(lm)", u"光通量(lm)", u"光通量(lm)", u"%.2f", ReadField<&S::Flux>, FluxMode},
    {u"E(lx)", u"照度E(lx)", u"照度E(lx)", u"%.2f", ReadField<&S::Lx>, IlluminanceOrIntensityMode},
    {u"FootLamber(fl)", u"英尺朗伯(fl)", u"英尺朗伯(fl)", u"%.2f", ReadField<&S::Fl>, LuminanceMode},
    {u"η(lm/W)", u"光效(lm/W)", u"光效(lm/W)", u"%.2f", ReadField<&S::Efficiency>, FluxMode},
    {u"I(cd)", u"光强(cd)", u"光強(cd)", u"%.2f", ReadField<&S::Intensity>, IntensityMode},
    {u"Candle E(fc)", u"烛光E(fc)", u"燭光E(fc)", u"%.2f", ReadField<&S::Efc>, IlluminanceMode},
}};

inline constexpr std::array<ParameterRow, 4> RadiometricRows{{
    {u"Le(mW/cm²/sr)", u"辐亮度Le(mW/cm²/sr)", u"輻亮度Le(mW/cm²/sr)", u"%.3f", ReadField<&S::Le>, LuminanceMode},
    {u"Фe(mW)", u"辐射通量(mW)", u"輻射通量(mW)", u"%.3f", ReadField<&S::RadiaFlux>, FluxMode},
    {u"Ie(mW/sr)", u"辐射强度(mW/sr)", u"輻射強度(mW/sr)", u"%.3f", ReadField<&S::RadiaIntensity>, IntensityMode},
    {u"Ee(mW/cm²)", u"辐照度Ee(mW/cm²)", u"輻照度Ee(mW/cm²)", u"%.3f", ReadField<&S::Ee>, IlluminanceMode},
}};

}  // namespace MultiGeometryRowGroups
