#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind Absorbance: total and band transmittances with the absorbances, the
// L*a*b* and sRGB values and the cut-off wavelength of a sample; the same rows
// at every firmware.
extern const ParameterTable AbsorbanceTable;

int BuildParameterTableAbsorbance(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                  int withValues, const CSpectDataInfo* record);
