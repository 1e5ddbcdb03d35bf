#pragma once
// Text values of the settings file "kolm.cfg", read and written the same way
// for every section the records keep there.

#include "platform/CString.h"
#include "platform/WinTypes.h"

// Longest text a key yields: the readers use a buffer of 260 characters.
inline constexpr int kProfileTextMax = 259;

// The key's value cut to its first 259 characters, or `def` when it is missing.
CString ReadProfileText(const CString& section, const CString& key, const CString& def, const CString& file);

// Writes the value with each CR and LF replaced by a blank: a line break would
// end the value and turn the rest into a line of its own.
BOOL WriteProfileText(const CString& section, const CString& key, const CString& value, const CString& file);
