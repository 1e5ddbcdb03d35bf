#pragma once

#include <array>
#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterRow.h"
#include "tables/ParameterTable.h"

// Kind BlueLightHazardFlicker: the flicker rows after the test time and the
// hazard rows after the irradiance.
extern const ParameterTable BlueLightHazardFlickerTable;

int BuildParameterTableBlueLightHazardFlicker(int language, std::vector<CString>& rowNames,
                                              std::vector<CString>& rowFormats, int withValues,
                                              const CSpectDataInfo* record);

// Frequency, fluctuation depth, flicker percent and flicker index, as every
// flicker-measuring kind shows them right after the test time.
inline constexpr std::array<ParameterRow, 4> FlickerRows{{
    {u"FlickerFrequency Hz", u"闪烁频率(Hz)", u"閃爍頻率(Hz)", u"%.2f", ReadField<&CSpectDataInfo::Freq>},
    {u"FluctuateDepth(%)", u"波动深度(%)", u"波動深度(%)", u"%.1f", ReadField<&CSpectDataInfo::MD>},
    {u"BinkPercent(%)", u"闪烁百分比(%)", u"閃爍百分比(%)", u"%.1f", ReadField<&CSpectDataInfo::fPF>},
    {u"BinkExponent", u"闪烁指数", u"閃爍指數", u"%.2f", ReadField<&CSpectDataInfo::FI>},
}};
