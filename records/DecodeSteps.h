#pragma once
// Steps that reply decoding and test-file reading share around the kind body.

#include <cstddef>

#include "platform/CString.h"

class CSpectDataInfo;

// Byte 9 of a model name is a sub-type when it is not an ASCII letter or digit.
bool IsSubTypeByte(char byte);

// Resets every measured value, the date and time and the spectra to their
// initial values before a reply or file body is read, so that nothing an
// earlier test left behind survives in fields the new body does not carry.
// Identity, bar code, the external electrical values, database state and the
// product mark stay.
void ClearMeasuredValues(CSpectDataInfo& record);

// The one wavelength-range rule of replies, test files, imports and the
// database: 0 <= start <= end <= 10000 nm and at most 900 nm wide, so that the
// 901-value 1 nm spectrum covers every wavelength from start to end.
inline constexpr int kMaxWavelength = 10000;
bool ValidWaveRange(int start, int end);

// Checks the wavelength range as sent or stored and sets WaveStart and
// WaveEnd from it. False, changing nothing, when either end is not a finite
// number or the whole-number range breaks ValidWaveRange.
bool SetWaveRange(CSpectDataInfo& record);

// 8-bit text of a fixed-width field: up to its first zero byte, at most `width`
// bytes, decoded from the ANSI code page.
CString FixedWidthText(const char* bytes, std::size_t width);
// The field's bytes back from its text: the text encoded in the code page
// FixedWidthText decodes, as many whole characters as fit in `width` bytes,
// so that bytes read as text and stored as text come back as they were.
// The bytes after them keep their values.
void CopyFixedWidthBytes(const CString& text, char* bytes, std::size_t width);
