#pragma once
// The CSV files the hand-held instrument writes itself: a model line, the
// firmware version, header text, date and time, one value a line in the
// model's own order, then the 1 nm spectrum one value a line.

#include <string_view>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"

enum class MeterCsvStatus {
    Accepted,
    Unreadable,   // the file cannot be opened
    Unsupported,  // a model other than the two that write this form
    BadVersion,   // the version line is not d.dd.d
    BadRange,     // the wavelength range breaks the range rule
    Truncated,    // the file ends before its spectral section does
    TypeRefused,  // the operator kept the tests of another instrument type
};

// Reads the file's text into `record`, a fresh one. Touches nothing else; on
// any status but Accepted the record is half filled and must be dropped.
MeterCsvStatus ParseMeterCsv(std::string_view text, CSpectDataInfo& record);

// Reads the file at `path` into a fresh record, telling the operator why a
// file is refused and asking before a file of another instrument type than
// the `current` test's replaces the current tests. On Accepted `imported`
// holds the test (nothing of `current` in it), its wavelength range set.
MeterCsvStatus ImportMeterCsv(const CString& path, const CSpectDataInfo& current, CSpectDataInfo& imported);
