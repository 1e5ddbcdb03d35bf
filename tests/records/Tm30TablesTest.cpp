// The compiled TM-30 tables against the CSV files they are generated from and
// against the published spot values.

#include "records/Tm30Tables.h"
#include "tm30_data.h"

#include <gtest/gtest.h>

#include <algorithm>

using tm30test::ReadDataCsv;

namespace {

// Compares the compiled reflectance, observer and daylight tables entry by entry with columns read
// through ReadDataCsv, then pins a few entries to literal numbers so that an error shared by table
// and file still shows. The tables are indexed by wavelength row first, and row i stands for 380 +
// 5 * i nm. The comparisons have no tolerance, so even a slightly rounded entry fails.
TEST(Tm30Tables, SampleReflectancesEqualTheirCsvFile)
{
    const auto csv = ReadDataCsv("tm30_ces99_5nm.csv");
    ASSERT_EQ(csv.at("wavelength").size(), static_cast<size_t>(kTm30WavelengthCount));
    EXPECT_EQ(csv.at("wavelength").front(), 380.0);
    EXPECT_EQ(csv.at("wavelength").back(), 780.0);
    // Each extreme starts at the far end of the 0 to 1 range, so that the table entries can move
    // it.
    double largest = 0.0;
    double smallest = 1.0;
    for (int j = 0; j < kTm30SampleCount; ++j) {
        const auto& column = csv.at("CES" + std::to_string(j + 1));
        for (int i = 0; i < kTm30WavelengthCount; ++i) {
            ASSERT_EQ(kTm30_15Reflectances[i][j], column[i]) << "CES" << j + 1 << " at " << 380 + 5 * i << " nm";
            largest = std::max(largest, kTm30_15Reflectances[i][j]);
            smallest = std::min(smallest, kTm30_15Reflectances[i][j]);
        }
    }
    EXPECT_EQ(largest, 0.983);
    EXPECT_EQ(kTm30_15Reflectances[80][61], 0.983);  // CES62 at 780 nm
    EXPECT_EQ(smallest, 0.0);
}

TEST(Tm30Tables, ObserverEqualsCsvExceptTheShortenedSmallestEntries)
{
    const auto csv = ReadDataCsv("cie1964_10deg_5nm.csv");
    const char* names[3] = {"x", "y", "z"};
    struct Shortened {
        int row;
        int column;
        double value;
    };
    // Row 0 is 380 nm and row 80 is 780 nm; columns 1 and 2 are y and z. These three entries are
    // checked against the literals here instead of the CSV.
    const Shortened shortened[] = {{0, 1, 0.00001736}, {0, 2, 0.00070478}, {80, 1, 0.00001325}};
    for (int i = 0; i < kTm30WavelengthCount; ++i) {
        for (int c = 0; c < 3; ++c) {
            const auto it = std::find_if(std::begin(shortened), std::end(shortened),
                                         [&](const Shortened& s) { return s.row == i && s.column == c; });
            const double expected = it != std::end(shortened) ? it->value : csv.at(names[c])[i];
            EXPECT_EQ(kObserver10Deg[i][c], expected) << names[c] << " at " << 380 + 5 * i << " nm";
        }
    }
    EXPECT_EQ(kObserver10Deg[0][0], 0.000159952);
    EXPECT_EQ(kObserver10Deg[80][0], 0.0000334117);
    EXPECT_EQ(kObserver10Deg[80][2], 0.0);
    // y10 peaks at 555 nm with 0.99911.
    double peak = 0.0;
    int peakRow = -1;
    for (int i = 0; i < kTm30WavelengthCount; ++i) {
        // The strict comparison keeps the first row if the largest value occurs twice. The
        // expected row below is (555 - 380) / 5 = 35.
        if (kObserver10Deg[i][1] > peak) {
            peak = kObserver10Deg[i][1];
            peakRow = i;
        }
    }
    EXPECT_EQ(peakRow, (555 - 380) / 5);
    EXPECT_EQ(peak, 0.99911);
}

TEST(Tm30Tables, DaylightComponentsEqualTheirCsvFile)
{
    const auto csv = ReadDataCsv("cie_daylight_components_5nm.csv");
    const char* names[3] = {"S0", "S1", "S2"};
    for (int i = 0; i < kTm30WavelengthCount; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(kDaylightComponents[i][c], csv.at(names[c])[i]) << names[c] << " at " << 380 + 5 * i << " nm";

    const double at380[3] = {63.4, 38.5, 3.0};
    const double at780[3] = {65.0, -10.4, 6.8};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(kDaylightComponents[0][c], at380[c]);
        EXPECT_EQ(kDaylightComponents[80][c], at780[c]);
    }
}

}  // namespace
