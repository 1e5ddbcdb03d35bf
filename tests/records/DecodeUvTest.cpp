/*
 * Checks one decoder and one file body that serve six type codes in two variants, a full layout
 * and a short one. The offset tables are built in steps: UvBands gives the common start,
 * FullFields or UvShortFields add their variant, and UvCases adds what changes with firmware. The
 * first two tests run these cases through the shared reply and file checks. The others set up
 * records or replies by hand to show what is left alone, what is cleared and how old units are
 * scaled.
 */
#include <gtest/gtest.h>

#include <vector>

#include "decode_layout_check.h"
#include "records/KindLayoutUv.h"

using namespace layout_check;

namespace {

// Seven floats from 36 to 60 open both variants. They part at 64, where the full one has Er and
// the short one Ee, so a wrong variant would read valid floats into the wrong fields.
std::vector<Placed> UvBands(std::vector<Placed> rest)
{
    std::vector<Placed> placed = {{"ESuv", 36}, {"Euvc", 40}, {"Euvb", 44}, {"Euva", 48},
                                  {"Euv", 52},  {"Eb", 56},   {"Eg", 60}};
    placed.insert(placed.end(), rest.begin(), rest.end());
    return placed;
}

// Type codes 8 and 108: the UV bands and the whole illuminance sequence.
std::vector<Placed> FullFields(std::vector<Placed> rest)
{
    // The table stops at fZ because the next slot depends on firmware: 236 is the integration time
    // up to 1209 and fTlci from 1210 on. Offsets behind it must therefore come in through rest.
    std::vector<Placed> placed = UvBands({{"Er", 64},
                                          {"Eir", 68},
                                          {"Lx", 72},
                                          {"Efc", 76},
                                          {"CCT", 80},
                                          {"Sdcm", 112},
                                          {"Ra", 116},
                                          {"Ri", 120, 0},
                                          {"Ri", 176, 14},
                                          {"Ee", 180},
                                          {"SP", 184},
                                          {"Purity", 192},
                                          {"HalfWidth", 196},
                                          {"CentroidWave", 208},
                                          {"RRatio", 212},
                                          {"fZ", 232}});
    placed.insert(placed.end(), rest.begin(), rest.end());
    return placed;
}

// The other codes: the UV bands, the irradiance and four wavelengths.
std::vector<Placed> UvShortFields(std::vector<Placed> rest)
{
    // Nothing is inserted into this variant at 1210, so VPeak and the spectrum start stay fixed
    // and can be listed here. Just the end moves with the number of points.
    std::vector<Placed> placed = UvBands({{"Ee", 64},
                                          {"HalfWidth", 68},
                                          {"PeakWave", 72},
                                          {"CentreWave", 76},
                                          {"CentroidWave", 80},
                                          {"VPeak", 88},
                                          {"VDarkDAC", 96},
                                          {"Spect1nmData", 120, 0}});
    placed.insert(placed.end(), rest.begin(), rest.end());
    return placed;
}

const std::vector<ReplyCase>& UvCases()
{
    // The rows stand on both sides of each change. In the full variant fTlci moves the spectrum
    // from 272 at 1209 to 276 at 1210, so the length goes from 272 + 2684 + 8 = 2964 to 2968. With
    // 901 points it becomes 276 + 3604 + 8 = 3888. The short variant keeps 2812 at 1209 and 1210
    // and reaches 120 + 3604 + 8 = 3732 at 1230.
    static const std::vector<ReplyCase> cases = {
        {"VENK-470UV", 1100, 671, 2964, 236, 252,
         FullFields({{"VPeak", 240}, {"Spect1nmData", 272, 0}, {"WaveStartF", 2956}, {"WaveEndF", 2960}})},
        {"VENK-180UV", 1209, 671, 2964, 236, 252,
         FullFields({{"VPeak", 240},
                     {"Spect1nmData", 272, 0},
                     {"Spect1nmData", 2952, 670},
                     {"WaveStartF", 2956},
                     {"WaveEndF", 2960}})},
        {"VENK-470UV", 1210, 671, 2968, 240, 256,
         FullFields({{"fTlci", 236},
                     {"VPeak", 244},
                     {"VDarkDAC", 252},
                     {"Spect1nmData", 276, 0},
                     {"Spect1nmData", 2956, 670},
                     {"WaveStartF", 2960},
                     {"WaveEndF", 2964}})},
        {"VENK-180UV", 1220, 901, 3888, 240, 256,
         FullFields({{"fTlci", 236},
                     {"Spect1nmData", 276, 0},
                     {"Spect1nmData", 3876, 900},
                     {"WaveStartF", 3880},
                     {"WaveEndF", 3884}})},
        {"VENK180UVS", 1100, 671, 2812, 84, 100,
         UvShortFields({{"Spect1nmData", 2800, 670}, {"WaveStartF", 2804}, {"WaveEndF", 2808}})},
        {"RDX-9000UV", 1209, 671, 2812, 84, 100, UvShortFields({{"WaveStartF", 2804}, {"WaveEndF", 2808}})},
        {"DVO-SP7UV", 1210, 671, 2812, 84, 100, UvShortFields({{"WaveStartF", 2804}, {"WaveEndF", 2808}})},
        {"RDX-9000UV", 1230, 901, 3732, 84, 100,
         UvShortFields({{"Spect1nmData", 3720, 900}, {"WaveStartF", 3724}, {"WaveEndF", 3728}})},
    };
    return cases;
}

}  // namespace

