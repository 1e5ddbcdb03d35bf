#pragma once
// Little- and big-endian field access for instrument frames, and the two
// number conversions both protocol generations share.

#include "platform/WinTypes.h"

#include <cmath>
#include <cstdint>

inline WORD Le16(const BYTE* p)
{
    return static_cast<WORD>(p[0] | p[1] << 8);
}

inline DWORD Le32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16
        | static_cast<DWORD>(p[3]) << 24;
}

inline WORD Be16(const BYTE* p)
{
    return static_cast<WORD>(p[0] << 8 | p[1]);
}

inline void PutLe16(BYTE* p, WORD v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}

inline void PutLe32(BYTE* p, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

// Integration time as the instrument takes it: microseconds, rounded half up.
inline DWORD MillisecondsToMicroseconds(float ms)
{
    const double us = std::floor(static_cast<double>(ms) * 1000.0 + 0.5);
    if (!(us > 0.0))
        return 0;
    return us >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<DWORD>(us);
}

// The calibration standard's CCT goes out truncated toward zero as 16 bits.
inline WORD CctToWord(float cct)
{
    const double k = std::trunc(static_cast<double>(cct));
    if (!(k > -2147483648.0 && k < 2147483648.0))
        return 0;
    return static_cast<WORD>(static_cast<int32_t>(k));
}
