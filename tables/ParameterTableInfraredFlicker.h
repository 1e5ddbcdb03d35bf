#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind InfraredFlicker (type code 605): the infrared, red and total
// irradiances, the line wavelengths and the flicker rows.
extern const ParameterTable InfraredFlickerTable;

int BuildParameterTableInfraredFlicker(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                       int withValues, const CSpectDataInfo* record);
