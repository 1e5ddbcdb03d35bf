#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind UVEnergy (type code 603): the UV band irradiances, the irradiance,
// the UV energy (in Ec1), the line wavelengths and the flicker rows.
extern const ParameterTable UVEnergyTable;

int BuildParameterTableUVEnergy(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                int withValues, const CSpectDataInfo* record);
