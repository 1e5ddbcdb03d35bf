/*
 * Checks the records that carry twelve illuminance points: where the reply fields sit per firmware
 * version, that a file body equals the kind part of the reply, and that the statistics are taken
 * over without recomputing them. PointCases() feeds both layout tests, while the last two tests
 * build their replies by hand. Below firmware 1020 there is no kind part, so neither decoding nor
 * storing may produce one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "decode_layout_check.h"
#include "records/KindLayoutMultiPoint.h"

using namespace layout_check;

namespace {

// The twelve points, their statistics and the colour set up to fZ sit at the
// same offsets in every firmware band.
std::vector<Placed> PointHead(std::vector<Placed> rest)
{
    // Twelve points run from 36 to 80 and four statistics from 84 to 96, so Lx starts after
    // sixteen floats, at 36 + 16 * 4 = 100.
    std::vector<Placed> placed = {
        {"Lux1", 36},     {"Lux2", 40},     {"Lux7", 60}, {"Lux12", 80},         {"LuxMax", 84},        {"LuxMin", 88},
        {"LuxAvg12", 92}, {"LuxAvg13", 96}, {"Lx", 100},  {"Efc", 104},          {"CCT", 108},          {"Duv", 112},
        {"x", 116},       {"y", 120},       {"v2", 136},  {"Sdcm", 140},         {"Ra", 144},           {"Ri", 148, 0},
        {"Ri", 204, 14},  {"Ee", 208},      {"SP", 212},  {"DominantWave", 216}, {"CentroidWave", 236}, {"BRatio", 248},
        {"fX", 252},      {"fZ", 260},
    };
    placed.insert(placed.end(), rest.begin(), rest.end());
    return placed;
}

const std::vector<ReplyCase>& PointCases()
{
    // From 1210 on, fTlci takes offset 264 and pushes what follows back by 4 bytes. At 1220 the
    // spectrum grows from 671 to 901 floats, and 230 * 4 = 920 more bytes turn 2996 into 3916. The
    // pairs 1020 and 1209, 1210 and 1219 must agree on their offsets.
    static const std::vector<ReplyCase> cases = {
        {"KOLM-4816", 1020, 671, 2992, 264, 280,
         PointHead({{"VPeak", 268},
                    {"VDarkDAC", 276},
                    {"Spect1nmData", 300, 0},
                    {"Spect1nmData", 2980, 670},
                    {"WaveStartF", 2984},
                    {"WaveEndF", 2988}})},
        {"KOLM-4816", 1209, 671, 2992, 264, 280,
         PointHead({{"VPeak", 268},
                    {"VDark", 272},
                    {"VDarkDAC", 276},
                    {"Spect1nmData", 300, 0},
                    {"Spect1nmData", 2980, 670},
                    {"WaveStartF", 2984},
                    {"WaveEndF", 2988}})},
        {"KOLM-4816", 1210, 671, 2996, 268, 284,
         PointHead({{"fTlci", 264},
                    {"VPeak", 272},
                    {"VDark", 276},
                    {"VDarkDAC", 280},
                    {"Spect1nmData", 304, 0},
                    {"Spect1nmData", 2984, 670},
                    {"WaveStartF", 2988},
                    {"WaveEndF", 2992}})},
        {"KOLM-4816", 1219, 671, 2996, 268, 284,
         PointHead({{"fTlci", 264},
                    {"VDarkDAC", 280},
                    {"Spect1nmData", 2984, 670},
                    {"WaveStartF", 2988},
                    {"WaveEndF", 2992}})},
        {"KOLM-4816", 1220, 901, 3916, 268, 284,
         PointHead({{"fTlci", 264},
                    {"VPeak", 272},
                    {"VDark", 276},
                    {"VDarkDAC", 280},
                    {"Spect1nmData", 304, 0},
                    {"Spect1nmData", 3904, 900},
                    {"WaveStartF", 3908},
                    {"WaveEndF", 3912}})},
    };
    return cases;
}

}  // namespace

TEST(MultiPointIlluminanceLayout, RepliesPlaceEveryFieldPerFirmwareBand)
{
    for (const ReplyCase& c : PointCases())
        ExpectReplyLayout(&DecodeKindBodyMultiPointIlluminance, c);
}

TEST(MultiPointIlluminanceLayout, FileBodyIsTheReplyKindPart)
{
    for (const ReplyCase& c : PointCases())
        ExpectFileRoundTrip(c);
}

TEST(MultiPointIlluminanceLayout, StatisticsAreKeptAsSent)
{
    ReplyBytes reply("KOLM-4816", 1220, 3916);
    // The statistics contradict the points on purpose: the maximum is 100 although Lux1 is 500,
    // and the minimum is 300 although Lux12 is 20. A decoder that worked them out from the points
    // would fail here.
    reply.Float(36, 500.0f).Float(80, 20.0f).Float(84, 100.0f).Float(88, 300.0f).Float(92, 7.0f).Float(96, 8.0f);
    CSpectDataInfo record;
    record.Ver = 1220;
    record.TypeCode = 28;
    std::size_t pos = 36;
    ASSERT_TRUE(DecodeKindBodyMultiPointIlluminance(reply.bytes(), pos, record, 901));
    EXPECT_EQ(record.Lux1, 500.0f);
    EXPECT_EQ(record.LuxMax, 100.0f);
    EXPECT_EQ(record.LuxMin, 300.0f);
    EXPECT_EQ(record.LuxAvg12, 7.0f);
    EXPECT_EQ(record.LuxAvg13, 8.0f);

    std::memcpy(record.ModelBytes, "KOLM-4816", 9);
    // From 380 to 1280 in steps of 1 nm makes 901 points, the count given to the decoder above.
    record.WaveStartF = 380.0f;
    record.WaveEndF = 1280.0f;
    std::vector<BYTE> file = StoreRecord(record);
    ASSERT_EQ(file.size(), 36u + 3880u);
    // LuxMax follows twelve floats, so it is 48 bytes into the body, at the same offset 84 as in
    // the reply.
    EXPECT_EQ(FloatAt(file, 36 + 48), 100.0f);
    CSpectDataInfo loaded;
    LoadRecord(file, loaded);
    EXPECT_EQ(loaded.LuxMax, 100.0f);
    EXPECT_EQ(loaded.LuxMin, 300.0f);
}

TEST(MultiPointIlluminanceLayout, Below1020NoKindPartInEitherDirection)
{
    ReplyBytes reply("KOLM-4816", 1019, 36);
    CSpectDataInfo record;
    record.Ver = 1019;
    record.TypeCode = 28;
    record.Lux1 = 3.0f;
    std::size_t pos = 36;
    // Finding no kind part counts as success: the decoder returns true, leaves pos at the end of
    // the 36-byte header and does not touch Lux1.
    ASSERT_TRUE(DecodeKindBodyMultiPointIlluminance(reply.bytes(), pos, record, 671));
    EXPECT_EQ(pos, 36u);
    EXPECT_EQ(record.Lux1, 3.0f);
    std::memcpy(record.ModelBytes, "KOLM-4816", 9);
    EXPECT_EQ(StoreRecord(record).size(), 36u);
}
