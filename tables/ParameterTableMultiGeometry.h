#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind MultiGeometry: the record's measuring mode (TestType 1 luminance,
// 2 luminous flux, 3 luminous intensity, anything else illuminance) chooses
// the two photometric rows and the radiometric row; the electrical rows
// follow the signal rows.
extern const ParameterTable MultiGeometryTable;

int BuildParameterTableMultiGeometry(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                     int withValues, const CSpectDataInfo* record);
