#pragma once
// Text crossing the SQLite boundary: UTF-8 there, UTF-16 CString here.
//
// Text read from an 8-bit source may hold bytes the code page cannot decode;
// in memory each is the lone surrogate U+DC80 + (byte - 0x80) (CodePage.h).
// UTF-8 has no form for a lone surrogate, so such an escape is stored as the
// three bytes its code point would take in UTF-8, ED B2 80 to ED B3 BF. Valid
// UTF-8 never holds these sequences (they would encode surrogates), so no
// ordinary text can turn into an escape when read back, and a database
// written before, whose text is always valid UTF-8 (such units having become
// U+FFFD), reads exactly as it did. Any other ill-formed sequence in a
// stored text still reads as U+FFFD. A unit of that range right after a high
// surrogate is no escape but the second half of a pair, a character beyond
// U+FFFF, stored as that character (four bytes), as every conversion takes it.

#include <string>
#include <string_view>

#include "platform/CString.h"

struct sqlite3;

// A text value as it is stored: UTF-8, byte escapes kept as above.
std::string DbCStringToUtf8(const CString& text);
CString DbUtf8ToCString(std::string_view utf8);
// The connection's last SQLite message, or an empty text without a connection.
CString DbErrorMessage(sqlite3* db);
