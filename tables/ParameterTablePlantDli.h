#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind PlantDli (type code 602): the plant-lighting rows with DLI and CLI,
// then the illuminance, colour and flicker rows of the C-LUX meter.
extern const ParameterTable PlantDliTable;

int BuildParameterTablePlantDli(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                int withValues, const CSpectDataInfo* record);
