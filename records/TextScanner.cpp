#include "records/TextScanner.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/CFile.h"

namespace {
// Colour-standard files are a few kilobytes; anything this large is not one.
constexpr std::uint64_t kMaxFileBytes = 64u * 1024 * 1024;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A number at begin as scanf takes it: from_chars after an optional '+', which
// may not be followed by '-'. The end of the number, or null when there is none.
template <class T>
const char* ParseNumber(const char* begin, const char* end, T& value)
{
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin != end && *begin == '-')
            return nullptr;
    }
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() ? ptr : nullptr;
}
}  // namespace

std::optional<std::string> TextScanner::ReadFile(const CString& path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText))
        return std::nullopt;
    try {
        const std::uint64_t length = file.GetLength();
        if (length > kMaxFileBytes)
            return std::nullopt;
        std::string text(std::size_t(length), '\0');
        text.resize(file.Read(text.data(), UINT(text.size())));
        return text;
    } catch (const CFileException&) {
        return std::nullopt;
    }
}

void TextScanner::SkipSpace()
{
    while (m_pos < m_text.size() && IsSpace(m_text[m_pos]))
        ++m_pos;
}

bool TextScanner::ReadInt(int& value)
{
    SkipSpace();
    const char* ptr = ParseNumber(m_text.data() + m_pos, m_text.data() + m_text.size(), value);
    if (!ptr)
        return false;
    m_pos = std::size_t(ptr - m_text.data());
    return true;
}

bool TextScanner::ReadFloat(float& value)
{
    SkipSpace();
    double parsed = 0;
    const char* ptr = ParseNumber(m_text.data() + m_pos, m_text.data() + m_text.size(), parsed);
    if (!ptr || !std::isfinite(parsed) || std::fabs(parsed) > std::numeric_limits<float>::max())
        return false;
    // scanf converts to double and stores the float nearest to it.
    value = float(parsed);
    m_pos = std::size_t(ptr - m_text.data());
    return true;
}

bool TextScanner::ReadToken(CString& value, int maxChars)
{
    SkipSpace();
    std::size_t end = m_pos;
    while (end < m_text.size() && !IsSpace(m_text[end]))
        ++end;
    if (end == m_pos)
        return false;
    CString token = CString::FromAnsi(std::string_view(m_text).substr(m_pos, end - m_pos));
    if (token.GetLength() > maxChars)
        return false;
    value = std::move(token);
    m_pos = end;
    return true;
}

bool TextScanner::Expect(std::string_view literal)
{
    if (std::string_view(m_text).substr(m_pos).starts_with(literal)) {
        m_pos += literal.size();
        return true;
    }
    return false;
}
