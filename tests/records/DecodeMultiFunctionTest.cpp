/*
 * Checks the multi-function kind, whose file order differs from its reply order and whose
 * photometric places change meaning with the test type. One case table gives the expected reply
 * offsets for each firmware band, and the reply ranges that make up the file when joined in order.
 * The other tests set up records by hand: flux test types must send three places to the flux
 * fields, a stored flux file must bring back both sets of fields, and below 1020 there is no kind
 * part.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "decode_layout_check.h"
#include "records/KindLayoutMultiFunction.h"

using namespace layout_check;

namespace {

// The bands share their offsets up to Bek at 152, and the caller supplies what follows. At 1209
// B_Tmax and B_Rg come next and push SP to 164, while from 1210 SP follows at 156.
std::vector<Placed> MultiFunctionHead(std::vector<Placed> rest)
{
    std::vector<Placed> placed = {{"Lx", 36},    {"Efc", 40},     {"CCT", 44}, {"Sdcm", 76}, {"Ra", 80},
                                  {"Ri", 84, 0}, {"Ri", 140, 14}, {"Ee", 144}, {"Ebh", 148}, {"Bek", 152}};
    placed.insert(placed.end(), rest.begin(), rest.end());
    return placed;
}

// From 1210 on the same fields up to PPFD_R, wherever the spectrum ends.
const std::vector<Placed> kNewMiddle = {
    {"SP", 156},      {"Rf", 160},       {"Rg", 164},      {"DominantWave", 168}, {"BRatio", 200},
    {"fX", 204},      {"fZ", 212},       {"fTlci", 216},   {"Freq", 220},         {"MD", 224},
    {"fPF", 228},     {"FI", 232},       {"Eb", 236},      {"Ey", 240},           {"Er", 244},
    {"Euv", 248},     {"Efr", 252},      {"Eir", 256},     {"Ec1", 260},          {"Ec2", 264},
    {"Ec3", 268},     {"ErbRatio", 272}, {"PAR", 276},     {"EchA", 280},         {"EchB", 284},
    {"PPFD", 288},    {"PPFD_UV", 292},  {"PPFD_B", 296},  {"PPFD_G", 300},       {"PPFD_R", 304},
    {"PPFD_FR", 308}, {"PPFD_IR", 312},  {"Kppfv", 316},   {"YPFD", 320},         {"Ep", 324},
    {"VPeak", 332},   {"VDarkDAC", 340}, {"Voltage", 344}, {"Pf", 356},           {"Spect1nmData", 380, 0},
};

// The tail holds what moves with the point count. With 671 points the spectrum ends at 380 + 2684
// = 3064, the 400 flicker samples take 1600 bytes up to 4664, and the two limits end the reply at
// 4672.
std::vector<Placed> NewLayout(std::vector<Placed> tail)
{
    // The shared list is passed by value, so appending the tail does not change it for the next
    // case.
    std::vector<Placed> placed = MultiFunctionHead(kNewMiddle);
    placed.insert(placed.end(), tail.begin(), tail.end());
    return placed;
}

// Rg before Rf in the file; from 1210 PPFD_FR also moves behind Kppfv.
const std::vector<FileCase>& MultiFunctionCases()
{
    // Each pair is a start and a length in the reply, in file order. At 1209 the first range stops
    // at 168; then 172 brings Rg, 168 brings Rf, and 176 + 4464 reaches the end at 4640. From 1210
    // a second exchange follows: 168 + 140 stops before PPFD_FR at 308, the eight bytes at 312 go
    // first, then PPFD_FR, and the rest starts at 320. The ranges cover the body exactly once, so
    // the integration time keeps its reply offset, 296 or 328.
    static const std::vector<FileCase> cases = {
        {{"VENK-470M", 1209, 671, 4640, 296, 328,
          MultiFunctionHead({{"B_Tmax", 156},
                             {"B_Rg", 160},
                             {"SP", 164},
                             {"Rf", 168},
                             {"Rg", 172},
                             {"DominantWave", 176},
                             {"BRatio", 208},
                             {"fX", 212},
                             {"fZ", 220},
                             {"Freq", 224},
                             {"FI", 236},
                             {"Eb", 240},
                             {"Er", 248},
                             {"ErbRatio", 252},
                             {"PAR", 256},
                             {"PPFD", 260},
                             {"PPFD_R", 276},
                             {"PPFD_IR", 280},
                             {"Kppfv", 284},
                             {"YPFD", 288},
                             {"Ep", 292},
                             {"VPeak", 300},
                             {"Voltage", 312},
                             {"Pf", 324},
                             {"Spect1nmData", 348, 0},
                             {"Spect1nmData", 3028, 670},
                             {"FlickerData", 3032, 0},
                             {"FlickerData", 4628, 399},
                             {"WaveStartF", 4632},
                             {"WaveEndF", 4636}})},
         {{36, 132}, {172, 4}, {168, 4}, {176, 4464}},
         296},
        {{"RDX_9000M", 1219, 671, 4672, 328, 360,
          NewLayout({{"Spect1nmData", 3060, 670},
                     {"FlickerData", 3064, 0},
                     {"FlickerData", 4660, 399},
                     {"WaveStartF", 4664},
                     {"WaveEndF", 4668}})},
         {{36, 124}, {164, 4}, {160, 4}, {168, 140}, {312, 8}, {308, 4}, {320, 4352}},
         328},
        {{"VENK470MU", 1220, 901, 5592, 328, 360,
          NewLayout({{"Spect1nmData", 3980, 900},
                     {"FlickerData", 3984, 0},
                     {"FlickerData", 5580, 399},
                     {"WaveStartF", 5584},
                     {"WaveEndF", 5588}})},
         {{36, 124}, {164, 4}, {160, 4}, {168, 140}, {312, 8}, {308, 4}, {320, 5272}},
         328},
    };
    return cases;
}

}  // namespace

TEST(MultiFunctionLayout, RepliesPlaceEveryFieldPerFirmwareBand)
{
    // One decoder handles all three bands and picks the rows by version, so the cases need not
    // carry it.
    for (const FileCase& c : MultiFunctionCases())
        ExpectReplyLayout(&DecodeKindBodyMultiFunction, c.reply);
}

TEST(MultiFunctionLayout, FilesHoldTheFieldsInFileOrder)
{
    for (const FileCase& c : MultiFunctionCases())
        ExpectFileRoundTrip(c.reply, c.file, c.integTimeFileAt);
}

TEST(MultiFunctionLayout, FluxTestTypesUseTheFluxQuantities)
{
    // For test types 1 and 2 the places at 36, 40 and 144 go to Flux, Efficiency and RadiaFlux;
    // for 0 and 3 they go to Lx, Efc and Ee. A 99 marks a field that was not written, so each row
    // also checks the set that must be left alone.
    struct Case {
        int testType;
        float lx, efc, ee, flux, efficiency, radiaFlux;
    } cases[] = {
        {1, 99, 99, 99, 1, 2, 3},
        {2, 99, 99, 99, 1, 2, 3},
        {3, 1, 2, 3, 99, 99, 99},
        {0, 1, 2, 3, 99, 99, 99},
    };
    ReplyBytes reply("VENK-470M", 1220, 5592);
    reply.Float(36, 1.0f).Float(40, 2.0f).Float(144, 3.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testType);
        CSpectDataInfo record;
        record.Ver = 1220;
        record.TypeCode = 23;
        // The decoder takes the test type from the record, so it must be set before the call. In a
        // whole decode it comes from byte 9 of the model name.
        record.TestType = c.testType;
        record.Lx = record.Efc = record.Ee = 99.0f;
        record.Flux = record.Efficiency = record.RadiaFlux = 99.0f;
        std::size_t pos = 36;
        ASSERT_TRUE(DecodeKindBodyMultiFunction(reply.bytes(), pos, record, 901));
        EXPECT_EQ(record.Lx, c.lx);
        EXPECT_EQ(record.Efc, c.efc);
        EXPECT_EQ(record.Ee, c.ee);
        EXPECT_EQ(record.Flux, c.flux);
        EXPECT_EQ(record.Efficiency, c.efficiency);
        EXPECT_EQ(record.RadiaFlux, c.radiaFlux);
    }
}

TEST(MultiFunctionLayout, FluxFileKeepsTheFluxInTheSlots)
{
    CSpectDataInfo record;
    // The name fills bytes 0 to 8 and leaves byte 9 for the sub-type, which is set only through
    // TestType.
    std::memcpy(record.ModelBytes, "VENK-470M", 9);
    record.TypeCode = 23;
    record.TestType = 2;
    record.Ver = 1215;
    // Differs from Flux, so a 4 found in this place later can only have come from the flux value.
    record.Lx = 1.0f;
    record.Flux = 4.0f;
    record.Efficiency = 5.0f;
    record.RadiaFlux = 6.0f;
    record.WaveEndF = 900.0f;
    std::vector<BYTE> file = StoreRecord(record);
    // 4636 is the body of the 671-point layout from 1210 on: 4672 less the 36-byte header.
    ASSERT_EQ(file.size(), 36u + 4636u);
    EXPECT_EQ(file[9], 2) << "the sub-type travels in the model name";
    EXPECT_EQ(FloatAt(file, 36 + 0), 4.0f);
    EXPECT_EQ(FloatAt(file, 36 + 4), 5.0f);
    // 108 is the place of Ee, 144 in the reply less the header.
    EXPECT_EQ(FloatAt(file, 36 + 108), 6.0f);
    // Storing changes the record as well: Lx was 1 and now holds the flux.
    EXPECT_EQ(record.Lx, 4.0f);

    CSpectDataInfo loaded;
    LoadRecord(file, loaded);
    EXPECT_EQ(loaded.TestType, 2);
    // Loading fills both names of each place, so code that reads Lx and code that reads Flux see
    // the same number.
    EXPECT_EQ(loaded.Lx, 4.0f);
    EXPECT_EQ(loaded.Flux, 4.0f);
    EXPECT_EQ(loaded.Efc, 5.0f);
    EXPECT_EQ(loaded.Efficiency, 5.0f);
    EXPECT_EQ(loaded.Ee, 6.0f);
    EXPECT_EQ(loaded.RadiaFlux, 6.0f);
}

TEST(MultiFunctionLayout, Below1020NoKindPartInEitherDirection)
{
    ReplyBytes reply("VENK-470M", 1019, 36);
    CSpectDataInfo record;
    record.Ver = 1019;
    record.TypeCode = 23;
    // Must survive the decode, which reads nothing at 1019, and must not reach the file, which
    // ends after the header.
    record.Freq = 3.0f;
    std::size_t pos = 36;
    ASSERT_TRUE(DecodeKindBodyMultiFunction(reply.bytes(), pos, record, 671));
    EXPECT_EQ(pos, 36u);
    EXPECT_EQ(record.Freq, 3.0f);
    std::memcpy(record.ModelBytes, "VENK-470M", 9);
    EXPECT_EQ(StoreRecord(record).size(), 36u);
}