TEST(UvLayouts, RepliesPlaceEveryFieldPerVariantAndFirmwareBand)
{
    for (const ReplyCase& c : UvCases())
        ExpectReplyLayout(&DecodeKindBodyUVIrradiance, c);
}

TEST(UvLayouts, FilesHoldTheReplyFieldsByteForByte)
{
    // No list of pieces is passed, unlike for layouts whose file differs from the reply: here the
    // file has the same fields in the same order.
    for (const ReplyCase& c : UvCases())
        ExpectFileRoundTrip(c);
}

TEST(UvLayouts, ShortVariantLeavesThePhotometricValues)
{
    // Code 21 has no ten-character model name, so the record is set up directly.
    for (int typeCode : {21, 27, 208, 308}) {
        SCOPED_TRACE(typeCode);
        ReplyBytes reply("", 1230, 3732);
        reply.Float(64, 4.5f).Float(3724, 380.0f).Float(3728, 1280.0f);
        CSpectDataInfo record;
        record.Ver = 1230;
        record.TypeCode = typeCode;
        // These three are not in the short layout. Nonzero values show that the body decoder
        // neither reads nor clears them.
        record.Lx = 5.0f;
        record.CCT = 6.0f;
        record.fTlci = 7.0f;
        std::size_t pos = 36;
        ASSERT_TRUE(DecodeKindBodyUVIrradiance(reply.bytes(), pos, record, 901));
        EXPECT_EQ(pos, 3732u);
        EXPECT_EQ(record.Ee, 4.5f);
        EXPECT_EQ(record.WaveEndF, 1280.0f);
        EXPECT_EQ(record.Lx, 5.0f);
        EXPECT_EQ(record.CCT, 6.0f);
        EXPECT_EQ(record.fTlci, 7.0f);
    }

    // A whole decode clears what the short reply does not carry.
    ReplyBytes reply("RDX-9000UV", 1230, 3732);
    reply.Float(64, 4.5f).Float(3724, 380.0f).Float(3728, 1280.0f);
    CSpectDataInfo record;
    record.Lx = 5.0f;
    record.fTlci = 7.0f;
    // The clearing belongs to DecodeMeasurement, not to the body decoder called above: the same
    // kind of reply now leaves Lx and fTlci at 0. The type code 208 comes from the model name.
    ASSERT_TRUE(DecodeMeasurement(reply.bytes(), record, &FixedClock));
    EXPECT_EQ(record.TypeCode, 208);
    EXPECT_EQ(record.Ee, 4.5f);
    EXPECT_EQ(record.Lx, 0.0f);
    EXPECT_EQ(record.fTlci, 0.0f);
}

