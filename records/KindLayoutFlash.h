#pragma once
// Layout of the flash meters: the flicker values, the four flash values, the
// illuminance and colour set with the chromaticity offsets y0 and dy, Ec and
// Gp, and a waveform after the spectrum. Reply and file carry the same fields
// in the same order; the file body starts 36 bytes earlier than the reply's
// kind part. Replies carry the kind part from firmware 1020, files at every
// firmware.

#include <cstddef>
#include <span>

#include "platform/WinTypes.h"

class CArchive;
class CSpectDataInfo;

// Reads the kind part from `pos` (36 on entry) with `points` spectrum points
// and advances `pos` past it; false when the reply is too short.
bool DecodeKindBodyFlash(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);

// The file body, both directions.
void SerializeKindBodyFlash(CArchive& ar, CSpectDataInfo& record, int points);
