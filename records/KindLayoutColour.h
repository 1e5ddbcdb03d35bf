#pragma once
// Layouts of the colour-meter kinds: Colour (type 400) and TransmittanceColour
// (401). Both report CIELAB, sRGB, chromaticity, tristimulus values and the
// spectrum; 401 puts seven transmittance values in front. Reply and file share
// one order, complete from firmware 1020 and absent below.

#include <cstddef>
#include <span>

#include "platform/WinTypes.h"

class CArchive;
class CSpectDataInfo;

// Reply decoders: read the kind part from `pos` (36 on entry) with `points`
// spectrum points and advance `pos` past it; false when the reply is too short.
bool DecodeKindBodyColour(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);
bool DecodeKindBodyTransmittanceColour(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record,
                                       int points);

// File bodies, both directions.
void SerializeKindBodyColour(CArchive& ar, CSpectDataInfo& record, int points);
void SerializeKindBodyTransmittanceColour(CArchive& ar, CSpectDataInfo& record, int points);