TEST(UvLayouts, OldFirmwareBandsFollowTheTypeCode)
{
    // Below 1201 the irradiance is sent in tenths; the blue band too, except
    // for the codes that send it in the new units already.
    struct Case {
        // Both models send 1.5 for the blue band at 56. VENK-470UV keeps it, while VENK180UVS gets
        // 1.5 * 10 = 15. The irradiance is scaled for both, 2.5 * 10 = 25, but is sent at 180 in
        // the full variant and at 64 in the short one.
        const char* model;
        std::size_t end;
        float eb;
        float ee;
        std::size_t eeAt;
    } cases[] = {{"VENK-470UV", 2964, 1.5f, 25.0f, 180}, {"VENK180UVS", 2812, 15.0f, 25.0f, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ReplyBytes reply(c.model, 1100, c.end);
        reply.Float(56, 1.5f).Float(c.eeAt, 2.5f).Float(c.end - 8, 380.0f).Float(c.end - 4, 780.0f);
        CSpectDataInfo record;
        ASSERT_TRUE(DecodeMeasurement(reply.bytes(), record, &FixedClock));
        EXPECT_EQ(record.Eb, c.eb);
        EXPECT_EQ(record.Ee, c.ee);

        // The file holds what the reply held, and reopens with the record's values.
        std::vector<BYTE> file = StoreRecord(record);
        // Storing must undo the same scaling that decoding applied, chosen by the same type code:
        // 15 / 10 = 1.5 for VENK180UVS, and 1.5 unchanged for VENK-470UV. If the two directions
        // disagreed, each save and reopen would change the value tenfold.
        EXPECT_EQ(FloatAt(file, 56), 1.5f);
        EXPECT_EQ(FloatAt(file, c.eeAt), 2.5f);
        CSpectDataInfo loaded;
        LoadRecord(file, loaded);
        EXPECT_EQ(loaded.Eb, c.eb);
        EXPECT_EQ(loaded.Ee, c.ee);
    }
}

// One model of each variant at the last firmware without a body. The decoder reports success,
// leaves pos at 36 and keeps the ESuv set beforehand; storing gives the bare header of 36 bytes.
TEST(UvLayouts, Below1020NoKindPartInEitherDirection)
{
    for (const char* model : {"VENK-470UV", "RDX-9000UV"}) {
        SCOPED_TRACE(model);
        ReplyBytes reply(model, 1019, 36);
        CSpectDataInfo record;
        record.Ver = 1019;
        // The decoder is called directly, so the type code that DecodeMeasurement would set has to
        // be looked up from the model name here.
        record.TypeCode = GetInstrumentType(CString(model));
        record.ESuv = 3.0f;
        std::size_t pos = 36;
        EXPECT_TRUE(DecodeKindBodyUVIrradiance(reply.bytes(), pos, record, 671));
        EXPECT_EQ(pos, 36u);
        EXPECT_EQ(record.ESuv, 3.0f);
        EXPECT_EQ(StoreRecord(record).size(), 36u);
    }
}

TEST(UvLayouts, EveryCodeOfTheKindUsesItsBody)
{
    // The reply and file lookups are separate, so a code registered in one and missed in the other
    // would decode but not store properly. Both are checked for each of the six codes.
    for (int typeCode : {8, 21, 27, 108, 208, 308}) {
        SCOPED_TRACE(typeCode);
        EXPECT_EQ(ReplyBodyOf(typeCode).handler, &DecodeKindBodyUVIrradiance);
        EXPECT_EQ(FileBodyOf(typeCode).handler, &SerializeKindBodyUVIrradiance);
    }
}
