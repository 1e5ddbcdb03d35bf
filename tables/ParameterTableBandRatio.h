#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind BandRatio (type code 31): the colour rows of the source, then nineteen
// fixed bands and band ratios, labelled per area, or in mW when the record
// was measured in flux mode (measurement mode 2).
extern const ParameterTable BandRatioTable;

int BuildParameterTableBandRatio(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                 int withValues, const CSpectDataInfo* record);
