#pragma once
// A long sweep over a table of cases cut into parts, each a suite of its own
// (ctest runs one entry per suite), so that the parts run side by side and
// each entry stays short. The test is a TEST_P whose parameter is the part,
// the suite instantiated with KOLM_SWEEP_IN_PARTS: the parts hold the cases
// in order, each once, however many the table holds.
#include <gtest/gtest.h>

#include <cstddef>
#include <span>

inline constexpr std::size_t kSweepParts = 3;

// The cases of part `part`.
template <class T, std::size_t N>
std::span<const T> SweepPart(const T (&cases)[N], std::size_t part)
{
    const std::size_t first = N * part / kSweepParts;
    return std::span<const T>(cases).subspan(first, N * (part + 1) / kSweepParts - first);
}

#define KOLM_SWEEP_IN_PARTS(Suite)                                                                                     \
    INSTANTIATE_TEST_SUITE_P(Part1, Suite, ::testing::Values(std::size_t{0}));                                         \
    INSTANTIATE_TEST_SUITE_P(Part2, Suite, ::testing::Values(std::size_t{1}));                                         \
    INSTANTIATE_TEST_SUITE_P(Part3, Suite, ::testing::Values(std::size_t{2}))
