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
// not lose each other's change. A batch holds it while its writes run, and
// those may write other files.
std::recursive_mutex g_writeMutex;

// A line as read: its text, and its bytes with their line end. Lines a write
// leaves alone go back byte for byte, so text the code page cannot represent
// (UTF-8 in another key, say) survives; a changed or new line has no bytes.
struct ProfileLine {
    CString text;
    std::string raw;

    operator const CString&() const { return text; }
};

struct ProfileText {
    std::vector<ProfileLine> lines;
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

ProfileText Parse(std::string bytes)
{
    ProfileText text;
    text.utf16 = bytes.size() >= 2 && std::uint8_t(bytes[0]) == 0xFF && std::uint8_t(bytes[1]) == 0xFE;
    // A lone last byte of UTF-16 text is half a character: it is dropped, so
    // the lines written after it stay on whole characters and read back.
    if (text.utf16 && bytes.size() % 2 != 0)
        bytes.pop_back();
    // Lines end at a line feed: one byte in the code page (never the second
    // byte of a GBK character), one code unit in UTF-16.
    const std::size_t unit = text.utf16 ? 2 : 1;
    const auto unitAt = [&](std::size_t i) {
        return text.utf16 ? char16_t(std::uint8_t(bytes[i]) | (std::uint8_t(bytes[i + 1]) << 8))
                          : char16_t(std::uint8_t(bytes[i]));
    };
    std::size_t start = text.utf16 ? 2 : 0;
    while (start < bytes.size()) {
        std::size_t end = start;
        while (end + unit <= bytes.size() && unitAt(end) != u'\n')
            end += unit;
        std::size_t stop = end;
        if (stop >= start + unit && unitAt(stop - unit) == u'\r')
            stop -= unit;
        const std::size_t next = end + unit <= bytes.size() ? end + unit : bytes.size();
        std::u16string line;
        if (text.utf16) {
            for (std::size_t i = start; i < stop; i += 2)
                line += unitAt(i);
        } else {
            line = MultiByteToWide(bytes.substr(start, stop - start), CP_ACP);
        }
        text.lines.push_back({CString(line), bytes.substr(start, next - start)});
        start = next;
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

std::string Encode(const ProfileText& text, const std::u16string& wide)
{
    if (!text.utf16)
        return WideToMultiByte(wide, CP_ACP);
    std::string bytes;
    for (const char16_t c : wide) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

std::string Serialize(const ProfileText& text)
{
    const std::string lineEnd = Encode(text, u"\r\n");
    const std::string feed = Encode(text, u"\n");
    std::string bytes = text.utf16 ? "\xFF\xFE" : "";
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        const ProfileLine& line = text.lines[i];
        if (line.raw.empty()) {
            bytes += Encode(text, line.text.str()) + lineEnd;
            continue;
        }
        bytes += line.raw;
        // A last line without its end gets one when lines follow it.
        if (!line.raw.ends_with(feed) && i + 1 < text.lines.size())
            bytes += lineEnd;
    }
    return bytes;
}

// Applies one change (a null value deletes) to the text; false when there was nothing to change.
bool Apply(ProfileText& text, const CString& section, const CString& key, const CString* value)
{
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
            return false;
        }
    } else if (pos.key >= 0) {
        CString k, old;
        KeyOf(lines[std::size_t(pos.key)], k, old);
        lines[std::size_t(pos.key)] = {k + u"=" + *value, {}};
    } else if (pos.section >= 0) {
        lines.insert(lines.begin() + pos.sectionEnd, {key + u"=" + *value, {}});
    } else {
        CString last = lines.empty() ? CString() : lines.back().text;
        if (!last.Trim().IsEmpty())
            lines.emplace_back();
        lines.push_back({u"[" + section + u"]", {}});
        lines.push_back({key + u"=" + *value, {}});
    }
    return true;
}

ProfileText ReadText(const CString& file)
{
    const auto bytes = ReadBytes(file);
    return bytes ? Parse(*bytes) : ProfileText{};
}

// The changes of a batch, kept for its file on the thread running it.
struct PendingWrites {
    CString file;
    ProfileText text;
    bool changed = false;
};
thread_local PendingWrites* t_pending = nullptr;

BOOL Modify(const CString& section, const CString& key, const CString* value, const CString& file)
{
    if (t_pending && t_pending->file == file) {
        t_pending->changed = Apply(t_pending->text, section, key, value) || t_pending->changed;
        return TRUE;
    }
    std::lock_guard lock(g_writeMutex);
    ProfileText text = ReadText(file);
    if (!Apply(text, section, key, value))
        return TRUE;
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

BOOL WritePrivateProfileBatchW(const CString& file, const std::function<void()>& writes)
{
    // Inside a batch the outer one collects and writes.
    if (t_pending) {
        writes();
        return TRUE;
    }
    std::lock_guard lock(g_writeMutex);
    PendingWrites pending{file, ReadText(file)};
    t_pending = &pending;
    struct EndBatch {
        ~EndBatch() { t_pending = nullptr; }
    } end;
    writes();
    return !pending.changed || ReplaceFile(file, Serialize(pending.text)) ? TRUE : FALSE;
}
