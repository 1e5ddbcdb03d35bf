#pragma once
// Big-endian field access for instrument frames (little-endian fields come
// from the records' reader), and the two number conversions both protocol
// generations share.

#include "platform/WinTypes.h"
#include "records/LittleEndian.h"

#include <bit>
#include <cmath>
#include <cstdint>

inline WORD Be16(const BYTE* p) { return static_cast<WORD>(p[0] << 8 | p[1]); }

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

// The calibration standard's illuminance travels as the 32 bits of a float.
inline DWORD IlluminanceToBits(float illuminance) { return std::bit_cast<DWORD>(illuminance); }
inline float IlluminanceFromBits(DWORD bits) { return std::bit_cast<float>(bits); }
