/*
 * Builds one complete simulated reading from a single spectrum. MakeDemoReading generates the
 * spectrum, has it measured, and passes the reading through a chain of fill functions that write
 * into it by quantity. Some values are summed from the spectrum through Bands, some are derived
 * from quantities an earlier step stored, and others are plain constants. The chain therefore has
 * an order: the colour step comes first, since later steps read its illuminance, irradiance and
 * chromaticity.
 */
#include "tests/support/DemoReading.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tests/support/DemoMeasurement.h"
#include "tests/support/LightColorimetry.h"

namespace {

using Q = DemoQuantity;

constexpr double kLastNm = kLightFirstNm + kLightPoints - 1;
// Micromoles of photons per second of one milliwatt at one nanometre.
constexpr double kMicromolPerMilliwattNm = 1e-12 / (6.62607015e-34 * 2.99792458e8) / 6.02214076e23 * 1e6;
// One square metre is 10,000 cm2, so 250 mW/m2 becomes 0.025 mW/cm2.
constexpr double kPerSquareCm = 1e-4;  // mW/m2 to mW/cm2

// The flicker: a 100 Hz ripple of 5 % on the light.
constexpr double kFlickerHz = 100.0;
constexpr double kRipple = 0.05;
// At 100 Hz a cycle takes 40 samples, so 400 samples hold ten whole cycles and the waveform ends
// where it would start again.
constexpr double kSampleSeconds = 2.5e-4;  // 400 samples over 100 ms
constexpr double kWaveLevel = 30000.0;

double Gaussian(double nm, double centre, double sigma) { return std::exp(-0.5 * std::pow((nm - centre) / sigma, 2)); }

// Sums a spectrum over wavelength bands, with one loop shared by plain power, photon counts and
// weighted power. It keeps a reference to the vector, which must outlive it and hold at least
// kLightPoints values.
class Bands {
public:
    explicit Bands(const std::vector<double>& s) : m_s(s) {}

    // mW/m2 from `from` up to, not including, `to` nm.
    double Power(double from, double to) const
    {
        return Sum(from, to, [](double, double v) { return v; });
    }
    // umol/m2/s in the same band.
    double Photons(double from, double to) const
    {
        // A photon's energy falls as its wavelength grows, so the same power carries more photons
        // towards the red: 1000 mW/m2 at 500 nm is about 4.18 umol/m2/s, at 600 nm about 5.02.
        return Sum(from, to, [](double nm, double v) { return v * nm * kMicromolPerMilliwattNm; });
    }
    // mW/m2 weighted by a Gaussian action spectrum.
    double Weighted(double centre, double sigma) const
    {
        return Sum(kLightFirstNm, kLastNm + 1, [&](double nm, double v) { return v * Gaussian(nm, centre, sigma); });
    }

private:
    template <class Weight>
    double Sum(double from, double to, Weight weight) const
    {
        // The points lie 1 nm apart, so the bare sum is already the integral and needs no step
        // width.
        double sum = 0;
        for (int i = 0; i < kLightPoints; ++i) {
            const double nm = kLightFirstNm + i;
            // The upper end is left out so that neighbouring bands such as 400-500 and 500-600 do
            // not both count 500 nm. Wavelengths outside the spectrum add nothing.
            if (nm >= from && nm < to)
                sum += weight(nm, m_s[static_cast<std::size_t>(i)]);
        }
        return sum;
    }

