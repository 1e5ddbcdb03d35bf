#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kinds Illuminance, IlluminanceNoTlci and IlluminanceIntegerRi: one row set,
// without the TLCI row in the second and with integer R1 to R15 in the third.
extern const ParameterTable IlluminanceTable;
extern const ParameterTable IlluminanceNoTlciTable;
extern const ParameterTable IlluminanceIntegerRiTable;

int BuildParameterTableIlluminance(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                   int withValues, const CSpectDataInfo* record);
int BuildParameterTableIlluminanceNoTlci(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                         int withValues, const CSpectDataInfo* record);
int BuildParameterTableIlluminanceIntegerRi(int language, std::vector<CString>& rowNames,
                                            std::vector<CString>& rowFormats, int withValues,
                                            const CSpectDataInfo* record);
