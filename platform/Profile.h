#pragma once
// Settings files in the Windows profile format, with the Win32 semantics the
// program relies on: section and key names match without regard to case and
// surrounding blanks, values are trimmed (and one pair of enclosing quotes is
// dropped), the first matching section and key win. Files are ANSI (GBK) text
// with CR LF; a file that starts with the UTF-16LE byte-order mark is read and
// written as UTF-16LE. Writing keeps every other line as it was and replaces the
// file through a temporary file and a rename.
#include <functional>

#include "CString.h"
#include "WinTypes.h"

// The value, or `def` (without trailing blanks) when the file, section or key is missing.
CString GetPrivateProfileStringW(const CString& section, const CString& key, const CString& def, const CString& file);
// The value's leading integer as Win32 parses it ("12abc" is 12, "0x1F" is 31,
// "-3" is -3, "abc" is 0); `def` when the key is missing or its value empty.
int GetPrivateProfileIntW(const CString& section, const CString& key, int def, const CString& file);
// Sets the key, adding the section and key when missing. FALSE when the file cannot be written.
BOOL WritePrivateProfileStringW(const CString& section, const CString& key, const CString& value, const CString& file);
// Removes the key (value null in Win32) or, with an empty key, the whole section.
BOOL DeletePrivateProfileKeyW(const CString& section, const CString& key, const CString& file);
// Runs `writes`, keeping the keys it writes to `file` on this thread, then
// replaces the file once with all of them: the file on the disk has none or
// all of the changes, at the cost of one flush. Reads made by `writes` see the
// file as it was. FALSE when the file cannot be written.
BOOL WritePrivateProfileBatchW(const CString& file, const std::function<void()>& writes);
