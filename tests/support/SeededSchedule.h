#pragma once
// The random choices of a seeded schedule. KOLM_SCHEDULE_SEED repeats a run;
// otherwise each run takes a seed of its own. The seed is in the trace of
// every failure while the schedule lives. KOLM_SCHEDULE_STEPS sets the
// number of steps of every schedule; without it each runs the few steps that
// keep ./test quick on a small, busy machine (every run a new seed), and a
// developer sets it higher for a longer search.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

class SeededSchedule {
public:
    SeededSchedule()
        : m_seed(ChooseSeed()), m_trace(__FILE__, __LINE__, "KOLM_SCHEDULE_SEED=" + std::to_string(m_seed)),
          m_random(m_seed)
    {
    }
    SeededSchedule(const SeededSchedule&) = delete;
    SeededSchedule& operator=(const SeededSchedule&) = delete;

    unsigned Seed() const { return m_seed; }
    std::mt19937& Random() { return m_random; }
    // The steps to run: KOLM_SCHEDULE_STEPS when set, else `quick`.
    static int Steps(int quick)
    {
        const char* given = std::getenv("KOLM_SCHEDULE_STEPS");
        const int steps = given ? std::atoi(given) : 0;
        return steps > 0 ? steps : quick;
    }
    // A whole number from 0 to n - 1.
    int operator()(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

private:
    static unsigned ChooseSeed()
    {
        const char* given = std::getenv("KOLM_SCHEDULE_SEED");
        return given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    }

    unsigned m_seed;
    ::testing::ScopedTrace m_trace;
    std::mt19937 m_random;
};
