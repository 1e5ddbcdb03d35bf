#pragma once
// Layouts of the two infrared kinds, radiometric only: the four fixed bands
// (code 29 only), the custom band, the total irradiance and four
// wavelengths. Reply and file carry the same fields in the same order; the
// file body starts 36 bytes earlier than the reply's kind part.

#include <cstddef>
#include <span>

#include "platform/WinTypes.h"

class CArchive;
class CSpectDataInfo;

// Read the kind part from `pos` (36 on entry) with `points` spectrum points
// and advance `pos` past it; false when the reply is too short.
bool DecodeKindBodyInfraredBands(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);
bool DecodeKindBodyInfraredCustomBand(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record,
                                      int points);

// File bodies, both directions.
void SerializeKindBodyInfraredBands(CArchive& ar, CSpectDataInfo& record, int points);
void SerializeKindBodyInfraredCustomBand(CArchive& ar, CSpectDataInfo& record, int points);
