/*
 * Reduces a 1 nm spectrum to the figures of a LightReport. MeasureLight first sums the spectrum
 * into tristimulus values and chromaticities, then finds the nearest Planckian temperature, which
 * in turn picks the reference light for the rendering indices. Peak, centroid and band figures
 * come straight from the spectrum. The helpers keep no state: they read the tables behind Cie()
 * and return values or fill the report handed to them.
 */
#include "tests/support/LightColorimetry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "tests/support/CieTables.h"

namespace {

constexpr double kLumensPerWatt = 683.0;
constexpr double kScotopicLumensPerWatt = 1700.0;
constexpr double kSecondRadiationConstant = 1.4388e-2;  // m K
constexpr int kStep5 = 5;
constexpr int kPoints5 = 81;  // 380-780 nm in 5 nm steps

struct Xyz {
    double X = 0, Y = 0, Z = 0;
};

struct Uv {
    double u = 0, v = 0;
};

Uv UvOf(const Xyz& c)
{
    // X = Y = Z = 1 gives d = 19, so u = 4/19 = 0.2105 and v = 6/19 = 0.3158. Black has d = 0 and
    // yields (0, 0) instead of a division by zero.
    const double d = c.X + 15.0 * c.Y + 3.0 * c.Z;
    return d > 0 ? Uv{4.0 * c.X / d, 6.0 * c.Y / d} : Uv{};
}

// Tristimulus values of `count` spectrum values sampled every `step` nm from
// 380 nm, value i weighted by weight(i) (a reflectance, or a scale).
template <typename Spectrum, typename Weight>
Xyz Tristimulus(const Spectrum& s, int count, int step, const Weight& weight)
{
    const CieRows& cmf = Cie().observer;
    Xyz c;
    for (int i = 0; i < count; ++i) {
        const double p = s(i) * weight(i);
        // The observer table has a row per nm, so at a 5 nm step i = 80 reads row 400. The sum is
        // not multiplied by the step; sums over 5 nm steps are therefore good for ratios only.
        const std::vector<double>& row = cmf[static_cast<size_t>(i * step)];
        c.X += p * row[0];
        c.Y += p * row[1];
        c.Z += p * row[2];
    }
    return c;
}

double Planck(double nm, double kelvin)
{
    const double m = nm * 1e-9;
    // Relative values only: the leading constant is left out because it cancels in a chromaticity.
    // expm1 stays accurate where the exponent is small, at long wavelengths and high temperatures.
    return 1.0 / (std::pow(m, 5) * std::expm1(kSecondRadiationConstant / (m * kelvin)));
}

Uv PlanckianUv(double kelvin)
{
    return UvOf(Tristimulus([&](int i) { return Planck(kLightFirstNm + i, kelvin); }, kLightPoints, 1,
                            [](int) { return 1.0; }));
}

double Distance(const Uv& a, const Uv& b) { return std::hypot(a.u - b.u, a.v - b.v); }

// The Planckian radiator nearest to the point in the CIE 1960 diagram: a scan
// over reciprocal temperature, then a golden-section search around the best.
void NearestPlanckian(const Uv& p, double& cct, double& duv)
{
    const auto distance = [&](double mired) { return Distance(p, PlanckianUv(1e6 / mired)); };
    // The scan runs from 10 to 1000 mired, that is 100000 K down to 1000 K; 200 mired is 5000 K.
    // It only has to land near the right minimum, as the search below refines it.
    constexpr double kScanStep = 5.0;
    double best = 10.0;
    double bestDistance = std::numeric_limits<double>::max();
    for (double mired = 10.0; mired <= 1000.0; mired += kScanStep) {
        if (const double d = distance(mired); d < bestDistance) {
            bestDistance = d;
            best = mired;
        }
    }
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    // One scan step to each side brackets the minimum. The bracket can reach past the scan's ends,
    // so the result lies between about 995 K and 200000 K.
    double a = std::max(best - kScanStep, 1.0), b = best + kScanStep;
    // Each pass keeps 0.618 of the bracket, so 10 mired shrink below 1e-7 in about 39 passes, each
    // costing two full Planckian sums.
    while (b - a > 1e-7) {
        const double c = b - g * (b - a), d = a + g * (b - a);
        if (distance(c) < distance(d))
            b = d;
        else
            a = c;
    }
    cct = 1e6 / ((a + b) / 2.0);
    const Uv locus = PlanckianUv(cct);
    duv = std::copysign(Distance(p, locus), p.v - locus.v);
}

// CIE daylight at a correlated colour temperature of 4000-25000 K, 5 nm steps.
std::vector<double> Daylight(double cct)
{
    const double t = cct, t2 = t * t, t3 = t2 * t;
    // The locus is fitted by two polynomials that change over at 7000 K. For 6504 K the first
    // gives xd = 0.3127, and the parabola below yd = 0.3291.
    const double xd = t <= 7000.0 ? -4.6070e9 / t3 + 2.9678e6 / t2 + 0.09911e3 / t + 0.244063
                                  : -2.0064e9 / t3 + 1.9018e6 / t2 + 0.24748e3 / t + 0.237040;
    const double yd = -3.000 * xd * xd + 2.870 * xd - 0.275;
    const double m = 0.0241 + 0.2562 * xd - 0.7341 * yd;
    // m1 and m2 are the amounts of the second and third table columns to add to the first so that
    // the mixture has chromaticity (xd, yd).
    const double m1 = (-1.3515 - 1.7703 * xd + 5.9114 * yd) / m;
    const double m2 = (0.0300 - 31.4424 * xd + 30.0717 * yd) / m;
    std::vector<double> s(kPoints5);
    for (int i = 0; i < kPoints5; ++i) {
        const std::vector<double>& c = Cie().daylight[static_cast<size_t>(i)];
        s[static_cast<size_t>(i)] = c[0] + m1 * c[1] + m2 * c[2];
    }
    return s;
}

// Colour of the illuminant and of the 15 samples under it, the illuminant's Y made 100.
struct SampleColours {
    Uv white;
    std::array<Uv, 15> uv;
    std::array<double, 15> Y;
};

SampleColours ColoursUnder(const std::vector<double>& s5)
{
    const auto light = [&](int i) { return s5[static_cast<size_t>(i)]; };
    const Xyz white = Tristimulus(light, kPoints5, kStep5, [](int) { return 1.0; });
    SampleColours out{UvOf(white), {}, {}};
    for (size_t k = 0; k < 15; ++k) {
        const Xyz c = Tristimulus(light, kPoints5, kStep5, [&](int i) { return Cie().samples[size_t(i)][k]; });
        out.uv[k] = UvOf(c);
        // Dividing by the white's Y cancels the scale of the spectrum, so a measured light and a
        // relative reference can be compared directly.
        out.Y[k] = 100.0 * c.Y / white.Y;
    }
    return out;
}

// In the coordinates C and D the adaptation is a plain scaling of each. Both divide by v, which
// must not be 0.
double C(const Uv& p) { return (4.0 - p.u - 10.0 * p.v) / p.v; }
double D(const Uv& p) { return (1.708 * p.v + 0.404 - 1.481 * p.u) / p.v; }

// CIE 13.3: the samples under the light, adapted to the reference illuminant by
// the von Kries transform, against the samples under the reference, in U*V*W*.
void RenderingIndices(const std::vector<double>& spectrum, double cct, LightReport& r)
{
    std::vector<double> test(kPoints5), reference(kPoints5);
    // Picks every fifth value, the last being index 400, without averaging those between, so the
    // test light is sampled at the same wavelengths as the reference.
    for (int i = 0; i < kPoints5; ++i)
        test[size_t(i)] = spectrum[size_t(i * kStep5)];
    // The reference is Planckian below 5000 K and daylight from exactly 5000 K on, so the indices
    // can jump slightly there.
    if (cct < 5000.0) {
        for (int i = 0; i < kPoints5; ++i)
            reference[size_t(i)] = Planck(kLightFirstNm + kStep5 * i, cct);
    } else {
        reference = Daylight(cct);
    }
    const SampleColours k = ColoursUnder(test);
    const SampleColours ref = ColoursUnder(reference);
    const double cr = C(ref.white), dr = D(ref.white);
    const double ck = C(k.white), dk = D(k.white);
    for (size_t i = 0; i < 15; ++i) {
        // Scaling by the ratio of the whites carries the test white exactly onto the reference
        // white: for it cki = cr and dki = dr. That is why both chromatic differences below are
        // taken from ref.white.
        const double cki = C(k.uv[i]) * cr / ck, dki = D(k.uv[i]) * dr / dk;
        const double denom = 16.518 + 1.481 * cki - dki;
        const Uv adapted{(10.872 + 0.404 * cki - 4.0 * dki) / denom, 5.520 / denom};
        const double wk = 25.0 * std::cbrt(k.Y[i]) - 17.0;
        const double wr = 25.0 * std::cbrt(ref.Y[i]) - 17.0;
        const double du = 13.0 * wk * (adapted.u - ref.white.u) - 13.0 * wr * (ref.uv[i].u - ref.white.u);
        const double dv = 13.0 * wk * (adapted.v - ref.white.v) - 13.0 * wr * (ref.uv[i].v - ref.white.v);
        // Equal colours give 100 and a difference of 10 gives 54. Nothing is clamped, so a
        // difference above about 21.7 makes the index negative.
        r.ri[i] = 100.0 - 4.6 * std::sqrt(du * du + dv * dv + (wk - wr) * (wk - wr));
    }
    r.ra = std::accumulate(r.ri.begin(), r.ri.begin() + 8, 0.0) / 8.0;
}

struct Xy {
    double x = 0, y = 0;
};

Xy LocusPoint(int nm)
{
    // nm must lie from 380 to 780, as it is turned into a row number unchecked.
    const std::vector<double>& c = Cie().observer[size_t(nm - kLightFirstNm)];
    const double sum = c[0] + c[1] + c[2];
    return {c[0] / sum, c[1] / sum};
}

// Where the ray from w along d meets the segment a-b: the ray parameter t > 0
// and the segment parameter s in [0, 1], or false.
bool RayMeetsSegment(const Xy& w, const Xy& d, const Xy& a, const Xy& b, double& t, double& s)
{
    // Solves w + t * d = a + s * (b - a) by determinants. A determinant near zero means that the
    // ray is parallel to the segment or that a and b coincide.
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double det = ex * d.y - ey * d.x;
    if (std::abs(det) < 1e-15)
        return false;
    const double qx = a.x - w.x, qy = a.y - w.y;
    t = (ex * qy - ey * qx) / det;
    s = (d.x * qy - d.y * qx) / det;
    return t > 0 && s >= 0 && s <= 1;
}

// Dominant (or, in the purple region, negative complementary) wavelength and
// excitation purity of a chromaticity against the equal-energy white.
void DominantWavelength(double x, double y, LightReport& r)
{
    const Xy white{1.0 / 3.0, 1.0 / 3.0};
    const Xy d{x - white.x, y - white.y};
    // The white point itself has no direction, so both figures stay 0.
    if (std::hypot(d.x, d.y) < 1e-9)
        return;
    for (int nm = kLightFirstNm; nm < kLightFirstNm + kLightPoints - 1; ++nm) {
        double t = 0, s = 0;
        if (RayMeetsSegment(white, d, LocusPoint(nm), LocusPoint(nm + 1), t, s)) {
            r.dominantNm = nm + s;
            // d reaches from the white to the colour, so t is how many times that length the locus
            // is away: t = 1 is on the locus, 100 %, and t = 2 is halfway, 50 %.
            r.purity = 100.0 / t;
            return;
        }
    }
    // No spectral segment was hit, so the ray leaves through the line joining the two ends of the
    // locus. The purity is taken on that line, before the backward search reuses t.
    const Xy violet = LocusPoint(kLightFirstNm), red = LocusPoint(kLightFirstNm + kLightPoints - 1);
    double t = 0, s = 0;
    if (RayMeetsSegment(white, d, violet, red, t, s))
        r.purity = 100.0 / t;
    const Xy back{-d.x, -d.y};
    for (int nm = kLightFirstNm; nm < kLightFirstNm + kLightPoints - 1; ++nm) {
        if (RayMeetsSegment(white, back, LocusPoint(nm), LocusPoint(nm + 1), t, s)) {
            // A crossing a quarter of the way from 520 to 521 nm is reported as -520.25.
            r.dominantNm = -(nm + s);
            return;
        }
    }
}

void PeakFigures(const std::vector<double>& s, LightReport& r)
{
    const auto peak = std::max_element(s.begin(), s.end());
    const int p = int(peak - s.begin());
    const double half = *peak / 2.0;
    int i = p;
    // Walks outward only while the values stay at or above half, so a second peak behind a deeper
    // dip does not widen the figure.
    while (i > 0 && s[size_t(i - 1)] >= half)
        --i;
    // Interpolates between the last value at or above half and the one below it: 60 and 40 with
    // half = 50 give i - 0.5. A peak cut off by the end of the range uses that end.
    const double left = i == 0 ? 0.0 : i - (s[size_t(i)] - half) / (s[size_t(i)] - s[size_t(i - 1)]);
    int j = p;
    while (j < kLightPoints - 1 && s[size_t(j + 1)] >= half)
        ++j;
    const double right = j == kLightPoints - 1 ? j : j + (s[size_t(j)] - half) / (s[size_t(j)] - s[size_t(j + 1)]);
    r.peakNm = kLightFirstNm + p;
    r.halfWidthNm = right - left;
    r.centreNm = kLightFirstNm + (left + right) / 2.0;
}

// Standard lamp colours with the metric of their MacAdam ellipses (100 times the
// metric gives steps): IEC 60081 F6500-F2700 and the ANSI C78.377 centres.
struct LampColour {
    double x, y, g11, g12, g22;
};

constexpr LampColour kLampColours[] = {
    {0.313, 0.337, 86, -40, 45},     {0.346, 0.359, 56, -25, 28},      {0.38, 0.38, 39.5, -21.5, 26},
    {0.409, 0.394, 38, -20, 25},     {0.44, 0.403, 39, -19.5, 27.5},   {0.463, 0.42, 44, -18.6, 27},
    {0.4578, 0.4101, 40, -19.5, 28}, {0.4338, 0.403, 39, -19.5, 27.5}, {0.3818, 0.3797, 39.5, -21.5, 26},
    {0.3447, 0.3553, 56, -25, 28},   {0.3287, 0.3417, 86, -40, 45},    {0.3123, 0.3282, 86, -40, 45},
};

double NearestSdcm(double x, double y)
{
    double best = std::numeric_limits<double>::max();
    for (const LampColour& c : kLampColours) {
        const double dx = x - c.x, dy = y - c.y;
        // The squared distance is a quadratic form, hence the doubled cross term. An offset of
        // 0.001 in x alone with g11 = 86 gives 100 * sqrt(0.000086) = 0.93 steps.
        best = std::min(best, 100.0 * std::sqrt(c.g11 * dx * dx + 2.0 * c.g12 * dx * dy + c.g22 * dy * dy));
    }
    return best;
}

double Value(const std::vector<double>& s, int i) { return s[static_cast<size_t>(i)]; }

}  // namespace

