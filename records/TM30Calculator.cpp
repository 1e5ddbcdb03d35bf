#include "records/TM30Calculator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

namespace {

constexpr int kW = kTm30WavelengthCount;
constexpr int kS = kTm30SampleCount;
constexpr int kBins = 16;
// The sample weights are summed a block of columns at a time, each block
// kept in registers over all wavelengths; rows are padded to whole blocks of
// the wider kind.
constexpr int kBlock = 8;
constexpr int kWeightWidth = (3 * kS + 2 * kBlock - 1) / (2 * kBlock) * (2 * kBlock);
constexpr int kTest = 0;
constexpr int kRef = 1;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kOneEleventh = 1.0 / 11.0;
constexpr double kOneNinth = 1.0 / 9.0;

constexpr double kSecondRadiationConstant = 14388330.0;  // nm K

constexpr double kCat02[3][3] = {
    {0.7328, 0.4296, -0.1624},
    {-0.7036, 1.6975, 0.0061},
    {0.0030, 0.0136, 0.9834},
};
// The inverse CAT02 and Hunt-Pointer-Estevez matrices are carried to four
// decimals, as our results have always been computed; the whites do not pass
// through them but take cone responses of exactly 100.
constexpr double kCat02Inverse[3][3] = {
    {1.0961, -0.2789, 0.1827},
    {0.4544, 0.4735, 0.0721},
    {-0.0096, -0.0057, 1.0153},
};
constexpr double kHuntPointerEstevez[3][3] = {
    {0.3897, 0.6890, -0.0787},
    {-0.2298, 1.1834, 0.0464},
    {0.0, 0.0, 1.0},
};

constexpr double kSurroundC = 0.69;
constexpr double kSurroundNc = 1.0;

// Hunt-Pointer-Estevez after the inverse CAT02: adapted CAT02 responses to cone responses.
struct ConeFromCat02 {
    double m[3][3];
    constexpr ConeFromCat02() : m()
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = kHuntPointerEstevez[r][0] * kCat02Inverse[0][c] +
                          kHuntPointerEstevez[r][1] * kCat02Inverse[1][c] +
                          kHuntPointerEstevez[r][2] * kCat02Inverse[2][c];
    }
};
constexpr ConeFromCat02 kConeFromCat02Table;
constexpr const double (&kConeFromCat02)[3][3] = kConeFromCat02Table.m;

const Tm30Method kTm30_15{kTm30_15Reflectances, 7.54, 4500.0, 5500.0};

void Multiply(const double m[3][3], const double in[3], double out[3])
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2];
}

// Logarithm and exponential written for the sample loops: no branches and no
// calls, so the compiler turns each loop into vector operations. Both reduce
// the argument exactly and sum a Taylor series far enough for the rounding to
// dominate: over the arguments met here they stay within 4 units in the last
// place of the exact values, and the logarithm of a number near 1 within
// 2.3e-16.
// The series are summed in a tree of pairs rather than one long chain, so
// the processor overlaps the steps.
constexpr double kLn2High = 6.93147180369123816490e-01;  // k * kLn2High is exact for |k| < 2^20
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr int kLogTerms = 10;   // |s| <= 0.172 below: the first term left out is under 1e-17
constexpr int kExpDegree = 13;  // |r| <= ln 2 / 2 below: the first term left out is under 1e-17

struct SeriesCoefficients {
    double atanh[kLogTerms];     // 2 / (2 k + 1)
    double exp[kExpDegree + 1];  // 1 / k!
    constexpr SeriesCoefficients() : atanh(), exp()
    {
        for (int k = 0; k < kLogTerms; ++k)
            atanh[k] = 2.0 / (2 * k + 1);
        double factorial = 1.0;
        for (int k = 0; k <= kExpDegree; ++k) {
            exp[k] = 1.0 / factorial;
            factorial *= k + 1;
        }
    }
};
constexpr SeriesCoefficients kSeries;

