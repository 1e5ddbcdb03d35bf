#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind CLuxFlicker (type code 601): the C-LUX value and the CPFD rows, then
// the illuminance, colour and flicker rows.
extern const ParameterTable CLuxFlickerTable;

int BuildParameterTableCLuxFlicker(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                   int withValues, const CSpectDataInfo* record);
