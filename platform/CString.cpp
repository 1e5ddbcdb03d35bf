/*
 * Implements the string class over a UTF-16 std::u16string, so lengths and indexes count 16-bit
 * units. Conversions to and from bytes go through the code page functions. Positions and counts
 * out of range are clamped or ignored rather than reported, and searches give -1 when nothing is
 * found. The trimming and case methods change the string in place and return it, so calls can be
 * chained.
 */
#include "CString.h"

#include <algorithm>

#include "CodePage.h"

namespace {

// Maps one unit to one unit, so the length never changes; characters outside the listed ranges
// stay as they are.
char16_t ToUpper(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return char16_t(c - 32);
    // In these Latin, Greek and Cyrillic ranges the two cases lie 32 apart. The division sign 0xF7
    // and the final sigma 0x3C2 fall inside them but have no capital at that distance.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
        return char16_t(c - 32);
    // This Cyrillic block lies 80 away from its capitals: 0x451 becomes 0x401.
    if (c >= 0x450 && c <= 0x45F)
        return char16_t(c - 80);
    return c;
}

char16_t ToLower(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + 32);
    // 0xD7 is the multiplication sign and 0x3A2 is unassigned, so neither is shifted.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return char16_t(c + 32);
    if (c >= 0x400 && c <= 0x40F)
        return char16_t(c + 80);
    return c;
}

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

CString::CString(const char* utf8) : m_s(utf8 ? MultiByteToWide(utf8, CP_UTF8) : std::u16string()) {}

CString::CString(std::string_view utf8) : m_s(MultiByteToWide(utf8, CP_UTF8)) {}

CString CString::FromUtf8(std::string_view utf8) { return CString(MultiByteToWide(utf8, CP_UTF8)); }

CString CString::FromAnsi(std::string_view ansi) { return CString(MultiByteToWide(ansi, CP_ACP)); }

std::string CString::ToUtf8() const { return WideToMultiByte(m_s, CP_UTF8); }

std::string CString::ToAnsi() const { return WideToMultiByte(m_s, CP_ACP); }

// An index outside the string, negative ones included, gives a null character.
char16_t CString::GetAt(int i) const { return i >= 0 && i < GetLength() ? m_s[std::size_t(i)] : u'\0'; }

void CString::SetAt(int i, char16_t ch)
{
    if (i >= 0 && i < GetLength())
        m_s[std::size_t(i)] = ch;
}

CString CString::Left(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_s.substr(0, std::size_t(count)));
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_s.substr(m_s.size() - std::size_t(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    first = std::clamp(first, 0, GetLength());
    // Clamping first beforehand keeps the upper limit from going negative. Mid(3, 9) on "abcde"
    // takes 2 units, "de".
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_s.substr(std::size_t(first), std::size_t(count)));
}

CString CString::SpanIncluding(const CString& chars) const
{
    // If every unit belongs to the set, n is npos and substr returns the whole string.
    const std::size_t n = m_s.find_first_not_of(chars.m_s);
    return CString(m_s.substr(0, n));
}

CString CString::SpanExcluding(const CString& chars) const
{
    const std::size_t n = m_s.find_first_of(chars.m_s);
    return CString(m_s.substr(0, n));
}

int CString::Find(char16_t ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    const std::size_t n = m_s.find(ch, std::size_t(start));
    return n == std::u16string::npos ? -1 : int(n);
}

int CString::Find(const CString& sub, int start) const
{
    // Unlike the search for a single character, a start equal to the length is allowed, so an
    // empty text is found at the end.
    if (start < 0 || start > GetLength())
        return -1;
    const std::size_t n = m_s.find(sub.m_s, std::size_t(start));
    return n == std::u16string::npos ? -1 : int(n);
}

int CString::FindOneOf(const CString& chars) const
{
    const std::size_t n = m_s.find_first_of(chars.m_s);
    return n == std::u16string::npos ? -1 : int(n);
}

int CString::ReverseFind(char16_t ch) const
{
    const std::size_t n = m_s.rfind(ch);
    return n == std::u16string::npos ? -1 : int(n);
}

