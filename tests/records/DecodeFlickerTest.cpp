/*
 * Checks three related layouts: flicker, blue light hazard, and the two combined. Shared heads
 * hold the offsets that stay fixed, and each case adds the part that moves with the firmware band.
 * Flicker and combined files repeat the reply's bytes, whereas the hazard cases also describe
 * their file as byte runs, since below 1210 one pair of values is held twice. The remaining tests
 * cover which copy of that pair counts, what happens when it is absent, firmware 1019, and the
 * lookup by type code.
 */
#include <gtest/gtest.h>

#include <vector>

#include "decode_layout_check.h"
#include "records/KindLayoutFlicker.h"

using namespace layout_check;

namespace {

// Fields every flicker-kind case places the same way: the four flicker values
// and the illuminance head up to the irradiance.
std::vector<Placed> FlickerHead(std::vector<Placed> rest)
{
    // Entries with a third number name an array element: Ri 14 lies at 100 + 14 * 4 = 156. The
    // caller's entries are appended as they are, with offsets from the start of the reply.
    std::vector<Placed> placed = {{"Freq", 36}, {"MD", 40},     {"fPF", 44},     {"FI", 48},
                                  {"Lx", 52},   {"Efc", 56},    {"CCT", 60},     {"Sdcm", 92},
                                  {"Ra", 96},   {"Ri", 100, 0}, {"Ri", 156, 14}, {"Ee", 160}};
    placed.insert(placed.end(), rest.begin(), rest.end());
    return placed;
}

std::vector<Placed> HazardHead(std::vector<Placed> rest)
{
    // Without the four flicker values in front, Lx is at 36 here and not at 52, and the other
    // shared fields are likewise 16 bytes earlier.
    std::vector<Placed> placed = {{"Lx", 36}, {"Efc", 40}, {"Ra", 80}, {"Ri", 140, 14}, {"Ee", 144}, {"Ebh", 148}};
    placed.insert(placed.end(), rest.begin(), rest.end());
    return placed;
}

const std::vector<ReplyCase>& FlickerCases()
{
    // From 1210 fTlci is inserted at 224, so the integration time moves from 224 to 228 and the
    // spectrum from 260 to 264. At 1220 the spectrum has 901 points in place of 671, which moves
    // the flicker samples from 2948 to 3868 and the end from 4556 to 5476. The 400 flicker samples
    // keep their size: 3868 + 399 * 4 = 5464.
    static const std::vector<ReplyCase> cases = {
        {"VENK-470F", 1100, 671, 4552, 224, 240,
         FlickerHead({{"B_Tmax", 164},
                      {"B_Rg", 168},
                      {"SP", 172},
                      {"fZ", 220},
                      {"VPeak", 228},
                      {"VDarkDAC", 236},
                      {"Spect1nmData", 260, 0},
                      {"Spect1nmData", 2940, 670},
                      {"FlickerData", 2944, 0},
                      {"FlickerData", 4540, 399},
                      {"WaveStartF", 4544},
                      {"WaveEndF", 4548}})},
        {"VENK-180F", 1209, 671, 4552, 224, 240,
         FlickerHead({{"B_Tmax", 164},
                      {"SP", 172},
                      {"fZ", 220},
                      {"Spect1nmData", 260, 0},
                      {"FlickerData", 2944, 0},
                      {"FlickerData", 4540, 399},
                      {"WaveStartF", 4544},
                      {"WaveEndF", 4548}})},
        {"RDX-9000F", 1210, 671, 4556, 228, 244,
         FlickerHead({{"B_Tmax", 164},
                      {"SP", 172},
                      {"fZ", 220},
                      {"fTlci", 224},
                      {"VPeak", 232},
                      {"VDarkDAC", 240},
                      {"Spect1nmData", 264, 0},
                      {"Spect1nmData", 2944, 670},
                      {"FlickerData", 2948, 0},
                      {"FlickerData", 4544, 399},
                      {"WaveStartF", 4548},
                      {"WaveEndF", 4552}})},
        {"VENK-600F", 1220, 901, 5476, 228, 244,
         FlickerHead({{"B_Tmax", 164},
                      {"B_Rg", 168},
                      {"SP", 172},
                      {"fTlci", 224},
                      {"Spect1nmData", 264, 0},
                      {"Spect1nmData", 3864, 900},
                      {"FlickerData", 3868, 0},
                      {"FlickerData", 5464, 399},
                      {"WaveStartF", 5468},
                      {"WaveEndF", 5472}})},
    };
    return cases;
}

// The early copy of exposure time and risk group (below 1210) is left out of
// the placed fields: the later copy is the one the record keeps, and the file
// writes the record's pair at both places.
const std::vector<FileCase>& HazardCases()
{
    // A run is a reply offset and a length. Below 1210 the pair's run appears before the one that
    // contains it, which writes the kept copy at the early place too. At 1205, {36, 120} ends at
    // 156, {172, 8} fills 156 to 164 with the later pair, and {164, 2796} carries on through Ebi,
    // Aop and the pair itself to 2960. From 1210 the pair is held once, so a single run covers the
    // kind part; dropping 8 bytes and adding fTlci gives 2960 - 8 + 4 = 2956.
    static const std::vector<FileCase> cases = {
        {{"VENK-470B", 1100, 671, 2948, 220, 236,
          HazardHead({{"B_Tmax", 160},
                      {"B_Rg", 164},
                      {"SP", 168},
                      {"fZ", 216},
                      {"Spect1nmData", 256, 0},
                      {"Spect1nmData", 2936, 670},
                      {"WaveStartF", 2940},
                      {"WaveEndF", 2944}})},
         {{36, 116}, {160, 8}, {160, 2788}},
         220},
        {{"VENK-470BW", 1150, 671, 2952, 224, 240,
          HazardHead({{"Bek", 152},
                      {"B_Tmax", 164},
                      {"B_Rg", 168},
                      {"SP", 172},
                      {"fZ", 220},
                      {"Spect1nmData", 260, 0},
                      {"WaveStartF", 2944},
                      {"WaveEndF", 2948}})},
         {{36, 120}, {164, 8}, {164, 2788}},
         224},
        {{"VENK-180B", 1205, 671, 2960, 232, 248,
          HazardHead({{"Bek", 152},
                      {"Ebi", 164},
                      {"Aop", 168},
                      {"B_Tmax", 172},
                      {"B_Rg", 176},
                      {"SP", 180},
                      {"fZ", 228},
                      {"Spect1nmData", 268, 0},
                      {"WaveStartF", 2952},
                      {"WaveEndF", 2956}})},
         {{36, 120}, {172, 8}, {164, 2796}},
         232},
        {{"RDX-9000B", 1210, 671, 2956, 228, 244,
          HazardHead({{"Bek", 152},
                      {"Ebi", 156},
                      {"Aop", 160},
                      {"B_Tmax", 164},
                      {"B_Rg", 168},
                      {"SP", 172},
                      {"fZ", 220},
                      {"fTlci", 224},
                      {"Spect1nmData", 264, 0},
                      {"WaveStartF", 2948},
                      {"WaveEndF", 2952}})},
         {{36, 2920}},
         228},
        {{"DVO-SP7B", 1220, 901, 3876, 228, 244,
          HazardHead({{"Bek", 152},
                      {"Ebi", 156},
                      {"Aop", 160},
                      {"B_Tmax", 164},
                      {"B_Rg", 168},
                      {"SP", 172},
                      {"fTlci", 224},
                      {"Spect1nmData", 264, 0},
                      {"Spect1nmData", 3864, 900},
                      {"WaveStartF", 3868},
                      {"WaveEndF", 3872}})},
         {{36, 3840}},
         228},
    };
    return cases;
}

const std::vector<ReplyCase>& HazardFlickerCases()
{
    // The pair comes and goes between bands. The 1205 case has Bek in front of it, so it sits at
    // 172 instead of 168. At 1215 the pair is absent and SP follows Bek directly at 172, while
    // fTlci is added, so the reply has 4560 - 8 + 4 = 4556 bytes. At 1220 the pair is back and the
    // spectrum is 920 bytes longer: 4556 + 8 + 920 = 5484.
    static const std::vector<ReplyCase> cases = {
        {"VENK-470BF", 1100, 671, 4556, 228, 244,
         FlickerHead({{"Ebh", 164},
                      {"B_Tmax", 168},
                      {"B_Rg", 172},
                      {"SP", 176},
                      {"fZ", 224},
                      {"Spect1nmData", 264, 0},
                      {"FlickerData", 2948, 0},
                      {"FlickerData", 4544, 399},
                      {"WaveStartF", 4548},
                      {"WaveEndF", 4552}})},
        {"VENK-180BF", 1205, 671, 4560, 232, 248,
         FlickerHead({{"Ebh", 164},
                      {"Bek", 168},
                      {"B_Tmax", 172},
                      {"B_Rg", 176},
                      {"SP", 180},
                      {"fZ", 228},
                      {"Spect1nmData", 268, 0},
                      {"FlickerData", 2952, 0},
                      {"FlickerData", 4548, 399},
                      {"WaveStartF", 4552},
                      {"WaveEndF", 4556}})},
        {"RDX-9000BF", 1215, 671, 4556, 228, 244,
         FlickerHead({{"Ebh", 164},
                      {"Bek", 168},
                      {"SP", 172},
                      {"fZ", 220},
                      {"fTlci", 224},
                      {"Spect1nmData", 264, 0},
                      {"FlickerData", 2948, 0},
                      {"FlickerData", 4544, 399},
                      {"WaveStartF", 4548},
                      {"WaveEndF", 4552}})},
        {"DVO-SP7BF", 1220, 901, 5484, 236, 252,
         FlickerHead({{"Ebh", 164},
                      {"Bek", 168},
                      {"B_Tmax", 172},
                      {"B_Rg", 176},
                      {"SP", 180},
                      {"fZ", 228},
                      {"fTlci", 232},
                      {"Spect1nmData", 272, 0},
                      {"Spect1nmData", 3872, 900},
                      {"FlickerData", 3876, 0},
                      {"FlickerData", 5472, 399},
                      {"WaveStartF", 5476},
                      {"WaveEndF", 5480}})},
    };
    return cases;
}

}  // namespace

