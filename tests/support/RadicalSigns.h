#pragma once
// The CJK radical signs (U+2E80 to U+2FDF) in a UTF-8 text, in order: what a
// PDF's text holds in place of the ideographs that share their glyphs when
// it records the wrong character for them.
#include <string>

inline std::string RadicalSignsIn(const std::string& utf8)
{
    // E2 BA 80 to E2 BF 9F in UTF-8.
    std::string found;
    for (std::size_t at = 0; at + 2 < utf8.size(); ++at) {
        const auto next = static_cast<unsigned char>(utf8[at + 1]);
        if (utf8[at] == '\xE2' && next >= 0xBA && next <= 0xBF)
            found += utf8.substr(at, 3);
    }
    return found;
}