    const std::vector<double>& m_s;
};

// Allowed exposure time (s) and risk group of a blue-light hazard irradiance in W/m2.
void BlueLightHazard(double wattsPerM2, double& seconds, double& group)
{
    // The dose limit is 100 J/m2, capped at 10000 s; the threshold also keeps a dark spectrum from
    // dividing by zero. For example, 0.5 W/m2 allows 200 s, which is group 1, and 2 W/m2 allows 50
    // s, group 2.
    seconds = wattsPerM2 > 0.01 ? std::min(10000.0, 100.0 / wattsPerM2) : 10000.0;
    group = seconds >= 10000.0 ? 0 : seconds > 100.0 ? 1 : seconds > 0.25 ? 2 : 3;
}

void FillColour(DemoReading& d, const LightReport& r)
{
    d[Q::Lx] = r.Y;
    d[Q::Efc] = r.Y / 10.764;
    // The luminance of a white diffuser under the light.
    d[Q::L] = r.Y / std::numbers::pi;
    d[Q::Fl] = d[Q::L] / 3.426;
    d[Q::CCT] = r.cct;
    d[Q::Duv] = r.duv;
    d[Q::x] = d[Q::x10] = r.x;
    d[Q::y] = d[Q::y10] = r.y;
    d[Q::u] = r.u;
    d[Q::v] = r.v;
    d[Q::u2] = r.u2;
    d[Q::v2] = r.v2;
    d[Q::Sdcm] = r.sdcm;
    d[Q::Ra] = r.ra;
    for (std::size_t i = 0; i < d.ri.size(); ++i)
        d.ri[i] = r.ri[i];
    d[Q::Rf] = r.ra + 2.0;
    d[Q::Rg] = 97.0;
    d[Q::CQS] = r.ra + 1.0;
    d[Q::SSI] = 70.0;
    d[Q::fTlci] = 0.0;  // not computed: it needs a camera model
    d[Q::Ee] = r.irradiance;
    d[Q::Le] = r.irradiance / std::numbers::pi;
    d[Q::SP] = r.sp;
    d[Q::DominantWave] = r.dominantNm;
    d[Q::Purity] = r.purity;
    d[Q::HalfWidth] = r.halfWidthNm;
    d[Q::PeakWave] = r.peakNm;
    d[Q::CentreWave] = r.centreNm;
    d[Q::CentroidWave] = r.centroidNm;
    d[Q::RRatio] = r.redPercent;
    d[Q::GRatio] = r.greenPercent;
    d[Q::BRatio] = r.bluePercent;
    d[Q::fX] = r.X;
    d[Q::fY] = r.Y;
    d[Q::fZ] = r.Z;
}

void FillFlicker(DemoReading& d)
{
    d.flicker.resize(kFlickerSamples);
    // Sample 10 is the crest at 31500 and sample 30 the trough at 28500; their difference over
    // their sum is the 5 % stored below as modulation.
    for (int i = 0; i < kFlickerSamples; ++i)
        d.flicker[static_cast<std::size_t>(i)] =
            kWaveLevel * (1.0 + kRipple * std::sin(2 * std::numbers::pi * kFlickerHz * kSampleSeconds * i));
    d[Q::Freq] = kFlickerHz;
    d[Q::MD] = d[Q::fPF] = 100.0 * kRipple;
    d[Q::FI] = kRipple / std::numbers::pi;  // the share of a sine's area above its mean
    d[Q::Ec2] = 50.0;                       // duty cycle, %
    d[Q::Ec3] = 1000.0 / kFlickerHz;        // cycle, ms
}

void FillBands(DemoReading& d, const Bands& b)
{
    const auto e = [&](double from, double to) { return b.Power(from, to) * kPerSquareCm; };
    // The spectrum starts at 380 nm, so this band and the next come out as 0, and the one up to
    // 400 nm holds only 380 to 399 nm.
    d[Q::Euvc] = e(200, 280);
    d[Q::Euvb] = e(280, 315);
    d[Q::Euva] = e(315, 400);
    d[Q::Euv] = d[Q::Euva] + d[Q::Euvb] + d[Q::Euvc];
    d[Q::ESuv] = d[Q::Euv];
    d[Q::Eb] = e(400, 500);
    d[Q::Eg] = e(500, 600);
    // This band lies inside the 500-600 one, so adding all the colour bands would count it twice.
    d[Q::Ey] = e(570, 600);
    d[Q::Er] = e(600, 700);
    // The end is 781 because the upper bound is excluded and the last point, 780 nm, belongs to
    // the band.
    d[Q::Efr] = e(700, 781);
    d[Q::Eir] = d[Q::Eir1] = d[Q::Eir2] = 0.0;  // an LED sends nothing beyond 780 nm
    d[Q::Ec] = d[Q::Ec1] = e(400, 700);
    d[Q::Ese] = d[Q::Ee];
    d[Q::Erc] = d[Q::Er];
    d[Q::Ep] = d[Q::PAR] = e(400, 700);
    // The ratios need light in the blue and green bands and a nonzero irradiance from FillColour;
    // a zero divisor would give infinity or NaN.
    d[Q::ErbRatio] = d[Q::Er] / d[Q::Eb];
    d[Q::Erce] = d[Q::Erc] / d[Q::Ee];
    d[Q::Ec12] = 1.0;
    d[Q::Erg] = d[Q::Er] / d[Q::Eg];
    d[Q::Ebg] = d[Q::Eb] / d[Q::Eg];
    d[Q::Ircp] = 0.0;
}

void FillPlant(DemoReading& d, const Bands& b)
{
    d[Q::PPFD] = b.Photons(400, 700);
    d[Q::PPFD_UV] = b.Photons(380, 400);
    d[Q::PPFD_B] = b.Photons(400, 500);
    d[Q::PPFD_G] = b.Photons(500, 600);
    d[Q::PPFD_R] = b.Photons(600, 700);
    d[Q::PPFD_FR] = b.Photons(700, 781);
    d[Q::PPFD_IR] = 0.0;
    // Photon flux per thousand lux, so the illuminance must already be stored and not be zero.
    d[Q::Kppfv] = d[Q::PPFD] / (d[Q::Lx] / 1000.0);
    // The yield of each band after the relative quantum efficiency of plants.
    d[Q::YPFD] = 0.75 * d[Q::PPFD_B] + 0.9 * d[Q::PPFD_G] + 0.95 * d[Q::PPFD_R] + 0.3 * d[Q::PPFD_FR];
    d[Q::EchA] = (b.Power(400, 460) + b.Power(630, 690)) * kPerSquareCm;
    d[Q::EchB] = (b.Power(430, 490) + b.Power(620, 670)) * kPerSquareCm;
    // A flux of 100 umol/m2/s over 43200 s gives 4.32 mol/m2; the next line makes 30 such days of
    // it, 129.6.
    d[Q::DLI] = d[Q::PPFD] * 12 * 3600 / 1e6;  // mol/m2 over a 12-hour day
    d[Q::CLI] = d[Q::DLI] * 30;
    d[Q::C_LUX] = d[Q::Lx];
    d[Q::CPFD] = d[Q::PPFD];
    d[Q::CPFD_UV] = d[Q::PPFD_UV];
    d[Q::CPFD_B] = d[Q::PPFD_B];
    d[Q::CPFD_G] = d[Q::PPFD_G];
    d[Q::CPFD_R] = d[Q::PPFD_R];
}

void FillHazardAndMelanopic(DemoReading& d, const Bands& b)
{
    const double hazard = b.Weighted(440, 30);  // mW/m2
    d[Q::Ebh] = hazard * kPerSquareCm;
    d[Q::Bek] = hazard * 1000.0 / d[Q::Lx];
    // The limits are in W/m2, hence the division by 1000 here, while the line for mW/cm2 above
    // scales the same sum by area.
    BlueLightHazard(hazard / 1000.0, d[Q::B_Tmax], d[Q::B_Rg]);
    d[Q::Ebi] = b.Weighted(460, 30) * kPerSquareCm;
    // The mean over all points, in uW/cm2 per nm.
    d[Q::Aop] = b.Power(kLightFirstNm, kLastNm + 1) / kLightPoints * kPerSquareCm * 1000.0;
    const double melanopic = b.Weighted(490, 40);  // mW/m2
    d[Q::EML] = 72.98325 * melanopic;
    d[Q::Eeml] = melanopic * kPerSquareCm;
    d[Q::EmlRatio] = d[Q::EML] / d[Q::Lx];
    d[Q::EdiLx] = melanopic / 1.3262;
}

void FillFlash(DemoReading& d)
{
    d[Q::EffectiveLux] = d[Q::Lx];
    d[Q::PeakLux] = 2.0 * d[Q::Lx];
    // Lux seconds: the steady illuminance held for the 10000 us flash time, so 500 lx gives 5.
    d[Q::LuxIntegral] = 0.01 * d[Q::Lx];
    d[Q::FlashTime] = 10000.0;  // us
    d[Q::y0] = d[Q::y];
    d[Q::dy] = 0.0;
    d[Q::Gp] = 100.0;
}

// Twelve points of a room lit unevenly around the centre, which is the reading itself.
void FillLuxPoints(DemoReading& d)
{
    double sum = 0;
    for (int i = 0; i < kLuxPointValues; ++i) {
        // The factors run from 0.80 to 1.13. At 1000 lx the minimum is 800, the maximum 1130, the
        // mean of twelve 965, and with the centre as thirteenth point about 967.7.
        const double lux = d[Q::Lx] * (0.8 + 0.03 * i);
        d.luxPoints[static_cast<std::size_t>(i)] = lux;
        sum += lux;
    }
    d[Q::LuxMax] = *std::max_element(d.luxPoints.begin(), d.luxPoints.end());
    d[Q::LuxMin] = *std::min_element(d.luxPoints.begin(), d.luxPoints.end());
    d[Q::LuxAvg12] = sum / kLuxPointValues;
    d[Q::LuxAvg13] = (sum + d[Q::Lx]) / (kLuxPointValues + 1);
}

// A pale blue-green glass: its transmittance in % and its colour.
void FillSample(DemoReading& d)
{
    const std::vector<double> t = DemoTransmittance();
    // An unweighted mean in %, over the same half-open bands as Bands. A band without any point
    // would divide zero by zero, so each one asked for must overlap the spectrum.
    const auto mean = [&](double from, double to) {
        double sum = 0;
        int n = 0;
        for (int i = 0; i < kLightPoints; ++i)
            if (kLightFirstNm + i >= from && kLightFirstNm + i < to) {
                sum += t[static_cast<std::size_t>(i)];
                ++n;
            }
        return 100.0 * sum / n;
    };
    d[Q::Transmittance] = mean(380, 781);
    d[Q::VisibleTransmittance] = mean(400, 700);
    d[Q::Absorptivity] = 100.0 - d[Q::Transmittance];
    d[Q::T_UV] = mean(380, 400);
    d[Q::T_B] = mean(400, 500);
    d[Q::T_G] = mean(500, 600);
    d[Q::T_R] = mean(600, 700);
    d[Q::T_IR] = mean(700, 781);
    d[Q::CustomTransmittance] = mean(450, 650);
    d[Q::CustomAbsorptivity] = 100.0 - d[Q::CustomTransmittance];
    d[Q::CIE_L] = 88.4;
    d[Q::CIE_a] = -6.2;
    d[Q::CIE_b] = 1.9;
    // Chroma and hue follow from the two fixed coordinates: about 6.48 and 163 degrees. atan2
    // keeps the quadrant, which a plain arctangent of the quotient would lose as CIE_a is
    // negative.
    d[Q::CIE_C] = std::hypot(d[Q::CIE_a], d[Q::CIE_b]);
    d[Q::CIE_H] = std::atan2(d[Q::CIE_b], d[Q::CIE_a]) * 180.0 / std::numbers::pi;
    d[Q::Red] = 196;
    d[Q::Green] = 228;
    d[Q::Blue] = 219;
    // Matches the midpoint of the edge in DemoTransmittance; change both together.
    d[Q::CutOffWave] = 395.0;
    d[Q::B660] = d[Q::T_R];
    d[Q::Kv660] = 1.0;
    d[Q::Kn660] = 1.0;
    d[Q::K660] = 1.0;
}

}  // namespace

