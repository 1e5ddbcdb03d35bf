/*
 * Checks the three plant record kinds: lighting, TM-30 and TM-30 with flicker. Each has a table
 * that pairs the reply layout of a firmware version with the pieces of the reply that make up the
 * file body, since the two orders can differ. One test decodes the replies of all three tables,
 * another stores and reloads them. The rest cover a file that has fields its reply lacks, firmware
 * without a kind part, and the choice of reader and writer by type code.
 */
#include <gtest/gtest.h>

#include <vector>

#include "decode_layout_check.h"
#include "records/KindLayoutPlant.h"

using namespace layout_check;

namespace {

using PlantCase = FileCase;

// Takes both lists by value, so the shared kTm30Head is copied and stays unchanged for the next
// row. The result keeps the order of its parts, but the offsets are absolute and nothing is
// shifted for the fields added in between.
std::vector<Placed> With(std::vector<Placed> placed, std::vector<Placed> rest)
{
    placed.insert(placed.end(), rest.begin(), rest.end());
    return placed;
}

const std::vector<PlantCase>& PlantLightingCases()
{
    // After the reply layout, a row gives the file body as pieces of offset and length in the
    // reply, then the file offset of the integration time. At 1100 the pieces are 8 bytes from 36,
    // 8 bytes for the two fields the reply lacks, and 2916 bytes from 44 to the end at 2960; the
    // integration time therefore moves from 232 to 240. In the later rows one piece covers
    // everything after the header, for example 36 + 2948 = 2984 at 1150.
    static const std::vector<PlantCase> cases = {
        // No PPFD bands in the reply; the file has PPFD_IR and Kppfv after PPFD all the same.
        {{"VENK-470P",
          1100,
          671,
          2960,
          232,
          248,
          {{"PAR", 36},
           {"PPFD", 40},
           {"YPFD", 44},
           {"Ep", 48},
           {"Eb", 52},
           {"Ey", 56},
           {"Er", 60},
           {"ErbRatio", 64},
           {"Lx", 68},
           {"Efc", 72},
           {"CCT", 76},
           {"Sdcm", 108},
           {"Ra", 112},
           {"Ri", 116, 0},
           {"Ri", 172, 14},
           {"Ee", 176},
           {"SP", 180},
           {"fZ", 228},
           {"Spect1nmData", 268, 0},
           {"WaveStartF", 2952},
           {"WaveEndF", 2956}}},
         {{36, 8}, {0, 8}, {44, 2916}},
         240},
        {{"VENK-180P", 1150, 671, 2984, 256, 272, {{"PAR", 36},          {"PPFD", 40},      {"PPFD_UV", 44},
                                                   {"PPFD_B", 48},       {"PPFD_G", 52},    {"PPFD_R", 56},
                                                   {"PPFD_IR", 60},      {"Kppfv", 64},     {"YPFD", 68},
                                                   {"Ep", 72},           {"Eb", 76},        {"Ey", 80},
                                                   {"Er", 84},           {"ErbRatio", 88},  {"Lx", 92},
                                                   {"Sdcm", 132},        {"Ri", 196, 14},   {"Ee", 200},
                                                   {"SP", 204},          {"fZ", 252},       {"Spect1nmData", 292, 0},
                                                   {"WaveStartF", 2976}, {"WaveEndF", 2980}}},
         {{36, 2948}},
         256},
        {{"RDX-9000P",
          1205,
          671,
          2992,
          264,
          280,
          {{"Kppfv", 64},
           {"YPFD", 68},
           {"EchA", 72},
           {"EchB", 76},
           {"Ep", 80},
           {"Eb", 84},
           {"Er", 92},
           {"ErbRatio", 96},
           {"Lx", 100},
           {"Ee", 208},
           {"SP", 212},
           {"fZ", 260},
           {"Spect1nmData", 300, 0},
           {"WaveStartF", 2984},
           {"WaveEndF", 2988}}},
         {{36, 2956}},
         264},
        {{"DVO-SP7P",
          1215,
          671,
          3012,
          284,
          300,
          {{"PPFD_R", 56},
           {"PPFD_FR", 60},
           {"PPFD_IR", 64},
           {"Kppfv", 68},
           {"YPFD", 72},
           {"EchA", 76},
           {"EchB", 80},
           {"Ep", 84},
           {"Er", 96},
           {"Euv", 100},
           {"Efr", 104},
           {"Ec", 108},
           {"ErbRatio", 112},
           {"Lx", 116},
           {"Efc", 120},
           {"CCT", 124},
           {"Ra", 160},
           {"Ri", 164, 0},
           {"Ee", 224},
           {"SP", 228},
           {"fZ", 276},
           {"fTlci", 280},
           {"VPeak", 288},
           {"Spect1nmData", 320, 0},
           {"Spect1nmData", 3000, 670},
           {"WaveStartF", 3004},
           {"WaveEndF", 3008}}},
         {{36, 2976}},
         284},
        {{"VENK-600P",
          1220,
          901,
          3932,
          284,
          300,
          {{"PAR", 36},
           {"PPFD_FR", 60},
           {"PPFD_IR", 64},
           {"Ec", 108},
           {"Lx", 116},
           {"Ee", 224},
           {"fTlci", 280},
           {"Spect1nmData", 320, 0},
           {"Spect1nmData", 3920, 900},
           {"WaveStartF", 3924},
           {"WaveEndF", 3928}}},
         {{36, 3896}},
         284},
    };
    return cases;
}

// Fields the two TM-30 kinds place alike, up to the irradiance.
const std::vector<Placed> kTm30Head = {{"Lx", 36}, {"Efc", 40}, {"CCT", 44},   {"Sdcm", 76},    {"Rf", 80},
                                       {"Rg", 84}, {"Ra", 88},  {"Ri", 92, 0}, {"Ri", 148, 14}, {"Ee", 152}};

const std::vector<PlantCase>& PlantTm30Cases()
{
    // Six floats, from PPFD_UV to Kppfv, separate 1100 from 1205: 2968 + 24 = 2992. At 1215 eight
    // more make it 3024. There the file takes 240 bytes from 36, up to the end of PPFD_R, then
    // PPFD_IR and Kppfv from 280, then PPFD_FR from 276, and the rest from 288. The pieces add up
    // to 2988, which is 3024 - 36, so nothing is lost and the integration time stays at 296.
    static const std::vector<PlantCase> cases = {
        {{"VENK-470S", 1100, 671, 2968, 240, 256,
          With(kTm30Head, {{"SP", 156},
                           {"fZ", 204},
                           {"Eb", 208},
                           {"Ey", 212},
                           {"Er", 216},
                           {"ErbRatio", 220},
                           {"PAR", 224},
                           {"PPFD", 228},
                           {"YPFD", 232},
                           {"Ep", 236},
                           {"Spect1nmData", 276, 0},
                           {"WaveStartF", 2960},
                           {"WaveEndF", 2964}})},
         {{36, 2932}},
         240},
        // At 1205 still no chlorophyll values: the TM-30 kinds need 1210 for them.
        {{"VENK-180S", 1205, 671, 2992, 264, 280,
          With(kTm30Head, {{"fZ", 204},
                           {"Eb", 208},
                           {"ErbRatio", 220},
                           {"PAR", 224},
                           {"PPFD", 228},
                           {"PPFD_UV", 232},
                           {"PPFD_B", 236},
                           {"PPFD_G", 240},
                           {"PPFD_R", 244},
                           {"PPFD_IR", 248},
                           {"Kppfv", 252},
                           {"YPFD", 256},
                           {"Ep", 260},
                           {"Spect1nmData", 300, 0},
                           {"WaveStartF", 2984},
                           {"WaveEndF", 2988}})},
         {{36, 2956}},
         264},
        {{"RDX-9000S", 1215, 671, 3024, 296, 312,
          With(kTm30Head, {{"SP", 156},
                           {"fZ", 204},
                           {"fTlci", 208},
                           {"Eb", 212},
                           {"Er", 220},
                           {"Euv", 224},
                           {"Efr", 228},
                           {"Eir", 232},
                           {"Ec", 236},
                           {"ErbRatio", 240},
                           {"PAR", 244},
                           {"EchA", 248},
                           {"EchB", 252},
                           {"PPFD", 256},
                           {"PPFD_UV", 260},
                           {"PPFD_R", 272},
                           {"PPFD_FR", 276},
                           {"PPFD_IR", 280},
                           {"Kppfv", 284},
                           {"YPFD", 288},
                           {"Ep", 292},
                           {"VPeak", 300},
                           {"Spect1nmData", 332, 0},
                           {"Spect1nmData", 3012, 670},
                           {"WaveStartF", 3016},
                           {"WaveEndF", 3020}})},
         // The file moves PPFD_FR behind Kppfv.
         {{36, 240}, {280, 8}, {276, 4}, {288, 2736}},
         296},
        {{"DVO-SP7S", 1220, 901, 3944, 296, 312,
          With(kTm30Head, {{"fTlci", 208},
                           {"EchB", 252},
                           {"PPFD_FR", 276},
                           {"PPFD_IR", 280},
                           {"Ep", 292},
                           {"Spect1nmData", 332, 0},
                           {"Spect1nmData", 3932, 900},
                           {"WaveStartF", 3936},
                           {"WaveEndF", 3940}})},
         {{36, 240}, {280, 8}, {276, 4}, {288, 3656}},
         296},
    };
    return cases;
}

const std::vector<PlantCase>& PlantTm30FlickerCases()
{
    // The flicker block follows the spectrum: at 1100 the spectrum ends at 304 + 671 * 4 = 2988,
    // and 400 flicker floats lead to WaveStartF at 2988 + 1600 = 4588. From 1215 to 1220 the size
    // grows by 928 bytes: 920 for the longer spectrum and 8 for B_Tmax and B_Rg, which return. The
    // same 8 bytes move the PPFD_FR swap, so its pieces start at 304 and 300 in one row and at 312
    // and 308 in the other.
    static const std::vector<PlantCase> cases = {
        // Neither Bek nor the PPFD bands before 1120.
        {{"VENK-470SF", 1100, 671, 4596, 268, 284,
          With(kTm30Head, {{"Ebh", 156},
                           {"B_Tmax", 160},
                           {"B_Rg", 164},
                           {"SP", 168},
                           {"fZ", 216},
                           {"Freq", 220},
                           {"FI", 232},
                           {"Eb", 236},
                           {"ErbRatio", 248},
                           {"PAR", 252},
                           {"PPFD", 256},
                           {"YPFD", 260},
                           {"Ep", 264},
                           {"Spect1nmData", 304, 0},
                           {"FlickerData", 2988, 0},
                           {"FlickerData", 4584, 399},
                           {"WaveStartF", 4588},
                           {"WaveEndF", 4592}})},
         {{36, 4560}},
         268},
        {{"VENK-180SF", 1150, 671, 4624, 296, 312,
          With(kTm30Head, {{"Ebh", 156},
                           {"Bek", 160},
                           {"B_Tmax", 164},
                           {"B_Rg", 168},
                           {"SP", 172},
                           {"Freq", 224},
                           {"Eb", 240},
                           {"PPFD", 260},
                           {"PPFD_UV", 264},
                           {"PPFD_R", 276},
                           {"PPFD_IR", 280},
                           {"Kppfv", 284},
                           {"YPFD", 288},
                           {"Ep", 292},
                           {"Spect1nmData", 332, 0},
                           {"FlickerData", 3016, 0},
                           {"FlickerData", 4612, 399},
                           {"WaveStartF", 4616},
                           {"WaveEndF", 4620}})},
         {{36, 4588}},
         296},
        // No exposure time and risk group from 1210 to 1219: SP follows Bek.
        {{"RDX-9000SF", 1215, 671, 4648, 320, 336,
          With(kTm30Head, {{"Ebh", 156},
                           {"Bek", 160},
                           {"SP", 164},
                           {"fZ", 212},
                           {"fTlci", 216},
                           {"Freq", 220},
                           {"FI", 232},
                           {"Eb", 236},
                           {"Eir", 256},
                           {"ErbRatio", 264},
                           {"PAR", 268},
                           {"EchA", 272},
                           {"EchB", 276},
                           {"PPFD", 280},
                           {"PPFD_R", 296},
                           {"PPFD_FR", 300},
                           {"PPFD_IR", 304},
                           {"Kppfv", 308},
                           {"YPFD", 312},
                           {"Ep", 316},
                           {"Spect1nmData", 356, 0},
                           {"FlickerData", 3040, 0},
                           {"FlickerData", 4636, 399},
                           {"WaveStartF", 4640},
                           {"WaveEndF", 4644}})},
         {{36, 264}, {304, 8}, {300, 4}, {312, 4336}},
         320},
        {{"DVO-SP7SF", 1220, 901, 5576, 328, 344,
          With(kTm30Head, {{"Ebh", 156},
                           {"Bek", 160},
                           {"B_Tmax", 164},
                           {"B_Rg", 168},
                           {"SP", 172},
                           {"fZ", 220},
                           {"fTlci", 224},
                           {"Freq", 228},
                           {"MD", 232},
                           {"fPF", 236},
                           {"FI", 240},
                           {"Eb", 244},
                           {"Ec", 268},
                           {"PAR", 276},
                           {"EchA", 280},
                           {"PPFD", 288},
                           {"PPFD_FR", 308},
                           {"PPFD_IR", 312},
                           {"Kppfv", 316},
                           {"YPFD", 320},
                           {"Ep", 324},
                           {"Spect1nmData", 364, 0},
                           {"Spect1nmData", 3964, 900},
                           {"FlickerData", 3968, 0},
                           {"FlickerData", 5564, 399},
                           {"WaveStartF", 5568},
                           {"WaveEndF", 5572}})},
         {{36, 272}, {312, 8}, {308, 4}, {320, 5256}},
         328},
    };
    return cases;
}

}  // namespace

