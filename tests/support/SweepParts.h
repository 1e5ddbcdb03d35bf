#pragma once
// A long sweep cut into parts, each a suite of its own (ctest runs one entry
// per suite), so that the parts run side by side and each entry stays short.
// The test is a TEST_P whose parameter is its part (SweepPartOf), the suite
// instantiated with KOLM_SWEEP_IN_PARTS or KOLM_SWEEP_IN_EIGHT_PARTS: the
// parameter carries the number of parts the macro made, so the parts hold
// every case, each once, however many the sweep holds.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <span>

struct SweepPartOf {
    std::size_t part;
    std::size_t parts;
};

inline void PrintTo(const SweepPartOf& p, std::ostream* os) { *os << p.part + 1 << "of" << p.parts; }

// The cases of a table that are this part's: a run of them, in order.
template <class T, std::size_t N>
std::span<const T> SweepPart(const T (&cases)[N], SweepPartOf p)
{
    const std::size_t first = N * p.part / p.parts;
    return std::span<const T>(cases).subspan(first, N * (p.part + 1) / p.parts - first);
}

// Whether case `index` of a sweep that makes its cases as it goes is this
// part's: the parts take turns.
inline bool TakesTurn(std::size_t index, SweepPartOf p) { return index % p.parts == p.part; }

// Under a sanitizer every case costs several times more: a sweep too long for
// that takes there only the shapes at its rule's edges, and runs whole in the
// other builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KOLM_SWEEPS_SAMPLED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KOLM_SWEEPS_SAMPLED 1
#endif
#endif
#ifdef KOLM_SWEEPS_SAMPLED
inline constexpr bool kSweepsSampled = true;
#else
inline constexpr bool kSweepsSampled = false;
#endif

#define KOLM_SWEEP_PART(Suite, n, parts)                                                                               \
    INSTANTIATE_TEST_SUITE_P(Part##n, Suite, ::testing::Values(SweepPartOf{n - 1, parts}))
#define KOLM_SWEEP_IN_PARTS(Suite)                                                                                     \
    KOLM_SWEEP_PART(Suite, 1, 3);                                                                                      \
    KOLM_SWEEP_PART(Suite, 2, 3);                                                                                      \
    KOLM_SWEEP_PART(Suite, 3, 3)
#define KOLM_SWEEP_IN_EIGHT_PARTS(Suite)                                                                               \
    KOLM_SWEEP_PART(Suite, 1, 8);                                                                                      \
    KOLM_SWEEP_PART(Suite, 2, 8);                                                                                      \
    KOLM_SWEEP_PART(Suite, 3, 8);                                                                                      \
    KOLM_SWEEP_PART(Suite, 4, 8);                                                                                      \
    KOLM_SWEEP_PART(Suite, 5, 8);                                                                                      \
    KOLM_SWEEP_PART(Suite, 6, 8);                                                                                      \
    KOLM_SWEEP_PART(Suite, 7, 8);                                                                                      \
    KOLM_SWEEP_PART(Suite, 8, 8)