std::vector<double> DemoTransmittance()
{
    std::vector<double> t(kLightPoints);
    for (int i = 0; i < kLightPoints; ++i) {
        const double nm = kLightFirstNm + i;
        // A smooth step that is 0.5 at 395 nm and about 0.08 at 380 nm. It multiplies a broad hump
        // peaking at 0.90 near 520 nm, so the result stays between 0 and 0.9.
        const double edge = 1.0 / (1.0 + std::exp(-(nm - 395.0) / 6.0));
        t[static_cast<std::size_t>(i)] = edge * (0.62 + 0.28 * Gaussian(nm, 520.0, 90.0));
    }
    return t;
}

// Only the spectrum and what is computed from it depend on the sequence number; flicker, sample
// and electrical values do not.
DemoReading MakeDemoReading(int sequence)
{
    DemoReading d;
    d.spectrum = DemoSpectrum(sequence);
    // Refers to the reading's own spectrum, so that vector must not be replaced or resized while
    // the fill steps run.
    const Bands bands(d.spectrum);
    FillColour(d, MeasureLight(d.spectrum));
    FillFlicker(d);
    FillBands(d, bands);
    FillPlant(d, bands);
    FillHazardAndMelanopic(d, bands);
    FillFlash(d);
    FillLuxPoints(d);
    FillSample(d);
    d[Q::Voltage] = 230.1;
    d[Q::Current] = 0.352;
    d[Q::Power] = 80.2;
    d[Q::Pf] = 0.98;
    d[Q::IntegTime] = 100.0;  // ms
    d[Q::VPeak] = 41000.0;
    d[Q::VDark] = 900.0;
    d[Q::WaveStart] = kLightFirstNm;
    d[Q::WaveEnd] = kLastNm;
    return d;
}
