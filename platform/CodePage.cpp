/*
 * Converts text between UTF-16 and 8-bit code pages, with UTF-8 coded by hand and other pages left
 * to iconv. Both directions take the same path: empty text returns at once, UTF-8 branches off,
 * and the rest asks a per-thread cache for a descriptor, falling back to plain ASCII when iconv
 * offers none. The iconv loops convert as far as they can, deal with the one character that
 * stopped them and go on behind it, so bad input costs single characters and not the whole text.
 */
#include "CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr char16_t kReplacement = 0xFFFD;
// A byte of 0x80 or more that forms no character is kept as the lone low
// surrogate U+DC00 + byte, and written back as that byte: text read from a file
// and written back keeps bytes the code page cannot decode.
constexpr char16_t kEscapeFirst = 0xDC80;
constexpr char16_t kEscapeLast = 0xDCFF;

// Byte 0x81 becomes U+DC81. A byte below 0x80 would land outside kEscapeFirst..kEscapeLast and
// could not be told apart on the way back, so it becomes U+FFFD.
char16_t EscapeByte(char byte)
{
    const std::uint8_t b = std::uint8_t(byte);
    return b >= 0x80 ? char16_t(0xDC00 + b) : kReplacement;
}

// Code points from 0x10000 up need a surrogate pair: U+1F600 less 0x10000 is 0xF600, which splits
// into 0xD83D and 0xDE00.
void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out += char16_t(0xD800 + (cp >> 10));
        out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
        out += char16_t(cp);
    }
}

