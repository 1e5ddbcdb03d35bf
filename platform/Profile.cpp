#include "Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CodePage.h"
#include "ReplaceFile.h"

namespace {

// One process-wide lock, so that two threads writing keys of the same file do
// not lose each other's change.
std::mutex g_writeMutex;

struct ProfileText {
    std::vector<CString> lines;
    bool utf16 = false;
};

std::optional<std::string> ReadBytes(const CString& file)
{
    const int fd = ::open(file.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buf, std::size_t(n));
    }
    ::close(fd);
    return bytes;
}

ProfileText Parse(const std::string& bytes)
{
    ProfileText text;
    std::u16string all;
    if (bytes.size() >= 2 && std::uint8_t(bytes[0]) == 0xFF && std::uint8_t(bytes[1]) == 0xFE) {
        text.utf16 = true;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            all += char16_t(std::uint8_t(bytes[i]) | (std::uint8_t(bytes[i + 1]) << 8));
    } else {
        all = MultiByteToWide(bytes, CP_ACP);
    }
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find(u'\n', start);
        if (end == std::u16string::npos)
            end = all.size();
        std::size_t stop = end;
        if (stop > start && all[stop - 1] == u'\r')
            --stop;
        text.lines.emplace_back(all.substr(start, stop - start));
        start = end + 1;
    }
    return text;
}

// The section name of a "[name]" line, or nothing for other lines.
std::optional<CString> SectionName(const CString& line)
{
    CString t = line;
    t.Trim();
    if (t.IsEmpty() || t[0] != u'[')
        return std::nullopt;
    const int close = t.Find(u']');
    CString name = close < 0 ? t.Mid(1) : t.Mid(1, close - 1);
    return name.Trim();
}

bool KeyOf(const CString& line, CString& key, CString& value)
{
    const int eq = line.Find(u'=');
    if (eq < 0)
        return false;
    key = line.Left(eq);
    key.Trim();
    value = line.Mid(eq + 1);
    value.Trim();
    return true;
}

struct Position {
    int section = -1;     // line of the section header
    int sectionEnd = -1;  // one past the last non-blank line of the section
    int key = -1;
};

Position Locate(const ProfileText& text, const CString& section, const CString& key)
{
    CString wantedSection = section;
    wantedSection.Trim();
    CString wantedKey = key;
    wantedKey.Trim();
    Position pos;
    bool inside = false;
    for (int i = 0; i < int(text.lines.size()); ++i) {
        const CString& line = text.lines[std::size_t(i)];
        if (const auto name = SectionName(line)) {
            if (inside)
                break;
            if (name->CompareNoCase(wantedSection) == 0) {
                inside = true;
                pos.section = i;
                pos.sectionEnd = i + 1;
            }
            continue;
        }
        if (!inside)
            continue;
        CString trimmed = line;
        if (!trimmed.Trim().IsEmpty())
            pos.sectionEnd = i + 1;
        CString k, v;
        if (pos.key < 0 && KeyOf(line, k, v) && k.CompareNoCase(wantedKey) == 0)
            pos.key = i;
    }
    return pos;
}

std::optional<CString> Lookup(const CString& section, const CString& key, const CString& file)
{
    const auto bytes = ReadBytes(file);
    if (!bytes)
        return std::nullopt;
    const ProfileText text = Parse(*bytes);
    const Position pos = Locate(text, section, key);
    if (pos.key < 0)
        return std::nullopt;
    CString k, value;
    KeyOf(text.lines[std::size_t(pos.key)], k, value);
    const int n = value.GetLength();
    if (n >= 2 && (value[0] == u'"' || value[0] == u'\'') && value[n - 1] == value[0])
        value = value.Mid(1, n - 2);
    return value;
}

std::string Serialize(const ProfileText& text)
{
    std::u16string all;
    for (const CString& line : text.lines)
        all += line.str() + u"\r\n";
    if (!text.utf16)
        return WideToMultiByte(all, CP_ACP);
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : all) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

BOOL Modify(const CString& section, const CString& key, const CString* value, const CString& file)
{
    std::lock_guard lock(g_writeMutex);
    const auto bytes = ReadBytes(file);
    ProfileText text = bytes ? Parse(*bytes) : ProfileText{};
    const Position pos = Locate(text, section, key);
    auto& lines = text.lines;
    if (!value) {
        if (key.IsEmpty() && pos.section >= 0) {
            int end = pos.section + 1;
            while (end < int(lines.size()) && !SectionName(lines[std::size_t(end)]))
                ++end;
            lines.erase(lines.begin() + pos.section, lines.begin() + end);
        } else if (pos.key >= 0) {
            lines.erase(lines.begin() + pos.key);
        } else {
            return TRUE;
        }
    } else if (pos.key >= 0) {
        CString k, old;
        KeyOf(lines[std::size_t(pos.key)], k, old);
        lines[std::size_t(pos.key)] = k + u"=" + *value;
    } else if (pos.section >= 0) {
        lines.insert(lines.begin() + pos.sectionEnd, key + u"=" + *value);
    } else {
        CString last = lines.empty() ? CString() : lines.back();
        if (!last.Trim().IsEmpty())
            lines.emplace_back();
        lines.push_back(u"[" + section + u"]");
        lines.push_back(key + u"=" + *value);
    }
    return ReplaceFile(file, Serialize(text)) ? TRUE : FALSE;
}

}  // namespace

CString GetPrivateProfileStringW(const CString& section, const CString& key, const CString& def, const CString& file)
{
    if (auto value = Lookup(section, key, file))
        return *value;
    CString fallback = def;
    return fallback.TrimRight(u' ');
}

int GetPrivateProfileIntW(const CString& section, const CString& key, int def, const CString& file)
{
    const auto value = Lookup(section, key, file);
    if (!value || value->IsEmpty())
        return def;
    const std::u16string& s = value->str();
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    unsigned base = 10;
    if (i + 1 < s.size() && s[i] == u'0') {
        const char16_t p = s[i + 1];
        base = (p == u'x' || p == u'X') ? 16 : (p == u'o' || p == u'O') ? 8 : (p == u'b' || p == u'B') ? 2 : 10;
        if (base != 10)
            i += 2;
    }
    std::uint32_t result = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i];
        unsigned digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            break;
        if (digit >= base)
            break;
        result = result * base + digit;
    }
    return int(negative ? std::uint32_t(0) - result : result);
}

BOOL WritePrivateProfileStringW(const CString& section, const CString& key, const CString& value, const CString& file)
{
    return Modify(section, key, &value, file);
}

BOOL DeletePrivateProfileKeyW(const CString& section, const CString& key, const CString& file)
{
    return Modify(section, key, nullptr, file);
}