// ln x = e ln 2 + ln z with z = x / 2^e in [sqrt(1/2), sqrt(2)), and
// ln z = 2 atanh(s), s = (z - 1) / (z + 1). A negative x, an infinite one or
// NaN gives NaN (so does -0); zero and numbers below the normal range give
// about -709, whose powers below are tiny instead of zero.
inline double Log(double x)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    // Offset so that a mantissa from sqrt(2) up carries into the exponent.
    constexpr std::uint64_t kRootHalf = 0x3FE6A09E667F3BCD;
    const std::uint64_t biased = bits + (0x3FF0000000000000 - kRootHalf);
    const double e = std::bit_cast<double>((biased >> 52) | 0x4330000000000000) - (0x1p52 + 1023.0);
    const double z = std::bit_cast<double>(bits - ((biased & 0xFFF0000000000000) - 0x3FF0000000000000));
    const double s = (z - 1.0) / (z + 1.0);
    const double w = s * s;
    const double w2 = w * w;
    const double w4 = w2 * w2;
    const double* c = kSeries.atanh;
    const double series = (c[0] + c[1] * w) + w2 * (c[2] + c[3] * w) +
                          w4 * ((c[4] + c[5] * w) + w2 * (c[6] + c[7] * w) + w4 * (c[8] + c[9] * w));
    // Sign bit set, or an exponent of all ones (infinity, NaN): add a NaN.
    const std::uint64_t special = (bits >> 63) | (((bits & 0x7FF0000000000000) + 0x0010000000000000) >> 63);
    const double nan = std::bit_cast<double>((0 - special) & 0x7FF8000000000000);
    return e * kLn2High + (s * series + e * kLn2Low) + nan;
}

// y = k ln 2 + r with k whole and |r| <= ln 2 / 2, for |y| < 708 or NaN.
struct ReducedExponent {
    double r;
    double twoToK;
};

inline ReducedExponent ReduceExponent(double y)
{
    // Adding 1.5 * 2^52 rounds to a whole number, which lands in the low bits.
    constexpr double kShift = 0x1.8p52;
    const double shifted = y * std::numbers::log2e + kShift;
    const double k = shifted - kShift;
    return {(y - k * kLn2High) - k * kLn2Low,
            std::bit_cast<double>((std::bit_cast<std::uint64_t>(shifted) + 1023) << 52)};
}

// e^y = 2^k e^r for |y| < 708 (all the exponents below, which are at most
// 0.9 times a logarithm above) or NaN.
inline double Exp(double y)
{
    const auto [r, twoToK] = ReduceExponent(y);
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double r8 = r4 * r4;
    const double* c = kSeries.exp;
    const double low = (c[0] + c[1] * r) + r2 * (c[2] + c[3] * r) + r4 * ((c[4] + c[5] * r) + r2 * (c[6] + c[7] * r));
    const double high = (c[8] + c[9] * r) + r2 * (c[10] + c[11] * r) + r4 * (c[12] + c[13] * r);
    return (low + r8 * high) * twoToK;
}

// e^y - 1 = 2^k (e^r - 1) + (2^k - 1) for |y| < 708, where e^r - 1 is r
// times the exponential's series without its first term, so small arguments
// keep their precision.
inline double ExpMinusOne(double y)
{
    const auto [r, twoToK] = ReduceExponent(y);
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double r8 = r4 * r4;
    const double* c = kSeries.exp;
    const double low = (c[1] + c[2] * r) + r2 * (c[3] + c[4] * r) + r4 * ((c[5] + c[6] * r) + r2 * (c[7] + c[8] * r));
    const double high = (c[9] + c[10] * r) + r2 * (c[11] + c[12] * r) + r4 * c[13];
    return twoToK * (r * (low + r8 * high)) + (twoToK - 1.0);
}

// Bitwise choices for the vector loops, where a comparison of doubles would
// keep the compiler from vectors: a where the mask is all ones, else b.
inline double Select(std::uint64_t mask, double a, double b)
{
    return std::bit_cast<double>((std::bit_cast<std::uint64_t>(a) & mask) | (std::bit_cast<std::uint64_t>(b) & ~mask));
}

