#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind TransmittanceReflectance (type code 25). The process-wide sample-mode
// option chooses the table, not the record: 1 gives the transmittance table,
// any other value the illuminance table. The transmittance and reflectance
// options choose the labels of the transmittance table's total, visible and
// custom-band rows; the rows, formats and values stay the same.
const ParameterTable& TransmittanceReflectanceTable();

int BuildParameterTableTransmittanceReflectance(int language, std::vector<CString>& rowNames,
                                                std::vector<CString>& rowFormats, int withValues,
                                                const CSpectDataInfo* record);
