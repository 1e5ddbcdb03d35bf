#pragma once

#include <array>
#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterRow.h"
#include "tables/ParameterTable.h"

// Kind BlueLightHazard: the hazard rows after the irradiance, several of them
// only in some firmware ranges, and the integration time labelled in us.
extern const ParameterTable BlueLightHazardTable;

int BuildParameterTableBlueLightHazard(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                       int withValues, const CSpectDataInfo* record);

// The allowed exposure time and the risk level (a number, not a text). The
// hazard and flicker kinds show this pair under conditions of their own.
constexpr std::array<ParameterRow, 2> ExposureRows(RowCondition presentWhen)
{
    return {{
        {u"Ebh(S)", u"允许照射时间S", u"允許照射時間S", u"%.2f", ReadField<&CSpectDataInfo::B_Tmax>, presentWhen},
        {u"RiskLevel", u"危险等级", u"危險等級", u"%.0f", ReadField<&CSpectDataInfo::B_Rg>, presentWhen},
    }};
}
