#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind MultiPointIlluminance: twelve point illuminances and the statistics
// the instrument computed over them, then the illuminance rows.
extern const ParameterTable MultiPointIlluminanceTable;

int BuildParameterTableMultiPointIlluminance(int language, std::vector<CString>& rowNames,
                                             std::vector<CString>& rowFormats, int withValues,
                                             const CSpectDataInfo* record);
