#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind Flicker: the flicker rows after the test time; from firmware 1220 on
// the exposure time and risk level after the irradiance.
extern const ParameterTable FlickerTable;

int BuildParameterTableFlicker(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                               int withValues, const CSpectDataInfo* record);
