#pragma once
// UTF-16 text with the members of the MFC string class that the program uses.
// Indices and lengths count UTF-16 code units, as the original did.
#include <compare>
#include <string>
#include <string_view>

#include "FormatArg.h"

class CString {
public:
    CString() = default;
    CString(const char16_t* s) : m_s(s ? s : u"") {}
    CString(const char16_t* s, int length)
        : m_s(s ? std::u16string(s, std::size_t(length < 0 ? 0 : length)) : std::u16string())
    {
    }
    CString(std::u16string s) : m_s(std::move(s)) {}
    CString(std::u16string_view s) : m_s(s) {}
    // 8-bit text is taken as UTF-8, so u8-encoded source literals work.
    CString(const char* utf8);
    CString(std::string_view utf8);
    CString(const std::string& utf8) : CString(std::string_view(utf8)) {}
    CString(const char8_t* utf8) : CString(utf8 ? reinterpret_cast<const char*>(utf8) : "") {}
    explicit CString(char16_t ch, int repeat = 1) : m_s(std::size_t(repeat < 0 ? 0 : repeat), ch) {}

    static CString FromUtf8(std::string_view utf8);
    // 8-bit text in the ANSI code page (GBK).
    static CString FromAnsi(std::string_view ansi);
    std::string ToUtf8() const;
    std::string ToAnsi() const;

    const std::u16string& str() const { return m_s; }
    std::u16string& str() { return m_s; }
    const char16_t* GetString() const { return m_s.c_str(); }

    int GetLength() const { return int(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    // Out-of-range indices read as 0 and are ignored on writes.
    char16_t GetAt(int i) const;
    void SetAt(int i, char16_t ch);
    char16_t operator[](int i) const { return GetAt(i); }

    // Counts and positions are clamped to the text, as MFC does.
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const CString& chars) const;
    CString SpanExcluding(const CString& chars) const;

    // Positions are code-unit indices; -1 when not found.
    int Find(char16_t ch, int start = 0) const;
    int Find(const CString& sub, int start = 0) const;
    int FindOneOf(const CString& chars) const;
    int ReverseFind(char16_t ch) const;
    // Next token after `start` separated by any of `separators`; start becomes -1 at the end.
    CString Tokenize(const CString& separators, int& start) const;

    int Replace(char16_t oldCh, char16_t newCh);
    int Replace(const CString& oldText, const CString& newText);
    int Remove(char16_t ch);
    int Insert(int index, char16_t ch);
    int Insert(int index, const CString& text);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& Trim(char16_t ch);
    CString& Trim(const CString& chars);
    CString& TrimLeft();
    CString& TrimLeft(char16_t ch);
    CString& TrimLeft(const CString& chars);
    CString& TrimRight();
    CString& TrimRight(char16_t ch);
    CString& TrimRight(const CString& chars);
    // Case mapping covers ASCII, Latin-1, Greek and Cyrillic letters.
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // <0, 0 or >0 by UTF-16 code units.
    int Compare(const CString& other) const;
    int CompareNoCase(const CString& other) const;

    template <class... A>
    void Format(const CString& fmt, const A&... a)
    {
        if constexpr (sizeof...(A) == 0) {
            *this = FormatV(fmt, {});
        } else {
            const FormatArg args[] = {FormatArg(a)...};
            *this = FormatV(fmt, args);
        }
    }
    template <class... A>
    void AppendFormat(const CString& fmt, const A&... a)
    {
        CString tail;
        tail.Format(fmt, a...);
        m_s += tail.m_s;
    }

    CString& operator+=(const CString& s)
    {
        m_s += s.m_s;
        return *this;
    }
    CString& operator+=(char16_t ch)
    {
        m_s += ch;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, char16_t ch) { return CString(a.m_s + ch); }
    friend CString operator+(char16_t ch, const CString& b) { return CString(ch + b.m_s); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.m_s <=> b.m_s; }

private:
    std::u16string m_s;
};