TEST(PlantLayouts, RepliesPlaceEveryFieldPerFirmwareBand)
{
    // The three tables share one row type, so the compiler would accept a table with the wrong
    // decoder; the pairing in these loops has to be kept by hand.
    for (const PlantCase& c : PlantLightingCases())
        ExpectReplyLayout(&DecodeKindBodyPlantLighting, c.reply);
    for (const PlantCase& c : PlantTm30Cases())
        ExpectReplyLayout(&DecodeKindBodyPlantTm30, c.reply);
    for (const PlantCase& c : PlantTm30FlickerCases())
        ExpectReplyLayout(&DecodeKindBodyPlantTm30Flicker, c.reply);
}

TEST(PlantLayouts, FilesHoldTheFieldsInFileOrder)
{
    // The list holds pointers, so the tables are not copied. Passing the pieces and the
    // integration time offset makes the check follow the file order; with the reply alone it could
    // not know about the moved PPFD_FR or the two inserted fields.
    for (const auto* cases : {&PlantLightingCases(), &PlantTm30Cases(), &PlantTm30FlickerCases()})
        for (const PlantCase& c : *cases)
            ExpectFileRoundTrip(c.reply, c.file, c.integTimeFileAt);
}

TEST(PlantLayouts, OldPlantLightingFileKeepsInfraredPpfdTheReplyLacks)
{
    // The record is filled by hand because a reply of firmware 1100 cannot supply PPFD_IR and
    // Kppfv. Different values in the five neighbouring fields show any swap among them.
    CSpectDataInfo record;
    std::memcpy(record.ModelBytes, "VENK-470P", 9);
    record.TypeCode = 1;
    record.Ver = 1100;
    record.PAR = 10.0f;  // read back times ten at this firmware, so written as a tenth
    record.PPFD = 2.0f;
    record.PPFD_IR = 3.0f;
    record.Kppfv = 4.0f;
    record.YPFD = 5.0f;
    std::vector<BYTE> file = StoreRecord(record);
    // The reply of this version has 2960 - 36 = 2924 bytes after the header; the two additional
    // floats make the file body 2932.
    ASSERT_EQ(file.size(), 36u + 2932u);
    // PAR is the only one of these five values that is scaled: 10 is written as 1, while PPFD and
    // the others go out as they are.
    EXPECT_EQ(FloatAt(file, 36 + 0), 1.0f);
    EXPECT_EQ(FloatAt(file, 36 + 4), 2.0f);
    EXPECT_EQ(FloatAt(file, 36 + 8), 3.0f);
    EXPECT_EQ(FloatAt(file, 36 + 12), 4.0f);
    // YPFD comes 16 bytes into the file body but only 8 bytes into the reply's kind part, at 44. A
    // writer that left out the two fields in between would put the 5 where the 3 belongs.
    EXPECT_EQ(FloatAt(file, 36 + 16), 5.0f);

    CSpectDataInfo loaded;
    LoadRecord(file, loaded);
    // The reader multiplies the stored 1 by ten again, so the record gets back the value it had
    // before storing.
    EXPECT_EQ(loaded.PAR, 10.0f);
    EXPECT_EQ(loaded.PPFD_IR, 3.0f);
    EXPECT_EQ(loaded.Kppfv, 4.0f);
    EXPECT_EQ(loaded.YPFD, 5.0f);
}

