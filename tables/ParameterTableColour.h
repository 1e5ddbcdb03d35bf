#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind Colour: CIE L*a*b* with chroma and hue, sRGB, chromaticity and
// tristimulus values and the signal rows; the same rows at every firmware.
extern const ParameterTable ColourTable;

int BuildParameterTableColour(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                              int withValues, const CSpectDataInfo* record);