// All ones where a > b, for a, b >= 0: their bit patterns order as they do.
inline std::uint64_t Greater(double a, double b)
{
    return 0 - ((std::bit_cast<std::uint64_t>(b) - std::bit_cast<std::uint64_t>(a)) >> 63);
}

constexpr int kAtanTerms = 11;  // |u| <= tan(pi / 16) below: the first term left out is under 1e-17

struct AtanCoefficients {
    double c[kAtanTerms];  // (-1)^k / (2 k + 1)
    constexpr AtanCoefficients() : c()
    {
        for (int k = 0; k < kAtanTerms; ++k)
            c[k] = (k % 2 == 0 ? 1.0 : -1.0) / (2 * k + 1);
    }
};
constexpr AtanCoefficients kAtan;

// atan2(y, x) for finite arguments, zero or of normal size, signs of zero
// included, within 4.5e-16: the ratio of the smaller size to the larger is t
// in [0, 1], whose angle is that of the nearest of 0, pi / 8 and pi / 4 plus
// the arctangent of u = (t - c) / (1 + t c), c the tangent of that angle.
inline double Atan2(double y, double x)
{
    constexpr double kPi = std::numbers::pi;
    const double ay = std::abs(y);
    const double ax = std::abs(x);
    const std::uint64_t steep = Greater(ay, ax);
    // Both zero gives 0 / (smallest normal number): the angle 0.
    const double larger = Select(steep, ay, ax);
    const double t = Select(steep, ax, ay) / Select(Greater(0x1p-1022, larger), 0x1p-1022, larger);
    const std::uint64_t middle = Greater(t, 0.19891236737965800691);  // tan(pi / 16)
    const std::uint64_t upper = Greater(t, 0.66817863791929891999);   // tan(3 pi / 16)
    const double c = Select(upper, 1.0, Select(middle, 0.41421356237309504880, 0.0));
    const double centre = Select(upper, kPi / 4.0, Select(middle, kPi / 8.0, 0.0));
    const double u = (t - c) / (1.0 + t * c);
    const double w = u * u;
    const double w2 = w * w;
    const double w4 = w2 * w2;
    const double* k = kAtan.c;
    const double series = (k[0] + k[1] * w) + w2 * (k[2] + k[3] * w) +
                          w4 * ((k[4] + k[5] * w) + w2 * (k[6] + k[7] * w) + w4 * ((k[8] + k[9] * w) + w2 * k[10]));
    const double angle = centre + u * series;
    const double octant = Select(steep, kPi / 2.0 - angle, angle);
    const double half = Select(0 - (std::bit_cast<std::uint64_t>(x) >> 63), kPi - octant, octant);
    return std::copysign(half, y);
}

// Post-adaptation compression of a cone response v, given ln(FL |v| / 100);
// a negative response keeps its sign.
inline double Compress(double v, double logScaled)
{
    const double x = Exp(0.42 * logScaled);
    return std::copysign(400.0 * x / (x + 27.13), v) + 0.1;
}

double LuminanceSum(const double* spectrum)
{
    double sum = 0.0;
    for (int i = 0; i < kW; ++i)
        sum += spectrum[i] * kObserver10Deg[i][1];
    return sum;
}

bool UsableSum(double sum) { return std::isfinite(sum) && sum > 0.0; }

// Planckian radiator summing to 100 over the grid; false where it underflows.
// The values are made in a loop the compiler vectorises, then summed in order.
bool Planckian(double cct, double* out)
{
    double x[kW];
    double lambda5[kW];
    for (int i = 0; i < kW; ++i) {
        const double lambda = 380.0 + 5.0 * i;
        lambda5[i] = lambda * lambda * lambda * lambda * lambda;
        x[i] = kSecondRadiationConstant / (lambda * cct);
        out[i] = 1.0 / lambda5[i] / ExpMinusOne(x[i]);
    }
    // Far below any lamp's temperature (under 54 K) the exponents leave the
    // range of that form; the library takes them, overflow included.
    for (int i = 0; i < kW; ++i)
        if (x[i] >= 700.0)
            out[i] = 1.0 / lambda5[i] / std::expm1(x[i]);
    double sum = 0.0;
    for (int i = 0; i < kW; ++i)
        sum += out[i];
    if (!UsableSum(sum))
        return false;
    for (int i = 0; i < kW; ++i)
        out[i] *= 100.0 / sum;
    return true;
}

