#pragma once
// Reads the 8-bit text files of the colour standards the way their scanf
// formats read them, with every conversion checked: a blank or line end in a
// format skips any run of white space, labels must match exactly, numbers are
// parsed without the C locale.
#include <optional>
#include <string>
#include <string_view>

#include "platform/CString.h"

class TextScanner {
public:
    explicit TextScanner(std::string text) : m_text(std::move(text)) {}

    // The whole file, or nothing when it cannot be opened or is implausibly large.
    static std::optional<std::string> ReadFile(const CString& path);

    void SkipSpace();
    // "%d": optional sign and decimal digits that fit an int.
    bool ReadInt(int& value);
    // "%f" into a float: finite numbers only.
    bool ReadFloat(float& value);
    // "%s" into a buffer of maxChars + 1 characters: one token, GBK text; a
    // longer token is an error, not a silent cut.
    bool ReadToken(CString& value, int maxChars);
    // Literal text at the current position.
    bool Expect(std::string_view literal);

private:
    std::string m_text;
    std::size_t m_pos = 0;
};
