#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind Luminance: luminance in cd/m² and foot-lamberts in place of the
// illuminance, radiance in place of the irradiance.
extern const ParameterTable LuminanceTable;

int BuildParameterTableLuminance(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                 int withValues, const CSpectDataInfo* record);
