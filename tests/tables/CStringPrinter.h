#pragma once
// Lets test failures show CString values as text.

#include <ostream>

#include "platform/CString.h"

inline void PrintTo(const CString& text, std::ostream* out) { *out << '"' << text.ToUtf8() << '"'; }
