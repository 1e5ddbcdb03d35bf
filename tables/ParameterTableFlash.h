#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind Flash: the flicker and flash quantities first, two more chromaticity
// values before the SDCM, and the hazard irradiance, Ec and gamut after the
// irradiance.
extern const ParameterTable FlashTable;

int BuildParameterTableFlash(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                             int withValues, const CSpectDataInfo* record);
