#pragma once
// Layout of the multi-geometry meters and the luminous-flux meters, which
// share it. The instrument measures one photometric geometry, named by the
// record's TestType (1 luminance, 2 luminous flux, 3 intensity, otherwise
// illuminance), and sends that geometry's values in the places of Lx, Efc and
// Ee. The file always holds Lx, Efc and Ee there: storing copies the chosen
// values into them, loading copies them back out. Reply and file carry the
// same fields in the same order; the file body starts 36 bytes earlier than
// the reply's kind part.

#include <cstddef>
#include <span>

#include "platform/WinTypes.h"

class CArchive;
class CSpectDataInfo;

// Reads the kind part from `pos` (36 on entry) with `points` spectrum points
// and advances `pos` past it; false when the reply is too short.
bool DecodeKindBodyMultiGeometry(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);

// The file body, both directions.
void SerializeKindBodyMultiGeometry(CArchive& ar, CSpectDataInfo& record, int points);
