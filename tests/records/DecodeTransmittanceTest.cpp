/*
 * Checks two reply layouts, split between firmware 1222 and 1223, and two file bodies that are
 * chosen by type code instead: 25 writes the long layout and 402 the short one. ReplyCase objects
 * made from the offset tables drive the shared layout and round-trip checks. StoreBody and
 * LoadBody run a file body without the 36-byte header, so offsets in those tests are reply offsets
 * less 36. The record's Ver must be set before a body runs, since it decides which fields are
 * present.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "decode_layout_check.h"
#include "records/KindLayoutTransmittance.h"

using namespace layout_check;

namespace {

// Replies of firmware 1223 on, both codes: the long layout, 901 points.
std::vector<Placed> LongFields()
{
    // A sample of the fields, not each one: T_UV at 48 is followed by T_IR at 64. fX, fY, fZ, x
    // and y occur twice in this layout, and the table names their second places, 308 to 316 and
    // 172 to 176, because the later read is what the record keeps.
    return {{"Transmittance", 36},
            {"VisibleTransmittance", 40},
            {"Absorptivity", 44},
            {"T_UV", 48},
            {"T_IR", 64},
            {"CustomTransmittance", 68},
            {"CustomAbsorptivity", 72},
            {"CIE_L", 76},
            {"CIE_H", 92},
            {"Red", 96},
            {"Blue", 104},
            {"CutOffWave", 108},
            {"B660", 132},
            {"Kv660", 136},
            {"Reserve3_660", 152},
            {"Lx", 156},
            {"Efc", 160},
            {"CCT", 164},
            {"Duv", 168},
            {"x", 172},
            {"y", 176},
            {"u", 180},
            {"v2", 192},
            {"Sdcm", 196},
            {"Ra", 200},
            {"Ri", 204, 0},
            {"Ri", 260, 14},
            {"Ee", 264},
            {"SP", 268},
            {"BRatio", 304},
            {"fX", 308},
            {"fY", 312},
            {"fZ", 316},
            {"fTlci", 320},
            {"VPeak", 328},
            {"VDarkDAC", 336},
            {"Spect1nmData", 360, 0},
            {"Spect1nmData", 3960, 900},
            {"WaveStartF", 3964},
            {"WaveEndF", 3968}};
}

// Replies up to firmware 1222: the transmittance block only.
std::vector<Placed> TransmittanceShortFields(std::vector<Placed> rest)
{
    // There is no VisibleTransmittance at 40, so the fields after it stand 4 bytes lower than in
    // the long layout: Absorptivity at 40 instead of 44, CutOffWave at 104 instead of 108. The end
    // of the spectrum depends on the point count, so the caller passes those places in rest.
    std::vector<Placed> placed = {{"Transmittance", 36},
                                  {"Absorptivity", 40},
                                  {"T_UV", 44},
                                  {"T_IR", 60},
                                  {"CustomTransmittance", 64},
                                  {"CustomAbsorptivity", 68},
                                  {"CIE_L", 72},
                                  {"CIE_H", 88},
                                  {"Red", 92},
                                  {"Blue", 100},
                                  {"CutOffWave", 104},
                                  {"VPeak", 112},
                                  {"VDarkDAC", 120},
                                  {"Spect1nmData", 144, 0}};
    placed.insert(placed.end(), rest.begin(), rest.end());
    return placed;
}

// First firmware with the long layout. The length follows from the spectrum start: 360 + 901 * 4 +
// 8 = 3972.
const ReplyCase kLong1223{"VENK-760T", 1223, 901, 3972, 324, 340, LongFields()};
// Last firmware with the short layout, already with 901 points: 144 + 901 * 4 + 8 = 3756. Together
// with the case above it fixes the switch between the layouts.
const ReplyCase kShort1222{
    "VENK-760T",
    1222,
    901,
    3756,
    108,
    124,
    TransmittanceShortFields({{"Spect1nmData", 3744, 900}, {"WaveStartF", 3748}, {"WaveEndF", 3752}})};
// The short layout with 671 points, ending at 144 + 671 * 4 + 8 = 2836.
const ReplyCase kShort1219{
    "RDX-9600",
    1219,
    671,
    2836,
    108,
    124,
    TransmittanceShortFields({{"Spect1nmData", 2824, 670}, {"WaveStartF", 2828}, {"WaveEndF", 2832}})};
// Same reply layout as at 1219, but below 1210, where the type 25 file drops one field. The case
// matters for the file test more than for the reply test.
const ReplyCase kShort1205{
    "VENK-470T", 1205, 671, 2836, 108, 124, TransmittanceShortFields({{"WaveStartF", 2828}, {"WaveEndF", 2832}})};

// Writes one body with no header before it, so byte 0 is the first field of the body. The archive
// is closed before the bytes are returned, so the caller sees the finished body.
std::vector<BYTE> StoreBody(void (*body)(CArchive&, CSpectDataInfo&, int), CSpectDataInfo& record, int points)
{
    std::vector<BYTE> file;
    CArchive ar(file, CArchive::store);
    body(ar, record, points);
    ar.Close();
    return file;
}

// The counterpart of StoreBody. With no header to read, the caller must set Ver on the record and
// pass the point count used for storing; otherwise the body would expect other fields or another
// length. Exceptions from the archive pass through to the caller.
void LoadBody(void (*body)(CArchive&, CSpectDataInfo&, int), std::vector<BYTE>& file, CSpectDataInfo& record,
              int points)
{
    CArchive ar(file, CArchive::load);
    body(ar, record, points);
}

}  // namespace

TEST(TransmittanceLayouts, RepliesTakeTheLayoutOfTheirFirmware)
{
    for (const ReplyCase& c : {kLong1223, kShort1222, kShort1219, kShort1205})
        ExpectReplyLayout(&DecodeKindBodyTransmittanceOfFirmware, c);
}

TEST(TransmittanceLayouts, LongReplyKeepsTheSecondChromaticityAndTristimulus)
{
    // Both places of a repeated field get different values, so the result shows which one stays: x
    // is read as 2 at 124 and then replaced by 4 from 172. Keeping the first read would break the
    // layout table as well.
    ReplyBytes reply("VENK-760T", 1223, 3972);
    reply.Float(112, 1.0f).Float(124, 2.0f).Float(128, 3.0f);  // first fX, x, y
    reply.Float(172, 4.0f).Float(176, 5.0f).Float(308, 6.0f);  // second x, y, fX
    CSpectDataInfo record;
    record.Ver = 1223;
    record.TypeCode = 402;
    std::size_t pos = 36;
    ASSERT_TRUE(DecodeKindBodyTransmittanceOfFirmware(reply.bytes(), pos, record, 901));
    EXPECT_EQ(pos, 3972u);
    EXPECT_EQ(record.x, 4.0f);
    EXPECT_EQ(record.y, 5.0f);
    EXPECT_EQ(record.fX, 6.0f);
}

TEST(TransmittanceLayouts, ShortReplyLeavesTheLongLayoutFieldsAlone)
{
    // Called directly, the short decoder touches just the fields it reads, so the four values set
    // below must survive. Clearing them is not its task. Absorptivity must hold the marker of
    // offset 40, not of 44 as in the long layout.
    const ReplyBytes reply = BuildReply(kShort1222);
    CSpectDataInfo record;
    record.Ver = 1222;
    record.TypeCode = 25;
    record.VisibleTransmittance = 7.0f;
    record.Lx = 8.0f;
    record.x = 0.5f;
    record.fTlci = 9.0f;
    std::size_t pos = 36;
    ASSERT_TRUE(DecodeKindBodyTransmittanceOfFirmware(reply.bytes(), pos, record, 901));
    EXPECT_EQ(pos, 3756u);
    EXPECT_EQ(record.VisibleTransmittance, 7.0f);
    EXPECT_EQ(record.Lx, 8.0f);
    EXPECT_EQ(record.x, 0.5f);
    EXPECT_EQ(record.fTlci, 9.0f);
    EXPECT_EQ(record.Absorptivity, Marker(40));
}

TEST(TransmittanceLayouts, Type25FilesHoldTheLongLayoutAtEveryReplyFirmware)
{
    EXPECT_EQ(FileBodyOf(25).handler, &SerializeKindBodyTransmittanceReflectance);
    EXPECT_EQ(FileBodyOf(402).handler, &SerializeKindBodyAbsorbance);
    // The first fX, fY, fZ, x and y are written from the values the record
    // kept: the second occurrences at reply offsets 308 and 172.
    ExpectFileRoundTrip(kLong1223, {{36, 76}, {308, 12}, {172, 8}, {132, 3840}}, 36 + 288);
    // From a short reply: the transmittance block in its long-layout places,
    // zeros for VisibleTransmittance and the cleared illuminance set.
    ExpectFileRoundTrip(kShort1222, {{36, 4}, {0, 4}, {40, 68}, {0, 212}, {108, 3648}}, 36 + 288);
    // The pieces are reply offset and length, and a zero offset stands for zero bytes. They add up
    // to 4 + 4 + 68 + 212 + 2728 = 3016, and the integration time follows the first four, at 288
    // in the body.
    ExpectFileRoundTrip(kShort1219, {{36, 4}, {0, 4}, {40, 68}, {0, 212}, {108, 2728}}, 36 + 288);
    // Below 1210 the file has no TLCI and everything after it moves up by 4.
    ExpectFileRoundTrip(kShort1205, {{36, 4}, {0, 4}, {40, 68}, {0, 208}, {108, 2728}}, 36 + 284);
}

TEST(TransmittanceLayouts, Type25FileBodyPerFirmwareBand)
{
    // Lengths trace as spectrum start + points * 4 + 8: at 1205 that is 320 + 2684 + 8 = 3012, at
    // 1210 it is 324 + 2684 + 8 = 3016, and at 1220 it is 324 + 3604 + 8 = 3936. At 1019 the body
    // writes nothing.
    struct Case {
        int ver;
        int points;
        std::size_t length;
        std::size_t tlciAt;  // 0: not carried
        std::size_t integTimeAt;
    } cases[] = {
        {1019, 671, 0, 0, 0},
        {1205, 671, 3012, 0, 284},
        {1210, 671, 3016, 284, 288},
        {1220, 901, 3936, 284, 288},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ver);
        CSpectDataInfo record;
        record.Ver = c.ver;
        record.TypeCode = 25;
        record.Transmittance = 1.5f;
        record.VisibleTransmittance = 2.5f;
        record.x = 0.25f;
        record.fZ = 3.5f;
        record.fTlci = 4.5f;
        record.IntegTime = 5.5f;
        record.WaveEndF = 780.0f;
        std::vector<BYTE> file = StoreBody(&SerializeKindBodyTransmittanceReflectance, record, c.points);
        ASSERT_EQ(file.size(), c.length);
        // An empty body has no floats to look at, and length - 4 would wrap round in an unsigned
        // type.
        if (c.length == 0)
            continue;
        EXPECT_EQ(FloatAt(file, 0), 1.5f);
        EXPECT_EQ(FloatAt(file, 4), 2.5f);
        // One record value fills both places: 124 - 36 = 88 and 172 - 36 = 136. The same holds for
        // fZ at 84 and 280.
        EXPECT_EQ(FloatAt(file, 88), 0.25f) << "first x";
        EXPECT_EQ(FloatAt(file, 136), 0.25f) << "second x";
        EXPECT_EQ(FloatAt(file, 84), 3.5f) << "first fZ";
        EXPECT_EQ(FloatAt(file, 280), 3.5f) << "second fZ";
        if (c.tlciAt != 0) {
            EXPECT_EQ(FloatAt(file, c.tlciAt), 4.5f);
        }
        EXPECT_EQ(FloatAt(file, c.integTimeAt), 5.5f);
        EXPECT_EQ(FloatAt(file, c.length - 4), 780.0f);
    }
}

TEST(TransmittanceLayouts, LoadingAType25FileReadsNegativeSpectrumPointsAsZero)
{
    CSpectDataInfo record;
    record.Ver = 1220;
    record.TypeCode = 25;
    record.Spect1nmData[5] = -0.5f;
    // NaN compares false with any number, so a test for less than zero leaves it as it is. The
    // expectation below keeps it that way.
    record.Spect1nmData[6] = std::numeric_limits<float>::quiet_NaN();
    record.Spect1nmData[7] = 0.75f;
    record.Spect1nmData[900] = -2.0f;
    record.CIE_a = -3.0f;
    std::vector<BYTE> file = StoreBody(&SerializeKindBodyTransmittanceReflectance, record, 901);
    // The spectrum starts at 360 - 36 = 324 in the body, so point 5 is at 344. The negative value
    // is still there, which places the clamping in the load and not in the store.
    EXPECT_EQ(FloatAt(file, 324 + 5 * 4), -0.5f) << "stored as held";

    CSpectDataInfo loaded;
    loaded.Ver = 1220;
    loaded.TypeCode = 25;
    LoadBody(&SerializeKindBodyTransmittanceReflectance, file, loaded, 901);
    EXPECT_EQ(loaded.Spect1nmData[5], 0.0f);
    EXPECT_TRUE(std::isnan(loaded.Spect1nmData[6]));
    EXPECT_EQ(loaded.Spect1nmData[7], 0.75f);
    // The last of the 901 points, to show that the clamping reaches the end of the spectrum.
    EXPECT_EQ(loaded.Spect1nmData[900], 0.0f);
    EXPECT_EQ(loaded.CIE_a, -3.0f) << "only spectrum points are clamped";
}

TEST(TransmittanceLayouts, Type402FileHoldsTheShortLayout)
{
    // The short layout at both point counts: 108 + 671 * 4 + 8 = 2800 and 108 + 901 * 4 + 8 =
    // 3720. Unlike type 25, this body stays short at whatever firmware is tried here.
    struct Case {
        int ver;
        int points;
        std::size_t length;
    } cases[] = {{1019, 671, 0}, {1219, 671, 2800}, {1220, 901, 3720}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ver);
        CSpectDataInfo record;
        record.Ver = c.ver;
        record.TypeCode = 402;
        record.Transmittance = 1.5f;
        record.Absorptivity = 2.5f;
        record.CutOffWave = 450.0f;
        record.IntegTime = 5.5f;
        record.Spect1nmData[0] = -0.5f;
        record.WaveStartF = 380.0f;
        record.WaveEndF = 1050.0f;
        record.Lx = 100.0f;
        std::vector<BYTE> file = StoreBody(&SerializeKindBodyAbsorbance, record, c.points);
        ASSERT_EQ(file.size(), c.length);
        if (c.length == 0)
            continue;
        EXPECT_EQ(FloatAt(file, 0), 1.5f);
        EXPECT_EQ(FloatAt(file, 4), 2.5f);
        EXPECT_EQ(FloatAt(file, 68), 450.0f);
        EXPECT_EQ(FloatAt(file, 72), 5.5f);
        // These 20 bytes lie between the voltages and the spectrum. They are written as zeros and
        // must keep their width, or the spectrum would not start at 108.
        EXPECT_EQ(std::string(file.begin() + 88, file.begin() + 108), std::string(20, '\0'));
        EXPECT_EQ(FloatAt(file, 108), -0.5f);
        EXPECT_EQ(FloatAt(file, c.length - 8), 380.0f);
        EXPECT_EQ(FloatAt(file, c.length - 4), 1050.0f);

        CSpectDataInfo loaded;
        loaded.Ver = c.ver;
        loaded.TypeCode = 402;
        loaded.Lx = 42.0f;
        LoadBody(&SerializeKindBodyAbsorbance, file, loaded, c.points);
        EXPECT_EQ(loaded.Absorptivity, 2.5f);
        EXPECT_EQ(loaded.Spect1nmData[0], -0.5f) << "no clamping in this body";
        EXPECT_EQ(loaded.Lx, 42.0f) << "not in the file";
        // Storing the loaded record again must give the same bytes, which also covers the fields
        // not compared one by one.
        EXPECT_EQ(StoreBody(&SerializeKindBodyAbsorbance, loaded, c.points), file);

        // One byte short cuts into WaveEndF, the last float. The load has to throw instead of
        // returning a record with a partly read value.
        std::vector<BYTE> truncated(file.begin(), file.end() - 1);
        CSpectDataInfo partial;
        partial.Ver = c.ver;
        EXPECT_THROW(LoadBody(&SerializeKindBodyAbsorbance, truncated, partial, c.points), CArchiveException);
    }
}
