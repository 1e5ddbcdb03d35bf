#pragma once
// Layout of the UV irradiance kind. Type codes 8 and 108 carry the UV bands
// followed by the whole illuminance sequence; the other codes of the kind
// (21, 27, 208, 308) carry the UV bands, the irradiance and four wavelengths
// only. Reply and file carry the same fields in the same order; the file body
// starts 36 bytes earlier than the reply's kind part.

#include <cstddef>
#include <span>

#include "platform/WinTypes.h"

class CArchive;
class CSpectDataInfo;

// Reads the kind part from `pos` (36 on entry) with `points` spectrum points
// and advances `pos` past it; false when the reply is too short. The record's
// TypeCode picks the layout.
bool DecodeKindBodyUVIrradiance(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);

// File body, both directions; the record's TypeCode picks the layout.
void SerializeKindBodyUVIrradiance(CArchive& ar, CSpectDataInfo& record, int points);