void Daylight(double cct, double* out)
{
    const double t = cct;
    const double xD = t >= 7000.0 ? -2.0064e9 / (t * t * t) + 1.9018e6 / (t * t) + 0.24748e3 / t + 0.23704
                                  : -4.607e9 / (t * t * t) + 2.9678e6 / (t * t) + 0.09911e3 / t + 0.244063;
    const double yD = -3.0 * xD * xD + 2.87 * xD - 0.275;
    const double M = 0.0241 + 0.2562 * xD - 0.7341 * yD;
    const double M1 = (-1.3515 - 1.7703 * xD + 5.9114 * yD) / M;
    const double M2 = (0.0300 - 31.4424 * xD + 30.0717 * yD) / M;
    for (int i = 0; i < kW; ++i)
        out[i] = kDaylightComponents[i][0] + M1 * kDaylightComponents[i][1] + M2 * kDaylightComponents[i][2];
}

// Both spectra times the sample weights: the tristimulus values of every
// sample under each source. `Block` columns are summed at a time in
// registers, over the wavelengths in order, so every width gives the same sums.
template <int Block>
inline void SampleTristimulusBlocks(const double (*rows)[kWeightWidth], const double* testSpectrum,
                                    const double* refSpectrum, double (*xyz)[kWeightWidth])
{
    for (int k = 0; k < kWeightWidth; k += Block) {
        double test[Block] = {};
        double ref[Block] = {};
        for (int i = 0; i < kW; ++i) {
            const double* row = rows[i] + k;
            for (int m = 0; m < Block; ++m) {
                test[m] += testSpectrum[i] * row[m];
                ref[m] += refSpectrum[i] * row[m];
            }
        }
        std::copy_n(test, Block, xyz[kTest] + k);
        std::copy_n(ref, Block, xyz[kRef] + k);
    }
}

// With 256-bit registers twice the columns fit at a time.
__attribute__((target("avx2"))) void SampleTristimulusWide(const double (*rows)[kWeightWidth],
                                                           const double* testSpectrum, const double* refSpectrum,
                                                           double (*xyz)[kWeightWidth])
{
    SampleTristimulusBlocks<2 * kBlock>(rows, testSpectrum, refSpectrum, xyz);
}

void SampleTristimulus(const double (*rows)[kWeightWidth], const double* testSpectrum, const double* refSpectrum,
                       double (*xyz)[kWeightWidth])
{
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        SampleTristimulusWide(rows, testSpectrum, refSpectrum, xyz);
    else
        SampleTristimulusBlocks<kBlock>(rows, testSpectrum, refSpectrum, xyz);
}

// The viewing constants as the sample loops use them.
struct AppearanceConstants {
    double fl100;  // FL / 100
    double Nbb;
    double AwInverse;     // 1 / achromatic response of the white
    double halfCz;        // c z / 2
    double chromaFactor;  // (1.64 - 0.29^n)^0.73
    double FL4;           // FL^(1/4)
    double tFactor;       // 50000 / 13 Nc Ncb
    double cos2;
    double sin2;
};

// Every sample's lightness J' and coordinates a', b': the test side's
// samples, then the reference side's.
struct SampleCoordinates {
    double Jp[2 * kS];
    double ap[2 * kS];
    double bp[2 * kS];
};

