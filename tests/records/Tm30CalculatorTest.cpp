// Colour-rendition calculator: viewing constants, reference illuminant, fidelity
// and gamut of sources with known answers, hue bins and refused inputs.

#include "records/TM30Calculator.h"
#include "tm30_data.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

using tm30test::ComputeFor;
using tm30test::Illuminant;
using tm30test::ReadDataCsv;
using tm30test::Result;

namespace {

constexpr int kW = kTm30WavelengthCount;
// The fidelity score passes through 10 ln(e^(R/10) + 1), which keeps it from falling below zero.
// For R = 100 this adds a little, so a perfect match lands just above 100.
constexpr double kPerfectRf = 100.000454;  // 10 ln(e^10 + 1)
constexpr int k560 = (560 - 380) / 5;

using Spectrum = std::array<double, kW>;

// Uses EXPECT because the fatal ASSERT macros need a function returning void. After a failure the
// caller goes on with whatever the array holds, zeros at first.
Spectrum Reference(const CTM30Calculator& calc, double cct)
{
    Spectrum s{};
    EXPECT_TRUE(calc.ReferenceSpectrum(cct, s.data())) << cct << " K";
    return s;
}

// `Compute` takes single precision, so a reference passed through here is rounded once. That is
// why matches against it are checked with a tolerance.
std::vector<float> Scaled(const Spectrum& s, double factor)
{
    std::vector<float> out(kW);
    for (int i = 0; i < kW; ++i)
        out[i] = static_cast<float>(factor * s[i]);
    return out;
}

// Weights the spectrum with the second column of the 10° observer, without a factor for the 5 nm
// step. The missing factor does no harm, as the sum is used only to bring spectra to a common
// scale.
double Luminance(const Spectrum& s)
{
    double sum = 0.0;
    for (int i = 0; i < kW; ++i)
        sum += s[i] * kObserver10Deg[i][1];
    return sum;
}

Spectrum ToLuminance100(Spectrum s)
{
    const double scale = 100.0 / Luminance(s);
    for (double& v : s)
        v *= scale;
    return s;
}

// `atan2` returns -π to π, while the hue bins count from 0 upwards. A point at (0, -1) gives -π/2
// and becomes 3π/2, or 270°.
double Angle(const GamutPoint& p)
{
    const double a = std::atan2(p.y, p.x);
    return a < 0.0 ? a + 2.0 * std::numbers::pi : a;
}

// These are the CIECAM02 constants for an adapting luminance of 100 and a background of 20: k = 1
// / (5 · 100 + 1), n = 20 / 100, Nbb = 0.725 · (1/n)^0.2 and z = 1.48 + √n, which is 1.48 +
// 0.4472136.
TEST(Tm30Calculator, ViewingConstants)
{
    const CTM30Calculator calc;
    const Tm30Viewing& v = calc.Viewing();
    EXPECT_DOUBLE_EQ(v.k, 1.0 / 501.0);
    EXPECT_NEAR(v.FL, 0.7937005, 1e-7);
    EXPECT_DOUBLE_EQ(v.n, 0.2);
    EXPECT_NEAR(v.Nbb, 1.0003040, 1e-7);
    EXPECT_EQ(v.Ncb, v.Nbb);
    EXPECT_NEAR(v.z, 1.9272136, 1e-7);
}

// A source shaped like its own reference renders every sample exactly as the
// reference does: zero colour difference, equal polygons on the unit circle.
TEST(Tm30Calculator, ReferenceShapedSourceIsPerfect)
{
    const CTM30Calculator calc;
    // The temperatures cover each form of the reference: Planckian, the blend with both of its
    // edges, and daylight on both sides of the change of formula at 7000 K.
    for (double cct : {2700.0, 4500.0, 4800.0, 5500.0, 6500.0, 7000.0, 12000.0}) {
        SCOPED_TRACE(cct);
        // The factor 3.7 makes source and reference differ in scale, so a perfect score also needs
        // both to be normalised.
        const Result r = ComputeFor(calc, Scaled(Reference(calc, cct), 3.7), static_cast<float>(cct));
        ASSERT_TRUE(r.ok);
        EXPECT_NEAR(r.rf, kPerfectRf, 5e-5);
        EXPECT_NEAR(r.rg, 100.0, 1e-3);
        ASSERT_EQ(r.test.size(), 16u);
        ASSERT_EQ(r.reference.size(), 16u);
        for (size_t b = 0; b < 16; ++b) {
            EXPECT_NEAR(r.test[b].x, r.reference[b].x, 1e-5);
            EXPECT_NEAR(r.test[b].y, r.reference[b].y, 1e-5);
            EXPECT_NEAR(std::hypot(r.reference[b].x, r.reference[b].y), 1.0, 1e-12);
            // Bin b + 1 spans [22.5 b, 22.5 (b + 1)) degrees.
            const double degrees = Angle(r.reference[b]) * 180.0 / std::numbers::pi;
            EXPECT_GE(degrees, 22.5 * b);
            EXPECT_LT(degrees, 22.5 * (b + 1));
        }
    }
}

TEST(Tm30Calculator, ScalingTheSpectrumChangesNothing)
{
    const CTM30Calculator calc;
    const std::vector<float> fl2 = Illuminant("FL2");
    const Result base = ComputeFor(calc, fl2, 4225.0f);
    ASSERT_TRUE(base.ok);
    EXPECT_LT(base.rf, 90.0f);  // a real deviation, so the comparison below means something
    for (double factor : {1e-3, 250.0}) {
        SCOPED_TRACE(factor);
        std::vector<float> scaled(fl2);
        for (float& v : scaled)
            v = static_cast<float>(v * factor);
        const Result r = ComputeFor(calc, scaled, 4225.0f);
        ASSERT_TRUE(r.ok);
        EXPECT_NEAR(r.rf, base.rf, 1e-4);
        EXPECT_NEAR(r.rg, base.rg, 1e-4);
        ASSERT_EQ(r.test.size(), base.test.size());
        for (size_t b = 0; b < r.test.size(); ++b) {
            EXPECT_NEAR(r.test[b].x, base.test[b].x, 1e-6);
            EXPECT_NEAR(r.test[b].y, base.test[b].y, 1e-6);
            // The reference points come from the temperature, which scaling leaves alone, so they
            // are held to a tighter limit. The test points are computed from floats that were
            // rounded again.
            EXPECT_NEAR(r.reference[b].x, base.reference[b].x, 1e-9);
            EXPECT_NEAR(r.reference[b].y, base.reference[b].y, 1e-9);
        }
    }
}

// `Compute` overwrites the two scores but adds its points to the end of the lists. A caller that
// reuses its lists must clear them first, or a second run gives 32 points, with the new ones from
// index 16 on.
TEST(Tm30Calculator, ComputeAppendsToTheLists)
{
    const CTM30Calculator calc;
    Result r;
    const std::vector<float> fl2 = Illuminant("FL2");
    ASSERT_TRUE(calc.Compute(fl2.data(), 4225.0f, r.rf, r.rg, r.test, r.reference));
    ASSERT_TRUE(calc.Compute(fl2.data(), 4225.0f, r.rf, r.rg, r.test, r.reference));
    ASSERT_EQ(r.test.size(), 32u);
    ASSERT_EQ(r.reference.size(), 32u);
    for (size_t b = 0; b < 16; ++b) {
        EXPECT_EQ(r.test[b + 16], r.test[b]);
        EXPECT_EQ(r.reference[b + 16], r.reference[b]);
    }
}

// At 1000 K the samples leave two hue bins empty; the polygons skip them.
TEST(Tm30Calculator, EmptyHueBinsShortenThePolygons)
{
    const CTM30Calculator calc;
    const Result r = ComputeFor(calc, Scaled(Reference(calc, 1000.0), 1.0), 1000.0f);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(r.rf, kPerfectRf, 5e-5);
    EXPECT_NEAR(r.rg, 100.0, 1e-3);
    ASSERT_EQ(r.test.size(), 14u);
    ASSERT_EQ(r.reference.size(), 14u);
    // Strictly rising angles show that the remaining points keep the order of their bins, so the
    // polygon still runs once round without crossing itself.
    for (size_t b = 1; b < r.reference.size(); ++b)
        EXPECT_GT(Angle(r.reference[b]), Angle(r.reference[b - 1]));
}

// Nothing is computed from a source without luminance or a temperature without
// a reference, and nothing of a former result is handed out instead.
TEST(Tm30Calculator, RefusedInputsLeaveEveryOutputAlone)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> fl2 = Illuminant("FL2");
    std::vector<float> withNan(fl2);
    withNan[40] = nan;
    std::vector<float> negative(fl2);
    for (float& v : negative)
        v = -v;
    struct Case {
        const char* what;
        std::vector<float> spectrum;
        float cct;
    };
    // At 1 K the Planckian exponent at 560 nm is 14388330 / 560, about 25694. The exponential
    // overflows to infinity well before that, so the radiator is zero at each wavelength and
    // cannot be normalised.
    const Case cases[] = {
        {"all-zero spectrum", std::vector<float>(kW, 0.0f), 4000.0f},
        {"negative spectrum", negative, 4000.0f},
        {"spectrum with NaN", withNan, 4000.0f},
        {"zero CCT", fl2, 0.0f},
        {"negative CCT", fl2, -3000.0f},
        {"NaN CCT", fl2, nan},
        {"infinite CCT", fl2, inf},
        {"CCT whose Planckian underflows", fl2, 1.0f},
        // The reference white's cone response turns negative: the samples'
        // colours under it are not numbers.
        {"CCT far below any lamp", fl2, 500.0f},
    };
    const CTM30Calculator calc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A valid computation first: its results must not come back.
        Result r = ComputeFor(calc, fl2, 4225.0f);
        ASSERT_TRUE(r.ok);
        // The values 11 and 22 mark the scores, so any write by the refused call shows. As points
        // are appended, a list size still at 16 shows that none was added before the refusal.
        r.rf = 11.0f;
        r.rg = 22.0f;
        EXPECT_FALSE(calc.Compute(c.spectrum.data(), c.cct, r.rf, r.rg, r.test, r.reference));
        EXPECT_EQ(r.rf, 11.0f);
        EXPECT_EQ(r.rg, 22.0f);
        EXPECT_EQ(r.test.size(), 16u);
        EXPECT_EQ(r.reference.size(), 16u);
    }
}