TEST(FlickerLayouts, RepliesPlaceEveryFieldPerFirmwareBand)
{
    for (const ReplyCase& c : FlickerCases())
        ExpectReplyLayout(&DecodeKindBodyFlicker, c);
    for (const FileCase& c : HazardCases())
        ExpectReplyLayout(&DecodeKindBodyBlueLightHazard, c.reply);
    for (const ReplyCase& c : HazardFlickerCases())
        ExpectReplyLayout(&DecodeKindBodyBlueLightHazardFlicker, c);
}

TEST(FlickerLayouts, FilesHoldTheReplyFieldsByteForByte)
{
    // Looping over pointers visits both static tables without copying them.
    for (const auto* cases : {&FlickerCases(), &HazardFlickerCases()})
        for (const ReplyCase& c : *cases)
            ExpectFileRoundTrip(c);
    // Here the expected image is given explicitly, because a plain copy of the reply would keep
    // the early pair instead of repeating the later one.
    for (const FileCase& c : HazardCases())
        ExpectFileRoundTrip(c.reply, c.file, c.integTimeFileAt);
}

TEST(FlickerLayouts, HazardBelow1210CarriesExposureTimeAndRiskGroupTwice)
{
    ReplyBytes reply("VENK-470B", 1205, 2960);
    // The two copies get different values, 11 and 1 at the early place and 22 and 2 at the later
    // one, so the record shows which was kept. With equal values the order of reading could not be
    // told.
    reply.Float(156, 11.0f).Float(160, 1.0f).Float(172, 22.0f).Float(176, 2.0f);
    reply.Float(2952, 380.0f).Float(2956, 1050.0f);
    CSpectDataInfo record;
    ASSERT_TRUE(DecodeMeasurement(reply.bytes(), record, &FixedClock));
    EXPECT_EQ(record.B_Tmax, 22.0f) << "the second copy wins";
    EXPECT_EQ(record.B_Rg, 2.0f);

    // The file writes the record's pair at both places.
    std::vector<BYTE> file = StoreRecord(record);
    // File and reply have the same length, since both hold the pair twice. The early 11 and 1 are
    // lost for good: a stored record is not a byte copy of such a reply.
    ASSERT_EQ(file.size(), 2960u);
    EXPECT_EQ(FloatAt(file, 156), 22.0f);
    EXPECT_EQ(FloatAt(file, 160), 2.0f);
    EXPECT_EQ(FloatAt(file, 172), 22.0f);
    EXPECT_EQ(FloatAt(file, 176), 2.0f);
}

