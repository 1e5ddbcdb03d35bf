#include "records/StandardListFile.h"

#include <algorithm>
#include <cmath>

#include "platform/ReplaceFile.h"

int WriteListText(const CString& path, const CString& text)
{
    // Through a temporary file and a rename, so a failed write keeps the old file.
    return ReplaceFile(path, text.ToAnsi()) ? 1 : 0;
}

bool IsListToken(const CString& name, int maxChars)
{
    const std::string bytes = name.ToAnsi();
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    return !bytes.empty() && std::none_of(bytes.begin(), bytes.end(), blank) &&
           CString::FromAnsi(bytes).GetLength() <= maxChars;
}

bool AllFinite(std::initializer_list<float> values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}
