#pragma once
// Layout of the band-ratio kind: the illuminance and colour set, fixed and
// custom band irradiances, band ratios and a 400-sample waveform after the
// spectrum. The file orders Rg before Rf, holds the irradiance a second time
// where the reply has Ese, and adds the electrical values after the detector
// values. Test type 2 carries luminous flux, efficacy and radiant flux in the
// illuminance, efficacy and irradiance slots.

#include <cstddef>
#include <span>

#include "platform/WinTypes.h"

class CArchive;
class CSpectDataInfo;

// Reads the kind part from `pos` (36 on entry) with `points` spectrum points
// and advances `pos` past it; false when the reply is too short.
bool DecodeKindBodyBandRatio(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);

// File body, both directions.
void SerializeKindBodyBandRatio(CArchive& ar, CSpectDataInfo& record, int points);
