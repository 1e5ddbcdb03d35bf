#include "records/TM30Calculator.h"

#include <algorithm>
#include <cmath>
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

// x to the power p for the powers below: exp(p ln x) costs about half of pow
// and agrees with it to a few units in the last place; a negative x gives NaN
// and zero gives zero, as pow does.
double Power(double x, double p) { return std::exp(p * std::log(x)); }

// Post-adaptation compression; a negative response keeps its sign.
double Compress(double v, double FL)
{
    const double x = Power(FL * 0.01 * std::abs(v), 0.42);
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
bool Planckian(double cct, double* out)
{
    double sum = 0.0;
    for (int i = 0; i < kW; ++i) {
        const double lambda = 380.0 + 5.0 * i;
        const double lambda5 = lambda * lambda * lambda * lambda * lambda;
        out[i] = 1.0 / lambda5 / std::expm1(kSecondRadiationConstant / (lambda * cct));
        sum += out[i];
    }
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

}  // namespace

// Per wavelength, each sample's reflectance times the observer: the X of all
// samples, then their Y, then their Z. A source's spectrum times these rows
// gives every sample's tristimulus values.
struct CTM30Calculator::SampleWeights {
    double rows[kW][kWeightWidth];  // zero beyond 3 kS
};

// Scratch space of one computation: both spectra, the samples' colour
// coordinates under test and reference, and the hue-bin results.
struct CTM30Calculator::Work {
    double cct = 0.0;
    double spectrum[2][kW] = {};
    double Jp[2][kS] = {};
    double ap[2][kS] = {};
    double bp[2][kS] = {};
    double rf = 0.0;

    double theta[kS] = {};
    int bin[kS] = {};

    int binCount = 0;
    double meanAt[kBins] = {};
    double meanBt[kBins] = {};
    double meanAr[kBins] = {};
    double meanBr[kBins] = {};
    double meanTheta[kBins] = {};
    double rg = 0.0;

    GamutPoint testPoints[kBins];
    GamutPoint referencePoints[kBins];
};

const Tm30Method& Tm30_15Method() { return kTm30_15; }

CTM30Calculator::CTM30Calculator(const Tm30Method& method) : m_method(&method)
{
    auto weights = std::make_shared<SampleWeights>(SampleWeights{});
    for (int i = 0; i < kW; ++i)
        for (int c = 0; c < 3; ++c)
            for (int j = 0; j < kS; ++j)
                weights->rows[i][c * kS + j] = method.reflectances[i][j] * kObserver10Deg[i][c];
    m_weights = std::move(weights);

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
    SampleTristimulus(m_weights->rows, testSpectrum, refSpectrum, xyz);
    for (int i = 0; i < kW; ++i) {
        for (int c = 0; c < 3; ++c) {
            white[kTest][c] += testSpectrum[i] * kObserver10Deg[i][c];
            white[kRef][c] += refSpectrum[i] * kObserver10Deg[i][c];
        }
    }
    if (!UsableSum(white[kTest][1]) || !UsableSum(white[kRef][1]))
        return false;

    const Tm30Viewing& v = m_viewing;
    const double whiteCompressed = Compress(100.0, v.FL);
    const double Aw = (2.0 * whiteCompressed + whiteCompressed + whiteCompressed / 20.0 - 0.305) * v.Nbb;
    const double AwInverse = 1.0 / Aw;
    const double chromaFactor = std::pow(1.64 - std::pow(0.29, v.n), 0.73);
    const double FL4 = std::sqrt(std::sqrt(v.FL));
    const double halfCz = kSurroundC * v.z / 2.0;
    const double cos2 = std::cos(2.0);
    const double sin2 = std::sin(2.0);

    for (int side = 0; side < 2; ++side) {
        // Normalising to Y = 100, CAT02, the von Kries step to the white, back
        // to XYZ and on to cone responses are linear: one matrix per side.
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
        double toCone[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                toCone[r][c] = kConeFromCat02[r][0] * adaptCat[0][c] + kConeFromCat02[r][1] * adaptCat[1][c] +
                               kConeFromCat02[r][2] * adaptCat[2][c];

        for (int j = 0; j < kS; ++j) {
            const double sample[3] = {xyz[side][j], xyz[side][kS + j], xyz[side][2 * kS + j]};
            double cone[3];
            Multiply(toCone, sample, cone);
            const double Ra = Compress(cone[0], v.FL);
            const double Ga = Compress(cone[1], v.FL);
            const double Ba = Compress(cone[2], v.FL);

            // Divisions by constants are multiplications by their reciprocals:
            // each agrees with the division to a unit in the last place.
            const double a = Ra - 12.0 * Ga * kOneEleventh + Ba * kOneEleventh;
            const double b = (Ra + Ga - 2.0 * Ba) * kOneNinth;
            // The hue angle h enters only through its cosine and sine, taken
            // straight from (a, b); h is 0 where a and b both vanish.
            const double ab = std::sqrt(a * a + b * b);
            const double abInverse = ab > 0.0 ? 1.0 / ab : 0.0;
            const double cosH = ab > 0.0 ? a * abInverse : 1.0;
            const double sinH = ab > 0.0 ? b * abInverse : 0.0;
            const double A = (2.0 * Ra + Ga + Ba * 0.05 - 0.305) * v.Nbb;
            // sqrt(J / 100) is (A / Aw) to half the exponent of J: one power gives both.
            const double rootJ = Power(A * AwInverse, halfCz);
            const double J = 100.0 * rootJ * rootJ;
            const double et = (cosH * cos2 - sinH * sin2 + 3.8) / 4.0;  // (cos(h + 2) + 3.8) / 4
            const double t = (50000.0 / 13.0 * kSurroundNc * v.Ncb * et * ab) / (Ra + Ga + 1.05 * Ba);
            const double C = Power(t, 0.9) * rootJ * chromaFactor;
            const double M = C * FL4;

            const double Mp = std::log(1.0 + 0.0228 * M) * (1.0 / 0.0228);
            work.Jp[side][j] = 1.7 * J / (1.0 + 0.007 * J);
            work.ap[side][j] = Mp * cosH;
            work.bp[side][j] = Mp * sinH;
        }
    }

    double sumDeltaE = 0.0;
    for (int j = 0; j < kS; ++j) {
        const double dJ = work.Jp[kTest][j] - work.Jp[kRef][j];
        const double da = work.ap[kTest][j] - work.ap[kRef][j];
        const double db = work.bp[kTest][j] - work.bp[kRef][j];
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
    int count[kBins] = {};
    for (int j = 0; j < kS; ++j) {
        double theta = std::atan2(work.bp[kRef][j], work.ap[kRef][j]);
        if (theta < 0.0)
            theta += kTwoPi;
        work.theta[j] = theta;
        work.bin[j] = HueBin(theta);
        ++count[work.bin[j] - 1];
    }

    double sumAt[kBins] = {}, sumBt[kBins] = {}, sumAr[kBins] = {}, sumBr[kBins] = {}, sumTheta[kBins] = {};
    for (int j = 0; j < kS; ++j) {
        const int b = work.bin[j] - 1;
        sumAt[b] += work.ap[kTest][j];
        sumBt[b] += work.bp[kTest][j];
        sumAr[b] += work.ap[kRef][j];
        sumBr[b] += work.bp[kRef][j];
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
