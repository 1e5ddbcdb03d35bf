#pragma once
// Turns the body of an instrument's measurement reply into a record, and the
// separate flicker-waveform reply into the record's waveform.

#include <span>
#include <string>

#include "platform/WinTypes.h"

class CSpectDataInfo;

// The local time as "YYYY-MM-DD hh:mm:ss"; the date check stamps records with it.
using LocalTimeText = std::string (*)();
std::string SystemLocalTimeText();

// Decodes a reply body of exactly the bytes received: the 36-byte header, the
// kind part chosen by the model's type code and firmware version, then the
// unit fix-up of old firmware, the integer wavelength range and the date
// check (a missing or pre-2010 date is replaced by `now`).
//
// Returns false and leaves the record untouched when the body is shorter than
// its layout, when the kind's layout cannot be read by this program, or when
// the wavelength range is not a valid pair of numbers. Fields the reply does
// not carry are cleared, except the identity kept by the caller (serial
// number, bar code, database state, mark) and the external electrical values.
bool DecodeMeasurement(std::span<const BYTE> body, CSpectDataInfo& record, LocalTimeText now = &SystemLocalTimeText);

// Bytes in a flicker-waveform reply: 400 unsigned 16-bit little-endian samples.
inline constexpr int kFlickerWaveBytes = 800;

// Fills FlickerData from a waveform reply. False, changing nothing, when fewer
// than 800 bytes are given.
bool UnpackFlickerWords(std::span<const BYTE> data, CSpectDataInfo& record);
