#include "records/TextScanner.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/CFile.h"

namespace {
// Colour-standard files are a few kilobytes; anything this large is not one.
constexpr std::uint64_t kMaxFileBytes = 64u * 1024 * 1024;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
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
    const char* begin = m_text.data() + m_pos;
    const char* end = m_text.data() + m_text.size();
    const bool plus = begin != end && *begin == '+';
    if (plus)
        ++begin;
    if (plus && begin != end && *begin == '-')
        return false;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc())
        return false;
    m_pos = std::size_t(ptr - m_text.data());
    return true;
}

bool TextScanner::ReadFloat(float& value)
{
    SkipSpace();
    const char* begin = m_text.data() + m_pos;
    const char* end = m_text.data() + m_text.size();
    const bool plus = begin != end && *begin == '+';
    if (plus)
        ++begin;
    if (plus && begin != end && *begin == '-')
        return false;
    double parsed = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, parsed, std::chars_format::general);
    if (ec != std::errc() || !std::isfinite(parsed) || std::fabs(parsed) > std::numeric_limits<float>::max())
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
