#pragma once
// Layout of the multi-function meters: the illuminance and colour set,
// blue-light and plant-lighting band values, flicker values, the electrical
// values of the lamp and a flicker waveform after the spectrum. With TestType
// 1 or 2 the instrument measures luminous flux and sends it in the places of
// Lx, Efc and Ee; the file always holds Lx, Efc and Ee there. The file orders
// Rg before Rf and, from firmware 1210, PPFD_FR after Kppfv.

#include <cstddef>
#include <span>

#include "platform/WinTypes.h"

class CArchive;
class CSpectDataInfo;

// Reads the kind part from `pos` (36 on entry) with `points` spectrum points
// and advances `pos` past it; false when the reply is too short.
bool DecodeKindBodyMultiFunction(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);

// The file body, both directions.
void SerializeKindBodyMultiFunction(CArchive& ar, CSpectDataInfo& record, int points);
