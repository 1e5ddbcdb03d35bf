#pragma once
// One argument of the type-safe printf-style formatter. Every integer type,
// float, double, our text types and UTF-8 text convert implicitly, so calls read
// like the printf calls they replace while nothing passes through C varargs.
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

class CString;

class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Floating, Char, Text, Utf8 };

    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char16_t>) FormatArg(T v)
        : m_kind(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned), m_size(sizeof(T))
    {
        if constexpr (std::is_signed_v<T>)
            m_signed = v;
        else
            m_unsigned = v;
    }
    // A template so that pointers do not silently turn into bool.
    template <std::same_as<bool> B>
    FormatArg(B v) : m_kind(Kind::Signed), m_size(sizeof(int)), m_signed(v ? 1 : 0)
    {
    }
    template <class E>
    requires std::is_enum_v<E> FormatArg(E v) : FormatArg(static_cast<std::underlying_type_t<E>>(v)) {}
    FormatArg(char16_t c) : m_kind(Kind::Char), m_size(2), m_unsigned(c) {}
    template <std::floating_point F>
    FormatArg(F v) : m_kind(Kind::Floating), m_double(double(v))
    {
    }
    FormatArg(const char16_t* s) : m_kind(Kind::Text), m_text(s ? s : u"") {}
    FormatArg(const std::u16string& s) : m_kind(Kind::Text), m_text(s) {}
    FormatArg(std::u16string_view s) : m_kind(Kind::Text), m_text(s) {}
    FormatArg(const char* s) : m_kind(Kind::Utf8), m_utf8(s ? s : "") {}
    FormatArg(const char8_t* s) : FormatArg(reinterpret_cast<const char*>(s)) {}
    FormatArg(const std::string& s) : m_kind(Kind::Utf8), m_utf8(s) {}
    FormatArg(std::string_view s) : m_kind(Kind::Utf8), m_utf8(s) {}
    FormatArg(const CString& s);

    Kind kind() const { return m_kind; }
    // Size in bytes of the integer type the value came from (for %x of negatives).
    int size() const { return m_size; }
    std::int64_t asSigned() const { return m_kind == Kind::Signed ? m_signed : std::int64_t(m_unsigned); }
    std::uint64_t asUnsigned() const { return m_kind == Kind::Signed ? std::uint64_t(m_signed) : m_unsigned; }
    double asDouble() const { return m_double; }
    std::u16string_view text() const { return m_text; }
    std::string_view utf8() const { return m_utf8; }

private:
    Kind m_kind;
    int m_size = 8;
    std::int64_t m_signed = 0;
    std::uint64_t m_unsigned = 0;
    double m_double = 0;
    std::u16string_view m_text;
    std::string_view m_utf8;
};

// Formats printf-style with the Windows runtime's meanings; see Format.h.
CString FormatV(const CString& fmt, std::span<const FormatArg> args);
