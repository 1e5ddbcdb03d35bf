#pragma once
// The 74 parameter names offered by the trend pane and the bin editor, in the
// interface language. Index 0 is the row number, 1 the bar code.
#include <span>

inline constexpr int kParameterNameCount = 74;

std::span<const char* const> ParameterNameList(bool english);
