#pragma once
// Checks of the instrument's test settings before they are written: every
// value must fit the field the instrument keeps it in, so nothing reaches
// the instrument cut to its low bytes.
#include <optional>

#include "platform/CString.h"
#include "records/TestSetting.h"

// The label of the first field out of range (in the interface language), or
// nothing when every field fits.
std::optional<CString> TestSettingOutOfRange(const TestSetting& setting, bool english);

// The wavelength range check against the instrument's limits; the message
// or nothing when the range fits.
std::optional<CString> WavelengthRangeError(const TestSetting& setting, float waveMin, float waveMax);
