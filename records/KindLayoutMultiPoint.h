#pragma once
// Layout of the multi-point illuminance kind: twelve point illuminances and
// their statistics as the instrument sent them, then the illuminance and
// colour set of one spectrum. Reply and file carry the same fields in the
// same order; the file body starts 36 bytes earlier than the reply's kind part.

#include <cstddef>
#include <span>

#include "platform/WinTypes.h"

class CArchive;
class CSpectDataInfo;

// Reads the kind part from `pos` (36 on entry) with `points` spectrum points
// and advances `pos` past it; false when the reply is too short.
bool DecodeKindBodyMultiPointIlluminance(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record,
                                         int points);

// File body, both directions.
void SerializeKindBodyMultiPointIlluminance(CArchive& ar, CSpectDataInfo& record, int points);
