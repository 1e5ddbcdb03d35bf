#pragma once
// Firmware up to 1200 reports some irradiance-type values a tenth of their
// size. Replies and test files of such firmware are brought to the units of
// newer firmware by multiplying those values by ten after the kind body is read.

#include "records/SpectDataInfo.h"

// Reply decoding converts firmware below 1201; test files convert up to 1200
// (the same set of versions).
inline constexpr int kLastTenthUnitFirmware = 1200;

// Multiplies by ten the values that old firmware reports in tenths: Ee, PAR,
// Le, Ep, Ey, and Eb and Er except for the UV-irradiance type codes 8, 21, 108,
// 208 and 308, which report those two in the new units already.
void ApplyOldFirmwareUnits(CSpectDataInfo& record);

// Whether `field` (an address inside `record`) is one of the values that
// ApplyOldFirmwareUnits multiplies for the record's type code.
bool IsOldFirmwareTenfoldField(const CSpectDataInfo& record, const float* field);