// Leading separators are skipped, so no empty token appears between two of them. "a,,b" split at
// "," gives "a" with start 2, then "b" with start 4; the next call sets start to -1. The end is
// thus known only from the call after the last token.
CString CString::Tokenize(const CString& separators, int& start) const
{
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    const std::size_t from = m_s.find_first_not_of(separators.m_s, std::size_t(start));
    if (from == std::u16string::npos) {
        start = -1;
        return CString();
    }
    std::size_t to = m_s.find_first_of(separators.m_s, from);
    if (to == std::u16string::npos)
        to = m_s.size();
    start = int(to == m_s.size() ? to : to + 1);
    return CString(m_s.substr(from, to - from));
}

int CString::Replace(char16_t oldCh, char16_t newCh)
{
    int count = 0;
    for (char16_t& c : m_s) {
        if (c == oldCh) {
            c = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const CString& oldText, const CString& newText)
{
    // An empty search text would match without moving pos forward, and the loop below would never
    // end.
    if (oldText.IsEmpty())
        return 0;
    int count = 0;
    std::u16string out;
    std::size_t pos = 0;
    // The search resumes behind the match in the old text, so inserted text is not searched again:
    // replacing "aa" by "a" in "aaa" gives "aa" and a count of 1.
    for (std::size_t n; (n = m_s.find(oldText.m_s, pos)) != std::u16string::npos; pos = n + oldText.m_s.size()) {
        out.append(m_s, pos, n - pos);
        out += newText.m_s;
        ++count;
    }
    if (count > 0) {
        out.append(m_s, pos);
        // m_s is left alone until the loop is done, so newText may be this same string.
        m_s = std::move(out);
    }
    return count;
}

int CString::Remove(char16_t ch)
{
    const auto old = m_s.size();
    std::erase(m_s, ch);
    return int(old - m_s.size());
}

int CString::Insert(int index, char16_t ch) { return Insert(index, CString(ch)); }

int CString::Insert(int index, const CString& text)
{
    index = std::clamp(index, 0, GetLength());
    m_s.insert(std::size_t(index), text.m_s);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // A negative index moves to 0 without shortening count: Delete(-2, 3) removes the first three
    // units.
    if (index < 0)
        index = 0;
    if (index < GetLength() && count > 0)
        m_s.erase(std::size_t(index), std::size_t(std::min(count, GetLength() - index)));
    return GetLength();
}

namespace {
const std::u16string kBlanks = u" \t\r\n\v\f";
}

// The trimming overloads all end in the two that take a set of characters.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char16_t ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const CString& chars) { return TrimRight(chars).TrimLeft(chars); }
CString& CString::TrimLeft() { return TrimLeft(CString(kBlanks)); }
CString& CString::TrimLeft(char16_t ch) { return TrimLeft(CString(ch)); }
CString& CString::TrimRight() { return TrimRight(CString(kBlanks)); }
CString& CString::TrimRight(char16_t ch) { return TrimRight(CString(ch)); }

CString& CString::TrimLeft(const CString& chars)
{
    const std::size_t n = m_s.find_first_not_of(chars.m_s);
    // When only characters of the set are present, n is npos and everything is erased.
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimRight(const CString& chars)
{
    const std::size_t n = m_s.find_last_not_of(chars.m_s);
    // For "ab" followed by two blanks n is 1, and erasing starts at 2.
    m_s.erase(n == std::u16string::npos ? 0 : n + 1);
    return *this;
}

CString& CString::MakeUpper()
{
    std::transform(m_s.begin(), m_s.end(), m_s.begin(), ToUpper);
    return *this;
}

CString& CString::MakeLower()
{
    std::transform(m_s.begin(), m_s.end(), m_s.begin(), ToLower);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

int CString::Compare(const CString& other) const { return Sign(m_s.compare(other.m_s)); }

int CString::CompareNoCase(const CString& other) const
{
    const std::size_t n = std::min(m_s.size(), other.m_s.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Windows compares case-blind text folded to lower case.
        const char16_t a = ToLower(m_s[i]);
        const char16_t b = ToLower(other.m_s[i]);
        // The folding direction decides the order around the letters: "_" is 0x5F and sorts before
        // "A", which is compared as 0x61.
        if (a != b)
            return a < b ? -1 : 1;
    }
    // With equal beginnings the shorter string comes first, so "AB" against "abc" gives -1.
    return m_s.size() < other.m_s.size() ? -1 : (m_s.size() > other.m_s.size() ? 1 : 0);
}
