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

// Reads the file's text into `record`, which the caller has cleared of measured
// values. Touches nothing else; on any status but Accepted the record is half
// filled and must be dropped.
MeterCsvStatus ParseMeterCsv(std::string_view text, CSpectDataInfo& record);

// Reads the file at `path` into a copy of `current` with its measured values
// cleared (mark, bar code and electrical values carry over), telling the
// operator why a file is refused and asking before a file of another
// instrument type replaces the current tests. On Accepted `imported` holds the
// test, its wavelength range set, and the process-wide point count is 901.
MeterCsvStatus ImportMeterCsv(const CString& path, const CSpectDataInfo& current, CSpectDataInfo& imported);
