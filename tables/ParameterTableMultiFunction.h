#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind MultiFunction (type codes 23 and 223): values of the whole source in
// flux mode (measurement mode 1 or 2), values per area in any other mode,
// with the colour, hazard, flicker, band and electrical rows of the record.
extern const ParameterTable MultiFunctionTable;

int BuildParameterTableMultiFunction(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                     int withValues, const CSpectDataInfo* record);
