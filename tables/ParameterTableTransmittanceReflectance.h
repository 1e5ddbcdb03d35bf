#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// Kind TransmittanceReflectance (type code 25). The record's sample-mode
// option chooses the table: 1 gives the transmittance table, any other value
// (or no record) the illuminance table. Its transmittance and reflectance
// options choose the labels of the transmittance table's total, visible and
// custom-band rows; the rows, formats and values stay the same.
const ParameterTable& TransmittanceReflectanceTable(const CSpectDataInfo* record);

int BuildParameterTableTransmittanceReflectance(int language, std::vector<CString>& rowNames,
                                                std::vector<CString>& rowFormats, int withValues,
                                                const CSpectDataInfo* record);
