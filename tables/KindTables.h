#pragma once

#include "records/InstrumentType.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterTable.h"

// The parameter table of a type code: its kind's table for that code and the
// record's options (none without a record), or null when the code belongs to
// no kind or its kind has no table yet.
const ParameterTable* FindParameterTable(InstrumentType typeCode, const CSpectDataInfo* record);

// The table whose rows give the row cells of a type code and record, or null
// when its kind has no row formatter yet.
const ParameterTable* FindCellTable(InstrumentType typeCode, const CSpectDataInfo& record);
