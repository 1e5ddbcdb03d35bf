#pragma once
// Layouts of the flicker and blue-light-hazard kinds: Flicker,
// BlueLightHazard and BlueLightHazardFlicker. They are the illuminance
// sequence with four flicker values in front and the flicker waveform after
// the spectrum (flicker kinds), or a hazard block after the irradiance (hazard
// kinds). Reply and file carry the same fields in the same order; the file
// body starts 36 bytes earlier than the reply's kind part.

#include <cstddef>
#include <span>

#include "platform/WinTypes.h"

class CArchive;
class CSpectDataInfo;

// Reply decoders: read the kind part from `pos` (36 on entry) with `points`
// spectrum points and advance `pos` past it; false when the reply is too short.
bool DecodeKindBodyFlicker(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);
bool DecodeKindBodyBlueLightHazard(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);
bool DecodeKindBodyBlueLightHazardFlicker(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record,
                                          int points);

// File bodies, both directions.
void SerializeKindBodyFlicker(CArchive& ar, CSpectDataInfo& record, int points);
void SerializeKindBodyBlueLightHazard(CArchive& ar, CSpectDataInfo& record, int points);
void SerializeKindBodyBlueLightHazardFlicker(CArchive& ar, CSpectDataInfo& record, int points);
