#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind PlantLighting: the plant-lighting rows right after the test time, then
// the illuminance kind's rows with integer R1 to R15.
extern const ParameterTable PlantLightingTable;

int BuildParameterTablePlantLighting(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                     int withValues, const CSpectDataInfo* record);