// The appearance of every sample under both sources, from their tristimulus
// values and each side's matrix to cone responses. The work is staged in
// passes over the samples of both sides, each a short loop the compiler turns
// into vector operations with many samples in flight; the results do not
// depend on the vector width.
[[gnu::always_inline]] inline void SampleAppearanceLoops(const double (*xyz)[kWeightWidth],
                                                         const double (*toCone)[3][3], const AppearanceConstants& c,
                                                         SampleCoordinates& out)
{
    constexpr int kN = 2 * kS;  // both sides, test first
    // Cone responses: red of all samples, then green, then blue.
    double cone[3][kN];
    for (int side = 0; side < 2; ++side) {
        const double(&m)[3][3] = toCone[side];
        const double* X = xyz[side];
        const double* Y = xyz[side] + kS;
        const double* Z = xyz[side] + 2 * kS;
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < kS; ++j)
                cone[r][side * kS + j] = m[r][0] * X[j] + m[r][1] * Y[j] + m[r][2] * Z[j];
    }

    // Each power is taken through a logarithm of its own pass, so the
    // logarithms of many samples overlap, then the exponentials.
    double logCone[3][kN];
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < kN; ++j)
            logCone[r][j] = Log(c.fl100 * std::abs(cone[r][j]));
    double compressed[3][kN];
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < kN; ++j)
            compressed[r][j] = Compress(cone[r][j], logCone[r][j]);

    double a[kN];
    double b[kN];
    double logA[kN];  // ln(A / Aw)
    double denominator[kN];
    for (int j = 0; j < kN; ++j) {
        const double Ra = compressed[0][j];
        const double Ga = compressed[1][j];
        const double Ba = compressed[2][j];
        // Divisions by constants are multiplications by their reciprocals:
        // each agrees with the division to a unit in the last place.
        a[j] = Ra - 12.0 * Ga * kOneEleventh + Ba * kOneEleventh;
        b[j] = (Ra + Ga - 2.0 * Ba) * kOneNinth;
        logA[j] = Log((2.0 * Ra + Ga + Ba * 0.05 - 0.305) * c.Nbb * c.AwInverse);
        denominator[j] = Ra + Ga + 1.05 * Ba;
    }

    // The hue angle h enters only through its cosine and sine, taken straight
    // from (a, b); h is 0 where a and b both vanish (grey). The square root
    // stays in a scalar loop: as a library call it keeps a loop from vectors.
    double ab[kN];
    double abInverse[kN];
    double grey[kN];
    for (int j = 0; j < kN; ++j) {
        ab[j] = std::sqrt(a[j] * a[j] + b[j] * b[j]);
        abInverse[j] = ab[j] > 0.0 ? 1.0 / ab[j] : 0.0;
        grey[j] = ab[j] > 0.0 ? 0.0 : 1.0;
    }

    double logT[kN];
    for (int j = 0; j < kN; ++j) {
        const double cosH = a[j] * abInverse[j] + grey[j];
        const double sinH = b[j] * abInverse[j];
        const double et = (cosH * c.cos2 - sinH * c.sin2 + 3.8) / 4.0;  // (cos(h + 2) + 3.8) / 4
        logT[j] = Log((c.tFactor * et * ab[j]) / denominator[j]);
    }

    // sqrt(J / 100) is (A / Aw) to half the exponent of J: one power gives
    // both; the colourfulness M is t^0.9 sqrt(J / 100) times constants.
    double J[kN];
    double M[kN];
    for (int j = 0; j < kN; ++j) {
        const double rootJ = Exp(c.halfCz * logA[j]);
        J[j] = 100.0 * rootJ * rootJ;
        M[j] = Exp(0.9 * logT[j]) * rootJ * c.chromaFactor * c.FL4;
    }

    for (int j = 0; j < kN; ++j) {
        const double Mp = Log(1.0 + 0.0228 * M[j]) * (1.0 / 0.0228);
        const double cosH = a[j] * abInverse[j] + grey[j];
        const double sinH = b[j] * abInverse[j];
        out.Jp[j] = 1.7 * J[j] / (1.0 + 0.007 * J[j]);
        out.ap[j] = Mp * cosH;
        out.bp[j] = Mp * sinH;
    }
}

