#pragma once
// Little-endian fields of the instrument's blocks and replies, read and written
// the same whatever the byte order of the machine.
#include <bit>

#include "platform/WinTypes.h"

inline WORD ReadLe16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

inline DWORD ReadLe32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}

inline float ReadLeFloat(const BYTE* p) { return std::bit_cast<float>(ReadLe32(p)); }

inline void WriteLe16(BYTE* p, WORD v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}

inline void WriteLe32(BYTE* p, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

inline void WriteLeFloat(BYTE* p, float v) { WriteLe32(p, std::bit_cast<DWORD>(v)); }