TEST(PlantLayouts, Below1020NoKindPartInEitherDirection)
{
    // Pairs a model name with its kind decoder, since the first half of the loop calls the decoder
    // directly and the second half goes through the whole decode, which is given nothing but the
    // reply bytes.
    struct Case {
        const char* model;
        KindDecoder decode;
    } cases[] = {{"VENK-470P", &DecodeKindBodyPlantLighting},
                 {"VENK-470S", &DecodeKindBodyPlantTm30},
                 {"VENK-470SF", &DecodeKindBodyPlantTm30Flicker}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ReplyBytes reply(c.model, 1019, 36);
        CSpectDataInfo record;
        record.Ver = 1019;
        record.PAR = 2.0f;
        std::size_t pos = 36;
        // The point count of 671 must have no effect here: with 36 bytes there is no spectrum to
        // read, and the decoder has to return true without moving pos or changing PAR.
        EXPECT_TRUE(c.decode(reply.bytes(), pos, record, 671));
        EXPECT_EQ(pos, 36u);
        EXPECT_EQ(record.PAR, 2.0f);

        // A fresh record goes through the whole decode, so its header fields come from the reply
        // and not from the assignments above. Storing it must then give the bare 36-byte header.
        CSpectDataInfo decoded;
        ASSERT_TRUE(DecodeMeasurement(reply.bytes(), decoded, &FixedClock));
        EXPECT_EQ(StoreRecord(decoded).size(), 36u);
    }
}

