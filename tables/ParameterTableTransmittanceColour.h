#pragma once

#include <array>
#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterRow.h"
#include "tables/ParameterTable.h"

// Kind TransmittanceColour: the total and band transmittances of a sample,
// then the rows of the colour kind; the same rows at every firmware.
extern const ParameterTable TransmittanceColourTable;

int BuildParameterTableTransmittanceColour(int language, std::vector<CString>& rowNames,
                                           std::vector<CString>& rowFormats, int withValues,
                                           const CSpectDataInfo* record);

inline constexpr std::array<ParameterRow, 1> TotalTransmittanceRow{{
    {u"Transm.(%)", u"总透过率(%)", u"總透過率(%)", u"%.1f", ReadField<&CSpectDataInfo::Transmittance>},
}};

// The transmittance of the five fixed bands, from the ultraviolet to the
// infrared.
inline constexpr std::array<ParameterRow, 5> TransmittanceBandRows{{
    {u"UV(<400nm)", u"紫外(<400nm)", u"紫外(<400nm)", u"%.1f", ReadField<&CSpectDataInfo::T_UV>},
    {u"B(400-500nm)", u"蓝(400-500nm)", u"藍(400-500nm)", u"%.1f", ReadField<&CSpectDataInfo::T_B>},
    {u"G(500-600nm)", u"绿(500-600nm)", u"綠(500-600nm)", u"%.1f", ReadField<&CSpectDataInfo::T_G>},
    {u"R(600-700nm)", u"红(600-700nm)", u"紅(600-700nm)", u"%.1f", ReadField<&CSpectDataInfo::T_R>},
    {u"IR(>700nm)", u"红外(>700nm)", u"紅外(>700nm)", u"%.1f", ReadField<&CSpectDataInfo::T_IR>},
}};
