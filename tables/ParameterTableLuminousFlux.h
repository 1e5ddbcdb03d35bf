#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind LuminousFlux: flux and efficacy in place of illuminance, radiant flux
// in place of irradiance, and the record's electrical values before the date.
extern const ParameterTable LuminousFluxTable;

int BuildParameterTableLuminousFlux(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                    int withValues, const CSpectDataInfo* record);
