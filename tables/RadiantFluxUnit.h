#pragma once

#include "records/InstrumentType.h"
#include "records/SpectDataInfo.h"

// The instruments of this type code report radiant flux in mW; every other
// instrument reports it in W.
inline constexpr InstrumentType kMilliwattRadiantFluxType = 23;

// The unit of a record's radiant flux, taken from the record itself: every
// table, cell, sheet and report that labels the flux asks this of the record
// it shows, so the label never depends on which record was shown before or
// on which thread shows it. The value itself is never scaled.
inline bool RadiantFluxInMilliwatts(const CSpectDataInfo& record)
{
    return record.TypeCode == kMilliwattRadiantFluxType;
}
