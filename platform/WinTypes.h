#pragma once
// Fixed-width integer names and the few timing calls the program takes from the
// Windows API, mapped onto the standard library.
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using BOOL = int;
using UINT = unsigned int;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Blocks the calling thread for the given number of milliseconds.
void Sleep(DWORD ms);
// Milliseconds of a steady clock; wraps after about 49.7 days like the original.
DWORD GetTickCount();
// Kernel id of the calling thread.
DWORD GetCurrentThreadId();
