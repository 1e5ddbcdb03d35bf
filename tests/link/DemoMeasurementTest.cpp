// The simulator's demo measurement is one consistent reading: its colorimetry
// reproduces the published values of the CIE standard illuminants, and every
// value of the demo body, as the program decodes it, agrees with the spectrum
// the body carries.

#include "tests/support/DemoMeasurement.h"
#include "records/DecodeMeasurement.h"
#include "records/SDCMInfo.h"
#include "records/SpectDataInfo.h"
#include "tests/support/CieTables.h"
#include "tests/support/LightColorimetry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>

namespace {

CieRows ReadDataTable(const std::string& name, int columns)
{
    std::ifstream file(std::string(KOLM_SOURCE_DIR) + "/data/" + name);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    return ParseCieTable(text, columns);
}

// Column `column` of the 5 nm illuminant table, linearly interpolated to 1 nm.
std::vector<double> Illuminant1nm(const CieRows& table, int column)
{
    std::vector<double> s(kLightPoints);
    for (int i = 0; i < kLightPoints; ++i) {
        const size_t k = size_t(i / 5);
        const double a = table[k][size_t(column)];
        const double b = k + 1 < table.size() ? table[k + 1][size_t(column)] : a;
        s[size_t(i)] = a + (b - a) * (i % 5) / 5.0;
    }
    return s;
}

struct PublishedIlluminant {
    const char* name;
    int column;
    double x, y, cct, ra;
};

// CIE 15:2004, chromaticity, correlated colour temperature and Ra of the CIE
// standard illuminants (CCT of the fluorescent lamps to 10 K, Ra to integers).
constexpr PublishedIlluminant kPublished[] = {
    {"A", 0, 0.44758, 0.40745, 2856, 100},  {"D65", 1, 0.31272, 0.32903, 6504, 100},
    {"FL1", 2, 0.3131, 0.3371, 6430, 76},   {"FL2", 3, 0.3721, 0.3751, 4230, 64},
    {"FL3", 4, 0.4091, 0.3941, 3450, 57},   {"FL4", 5, 0.4402, 0.4031, 2940, 51},
    {"FL5", 6, 0.3138, 0.3452, 6350, 72},   {"FL6", 7, 0.3779, 0.3882, 4150, 59},
    {"FL7", 8, 0.3129, 0.3292, 6500, 90},   {"FL8", 9, 0.3458, 0.3586, 5000, 95},
    {"FL9", 10, 0.3741, 0.3727, 4150, 90},  {"FL10", 11, 0.3458, 0.3588, 5000, 81},
    {"FL11", 12, 0.3805, 0.3769, 4000, 83}, {"FL12", 13, 0.4370, 0.4042, 3000, 83},
};

TEST(SimulatorColorimetry, StandardIlluminantsGiveTheirPublishedValues)
{
    const CieRows table = ReadDataTable("cie_illuminants_5nm.csv", 14);
    for (const PublishedIlluminant& p : kPublished) {
        SCOPED_TRACE(p.name);
        const LightReport r = MeasureLight(Illuminant1nm(table, p.column));
        EXPECT_NEAR(r.x, p.x, 3e-4);
        EXPECT_NEAR(r.y, p.y, 3e-4);
        EXPECT_NEAR(r.cct, p.cct, 15);
        EXPECT_NEAR(r.ra, p.ra, 0.6);
        EXPECT_NEAR(r.ra, std::accumulate(r.ri.begin(), r.ri.begin() + 8, 0.0) / 8, 1e-9);
    }
}

TEST(SimulatorColorimetry, SpectralFiguresOfNarrowAndMixedLights)
{
    // A narrow line at 520 nm (sigma 3 nm): its own dominant wavelength, nearly
    // pure, full width at half height 2.3548 sigma.
    std::vector<double> line(kLightPoints);
    for (int i = 0; i < kLightPoints; ++i)
        line[size_t(i)] = std::exp(-0.5 * std::pow((kLightFirstNm + i - 520.0) / 3.0, 2));
    LightReport r = MeasureLight(line);
    EXPECT_EQ(r.peakNm, 520);
    EXPECT_NEAR(r.dominantNm, 520, 1.0);
    EXPECT_GT(r.purity, 95);
    EXPECT_NEAR(r.halfWidthNm, 2.3548 * 3.0, 0.05);
    EXPECT_NEAR(r.centreNm, 520, 0.01);
    EXPECT_NEAR(r.centroidNm, 520, 0.01);
    EXPECT_NEAR(r.greenPercent, 100, 1e-6);

    // Violet and deep red together are purple: no dominant wavelength, the
    // complementary one (green) is given negative.
    std::vector<double> purple(kLightPoints);
    purple[420 - kLightFirstNm] = 1.0;
    purple[650 - kLightFirstNm] = 3.0;
    r = MeasureLight(purple);
    EXPECT_LT(r.dominantNm, -495);
    EXPECT_GT(r.dominantNm, -570);
    EXPECT_GT(r.purity, 0);
    EXPECT_LT(r.purity, 100);
    EXPECT_NEAR(r.bluePercent + r.redPercent, 100, 1e-9);

    // The equal-energy white sits on the white point: no dominant wavelength.
    r = MeasureLight(std::vector<double>(kLightPoints, 1.0));
    EXPECT_NEAR(r.x, 1.0 / 3, 2e-4);
    EXPECT_NEAR(r.y, 1.0 / 3, 2e-4);
    EXPECT_LT(r.purity, 0.2);
}

// McCamy's cubic in x and y: within a few kelvin of the CCT near 4000 K.
double McCamyCct(double x, double y)
{
    const double n = (x - 0.3320) / (0.1858 - y);
    return 449 * n * n * n + 3525 * n * n + 6823.3 * n + 5520.33;
}

TEST(DemoMeasurement, EveryValueAgreesWithTheSpectrumItCarries)
{
    const CieRows observer = ReadDataTable("cie1931_2deg_1nm.csv", 3);
    const CieRows scotopic = ReadDataTable("cie_scotopic_v_1nm.csv", 1);
    const CSDCMInfo standards;
    float previousLux = 0;
    for (int sequence = 0; sequence < 11; ++sequence) {
        SCOPED_TRACE("sequence " + std::to_string(sequence));
        CSpectDataInfo r;
        ASSERT_TRUE(DecodeMeasurement(DemoMeasurementBody(sequence), r));
        ASSERT_EQ(r.WaveStart, 380);
        ASSERT_EQ(r.WaveEnd, 780);
        const auto s = [&](int nm) { return double(r.Spect1nmData[nm - 380]); };
        const auto at = [&](double nm) {
            const int below = int(std::floor(nm));
            return s(below) + (s(below + 1) - s(below)) * (nm - below);
        };

        // The scale: illuminance, irradiance and tristimulus values are the
        // integrals of the spectrum as exported (mW/m2/nm).
        double X = 0, Y = 0, Z = 0, power = 0, scotopicSum = 0;
        for (int nm = 380; nm <= 780; ++nm) {
            const std::vector<double>& c = observer[size_t(nm - 380)];
            X += 0.683 * s(nm) * c[0], Y += 0.683 * s(nm) * c[1], Z += 0.683 * s(nm) * c[2];
            power += s(nm);
            scotopicSum += 1.7 * s(nm) * scotopic[size_t(nm - 380)][0];
        }
        EXPECT_NEAR(r.Lx, Y, 1e-4 * Y);
        EXPECT_NEAR(r.Lx, 512.3, 10);
        EXPECT_NE(r.Lx, previousLux);
        previousLux = r.Lx;
        EXPECT_NEAR(r.Efc, r.Lx / 10.764, 0.01);
        EXPECT_NEAR(r.fX, X, 1e-4 * Y);
        EXPECT_NEAR(r.fY, Y, 1e-4 * Y);
        EXPECT_NEAR(r.fZ, Z, 1e-4 * Y);
        EXPECT_NEAR(r.Ee, power * 1e-4, 1e-4 * r.Ee);
        EXPECT_NEAR(r.SP, scotopicSum / Y, 1e-3);
        EXPECT_NEAR(r.x, X / (X + Y + Z), 1e-5);
        EXPECT_NEAR(r.y, Y / (X + Y + Z), 1e-5);
        EXPECT_NEAR(r.u2, 4 * X / (X + 15 * Y + 3 * Z), 1e-5);
        EXPECT_NEAR(r.v2, 9 * Y / (X + 15 * Y + 3 * Z), 1e-5);
        EXPECT_NEAR(r.u, r.u2, 1e-6);
        EXPECT_NEAR(r.v, r.v2 / 1.5, 1e-6);

        // A neutral white near the Planckian locus, by an independent formula.
        EXPECT_NEAR(r.CCT, McCamyCct(r.x, r.y), 20);
        EXPECT_NEAR(r.CCT, 4000, 100);
        EXPECT_LT(std::abs(r.Duv), 0.003);

        // Rendering: Ra is the mean of R1-R8; an LED of this kind renders
        // saturated red (R9) worst of the first nine.
        const double mean = std::accumulate(r.Ri, r.Ri + 8, 0.0) / 8;
        EXPECT_NEAR(r.Ra, mean, 0.01);
        EXPECT_NEAR(r.Ra, 84, 3);
        EXPECT_LT(r.Ri[8], *std::min_element(r.Ri, r.Ri + 8));

        // The peak is the spectrum's largest value, the blue die.
        const float* first = r.Spect1nmData;
        const int peak = 380 + int(std::max_element(first, first + 401) - first);
        EXPECT_EQ(r.PeakWave, float(peak));
        EXPECT_NEAR(peak, 450, 2);
        EXPECT_NEAR(at(r.CentreWave - r.HalfWidth / 2), s(peak) / 2, 1e-3 * s(peak));
        EXPECT_NEAR(at(r.CentreWave + r.HalfWidth / 2), s(peak) / 2, 1e-3 * s(peak));
        EXPECT_GT(r.CentroidWave, 540);
        EXPECT_LT(r.CentroidWave, 590);
        EXPECT_NEAR(r.RRatio + r.GRatio + r.BRatio, 100, 0.01);
        EXPECT_GT(r.DominantWave, 570);
        EXPECT_LT(r.DominantWave, 590);
        EXPECT_GT(r.Purity, 10);
        EXPECT_LT(r.Purity, 50);

        // The SDCM is the distance to the nearest built-in standard, the one
        // the SDCM pane chooses on its own.
        float nearest = 1000;
        for (const SdcmEllipse& e : standards.m_ellipses) {
            const float dx = r.x - e.m_x, dy = r.y - e.m_y;
            nearest = std::min(nearest, 100 * std::sqrt(e.m_g11 * dx * dx + 2 * e.m_g12 * dx * dy + e.m_g22 * dy * dy));
        }
        EXPECT_NEAR(r.Sdcm, nearest, 0.01);
        EXPECT_LT(r.Sdcm, 5);
    }
}

}  // namespace
