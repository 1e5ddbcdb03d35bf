/*
 * Builds the default correction block by copying floats to fixed byte offsets in a zeroed array.
 */
#include "tests/support/SimInstrument.h"

#include <cstring>

std::array<uint8_t, 196> SimInstrument::CorrectionBlock()
{
    std::array<uint8_t, 196> block{};
    const auto put = [&](std::size_t at, float value) { std::memcpy(block.data() + at, &value, 4); };
    put(4, 500.0f);  // standard value
    put(8, 500.0f);  // value measured on it
    put(12, 1.0f);   // coefficient
    const float cct[] = {2000, 3000, 4000, 5000, 6500, 10000};
    const float nm[] = {380, 450, 500, 570, 620, 780};
    // Two parallel tables: for i = 4, 6500 goes to byte 32 and 620 to byte 96.
    for (std::size_t i = 0; i < 6; ++i) {
        put(16 + 4 * i, cct[i]);
        put(80 + 4 * i, nm[i]);
    }
    return block;
}
