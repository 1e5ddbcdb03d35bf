// One colour-rendition computation for a white LED-like source: a blue pump
// and a broad phosphor band.

#include "records/TM30Calculator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

std::vector<float> WhiteLed()
{
    std::vector<float> s(kTm30WavelengthCount);
    for (int i = 0; i < kTm30WavelengthCount; ++i) {
        // The grid starts at 380 nm in steps of 5 nm, so the blue peak sits on i = 14 (450 nm) and
        // the phosphor peak on i = 42 (590 nm).
        const double lambda = 380.0 + 5.0 * i;
        const double blue = std::exp(-0.5 * std::pow((lambda - 450.0) / 10.0, 2));
        const double phosphor = std::exp(-0.5 * std::pow((lambda - 590.0) / 60.0, 2));
        s[i] = static_cast<float>(0.8 * blue + phosphor);
    }
    return s;
}

void BM_Tm30Compute(benchmark::State& state)
{
    // Calculator and spectrum are built before the loop, which keeps their cost out of the timed
    // passes.
    const CTM30Calculator calc;
    const std::vector<float> spectrum = WhiteLed();
    std::vector<GamutPoint> test;
    std::vector<GamutPoint> reference;
    test.reserve(16);
    reference.reserve(16);
    for (auto _ : state) {
        float rf = 0.0f;
        float rg = 0.0f;
        // Clearing drops the last pass's points but keeps the reserved capacity, so appending up
        // to 16 points does not reallocate.
        test.clear();
        reference.clear();
        benchmark::DoNotOptimize(calc.Compute(spectrum.data(), 5000.0f, rf, rg, test, reference));
        benchmark::DoNotOptimize(rf);
        benchmark::DoNotOptimize(rg);
    }
}
BENCHMARK(BM_Tm30Compute);

}  // namespace

BENCHMARK_MAIN();