// With 256-bit registers the vector loops take four samples at a time.
__attribute__((target("avx2"))) void SampleAppearanceWide(const double (*xyz)[kWeightWidth],
                                                          const double (*toCone)[3][3], const AppearanceConstants& c,
                                                          SampleCoordinates& out)
{
    SampleAppearanceLoops(xyz, toCone, c, out);
}

void SampleAppearance(const double (*xyz)[kWeightWidth], const double (*toCone)[3][3], const AppearanceConstants& c,
                      SampleCoordinates& out)
{
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        SampleAppearanceWide(xyz, toCone, c, out);
    else
        SampleAppearanceLoops(xyz, toCone, c, out);
}

}  // namespace

// What depends only on the method and the viewing conditions, made once.
// Per wavelength, each sample's reflectance times the observer: the X of all
// samples, then their Y, then their Z. A source's spectrum times these rows
// gives every sample's tristimulus values.
struct CTM30Calculator::Prepared {
    double rows[kW][kWeightWidth];  // zero beyond 3 kS
    AppearanceConstants appearance;
};

// Scratch space of one computation: both spectra, the samples' colour
// coordinates under test and reference, and the hue-bin results. Arrays are
// left unset: each is written in full before it is read.
struct CTM30Calculator::Work {
    double cct = 0.0;
    double spectrum[2][kW];
    SampleCoordinates samples;
    double rf = 0.0;

    double theta[kS];
    int bin[kS];

    int binCount = 0;
    double meanAt[kBins];
    double meanBt[kBins];
    double meanAr[kBins];
    double meanBr[kBins];
    double meanTheta[kBins];
    double rg = 0.0;

    GamutPoint testPoints[kBins];
    GamutPoint referencePoints[kBins];
};

const Tm30Method& Tm30_15Method() { return kTm30_15; }

CTM30Calculator::CTM30Calculator(const Tm30Method& method) : m_method(&method)
{
    const double LA5 = 5.0 * 100.0;
    const double Yb = 20.0;
    const double Yw = 100.0;
    const double k = 1.0 / (LA5 + 1.0);
    const double k4 = k * k * k * k;
    m_viewing.k = k;
    m_viewing.FL = 0.2 * k4 * LA5 + 0.1 * (1.0 - k4) * (1.0 - k4) * std::cbrt(LA5);
    m_viewing.n = Yb / Yw;
    m_viewing.Nbb = 0.725 * std::pow(m_viewing.n, -0.2);
    m_viewing.Ncb = m_viewing.Nbb;
    m_viewing.z = 1.48 + std::sqrt(m_viewing.n);

    auto prepared = std::make_shared<Prepared>(Prepared{});
    for (int i = 0; i < kW; ++i)
        for (int c = 0; c < 3; ++c)
            for (int j = 0; j < kS; ++j)
                prepared->rows[i][c * kS + j] = method.reflectances[i][j] * kObserver10Deg[i][c];

    const Tm30Viewing& v = m_viewing;
    AppearanceConstants& a = prepared->appearance;
    a.fl100 = v.FL * 0.01;
    // The whites' cone responses are exactly 100.
    const double whiteCompressed = Compress(100.0, Log(a.fl100 * 100.0));
    a.Nbb = v.Nbb;
    a.AwInverse = 1.0 / ((2.0 * whiteCompressed + whiteCompressed + whiteCompressed / 20.0 - 0.305) * v.Nbb);
    a.halfCz = kSurroundC * v.z / 2.0;
    a.chromaFactor = std::pow(1.64 - std::pow(0.29, v.n), 0.73);
    a.FL4 = std::sqrt(std::sqrt(v.FL));
    a.tFactor = 50000.0 / 13.0 * kSurroundNc * v.Ncb;
    a.cos2 = std::cos(2.0);
    a.sin2 = std::sin(2.0);
    m_prepared = std::move(prepared);
}

