/*
 * Encodes the text as bytes in memory, then hands them to ReplaceFile in one call.
 */
#include "Utf16LeFile.h"

#include <string_view>

#include "ReplaceFile.h"

std::vector<std::uint8_t> Utf16LeWithBom(std::u16string_view text)
{
    std::vector<std::uint8_t> bytes{0xFF, 0xFE};
    bytes.reserve(2 + text.size() * 2);
    // Shifting, unlike a memory copy, gives the same order on any host: U+20AC becomes AC 20.
    for (const char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return bytes;
}

bool WriteUtf16LeFile(const CString& path, std::u16string_view text)
{
    const std::vector<std::uint8_t> bytes = Utf16LeWithBom(text);
    return ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
