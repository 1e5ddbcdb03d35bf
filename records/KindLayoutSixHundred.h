#pragma once
// Layouts of the six-hundred-series kinds (type codes 504 and 600 to 605):
// BasicIlluminance, CLuxFlicker, PlantDli, UVEnergy, Melanopic and
// InfraredFlicker. They always carry 671 spectrum points. Reply and file
// carry the same fields in the same order; replies hold the kind part from
// firmware 1020, files from 1000. Ec1 carries the UV energy, Ec2 the flicker
// duty cycle and Ec3 the flicker cycle; the flicker waveform is not part of
// these layouts.

#include <cstddef>
#include <span>

#include "platform/WinTypes.h"

class CArchive;
class CSpectDataInfo;

// Read the kind part from `pos` (36 on entry) with `points` spectrum points
// and advance `pos` past it; false when the reply is too short.
bool DecodeKindBodyBasicIlluminance(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);
bool DecodeKindBodyCLuxFlicker(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);
bool DecodeKindBodyPlantDli(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);
bool DecodeKindBodyUVEnergy(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);
bool DecodeKindBodyMelanopic(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);
bool DecodeKindBodyInfraredFlicker(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);

// File bodies, both directions.
void SerializeKindBodyBasicIlluminance(CArchive& ar, CSpectDataInfo& record, int points);
void SerializeKindBodyCLuxFlicker(CArchive& ar, CSpectDataInfo& record, int points);
void SerializeKindBodyPlantDli(CArchive& ar, CSpectDataInfo& record, int points);
void SerializeKindBodyUVEnergy(CArchive& ar, CSpectDataInfo& record, int points);
void SerializeKindBodyMelanopic(CArchive& ar, CSpectDataInfo& record, int points);
void SerializeKindBodyInfraredFlicker(CArchive& ar, CSpectDataInfo& record, int points);
