#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind Melanopic (type code 604): the illuminance and colour rows with x10
// and y10, the hazard, melanopic and colour-quality rows, the flicker rows,
// the plant-lighting rows and the band irradiances.
extern const ParameterTable MelanopicTable;

int BuildParameterTableMelanopic(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                 int withValues, const CSpectDataInfo* record);