std::u16string Utf8ToWide(std::string_view in)
{
    std::u16string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const unsigned char b = in[i];
        int extra;
        char32_t cp;
        char32_t min;
        if (b < 0x80) {
            out += char16_t(b);
            ++i;
            continue;
        }
        // C0 and C1 could start only overlong forms and F5 upwards only values past U+10FFFF, so
        // they fall through to the last branch together with stray continuation bytes.
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1F;
            // The smallest code point that needs this many bytes; the check after the loop uses it
            // to reject overlong forms such as E0 80 80.
            min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0F;
            min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
            min = 0x10000;
        } else {
            out += kReplacement;
            ++i;
            continue;
        }
        // Each continuation byte adds six bits: E4 B8 AD runs 0x4, 0x138, 0x4E2D. The loop stops
        // early at a byte that does not continue the sequence, which leaves j short of the
        // expected end.
        std::size_t j = i + 1;
        for (; j < in.size() && j <= i + std::size_t(extra); ++j) {
            const unsigned char c = in[j];
            if ((c & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (j != i + 1 + std::size_t(extra) || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // A broken sequence is one replacement; its lead byte alone is consumed
            // when no continuation followed, so the next character survives.
            out += kReplacement;
            // For E4 B8 41 both E4 and B8 are consumed for one U+FFFD, and decoding resumes at 41,
            // the letter A.
            i = j > i + 1 ? j : i + 1;
            continue;
        }
        AppendUtf16(out, cp);
        i = j;
    }
    return out;
}

std::string WideToUtf8(std::u16string_view in)
{
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char32_t cp = in[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // An unpaired surrogate has no UTF-8 form; this includes bytes escaped while reading
            // another code page, so their value is lost here.
            cp = kReplacement;
        }
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// iconv descriptors keep conversion state, so each thread has its own, opened
// on first use and closed when the thread ends.
class Converters {
public:
    // Failed opens are stored in the map too and must not reach iconv_close.
    ~Converters()
    {
        for (auto& [key, cd] : m_open)
            if (cd != iconv_t(-1))
                iconv_close(cd);
    }

    // The cache keeps ownership: callers must not close the descriptor, and a second Get with the
    // same key returns the same one, reset.
    iconv_t Get(UINT codePage, bool toWide)
    {
        const auto key = std::make_pair(codePage, toWide);
        auto it = m_open.find(key);
        if (it == m_open.end()) {
            iconv_t cd = iconv_t(-1);
            for (const std::string& name : Names(codePage)) {
                // The byte order is named so that iconv neither writes a byte order mark nor
                // depends on the host.
                cd = toWide ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-16LE");
                if (cd != iconv_t(-1))
                    break;
            }
            // A failure is remembered as well, so an unknown code page does not try its names
            // again on every call.
            it = m_open.emplace(key, cd).first;
        }
        // Null buffers put the descriptor back in its initial state, whatever an earlier
        // conversion left behind.
        if (it->second != iconv_t(-1))
            iconv(it->second, nullptr, nullptr, nullptr, nullptr);
        return it->second;
    }

private:
    static std::vector<std::string> Names(UINT codePage)
    {
        if (codePage == CP_ACP)
            return {"CP936", "GBK"};
        return {"CP" + std::to_string(codePage), "WINDOWS-" + std::to_string(codePage)};
    }

    std::map<std::pair<UINT, bool>, iconv_t> m_open;
};

thread_local Converters t_converters;

// The casts to uint8_t matter where char is signed: a low byte of 0x80 or more would otherwise
// extend its sign over the high byte.
std::u16string FromUtf16LeBytes(const std::string& bytes)
{
    std::u16string out(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = char16_t(std::uint8_t(bytes[2 * i]) | (std::uint8_t(bytes[2 * i + 1]) << 8));
    return out;
}

std::u16string IconvToWide(iconv_t cd, std::string_view in)
{
    std::u16string out;
    std::string chunk(4 * in.size() + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = chunk.data();
        std::size_t dstLeft = chunk.size();
        const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Output made before the stop is taken first, so that an escaped byte lands in its right
        // place. With E2BIG the loop simply goes round again with an empty chunk.
        out += FromUtf16LeBytes(chunk.substr(0, chunk.size() - dstLeft));
        if (r != std::size_t(-1))
            break;
        if (errno == E2BIG)
            continue;
        // Invalid or truncated sequence: its first byte is escaped.
        out += EscapeByte(*src);
        // Only one byte is skipped: if iconv stops at 81 20, 81 is escaped and 20 is tried again
        // as a space.
        ++src;
        --srcLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

std::string IconvFromWide(iconv_t cd, std::u16string_view in)
{
    // Laid out low byte first to match the UTF-16LE descriptor on any host.
    std::string bytes(in.size() * 2, '\0');
    for (std::size_t i = 0; i < in.size(); ++i) {
        bytes[2 * i] = char(in[i] & 0xFF);
        bytes[2 * i + 1] = char(in[i] >> 8);
    }
    std::string out;
    std::string chunk(4 * in.size() + 16, '\0');
    char* src = bytes.data();
    std::size_t srcLeft = bytes.size();
    while (srcLeft > 0) {
        char* dst = chunk.data();
        std::size_t dstLeft = chunk.size();
        const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(chunk.data(), chunk.size() - dstLeft);
        if (r != std::size_t(-1))
            break;
        if (errno == E2BIG)
            continue;
        // An escaped byte goes back as itself; any other unmappable character
        // (or unpaired surrogate) becomes the default character.
        const char16_t unit = char16_t(std::uint8_t(src[0]) | (std::uint8_t(src[1]) << 8));
        out += unit >= kEscapeFirst && unit <= kEscapeLast ? char(unit & 0xFF) : '?';
        // A whole surrogate pair is one character and gives one '?', so four bytes are skipped;
        // src[3] is the high byte of the second unit. Skipping two would leave the low half to be
        // reported again.
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && srcLeft >= 4 && std::uint8_t(src[3]) >= 0xDC &&
                          std::uint8_t(src[3]) <= 0xDF;
        const std::size_t skip = pair ? 4 : 2;
        src += skip;
        srcLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

}  // namespace

std::u16string MultiByteToWide(std::string_view text, UINT codePage)
{
    if (text.empty())
        return {};
    if (codePage == CP_UTF8)
        return Utf8ToWide(text);
    iconv_t cd = t_converters.Get(codePage, true);
    if (cd == iconv_t(-1)) {
        std::u16string out;
        for (const char c : text)
            out += std::uint8_t(c) < 0x80 ? char16_t(c) : kReplacement;
        return out;
    }
    return IconvToWide(cd, text);
}

std::string WideToMultiByte(std::u16string_view text, UINT codePage)
{
    if (text.empty())
        return {};
    if (codePage == CP_UTF8)
        return WideToUtf8(text);
    iconv_t cd = t_converters.Get(codePage, false);
    // This fallback works by code unit, so a surrogate pair gives two '?'.
    if (cd == iconv_t(-1)) {
        std::string out;
        for (const char16_t c : text)
            out += c < 0x80 ? char(c) : '?';
        return out;
    }
    return IconvFromWide(cd, text);
}

CString MultiByteToCString(std::string_view text, UINT codePage)
{
    // The cut is made on the raw bytes, before decoding; text without a zero byte is taken whole.
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);
    if (text.empty())
        return CString();
    return CString(MultiByteToWide(text, codePage));
}

CString AnsiToCString(std::string_view text) { return MultiByteToCString(text, CP_ACP); }

std::string CStringToUtf8(const CString& text)
{
    if (text.IsEmpty())
        return std::string();
    return WideToMultiByte(text.str(), CP_UTF8);
}
