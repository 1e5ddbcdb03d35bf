#pragma once
// A reading told apart by its serial number alone, as tests store them to
// find them again by it.

#include "records/SpectDataInfo.h"

inline CSpectDataInfo SerialReading(int serial)
{
    CSpectDataInfo r;
    r.SysType = u"KOLM-630";
    r.SN = serial;
    r.WaveStart = 380;
    r.WaveEnd = 780;
    r.HasData = 1;
    return r;
}