double Illuminance(const std::vector<double>& spectrum)
{
    double sum = 0;
    for (int i = 0; i < kLightPoints; ++i)
        sum += Value(spectrum, i) * Cie().observer[size_t(i)][1];
    // 1e-3 turns mW into W; the 1 nm spacing needs no factor of its own.
    return kLumensPerWatt * sum * 1e-3;
}

LightReport MeasureLight(const std::vector<double>& spectrum)
{
    LightReport r;
    const auto s = [&](int i) { return Value(spectrum, i); };
    const Xyz c = Tristimulus(s, kLightPoints, 1, [](int) { return kLumensPerWatt * 1e-3; });
    r.X = c.X, r.Y = c.Y, r.Z = c.Z;
    const double sum = c.X + c.Y + c.Z;
    // A dark spectrum leaves every other figure at 0, and none of the divisions below is reached.
    if (sum <= 0)
        return r;
    r.x = c.X / sum, r.y = c.Y / sum;
    const Uv uv = UvOf(c);
    r.u = uv.u, r.v = uv.v;
    r.u2 = uv.u, r.v2 = 1.5 * uv.v;
    NearestPlanckian(uv, r.cct, r.duv);
    // Needs r.cct from the call before, which selects the reference light.
    RenderingIndices(spectrum, r.cct, r);
    DominantWavelength(r.x, r.y, r);
    PeakFigures(spectrum, r);
    r.sdcm = NearestSdcm(r.x, r.y);

    double power = 0, weighted = 0, scotopic = 0, blue = 0, green = 0;
    for (int i = 0; i < kLightPoints; ++i) {
        const int nm = kLightFirstNm + i;
        power += s(i);
        weighted += nm * s(i);
        scotopic += s(i) * Cie().scotopic[size_t(i)][0];
        if (nm < 500)
            blue += s(i);
        else if (nm < 600)
            green += s(i);
    }
    r.irradiance = power * 1e-4;
    // c.Y already carries its lumen factor and the 1e-3, so the scotopic sum gets both as well.
    r.sp = kScotopicLumensPerWatt * scotopic * 1e-3 / c.Y;
    r.centroidNm = weighted / power;
    r.bluePercent = 100.0 * blue / power;
    r.greenPercent = 100.0 * green / power;
    // Taken as the remainder, so the three shares add up to 100.
    r.redPercent = 100.0 - r.bluePercent - r.greenPercent;
    return r;
}
