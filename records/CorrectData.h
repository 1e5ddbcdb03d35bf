#pragma once
// The instrument's parameter-correction table: 196 bytes whose layout the
// record keeps byte for byte (little-endian floats after 4 reserved bytes).

#include "platform/WinTypes.h"

#include <cstddef>

struct CorrectData {
    static constexpr size_t kBlockSize = 196;
    // Bytes 4..195 are what the instrument stores; 0..3 are never taken from it.
    static constexpr size_t kDataOffset = 4;
    static constexpr size_t kDataSize = kBlockSize - kDataOffset;

    BYTE reserved[4];
    float luxStandard;
    float luxTest;
    float luxCoefficient;
    float cctLimits[6];
    float diffX[5];
    float diffY[5];
    float wavelengthLimits[6];
    float diffWavelength[5];
    float diffRi[15];
    float diffUv[3];

    CorrectData();

    // Takes bytes 4..195 of a block read from the instrument; bytes 0..3 stay.
    void FromBlock(const BYTE* block);
    // The 196-byte block the legacy write sends: bytes 0..3 zero.
    void ToBlock(BYTE* block) const;
    // Bytes 4..195 as the framed write sends them (192 bytes).
    void ToData(BYTE* data) const;
};

static_assert(sizeof(CorrectData) == CorrectData::kBlockSize, "CorrectData must match the instrument block");
