#pragma once
// The printf-style formatter behind CString::Format.
//
// Syntax: %[flags][width][.precision][length]conversion with flags "-+ #0",
// width and precision as digits or '*', lengths h, hh, l, ll, L, I32, I64, j, z, t.
// Conversions: d i u x X o c C s S f F e E g G a A %.
// - Numbers never depend on the process locale: the decimal point is always '.'.
// - Floating-point values are rounded from their exact binary value, and exact
//   ties go away from zero ("%.2f" of 0.125 is "0.13", "%.0f" of -2.5 is "-3"),
//   as the Windows runtime that wrote our files and reports did. Exponents have
//   at least three digits ("1.500000e+002"), also as that runtime wrote them.
//   Infinities and NaN are written "inf", "-inf" and "nan" (upper case for the
//   upper-case conversions).
// - %s and %c take our UTF-16 text as well as UTF-8 text and characters.
// - h and hh cut an integer to 16 and 8 bits as printf does; every other length
//   modifier uses the width of the argument's own type.
// - A value whose type does not fit its conversion is written by its own type:
//   integers as %d (unsigned %u), floating-point as %f, text as %s, a UTF-16
//   character as %c; flags, width and precision are kept.
// - A conversion without an argument is copied to the output as written; extra
//   arguments are ignored.
#include "CString.h"
#include "FormatArg.h"

template <class... A>
CString FormatText(const CString& fmt, const A&... a)
{
    if constexpr (sizeof...(A) == 0) {
        return FormatV(fmt, {});
    } else {
        const FormatArg args[] = {FormatArg(a)...};
        return FormatV(fmt, args);
    }
}