// The calculator keeps no state of its own, so threads may share one.
TEST(Tm30Calculator, OneCalculatorServesSeveralThreads)
{
    // One run on a single thread supplies the expected values. The threads compare with them
    // exactly, since the same input through the same steps must give the same bits.
    const CTM30Calculator calc;
    const std::vector<float> fl2 = tm30test::Illuminant("FL2");
    float rf0 = 0.0f;
    float rg0 = 0.0f;
    std::vector<GamutPoint> test0;
    std::vector<GamutPoint> ref0;
    ASSERT_TRUE(calc.Compute(fl2.data(), 4225.0f, rf0, rg0, test0, ref0));

    // Each thread counts in its own element, so no lock is needed.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // `t` is captured by value because the loop variable changes while the threads run; the
        // rest is shared by reference and outlives them, as they are joined below. Results are
        // local to each round.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                float rf = 0.0f;
                float rg = 0.0f;
                std::vector<GamutPoint> test;
                std::vector<GamutPoint> ref;
                if (!calc.Compute(fl2.data(), 4225.0f, rf, rg, test, ref) || rf != rf0 || rg != rg0 || test != test0)
                    ++mismatches[t];
            }
        });
    }
    // The counts may be read only after the joins, which make the threads' writes visible here.
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(Tm30Calculator, HueBinBoundaries)
{
    const double pi = std::numbers::pi;
    // Adding 2π to so small a negative angle rounds to 2π itself, just past the last bin. Dividing
    // by π/8 gives 16 and would lead to bin 17, so `HueBin` has to hold it at 16.
    const double wrappedTinyNegative = std::atan2(-1e-300, 1.0) + 2.0 * pi;
    ASSERT_EQ(wrappedTinyNegative, 2.0 * pi);
    // Bins are π/8 wide and own their lower edge: π/8 falls into bin 2, the nearest double below
    // it into bin 1.
    const struct {
        double theta;
        int bin;
    } cases[] = {
        {0.0, 1},
        {std::nextafter(pi / 8.0, 0.0), 1},
        {pi / 8.0, 2},
        {pi, 9},
        {31.0 * pi / 16.0, 16},
        {std::nextafter(2.0 * pi, 0.0), 16},
        {wrappedTinyNegative, 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTM30Calculator::HueBin(c.theta), c.bin) << c.theta;
}

// Below the blend range the reference is the Planckian radiator, summing to 100.
TEST(Tm30Reference, PlanckianUpToTheBlendStart)
{
    const CTM30Calculator calc;
    // Illuminant A is the Planckian radiator at 2848 K with c2 = 1.435e7 nm K.
    const double tA = 14388330.0 / (1.435e7 / 2848.0);
    const Spectrum a = Reference(calc, tA);
    const std::vector<float> tableA = Illuminant("A");
    for (int i = 0; i < kW; ++i)
        EXPECT_NEAR(100.0 * a[i] / a[k560] / tableA[i], 1.0, 2e-5) << 380 + 5 * i << " nm";

    // 4500 K is the start of the blend, where the Planckian part still has the full weight. The
    // constant factor of Planck's law is left out because it cancels in the ratio to 560 nm.
    const Spectrum at4500 = Reference(calc, 4500.0);
    double sum = 0.0;
    for (int i = 0; i < kW; ++i) {
        const double lambda = 380.0 + 5.0 * i;
        const double planck = 1.0 / std::pow(lambda, 5) / (std::exp(14388330.0 / (lambda * 4500.0)) - 1.0);
        const double planck560 = 1.0 / std::pow(560.0, 5) / (std::exp(14388330.0 / (560.0 * 4500.0)) - 1.0);
        EXPECT_NEAR(at4500[i] / at4500[k560], planck / planck560, 1e-12);
        sum += at4500[i];
    }
    EXPECT_NEAR(sum, 100.0, 1e-9);
}

TEST(Tm30Reference, DaylightReproducesD65)
{
    const CTM30Calculator calc;
    const Spectrum d = Reference(calc, 6504.0);
    const std::vector<float> d65 = Illuminant("D65");
    // No rescaling is needed: the reference and the table both stand at 100 at 560 nm.
    for (int i = 0; i < kW; ++i)
        EXPECT_NEAR(d[i] / d65[i], 1.0, 1e-3) << 380 + 5 * i << " nm";
}

// From the blend end on the reference is daylight at the scale of its components
// (S0 = 100, S1 = S2 = 0 at 560 nm); at 7000 K and above x_D takes the
// high-temperature formula.
TEST(Tm30Reference, DaylightFormulaByTemperature)
{
    // Rebuilds the CIE daylight formula: the chromaticity x_D gives y_D, both give the weights M1
    // and M2, and these mix the three tabulated components.
    auto daylight = [](double xD, int i) {
        const double yD = -3.0 * xD * xD + 2.87 * xD - 0.275;
        const double m = 0.0241 + 0.2562 * xD - 0.7341 * yD;
        const double m1 = (-1.3515 - 1.7703 * xD + 5.9114 * yD) / m;
        const double m2 = (0.0300 - 31.4424 * xD + 30.0717 * yD) / m;
        return kDaylightComponents[i][0] + m1 * kDaylightComponents[i][1] + m2 * kDaylightComponents[i][2];
    };
    auto lowX = [](double t) { return -4.607e9 / (t * t * t) + 2.9678e6 / (t * t) + 0.09911e3 / t + 0.244063; };
    auto highX = [](double t) { return -2.0064e9 / (t * t * t) + 1.9018e6 / (t * t) + 0.24748e3 / t + 0.23704; };

    const CTM30Calculator calc;
    const struct {
        double cct;
        bool high;
    } cases[] = {{5500.0, false}, {6999.0, false}, {7000.0, true}, {25000.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cct);
        const Spectrum s = Reference(calc, c.cct);
        EXPECT_DOUBLE_EQ(s[k560], 100.0);
        const double chosen = c.high ? highX(c.cct) : lowX(c.cct);
        const double other = c.high ? lowX(c.cct) : highX(c.cct);
        // At 7000 K both formulas give an x_D of about 0.305357, so choosing the wrong one would
        // hardly show. The largest deviation from the other formula must exceed 1e-6, far above
        // the 1e-10 allowed for the right one.
        double otherDeviation = 0.0;
        for (int i = 0; i < kW; ++i) {
            EXPECT_NEAR(s[i], daylight(chosen, i), 1e-10);
            otherDeviation = std::max(otherDeviation, std::abs(s[i] - daylight(other, i)));
        }
        EXPECT_GT(otherDeviation, 1e-6);
    }
}

// Between 4500 K and 5500 K the two parts enter at equal luminance, with the
// Planckian weight falling linearly from 1 to 0.
TEST(Tm30Reference, BlendMixesPartsOfEqualLuminance)
{
    const CTM30Calculator calc;
    const Tm30Method& m = Tm30_15Method();
    // Moving the blend range isolates each part at the same temperature: with a blend from 9000 K
    // the tested temperatures are purely Planckian, and with one that ends at 200 K purely
    // daylight.
    const Tm30Method planckianOnly{m.reflectances, m.fidelityScale, 9000.0, 9500.0};
    const Tm30Method daylightOnly{m.reflectances, m.fidelityScale, 100.0, 200.0};
    const CTM30Calculator planckianCalc(planckianOnly);
    const CTM30Calculator daylightCalc(daylightOnly);
    for (double cct : {4550.0, 5000.0, 5450.0}) {
        SCOPED_TRACE(cct);
        // The weight is 0.95 at 4550 K, 0.5 at 5000 K and 0.05 at 5450 K.
        const double w = (5500.0 - cct) / 1000.0;
        // The two parts come in different scales, one summing to 100 and the other at 100 at 560
        // nm, so all three spectra are brought to one luminance before they are compared.
        const Spectrum mixed = ToLuminance100(Reference(calc, cct));
        const Spectrum p = ToLuminance100(Reference(planckianCalc, cct));
        const Spectrum d = ToLuminance100(Reference(daylightCalc, cct));
        for (int i = 0; i < kW; ++i)
            EXPECT_NEAR(mixed[i], w * p[i] + (1.0 - w) * d[i], 1e-9) << 380 + 5 * i << " nm";
    }
}

TEST(Tm30Reference, ResultsContinuousAcrossTheBlendEdges)
{
    const CTM30Calculator calc;
    for (const char* source : {"FL2", "FL11"}) {
        const std::vector<float> s = Illuminant(source);
        // Steps 0.01 K to either side of an edge. Floats near 5000 lie about 0.0005 apart, so the
        // step survives in single precision, and the blend weight differs by only 0.00001 from
        // that of the edge.
        for (float edge : {4500.0f, 5500.0f}) {
            SCOPED_TRACE(std::string(source) + " at " + std::to_string(edge));
            const Result below = ComputeFor(calc, s, edge - 0.01f);
            const Result above = ComputeFor(calc, s, edge + 0.01f);
            ASSERT_TRUE(below.ok && above.ok);
            EXPECT_NEAR(below.rf, above.rf, 2e-3);
            EXPECT_NEAR(below.rg, above.rg, 2e-3);
        }
    }
}

}  // namespace

// The program's own method pinned on two CIE illuminants: a wrong constant
// (for example a fidelity scale of 7.50 in place of 7.54) moves Rf by far
// more than the tolerance.
TEST(Tm30Calculator, ProgramMethodPinnedOnCieIlluminants)
{
    const CTM30Calculator calc(Tm30_15Method());
    // Illuminant A is itself a Planckian radiator near this temperature, so its colour differences
    // are close to zero and hardly react to the fidelity scale. FL2, with a score of 67, is the
    // case that does.
    const struct {
        const char* name;
        float cct;
        double rf;
        double rg;
    } cases[] = {
        {"FL2", 4230.0f, 67.048, 86.092},
        {"A", 2856.0f, 99.993, 99.999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = ComputeFor(calc, Illuminant(c.name), c.cct);
        ASSERT_TRUE(r.ok);
        EXPECT_NEAR(r.rf, c.rf, 0.01);
        EXPECT_NEAR(r.rg, c.rg, 0.01);
    }
}
