#pragma once
// Layouts of the plain spectral illuminance meters and their luminance sister:
// the kinds Illuminance, IlluminanceIntegerRi, IlluminanceNoTlci and Luminance.
// Reply and file carry the same fields in the same order; the file body starts
// 36 bytes earlier than the reply's kind part.

#include <cstddef>
#include <span>

#include "platform/WinTypes.h"
#include "records/KindLayout.h"

class CArchive;
class CSpectDataInfo;

extern const KindLayout kIlluminanceLayout;
extern const KindLayout kIlluminanceIntegerRiLayout;  // type 500 reports its integration time in ms
extern const KindLayout kIlluminanceNoTlciLayout;
extern const KindLayout kLuminanceLayout;

// Reply decoders: read the kind part from `pos` (36 on entry) with `points`
// spectrum points and advance `pos` past it; false when the reply is too short.
bool DecodeKindBodyIlluminance(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);
bool DecodeKindBodyIlluminanceIntegerRi(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record,
                                        int points);
bool DecodeKindBodyIlluminanceNoTlci(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);
bool DecodeKindBodyLuminance(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);

// File bodies, both directions. The Illuminance body also serves
// IlluminanceIntegerRi, and the NoTlci body also serves codes 17 and 304.
void SerializeKindBodyIlluminance(CArchive& ar, CSpectDataInfo& record, int points);
void SerializeKindBodyIlluminanceNoTlci(CArchive& ar, CSpectDataInfo& record, int points);
void SerializeKindBodyLuminance(CArchive& ar, CSpectDataInfo& record, int points);