bool CTM30Calculator::ReferenceSpectrum(double cct, double* out) const
{
    if (!std::isfinite(cct) || cct <= 0.0)
        return false;
    const double start = m_method->blendStartK;
    const double end = m_method->blendEndK;
    if (cct <= start)
        return Planckian(cct, out);
    if (cct >= end) {
        Daylight(cct, out);
        return true;
    }
    // Inside the blend both parts carry the same luminance, so the mix moves
    // evenly from one to the other as the temperature rises.
    double planckian[kW];
    if (!Planckian(cct, planckian))
        return false;
    Daylight(cct, out);
    const double w = (end - cct) / (end - start);
    const double planckianScale = w * 100.0 / LuminanceSum(planckian);
    const double daylightScale = (1.0 - w) * 100.0 / LuminanceSum(out);
    for (int i = 0; i < kW; ++i)
        out[i] = planckianScale * planckian[i] + daylightScale * out[i];
    return true;
}

bool CTM30Calculator::Compute(const float* spectrum, float cct, float& rf, float& rg,
                              std::vector<GamutPoint>& testPoints, std::vector<GamutPoint>& referencePoints) const
{
    Work work;
    work.cct = cct;
    for (int i = 0; i < kW; ++i)
        work.spectrum[kTest][i] = spectrum[i];
    if (!ComputeSampleColours(work))
        return false;
    ComputeHueBins(work);
    ComputeBinPoints(work);

    rf = static_cast<float>(work.rf);
    rg = static_cast<float>(work.rg);
    testPoints.insert(testPoints.end(), work.testPoints, work.testPoints + work.binCount);
    referencePoints.insert(referencePoints.end(), work.referencePoints, work.referencePoints + work.binCount);
    return true;
}

