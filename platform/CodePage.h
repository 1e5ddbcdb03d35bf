#pragma once
// Conversions between UTF-16 and 8-bit code pages. The ANSI code page of the
// program is 936 (GBK), in which the instrument and the old files write text.
#include <string>
#include <string_view>

#include "CString.h"
#include "WinTypes.h"

inline constexpr UINT CP_ACP = 936;
inline constexpr UINT CP_UTF8 = 65001;

// Conversion never fails. In UTF-8, bytes that do not form a character become
// U+FFFD; in other code pages, such a byte of 0x80 or more becomes the lone
// surrogate U+DC00 + byte, which WideToMultiByte writes back as that byte, so
// undecodable text read and written back keeps its bytes.
std::u16string MultiByteToWide(std::string_view text, UINT codePage);
// Characters the code page cannot hold become '?' (UTF-8 takes every valid one;
// unpaired surrogates become U+FFFD there), escaped bytes their own byte.
std::string WideToMultiByte(std::u16string_view text, UINT codePage);

// 8-bit text up to its first zero byte, converted from the code page.
CString MultiByteToCString(std::string_view text, UINT codePage);
CString AnsiToCString(std::string_view text);
std::string CStringToUtf8(const CString& text);
