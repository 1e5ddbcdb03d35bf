#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/InstrumentType.h"
#include "records/SpectDataInfo.h"

// Formats one record into the cells of a data-list row or CSV line: the bar
// code first, then one cell per row of the kind's table, each with the next
// entry of rowFormats (the formats the same kind's table gave a record).
// Returns 1, or 0 with only the bar code when the type code has no row
// formatter. rowFormats may come from another record: a value is never
// formatted by a conversion of another type, a short list ends the row early
// and surplus formats stay unused.
int FormatRecordCells(std::vector<CString>& cells, InstrumentType typeCode, const CSpectDataInfo& record,
                      const std::vector<CString>& rowFormats);

// Row formatter of the kinds Illuminance and IlluminanceIntegerRi: appends
// the value cells and returns 1.
int FormatRecordCellsIlluminance(std::vector<CString>& cells, const CSpectDataInfo& record,
                                 const std::vector<CString>& rowFormats);