bool CTM30Calculator::ComputeSampleColours(Work& work) const
{
    if (!ReferenceSpectrum(work.cct, work.spectrum[kRef]))
        return false;

    // Tristimulus values of every sample under both sources at once, and of
    // the sources themselves (a perfect white).
    double xyz[2][kWeightWidth];
    double white[2][3] = {};
    const double* testSpectrum = work.spectrum[kTest];
    const double* refSpectrum = work.spectrum[kRef];
    SampleTristimulus(m_prepared->rows, testSpectrum, refSpectrum, xyz);
    for (int i = 0; i < kW; ++i) {
        for (int c = 0; c < 3; ++c) {
            white[kTest][c] += testSpectrum[i] * kObserver10Deg[i][c];
            white[kRef][c] += refSpectrum[i] * kObserver10Deg[i][c];
        }
    }
    if (!UsableSum(white[kTest][1]) || !UsableSum(white[kRef][1]))
        return false;

    // Normalising to Y = 100, CAT02, the von Kries step to the white, back to
    // XYZ and on to cone responses are linear: one matrix per side.
    double toCone[2][3][3];
    for (int side = 0; side < 2; ++side) {
        const double k = 100.0 / white[side][1];
        double whiteXyz[3];
        for (int c = 0; c < 3; ++c)
            whiteXyz[c] = k * white[side][c];
        double whiteRGB[3];
        Multiply(kCat02, whiteXyz, whiteRGB);
        double adaptCat[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                adaptCat[r][c] = 100.0 * k * kCat02[r][c] / whiteRGB[r];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                toCone[side][r][c] = kConeFromCat02[r][0] * adaptCat[0][c] + kConeFromCat02[r][1] * adaptCat[1][c] +
                                     kConeFromCat02[r][2] * adaptCat[2][c];
    }
    SampleAppearance(xyz, toCone, m_prepared->appearance, work.samples);

    const SampleCoordinates& s = work.samples;
    double sumDeltaE = 0.0;
    for (int j = 0; j < kS; ++j) {
        const double dJ = s.Jp[kTest * kS + j] - s.Jp[kRef * kS + j];
        const double da = s.ap[kTest * kS + j] - s.ap[kRef * kS + j];
        const double db = s.bp[kTest * kS + j] - s.bp[kRef * kS + j];
        sumDeltaE += std::sqrt(dJ * dJ + da * da + db * db);
    }
    // Far below any lamp's temperature a white's cone response can turn
    // negative and the samples' colours are then not numbers: there is no
    // result, and no hue to put a sample in a bin by.
    if (!std::isfinite(sumDeltaE))
        return false;
    const double rfPrime = 100.0 - m_method->fidelityScale * (sumDeltaE / kS);
    work.rf = 10.0 * std::log(std::exp(rfPrime / 10.0) + 1.0);
    return true;
}

void CTM30Calculator::ComputeHueBins(Work& work) const
{
    const SampleCoordinates& s = work.samples;
    // The angles in a loop of their own, which the compiler vectorises.
    for (int j = 0; j < kS; ++j)
        work.theta[j] = Atan2(s.bp[kRef * kS + j], s.ap[kRef * kS + j]);
    int count[kBins] = {};
    for (int j = 0; j < kS; ++j) {
        double theta = work.theta[j];
        if (theta < 0.0)
            theta += kTwoPi;
        work.theta[j] = theta;
        work.bin[j] = HueBin(theta);
        ++count[work.bin[j] - 1];
    }

    double sumAt[kBins] = {}, sumBt[kBins] = {}, sumAr[kBins] = {}, sumBr[kBins] = {}, sumTheta[kBins] = {};
    for (int j = 0; j < kS; ++j) {
        const int b = work.bin[j] - 1;
        sumAt[b] += s.ap[kTest * kS + j];
        sumBt[b] += s.bp[kTest * kS + j];
        sumAr[b] += s.ap[kRef * kS + j];
        sumBr[b] += s.bp[kRef * kS + j];
        sumTheta[b] += work.theta[j];
    }
    // Empty bins drop out, so the polygons may have fewer than 16 corners.
    work.binCount = 0;
    for (int b = 0; b < kBins; ++b) {
        if (count[b] == 0)
            continue;
        const int o = work.binCount++;
        work.meanAt[o] = sumAt[b] / count[b];
        work.meanBt[o] = sumBt[b] / count[b];
        work.meanAr[o] = sumAr[b] / count[b];
        work.meanBr[o] = sumBr[b] / count[b];
        work.meanTheta[o] = sumTheta[b] / count[b];
    }

    // Signed trapezoid areas of the closed polygons; both are negative in
    // ascending hue order, so their ratio is positive.
    double areaTest = 0.0;
    double areaRef = 0.0;
    for (int o = 0; o < work.binCount; ++o) {
        const int next = (o + 1) % work.binCount;
        areaTest += (work.meanAt[next] - work.meanAt[o]) * (work.meanBt[next] + work.meanBt[o]) / 2.0;
        areaRef += (work.meanAr[next] - work.meanAr[o]) * (work.meanBr[next] + work.meanBr[o]) / 2.0;
    }
    work.rg = areaRef == 0.0 ? 0.0 : 100.0 * areaTest / areaRef;
}

int CTM30Calculator::HueBin(double theta)
{
    // A tiny negative angle becomes exactly 2 pi once wrapped; it still belongs to the last bin.
    return std::min(kBins, 1 + static_cast<int>(std::floor(kBins * theta / kTwoPi)));
}

void CTM30Calculator::ComputeBinPoints(Work& work) const
{
    for (int o = 0; o < work.binCount; ++o) {
        const double radius = std::hypot(work.meanAr[o], work.meanBr[o]);
        const double da = (work.meanAt[o] - work.meanAr[o]) / radius;
        const double db = (work.meanBt[o] - work.meanBr[o]) / radius;
        const double x = std::cos(work.meanTheta[o]);
        const double y = std::sin(work.meanTheta[o]);
        work.referencePoints[o] = {x, y};
        work.testPoints[o] = {x + da, y + db};
    }
}

float TruncateToTenth(float value) { return std::trunc(value * 10.0f) / 10.0f; }
