#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind UVIrradiance: the UV and visible band irradiances after the test time.
// Only type codes 8 and 108 measure the red and infrared bands and the
// photometric and colorimetric rows; the other codes leave them out.
extern const ParameterTable UVIrradianceTable;

int BuildParameterTableUVIrradiance(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                    int withValues, const CSpectDataInfo* record);
