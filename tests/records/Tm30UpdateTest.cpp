// The record's TM-30 update: resampling, one-decimal results, polygons, and
// what a record keeps when nothing can be computed.

#include "records/SpectDataInfo.h"
#include "records/TM30Calculator.h"
#include "records/Tm30Refresh.h"
#include "tm30_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A record as a plant/TM-30 instrument delivers it: FL2 at 1 nm (linear between
// the tabulated 5 nm values) over 380-780 nm, its CCT, and the instrument's Rf and Rg.
std::unique_ptr<CSpectDataInfo> Fl2Record()
{
    auto rec = std::make_unique<CSpectDataInfo>();
    rec->TypeCode = 2;
    const std::vector<float> fl2 = tm30test::Illuminant("FL2");
    for (int nm = 380; nm <= 780; ++nm) {
        const int i = (nm - 380) / 5;
        const float f = static_cast<float>((nm - 380) % 5) / 5.0f;
        rec->Spect1nmData[nm - 380] = i == 80 ? fl2[80] : fl2[i] + f * (fl2[i + 1] - fl2[i]);
    }
    rec->CCT = 4225.0f;
    rec->Rf = 68.0f;
    rec->Rg = 87.0f;
    return rec;
}

bool HasOneDecimal(float v)
{
    const double tenths = 10.0 * v;
    return std::abs(tenths - std::round(tenths)) < 1e-3;
}

TEST(Tm30Update, ComputesFromTheResampledSpectrum)
{
    auto rec = Fl2Record();
    rec->UpdateTm30();

    // The update resamples the 1 nm spectrum first.
    EXPECT_GT(rec->Spect5nmData[40], 0.0f);

    float rf = 0.0f;
    float rg = 0.0f;
    std::vector<GamutPoint> test;
    std::vector<GamutPoint> reference;
    ASSERT_TRUE(CTM30Calculator().Compute(rec->Spect5nmData, rec->CCT, rf, rg, test, reference));
    EXPECT_EQ(rec->Rf, TruncateToTenth(rf));
    EXPECT_EQ(rec->Rg, TruncateToTenth(rg));
    EXPECT_TRUE(HasOneDecimal(rec->Rf));
    EXPECT_TRUE(HasOneDecimal(rec->Rg));
    EXPECT_NEAR(rec->Rf, 67.0, 1.0);  // FL2 under this method
    EXPECT_NEAR(rec->Rg, 86.0, 1.0);
    EXPECT_NE(rec->Rf, 68.0f);

    ASSERT_EQ(rec->GamutTest.size(), 16u);
    ASSERT_EQ(rec->GamutRef.size(), 16u);
    for (size_t b = 0; b < 16; ++b) {
        EXPECT_EQ(rec->GamutTest[b], test[b]);
        EXPECT_EQ(rec->GamutRef[b], reference[b]);
    }
}

TEST(Tm30Update, RepeatedUpdatesReplaceThePolygons)
{
    auto rec = Fl2Record();
    rec->UpdateTm30();
    const std::vector<GamutPoint> first = rec->GamutTest;
    rec->UpdateTm30();
    EXPECT_EQ(rec->GamutTest, first);
    EXPECT_EQ(rec->GamutRef.size(), 16u);
}

// A record whose spectrum or CCT gives nothing to compute keeps its own Rf and Rg
// and shows no polygons, even right after a valid update.
TEST(Tm30Update, NothingToComputeKeepsTheInstrumentValues)
{
    const struct {
        const char* what;
        bool zeroSpectrum;
        float cct;
    } cases[] = {
        {"all-zero spectrum", true, 4225.0f},
        {"zero CCT", false, 0.0f},
        {"negative CCT", false, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto rec = Fl2Record();
        rec->UpdateTm30();
        ASSERT_EQ(rec->GamutTest.size(), 16u);

        // The next test arrives with the instrument's own values.
        rec->Rf = 81.5f;
        rec->Rg = 97.25f;
        rec->CCT = c.cct;
        if (c.zeroSpectrum)
            std::fill(std::begin(rec->Spect1nmData), std::end(rec->Spect1nmData), 0.0f);
        rec->UpdateTm30();
        EXPECT_EQ(rec->Rf, 81.5f);
        EXPECT_EQ(rec->Rg, 97.25f);
        EXPECT_TRUE(rec->GamutTest.empty());
        EXPECT_TRUE(rec->GamutRef.empty());
    }
}

TEST(Tm30Update, ResultsAreCutToOneDecimal)
{
    const struct {
        float in;
        float out;
    } cases[] = {
        {85.67f, 85.6f}, {101.99f, 101.9f}, {100.000454f, 100.0f}, {85.7f, 85.7f}, {0.04f, 0.0f}, {-1.25f, -1.2f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TruncateToTenth(c.in), c.out) << c.in;
}

// The update a record gets before it is stored or shown: the polygons always
// go; Rf, Rg and the polygons are computed only for the TM-30 kinds.
TEST(Tm30Update, RefreshRecomputesOnlyForTheKindsThatCarryIt)
{
    const std::pair<int, bool> cases[] = {{2, true},   {6, true},   {15, true},  {19, true},   {23, true},
                                          {102, true}, {106, true}, {202, true}, {206, true},  {223, true},
                                          {302, true}, {306, true}, {0, false},  {1, false},   {3, false},
                                          {14, false}, {25, false}, {26, false}, {501, false}, {602, false}};
    for (const auto& [typeCode, recomputed] : cases) {
        auto rec = Fl2Record();
        rec->TypeCode = typeCode;
        rec->GamutTest.assign(3, GamutPoint{});
        RefreshTm30(*rec);
        EXPECT_EQ(!rec->GamutTest.empty(), recomputed) << typeCode;
        EXPECT_EQ(rec->Rf != 68.0f, recomputed) << typeCode;
        EXPECT_EQ(rec->Rg != 87.0f, recomputed) << typeCode;
    }
}

}  // namespace