TEST(FlickerLayouts, CombinedKindWithoutThePairKeepsNoEarlierPair)
{
    ReplyBytes reply("RDX-9000BF", 1215, 4556);
    // In this band 172 belongs to SP. A decoder that still expected the pair there would put the 5
    // into B_Tmax.
    reply.Float(172, 5.0f).Float(4548, 380.0f).Float(4552, 1050.0f);

    // The kind decoder itself does not touch the pair ...
    CSpectDataInfo record;
    // The direct call skips the header, so the version that selects the band has to be set by
    // hand.
    record.Ver = 1215;
    record.B_Tmax = 9.0f;
    record.B_Rg = 3.0f;
    std::size_t pos = 36;
    ASSERT_TRUE(DecodeKindBodyBlueLightHazardFlicker(reply.bytes(), pos, record, 671));
    EXPECT_EQ(record.SP, 5.0f);
    EXPECT_EQ(record.B_Tmax, 9.0f);

    // ... and a whole decode starts from cleared values, so no older pair survives.
    ASSERT_TRUE(DecodeMeasurement(reply.bytes(), record, &FixedClock));
    EXPECT_EQ(record.SP, 5.0f);
    EXPECT_EQ(record.B_Tmax, 0.0f);
    EXPECT_EQ(record.B_Rg, 0.0f);
}

