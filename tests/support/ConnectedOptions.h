#pragma once
// Tests: one type-25 option of the connected instrument, the rest kept.

#include "records/RecordGlobals.h"

inline void SetConnectedOption(int ConnectedInstrument::*option, int value)
{
    ConnectedInstrument instrument = TheConnectedInstrument();
    instrument.*option = value;
    SetConnectedInstrument(instrument);
}
