/*
 * Checks two related layouts, type 400 and type 401, where the second is the first with seven
 * floats put in front. The field tables for 401 are therefore built from those for 400 by a shift
 * of 28 bytes, and each case carries its own decoder so that one loop covers both layouts. The
 * same cases drive the reply check and the file round trip. Firmware 1019 is tested apart, since
 * it has no kind part to place.
 */
#include <gtest/gtest.h>

#include <vector>

#include "decode_layout_check.h"
#include "records/KindLayoutColour.h"

using namespace layout_check;

namespace {

// Type 400 fields at their reply offsets; type 401 puts its seven
// transmittance values in front, so each of these moves 28 bytes later.
std::vector<Placed> ColourFields(std::size_t shift, std::vector<Placed> rest)
{
    std::vector<Placed> placed = {{"CIE_L", 36},     {"CIE_a", 40},
                                  {"CIE_H", 52},     {"Red", 56},
                                  {"Blue", 64},      {"x", 68},
                                  {"y", 72},         {"u", 76},
                                  {"v2", 88},        {"fX", 92},
                                  {"fZ", 100},       {"VPeak", 108},
                                  {"VDarkDAC", 116}, {"Spect1nmData", 140, 0}};
    // Just the fixed entries move. The rest is appended unshifted, so its offsets must already be
    // those of the final layout: for 401 the spectrum starts at 140 + 28 = 168 and point 670 is at
    // 168 + 670 * 4 = 2848.
    for (Placed& p : placed)
        p.offset += shift;
    placed.insert(placed.end(), rest.begin(), rest.end());
    return placed;
}

std::vector<Placed> TransmittanceColourFields(std::vector<Placed> rest)
{
    std::vector<Placed> placed = {
        {"Transmittance", 36}, {"T_UV", 40}, {"T_B", 44}, {"T_IR", 56}, {"CustomTransmittance", 60}};
    const std::vector<Placed> colour = ColourFields(28, rest);
    placed.insert(placed.end(), colour.begin(), colour.end());
    return placed;
}

struct KindCase {
    KindDecoder decode;
    ReplyCase reply;
};

const std::vector<KindCase>& ColourCases()
{
    // The 1100 and 1219 cases of type 400 have identical offsets, so nothing is inserted between
    // them. At 1220 the spectrum grows from 671 to 901 points, which moves the two wave limits and
    // the end by 230 * 4 = 920 bytes, from 2832 to 3752.
    static const std::vector<KindCase> cases = {
        {&DecodeKindBodyColour,
         {"VENK-750", 1100, 671, 2832, 104, 120,
          ColourFields(0, {{"Spect1nmData", 2820, 670}, {"WaveStartF", 2824}, {"WaveEndF", 2828}})}},
        {&DecodeKindBodyColour,
         {"VENK-750", 1219, 671, 2832, 104, 120,
          ColourFields(0, {{"Spect1nmData", 2820, 670}, {"WaveStartF", 2824}, {"WaveEndF", 2828}})}},
        {&DecodeKindBodyColour,
         {"VENK-750", 1220, 901, 3752, 104, 120,
          ColourFields(0, {{"Spect1nmData", 3740, 900}, {"WaveStartF", 3744}, {"WaveEndF", 3748}})}},
        {&DecodeKindBodyTransmittanceColour,
         {"VENK-750T", 1219, 671, 2860, 132, 148,
          TransmittanceColourFields({{"Spect1nmData", 2848, 670}, {"WaveStartF", 2852}, {"WaveEndF", 2856}})}},
        {&DecodeKindBodyTransmittanceColour,
         {"VENK-750T", 1220, 901, 3780, 132, 148,
          TransmittanceColourFields({{"Spect1nmData", 3768, 900}, {"WaveStartF", 3772}, {"WaveEndF", 3776}})}},
    };
    return cases;
}

}  // namespace

TEST(ColourLayouts, RepliesPlaceEveryFieldPerCodeAndFirmwareBand)
{
    for (const KindCase& c : ColourCases())
        ExpectReplyLayout(c.decode, c.reply);
}

TEST(ColourLayouts, FilesHoldTheReplyFieldsByteForByte)
{
    EXPECT_EQ(FileBodyOf(400).handler, &SerializeKindBodyColour);
    EXPECT_EQ(FileBodyOf(401).handler, &SerializeKindBodyTransmittanceColour);
    for (const KindCase& c : ColourCases())
        ExpectFileRoundTrip(c.reply);
}

TEST(ColourLayouts, Firmware1019CarriesNoKindData)
{
    struct Case {
        KindDecoder decode;
        KindFileBody body;
        int typeCode;
    } cases[] = {{&DecodeKindBodyColour, &SerializeKindBodyColour, 400},
                 {&DecodeKindBodyTransmittanceColour, &SerializeKindBodyTransmittanceColour, 401}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeCode);
        ReplyBytes reply("VENK-750", 1019, 36);
        CSpectDataInfo record;
        record.Ver = 1019;
        record.TypeCode = c.typeCode;
        record.CIE_L = 5.0f;
        std::size_t pos = 36;
        EXPECT_TRUE(c.decode(reply.bytes(), pos, record, 671));
        EXPECT_EQ(pos, 36u);
        EXPECT_EQ(record.CIE_L, 5.0f);

        std::vector<BYTE> file;
        CArchive ar(file, CArchive::store);
        c.body(ar, record, 671);
        // The archive is closed before the buffer is examined, so that output held back until
        // closing would be noticed too.
        ar.Close();
        EXPECT_TRUE(file.empty());
    }
}

TEST(ColourLayouts, TheSameBytesReadAsTransmittanceColourLandTwentyEightBytesLater)
{
    // The buffer has the 3780 bytes that type 401 needs; the type 400 decoder takes 3752 of them
    // and must accept the 28 left over. The value at 64 = 36 + 28 is CIE_L for type 401, while
    // type 400 has Blue there.
    ReplyBytes reply("VENK-750", 1220, 3780);
    reply.Float(36, 11.0f).Float(64, 22.0f);
    CSpectDataInfo colour;
    colour.Ver = 1220;
    std::size_t pos = 36;
    ASSERT_TRUE(DecodeKindBodyColour(reply.bytes(), pos, colour, 901));
    EXPECT_EQ(colour.CIE_L, 11.0f);

    CSpectDataInfo transmittance;
    transmittance.Ver = 1220;
    pos = 36;
    ASSERT_TRUE(DecodeKindBodyTransmittanceColour(reply.bytes(), pos, transmittance, 901));
    EXPECT_EQ(transmittance.Transmittance, 11.0f);
    EXPECT_EQ(transmittance.CIE_L, 22.0f);
}
