#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/InstrumentType.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind BasicIlluminance serves type codes 504 and 600, whose tables differ
// only in the precision of the SDCM row.
extern const ParameterTable BasicIlluminance504Table;
extern const ParameterTable BasicIlluminance600Table;

// The table of the type code: the 600 variant for 600, else the 504 variant.
const ParameterTable& BasicIlluminanceTable(InstrumentType typeCode);

// The member of the kind; typeCode says which of the two codes it serves.
int BuildParameterTableBasicIlluminance(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                        int withValues, const CSpectDataInfo* record, InstrumentType typeCode);