TEST(PlantLayouts, EveryCodeOfTheKindsUsesItsBody)
{
    // Several codes share one kind: 1, 14 and 501 are plant lighting, 2 and 302 TM-30, 6 and 19
    // TM-30 with flicker. The table names the reader and the writer together because they must
    // agree on the kind; a code with the reader of one kind and the writer of another would store
    // fields in places its files do not have. A new code is covered only once it has a row here.
    struct Case {
        int typeCode;
        KindDecoder decoder;
        KindFileBody fileBody;
    } cases[] = {
        {1, &DecodeKindBodyPlantLighting, &SerializeKindBodyPlantLighting},
        {14, &DecodeKindBodyPlantLighting, &SerializeKindBodyPlantLighting},
        {501, &DecodeKindBodyPlantLighting, &SerializeKindBodyPlantLighting},
        {2, &DecodeKindBodyPlantTm30, &SerializeKindBodyPlantTm30},
        {302, &DecodeKindBodyPlantTm30, &SerializeKindBodyPlantTm30},
        {6, &DecodeKindBodyPlantTm30Flicker, &SerializeKindBodyPlantTm30Flicker},
        {19, &DecodeKindBodyPlantTm30Flicker, &SerializeKindBodyPlantTm30Flicker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeCode);
        // Comparing the function addresses is enough to test the lookup, so no reply or record is
        // needed; the layouts themselves are checked by the tests above.
        EXPECT_EQ(ReplyBodyOf(c.typeCode).handler, c.decoder);
        EXPECT_EQ(FileBodyOf(c.typeCode).handler, c.fileBody);
    }
}
