/*
 * Checks where the two infrared reply decoders find their fields, and that the stored file body
 * matches the kind part of the reply. One table of cases, built once, feeds both the reply check
 * and the file round trip. Two further tests cover what must not happen: fields of other kinds
 * being changed, and a kind part being read or written below firmware 1020.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "decode_layout_check.h"
#include "records/KindLayoutInfrared.h"

using namespace layout_check;

namespace {

// The decoder travels with the case because codes 29 and 30 have separate functions. The file
// check uses the reply part alone.
struct InfraredCase {
    KindDecoder decode;
    ReplyCase reply;
};

// The two head lists hold what stays fixed; each case appends a tail whose offsets move with the
// point count. With the four bands and 671 points the spectrum runs from 112 to 112 + 671 * 4 =
// 2796, and two wavelength limits of 4 bytes bring the end to 2804.
const std::vector<InfraredCase>& InfraredCases()
{
    // Code 29: four fixed bands before the custom band.
    const std::vector<Placed> bands = {{"Eg", 36},         {"Er", 40},
                                       {"Efr", 44},        {"Eir", 48},
                                       {"Ec", 52},         {"Ee", 56},
                                       {"HalfWidth", 60},  {"PeakWave", 64},
                                       {"CentreWave", 68}, {"CentroidWave", 72},
                                       {"VPeak", 80},      {"VDark", 84},
                                       {"VDarkDAC", 88},   {"Spect1nmData", 112, 0}};
    // Code 30: the custom band first, where code 29 has Eg.
    const std::vector<Placed> custom = {
        {"Ec", 36},           {"Ee", 40},    {"HalfWidth", 44}, {"PeakWave", 48}, {"CentreWave", 52},
        {"CentroidWave", 56}, {"VPeak", 64}, {"VDark", 68},     {"VDarkDAC", 72}, {"Spect1nmData", 96, 0}};
    // Takes both lists by value, so bands and custom stay unchanged and can head several cases.
    auto with = [](std::vector<Placed> placed, std::vector<Placed> tail) {
        placed.insert(placed.end(), tail.begin(), tail.end());
        return placed;
    };
    // Versions 1219 and 1220 stand on either side of the step from 671 to 901 points.
    static const std::vector<InfraredCase> cases = {
        {&DecodeKindBodyInfraredBands,
         {"VENK470IR", 1020, 671, 2804, 76, 92,
          with(bands, {{"Spect1nmData", 2792, 670}, {"WaveStartF", 2796}, {"WaveEndF", 2800}})}},
        {&DecodeKindBodyInfraredBands,
         {"VENK470IR", 1219, 671, 2804, 76, 92,
          with(bands, {{"Spect1nmData", 2792, 670}, {"WaveStartF", 2796}, {"WaveEndF", 2800}})}},
        {&DecodeKindBodyInfraredBands,
         {"VENK470IR", 1220, 901, 3724, 76, 92,
          with(bands, {{"Spect1nmData", 3712, 900}, {"WaveStartF", 3716}, {"WaveEndF", 3720}})}},
        {&DecodeKindBodyInfraredCustomBand,
         {"VENK470IRS", 1209, 671, 2788, 60, 76,
          with(custom, {{"Spect1nmData", 2776, 670}, {"WaveStartF", 2780}, {"WaveEndF", 2784}})}},
        {&DecodeKindBodyInfraredCustomBand,
         {"VENK470IRS", 1220, 901, 3708, 60, 76,
          with(custom, {{"Spect1nmData", 3696, 900}, {"WaveStartF", 3700}, {"WaveEndF", 3704}})}},
    };
    return cases;
}

}  // namespace

TEST(InfraredLayout, RepliesPlaceEveryFieldPerCodeAndFirmwareBand)
{
    for (const InfraredCase& c : InfraredCases())
        ExpectReplyLayout(c.decode, c.reply);
}

TEST(InfraredLayout, FileBodyIsTheReplyKindPart)
{
    for (const InfraredCase& c : InfraredCases())
        ExpectFileRoundTrip(c.reply);
}

TEST(InfraredLayout, PhotometricAndColourFieldsAreNotTouched)
{
    struct Case {
        KindDecoder decode;
        int typeCode;
        std::size_t end;
    } cases[] = {{&DecodeKindBodyInfraredBands, 29, 3724}, {&DecodeKindBodyInfraredCustomBand, 30, 3708}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeCode);
        ReplyBytes reply("VENK470IR", 1220, c.end);
        // Fills the body with 1.5, so a write to a field outside the layout would replace one of
        // the distinct values 11 to 17 set below.
        for (std::size_t offset = 36; offset < c.end; offset += 4)
            reply.Float(offset, 1.5f);
        CSpectDataInfo record;
        record.Ver = 1220;
        record.TypeCode = c.typeCode;
        record.Lx = 11.0f;
        record.Efc = 12.0f;
        record.CCT = 13.0f;
        record.x = 14.0f;
        record.y = 15.0f;
        record.Ra = 16.0f;
        record.fTlci = 17.0f;
        std::size_t pos = 36;
        ASSERT_TRUE(c.decode(reply.bytes(), pos, record, 901));
        EXPECT_EQ(pos, c.end);
        // Ec is in both layouts, so 1.5 here shows that values did reach the record.
        EXPECT_EQ(record.Ec, 1.5f);
        EXPECT_EQ(record.Lx, 11.0f);
        EXPECT_EQ(record.Efc, 12.0f);
        EXPECT_EQ(record.CCT, 13.0f);
        EXPECT_EQ(record.x, 14.0f);
        EXPECT_EQ(record.y, 15.0f);
        EXPECT_EQ(record.Ra, 16.0f);
        EXPECT_EQ(record.fTlci, 17.0f);
    }
}

TEST(InfraredLayout, Below1020NoKindPartInEitherDirection)
{
    for (const char* model : {"VENK470IR", "VENK470IRS"}) {
        SCOPED_TRACE(model);
        ReplyBytes reply(model, 1019, 36);
        CSpectDataInfo record;
        ASSERT_TRUE(DecodeMeasurement(reply.bytes(), record, &FixedClock));
        EXPECT_EQ(record.Ver, 1019);
        // Set after the decode so that there is something to store; the file must still end after
        // the 36-byte header.
        record.Ec = 3.0f;
        EXPECT_EQ(StoreRecord(record).size(), 36u);
    }
}
