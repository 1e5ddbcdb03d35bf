#pragma once
// Layouts of the plant-lighting kinds: PlantLighting, PlantTm30 and
// PlantTm30Flicker. Each carries the illuminance sequence plus a block of
// photosynthetic values. Unlike most kinds, reply and file differ slightly:
// PlantLighting's file always holds PPFD_IR and Kppfv, which replies of
// firmware before 1120 do not send, and the two TM-30 kinds place PPFD_FR
// after Kppfv in the file but before PPFD_IR in the reply.

#include <cstddef>
#include <span>

#include "platform/WinTypes.h"

class CArchive;
class CSpectDataInfo;

// Reply decoders: read the kind part from `pos` (36 on entry) with `points`
// spectrum points and advance `pos` past it; false when the reply is too short.
bool DecodeKindBodyPlantLighting(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);
bool DecodeKindBodyPlantTm30(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);
bool DecodeKindBodyPlantTm30Flicker(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);

// File bodies, both directions.
void SerializeKindBodyPlantLighting(CArchive& ar, CSpectDataInfo& record, int points);
void SerializeKindBodyPlantTm30(CArchive& ar, CSpectDataInfo& record, int points);
void SerializeKindBodyPlantTm30Flicker(CArchive& ar, CSpectDataInfo& record, int points);
