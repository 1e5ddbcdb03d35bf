#pragma once
// Text files in UTF-16 little-endian with a byte-order mark, as the program
// writes its CSV exports.
#include <cstdint>
#include <string_view>
#include <vector>

#include "CString.h"

// The byte-order mark FF FE, then each UTF-16 unit low byte first.
std::vector<std::uint8_t> Utf16LeWithBom(std::u16string_view text);
// Creates or replaces the file with Utf16LeWithBom(text) (ReplaceFile); false
// when it cannot be written.
bool WriteUtf16LeFile(const CString& path, std::u16string_view text);
