/*
 * Moves the correction table to and from the instrument's bytes by plain memory copies, so field
 * order, field sizes and the host's byte order are themselves the transfer format. The
 * compile-time checks stop a build in which they no longer agree.
 */
#include "records/CorrectData.h"

#include <bit>
#include <cstddef>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the block is little-endian");

CorrectData::CorrectData() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

void CorrectData::FromBlock(const BYTE* block)
{
    std::memcpy(reinterpret_cast<BYTE*>(this) + kDataOffset, block + kDataOffset, kDataSize);
}

void CorrectData::ToBlock(BYTE* block) const
{
    std::memset(block, 0, kDataOffset);
    ToData(block + kDataOffset);
}

void CorrectData::ToData(BYTE* data) const
{
    std::memcpy(data, reinterpret_cast<const BYTE*>(this) + kDataOffset, kDataSize);
}

// Offsets count from the start of the struct: cctLimits lies at 16, after 4 reserved bytes and
// three 4-byte floats.
static_assert(offsetof(CorrectData, luxStandard) == 4);
static_assert(offsetof(CorrectData, cctLimits) == 16);
static_assert(offsetof(CorrectData, wavelengthLimits) == 80);
static_assert(offsetof(CorrectData, diffRi) == 124);
static_assert(offsetof(CorrectData, diffUv) == 184);
