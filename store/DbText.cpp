#include "store/DbText.h"

#include <sqlite3.h>

#include "platform/CodePage.h"

namespace {

// The escapes of undecodable bytes (CodePage.h) and their stored form.
constexpr char16_t kEscapeFirst = 0xDC80;
constexpr char16_t kEscapeLast = 0xDCFF;
constexpr unsigned char kEscapeLead = 0xED;

// A lone unit of DC80..DCFF is an escape; after a high surrogate it is the
// second half of a pair (U+1F4A9 is D83D DCA9), as every conversion takes it.
bool IsEscapeAt(std::u16string_view units, std::size_t at)
{
    const bool afterHighHalf = at > 0 && units[at - 1] >= 0xD800 && units[at - 1] <= 0xDBFF;
    return units[at] >= kEscapeFirst && units[at] <= kEscapeLast && !afterHighHalf;
}

// The escape whose stored form starts at `at`, or 0.
char16_t EscapeAt(std::string_view utf8, std::size_t at)
{
    if (at + 3 > utf8.size() || static_cast<unsigned char>(utf8[at]) != kEscapeLead)
        return 0;
    const auto second = static_cast<unsigned char>(utf8[at + 1]);
    const auto third = static_cast<unsigned char>(utf8[at + 2]);
    if ((second != 0xB2 && second != 0xB3) || (third & 0xC0) != 0x80)
        return 0;
    return char16_t(0xD000 | ((second & 0x3F) << 6) | (third & 0x3F));
}

}  // namespace

std::string DbCStringToUtf8(const CString& text)
{
    const std::u16string& units = text.str();
    std::string out;
    std::size_t run = 0;
    for (std::size_t i = 0; i <= units.size(); ++i) {
        if (i < units.size() && !IsEscapeAt(units, i))
            continue;
        out += WideToMultiByte(std::u16string_view(units).substr(run, i - run), CP_UTF8);
        if (i < units.size()) {
            out += char(kEscapeLead);
            out += char(0x80 | ((units[i] >> 6) & 0x3F));
            out += char(0x80 | (units[i] & 0x3F));
        }
        run = i + 1;
    }
    return out;
}

CString DbUtf8ToCString(std::string_view utf8)
{
    std::u16string out;
    std::size_t run = 0;
    for (std::size_t i = 0; i <= utf8.size(); ++i) {
        const char16_t escape = i < utf8.size() ? EscapeAt(utf8, i) : 0;
        if (i < utf8.size() && escape == 0)
            continue;
        out += MultiByteToWide(utf8.substr(run, i - run), CP_UTF8);
        if (escape == 0)
            break;
        out += escape;
        i += 2;
        run = i + 1;
    }
    return CString(out);
}

CString DbErrorMessage(sqlite3* db)
{
    if (db == nullptr)
        return CString();
    return DbUtf8ToCString(sqlite3_errmsg(db));
}
