#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind PlantTm30Flicker: the plant TM-30 table with the blue-light hazard rows
// after the irradiance and the flicker rows ahead of the plant rows.
extern const ParameterTable PlantTm30FlickerTable;

int BuildParameterTablePlantTm30Flicker(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                        int withValues, const CSpectDataInfo* record);
