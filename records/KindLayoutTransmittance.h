#pragma once
// Layouts of the transmittance kinds: TransmittanceReflectance (type 25) and
// Absorbance (402). Both share two layouts: the long one (the transmittance
// block, chromaticity and 660 nm values, then the full illuminance and colour
// set) and the short one (the transmittance block only). Replies of firmware
// from 1223 on use the long layout, older replies the short one, for both
// codes. The type-25 file always holds the long layout, the type-402 file the
// short one.

#include <cstddef>
#include <span>

#include "platform/WinTypes.h"

class CArchive;
class CSpectDataInfo;

// Reply decoders: read the kind part from `pos` (36 on entry) with `points`
// spectrum points and advance `pos` past it; false when the reply is too short.
bool DecodeKindBodyTransmittanceIlluminance(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record,
                                            int points);
bool DecodeKindBodyTransmittance(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);
// The decoder of the record's firmware: the long layout from 1223 on.
bool DecodeKindBodyTransmittanceOfFirmware(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record,
                                           int points);

// File bodies, both directions. Loading a type-25 file reads negative
// spectrum points as 0.
void SerializeKindBodyTransmittanceReflectance(CArchive& ar, CSpectDataInfo& record, int points);
void SerializeKindBodyAbsorbance(CArchive& ar, CSpectDataInfo& record, int points);
