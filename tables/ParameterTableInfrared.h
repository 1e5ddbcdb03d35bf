#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kinds InfraredBands and InfraredCustomBand: band irradiances, the
// irradiance, the spectrum's wavelengths and the signal rows, with no
// photometric or colour row; the same rows at every firmware. The custom-band
// instrument has only the custom band.
extern const ParameterTable InfraredBandsTable;
extern const ParameterTable InfraredCustomBandTable;

int BuildParameterTableInfraredBands(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                     int withValues, const CSpectDataInfo* record);
int BuildParameterTableInfraredCustomBand(int language, std::vector<CString>& rowNames,
                                          std::vector<CString>& rowFormats, int withValues,
                                          const CSpectDataInfo* record);
