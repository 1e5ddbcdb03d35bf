#include "NumberText.h"

#include <locale.h>
#include <stdlib.h>

#include <climits>
#include <string>

namespace {

// The number at the start of the text as ASCII: a non-ASCII character ends it.
std::string AsciiPrefix(const CString& text)
{
    std::string out;
    for (const char16_t c : text.str()) {
        if (c == 0 || c >= 0x80)
            break;
        out += char(c);
    }
    return out;
}

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

}  // namespace

double ParseDouble(const CString& text)
{
    const std::string ascii = AsciiPrefix(text);
    return strtod_l(ascii.c_str(), nullptr, CLocale());
}

int ParseInt(const CString& text)
{
    const std::string ascii = AsciiPrefix(text);
    const long long v = strtoll_l(ascii.c_str(), nullptr, 10, CLocale());
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}
