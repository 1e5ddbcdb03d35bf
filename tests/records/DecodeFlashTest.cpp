/*
 * Checks a layout that starts with flicker and flash values, in replies and in files, across the
 * firmware bands. Both directions share one case table, because from 1020 on the file's kind part
 * follows the reply's. Below 1020 they part: the reply ends after its header, while the file still
 * gets a full body, which the last test fills by hand, stores, loads and finally truncates.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "decode_layout_check.h"
#include "records/KindLayoutFlash.h"

using namespace layout_check;

namespace {

std::vector<Placed> FlashHead(std::vector<Placed> rest)
{
    std::vector<Placed> placed = {
        {"Freq", 36},        {"MD", 40},        {"fPF", 44},   {"FI", 48},  {"EffectiveLux", 52}, {"PeakLux", 56},
        {"LuxIntegral", 60}, {"FlashTime", 64}, {"Lx", 68},    {"Efc", 72}, {"CCT", 76},          {"v2", 104},
        {"y0", 108},         {"dy", 112},       {"Sdcm", 116}, {"Ra", 120}, {"Ri", 124, 0},       {"Ri", 180, 14},
        {"Ee", 184},         {"Ebh", 188},      {"Ec", 192},   {"Gp", 196}, {"SP", 200},          {"DominantWave", 204},
        {"fZ", 248},
    };
    placed.insert(placed.end(), rest.begin(), rest.end());
    return placed;
}

const std::vector<ReplyCase>& FlashCases()
{
    // The head is common to the bands, and the differences come after fZ. From 1210 fTlci takes
    // 252, where the integration time was before, and moves what follows by 4 bytes, so the
    // spectrum starts at 292 instead of 288. At 1220 the 230 extra points put point 900 at 292 +
    // 900 * 4 = 3892 and lengthen the reply from 4584 to 5504 bytes.
    static const std::vector<ReplyCase> cases = {
        {"VENK-470FA", 1209, 671, 4580, 252, 268,
         FlashHead({{"VPeak", 256},
                    {"VDarkDAC", 264},
                    {"Spect1nmData", 288, 0},
                    {"Spect1nmData", 2968, 670},
                    {"FlickerData", 2972, 0},
                    {"FlickerData", 4568, 399},
                    {"WaveStartF", 4572},
                    {"WaveEndF", 4576}})},
        {"VENK-470FL", 1210, 671, 4584, 256, 272,
         FlashHead({{"fTlci", 252},
                    {"VPeak", 260},
                    {"Spect1nmData", 292, 0},
                    {"Spect1nmData", 2972, 670},
                    {"FlickerData", 2976, 0},
                    {"FlickerData", 4572, 399},
                    {"WaveStartF", 4576},
                    {"WaveEndF", 4580}})},
        {"WBT570340", 1219, 671, 4584, 256, 272, FlashHead({{"fTlci", 252}, {"WaveStartF", 4576}, {"WaveEndF", 4580}})},
        {"VENK-470MF", 1220, 901, 5504, 256, 272,
         FlashHead({{"fTlci", 252},
                    {"Spect1nmData", 292, 0},
                    {"Spect1nmData", 3892, 900},
                    {"FlickerData", 3896, 0},
                    {"FlickerData", 5492, 399},
                    {"WaveStartF", 5496},
                    {"WaveEndF", 5500}})},
    };
    return cases;
}

}  // namespace

TEST(FlashLayout, RepliesPlaceEveryFieldPerFirmwareBand)
{
    for (const ReplyCase& c : FlashCases())
        ExpectReplyLayout(&DecodeKindBodyFlash, c);
}

TEST(FlashLayout, FilesHoldTheReplyKindPart)
{
    for (const ReplyCase& c : FlashCases())
        ExpectFileRoundTrip(c);
}

TEST(FlashLayout, Below1020TheReplyHasNoKindPartButTheFileHasItsBody)
{
    ReplyBytes reply("VENK-470FA", 1019, 36);
    CSpectDataInfo record;
    ASSERT_TRUE(DecodeMeasurement(reply.bytes(), record, &FixedClock));
    EXPECT_EQ(record.Ver, 1019);
    std::size_t pos = 36;
    // A marker value: the direct decoder call must succeed on the bare header and leave it alone.
    record.Gp = 4.0f;
    ASSERT_TRUE(DecodeKindBodyFlash(reply.bytes(), pos, record, 671));
    EXPECT_EQ(pos, 36u);
    EXPECT_EQ(record.Gp, 4.0f);

    // Without TLCI, as from 1020 to 1209; this firmware keeps the irradiance in tenths.
    record.y0 = 1.0f;
    record.Ee = 50.0f;
    record.IntegTime = 3.0f;
    record.FlickerData[399] = 5.0f;
    record.WaveStartF = 380.0f;
    record.WaveEndF = 1050.0f;
    std::vector<BYTE> file = StoreRecord(record);
    // This equals the 4580 bytes of a 1209 reply, so the offsets checked below are those of that
    // band: y0 at 36 + 72 = 108 and the integration time at 36 + 216 = 252.
    ASSERT_EQ(file.size(), 36u + 4544u);
    EXPECT_EQ(FloatAt(file, 36 + 72), 1.0f);
    // The record's 50 is stored as 5 and comes back as 50 after loading, so the factor of ten is
    // applied in both directions.
    EXPECT_EQ(FloatAt(file, 36 + 148), 5.0f);
    EXPECT_EQ(FloatAt(file, 36 + 160), 4.0f);
    EXPECT_EQ(FloatAt(file, 36 + 216), 3.0f);
    EXPECT_EQ(FloatAt(file, 36 + 4532), 5.0f);
    EXPECT_EQ(FloatAt(file, 36 + 4540), 1050.0f);

    CSpectDataInfo loaded;
    LoadRecord(file, loaded);
    EXPECT_EQ(loaded.LoadAccepted, 1);
    EXPECT_EQ(loaded.y0, 1.0f);
    EXPECT_EQ(loaded.Gp, 4.0f);
    EXPECT_EQ(loaded.Ee, 50.0f);
    EXPECT_EQ(loaded.FlickerData[399], 5.0f);
    // Loading also fills the integer WaveEnd from the stored float limit.
    EXPECT_EQ(loaded.WaveEnd, 1050);

    std::vector<BYTE> truncated(file.begin(), file.end() - 1);
    // The target starts as a full copy, so a load that wrote some fields before it threw would
    // show up in the comparison.
    CSpectDataInfo target = loaded;
    EXPECT_THROW(LoadRecord(truncated, target), CArchiveException);
    ExpectSameRecord(target, loaded);
}