TEST(FlickerLayouts, Below1020NoKindPartInEitherDirection)
{
    // All three decoders get a bare header from firmware 1019. Each must report success, leave the
    // position at 36 and keep the values already in the record.
    struct Case {
        const char* model;
        KindDecoder decode;
    } cases[] = {{"VENK-470F", &DecodeKindBodyFlicker},
                 {"VENK-470B", &DecodeKindBodyBlueLightHazard},
                 {"VENK-470BF", &DecodeKindBodyBlueLightHazardFlicker}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ReplyBytes reply(c.model, 1019, 36);
        CSpectDataInfo record;
        record.Ver = 1019;
        // Freq belongs to the flicker part and Ebh to the hazard part, so between them they give
        // each of the three layouts a field it would overwrite if it read on.
        record.Freq = 50.0f;
        record.Ebh = 2.0f;
        std::size_t pos = 36;
        EXPECT_TRUE(c.decode(reply.bytes(), pos, record, 671));
        EXPECT_EQ(pos, 36u);
        EXPECT_EQ(record.Freq, 50.0f);
        EXPECT_EQ(record.Ebh, 2.0f);

        CSpectDataInfo decoded;
        // The second half goes through the full decode, so the type comes from the header and not
        // from the test. Storing that record must give back the 36 header bytes alone, unlike
        // layouts that write a file body below 1020.
        ASSERT_TRUE(DecodeMeasurement(reply.bytes(), decoded, &FixedClock));
        EXPECT_EQ(StoreRecord(decoded).size(), 36u);
    }
}

TEST(FlickerLayouts, EveryCodeOfTheKindsUsesItsBody)
{
    // Samples codes from different number ranges for each layout, since codes as far apart as 3
    // and 503 share one body. Reply and file lookups are checked together, so a code moved in one
    // table but not in the other fails here.
    struct Case {
        int typeCode;
        KindDecoder decoder;
        KindFileBody fileBody;
    } cases[] = {
        {3, &DecodeKindBodyFlicker, &SerializeKindBodyFlicker},
        {16, &DecodeKindBodyFlicker, &SerializeKindBodyFlicker},
        {503, &DecodeKindBodyFlicker, &SerializeKindBodyFlicker},
        {7, &DecodeKindBodyBlueLightHazard, &SerializeKindBodyBlueLightHazard},
        {307, &DecodeKindBodyBlueLightHazard, &SerializeKindBodyBlueLightHazard},
        {9, &DecodeKindBodyBlueLightHazardFlicker, &SerializeKindBodyBlueLightHazardFlicker},
        {22, &DecodeKindBodyBlueLightHazardFlicker, &SerializeKindBodyBlueLightHazardFlicker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeCode);
        EXPECT_EQ(ReplyBodyOf(c.typeCode).handler, c.decoder);
        EXPECT_EQ(FileBodyOf(c.typeCode).handler, c.fileBody);
    }
}
