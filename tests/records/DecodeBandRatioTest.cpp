/*
 * Checks one record layout in both directions: reply bytes decoded into a CSpectDataInfo, and that
 * record stored to and loaded from a file image. The case table gives field offsets per firmware
 * band plus a list of byte runs, from which the expected file is assembled out of the reply and
 * compared as a whole. Other tests call the kind decoder directly, with the record's version and
 * test type set by hand. The header takes 36 bytes, so the kind part begins at offset 36.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "decode_layout_check.h"
#include "records/KindLayoutBandRatio.h"

using namespace layout_check;

namespace {

// Lx up to fZ at the same offsets in every firmware band.
std::vector<Placed> BandRatioHead(std::vector<Placed> rest)
{
    // A third number in an entry is the array index, so the two Ri entries pin elements 0 and 14:
    // 84 + 14 * 4 = 140.
    std::vector<Placed> placed = {
        {"Lx", 36},      {"Efc", 40},   {"CCT", 44},     {"Duv", 48},           {"v2", 72},      {"Sdcm", 76},
        {"Ra", 80},      {"Ri", 84, 0}, {"Ri", 140, 14}, {"Ee", 144},           {"Ebh", 148},    {"Bek", 152},
        {"SP", 156},     {"Rf", 160},   {"Rg", 164},     {"DominantWave", 168}, {"Purity", 172}, {"CentroidWave", 188},
        {"BRatio", 200}, {"fX", 204},   {"fZ", 212},
    };
    placed.insert(placed.end(), rest.begin(), rest.end());
    return placed;
}

// From Ec1 on, `shift` bytes earlier than at 1210 and later.
std::vector<Placed> Bands(std::size_t shift, std::vector<Placed> tail)
{
    // These offsets hold from 1210 on, where fTlci occupies 216 and pushes Ec1 to 220. Below 1210
    // that float is absent, so a shift of 4 puts Ec1 at 216.
    std::vector<Placed> placed = {
        {"Ec1", 220},
        {"Ec2", 224},
        {"Eb", 228},
        {"Ey", 232},
        {"Er", 236},
        {"Euv", 240},
        {"Efr", 244},
        {"Eir", 248},
        {"Eir1", 252},
        {"Eir2", 256},
        {"Ese", 260},
        {"Erc", 264},
        {"Ebi", 268},
        {"Erce", 272},
        {"Ec12", 276},
        {"ErbRatio", 280},
        {"Erg", 284},
        {"Ebg", 288},
        {"Ircp", 292},
        {"VPeak", 300},
        {"VDark", 304},
        {"VDarkDAC", 308},
        {"Spect1nmData", 332, 0},
    };
    // The shift runs before the tail is appended, so callers give tail offsets as they stand in
    // their band: with shift 4 the spectrum starts at 328 and point 670 is at 328 + 670 * 4 =
    // 3008.
    for (Placed& p : placed)
        p.offset -= shift;
    placed.insert(placed.end(), tail.begin(), tail.end());
    return BandRatioHead(placed);
}

// In the file Rg comes before Rf, Ee is held again where the reply has Ese,
// and the electrical values (zero after a reply) follow VDarkDAC.
const std::vector<FileCase>& BandRatioCases()
{
    // Each run is a reply offset and a length, in file order; offset 0 stands for zero fill. At
    // 1209 {168, 88} stops at 256, just before Ese, {144, 4} puts Ee in that slot, and {260, 48}
    // carries on to 308. The file is thus longer than the reply by the 16 zero bytes, 4636 against
    // 4620, while the integration time stays at 36 + 256 = 292.
    static const std::vector<FileCase> cases = {
        {{"VENK470MY", 1209, 671, 4620, 292, 308,
          Bands(4, {{"Spect1nmData", 3008, 670},
                    {"FlickerData", 3012, 0},
                    {"FlickerData", 4608, 399},
                    {"WaveStartF", 4612},
                    {"WaveEndF", 4616}})},
         {{36, 124}, {164, 4}, {160, 4}, {168, 88}, {144, 4}, {260, 48}, {0, 16}, {308, 4312}},
         36 + 256},
        {{"VENK470MY", 1210, 671, 4624, 296, 312,
          Bands(0, {{"fTlci", 216},
                    {"Spect1nmData", 3012, 670},
                    {"FlickerData", 3016, 0},
                    {"FlickerData", 4612, 399},
                    {"WaveStartF", 4616},
                    {"WaveEndF", 4620}})},
         {{36, 124}, {164, 4}, {160, 4}, {168, 92}, {144, 4}, {264, 48}, {0, 16}, {312, 4312}},
         36 + 260},
        {{"VENK470MY", 1220, 901, 5544, 296, 312,
          Bands(0, {{"fTlci", 216},
                    {"Spect1nmData", 3932, 900},
                    {"FlickerData", 3936, 0},
                    {"FlickerData", 5532, 399},
                    {"WaveStartF", 5536},
                    {"WaveEndF", 5540}})},
         {{36, 124}, {164, 4}, {160, 4}, {168, 92}, {144, 4}, {264, 48}, {0, 16}, {312, 5232}},
         36 + 260},
    };
    return cases;
}

}  // namespace

TEST(BandRatioLayout, RepliesPlaceEveryFieldPerFirmwareBand)
{
    for (const FileCase& c : BandRatioCases())
        ExpectReplyLayout(&DecodeKindBodyBandRatio, c.reply);
}

// Ese is not in the file, so a reopened record has it cleared; every other
// field comes back, and the file is byte-exact in file order.
TEST(BandRatioLayout, FilesHoldTheFieldsInFileOrder)
{
    for (const FileCase& c : BandRatioCases()) {
        SCOPED_TRACE(Describe(c.reply));
        const ReplyBytes reply = FilledReply(c.reply);
        CSpectDataInfo saved;
        ASSERT_TRUE(DecodeMeasurement(reply.bytes(), saved, &FixedClock));
        // Confirms that the reply did supply Ese, so its zero after loading comes from the file
        // leaving it out.
        ASSERT_NE(saved.Ese, 0.0f);

        std::vector<BYTE> expected(reply.bytes().begin(), reply.bytes().begin() + 36);
        for (const FileRun& run : c.file) {
            if (run.replyAt == 0)
                expected.insert(expected.end(), run.length, 0);
            else
                expected.insert(expected.end(), reply.bytes().begin() + run.replyAt,
                                reply.bytes().begin() + run.replyAt + run.length);
        }
        // Whatever bytes the copied run brought here, the file must hold the float 0.25 for the
        // integration time, so it is patched in before the images are compared.
        const float milliseconds = 0.25f;
        std::memcpy(expected.data() + c.integTimeFileAt, &milliseconds, 4);

        std::vector<BYTE> file = StoreRecord(saved);
        ASSERT_EQ(file, expected);

        CSpectDataInfo loaded;
        // A leftover value that the load has to wipe; a loader that merely skipped Ese would be
        // caught by it.
        loaded.Ese = 9.0f;
        LoadRecord(file, loaded);
        EXPECT_EQ(loaded.LoadAccepted, 1);
        EXPECT_EQ(loaded.Ese, 0.0f);
        loaded.Ese = saved.Ese;
        for (const RecordField& field : RecordFields())
            if (field.group == FieldGroup::Test || field.group == FieldGroup::Identity) {
                EXPECT_TRUE(FieldEquals(field, loaded, saved)) << field.name;
            }
        // Ese is nonzero again at this point, yet the image must not change, because its slot
        // holds the second copy of Ee.
        EXPECT_EQ(StoreRecord(loaded), file);

        // One missing byte cuts WaveEndF, the last float, short. The load must throw and leave the
        // target as it was, not half filled.
        std::vector<BYTE> truncated(file.begin(), file.end() - 1);
        CSpectDataInfo target = saved;
        EXPECT_THROW(LoadRecord(truncated, target), CArchiveException);
        ExpectSameRecord(target, saved);
    }
}

// Only test type 2 sends flux, efficacy and radiant flux in the slots; 1 is
// treated like any other value.
TEST(BandRatioLayout, TestTypeTwoUsesTheFluxQuantities)
{
    // 99 is the value preset in the record, so in a row it marks a quantity the decoder must leave
    // alone. For type 2 the floats 1, 2 and 3 land in Flux, Efficiency and RadiaFlux, otherwise in
    // Lx, Efc and Ee.
    struct Case {
        int testType;
        float lx, efc, ee, flux, efficiency, radiaFlux;
    } cases[] = {
        {2, 99, 99, 99, 1, 2, 3},
        {1, 1, 2, 3, 99, 99, 99},
        {0, 1, 2, 3, 99, 99, 99},
        {3, 1, 2, 3, 99, 99, 99},
    };
    ReplyBytes reply("VENK470MY", 1220, 5544);
    reply.Float(36, 1.0f).Float(40, 2.0f).Float(144, 3.0f).Float(260, 4.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testType);
        CSpectDataInfo record;
        record.Ver = 1220;
        record.TypeCode = 31;
        record.TestType = c.testType;
        record.Lx = record.Efc = record.Ee = 99.0f;
        record.Flux = record.Efficiency = record.RadiaFlux = 99.0f;
        std::size_t pos = 36;
        ASSERT_TRUE(DecodeKindBodyBandRatio(reply.bytes(), pos, record, 901));
        EXPECT_EQ(pos, 5544u);
        EXPECT_EQ(record.Lx, c.lx);
        EXPECT_EQ(record.Efc, c.efc);
        EXPECT_EQ(record.Ee, c.ee);
        EXPECT_EQ(record.Flux, c.flux);
        EXPECT_EQ(record.Efficiency, c.efficiency);
        EXPECT_EQ(record.RadiaFlux, c.radiaFlux);
        EXPECT_EQ(record.Ese, 4.0f);
    }
}

// Storing copies the flux quantities into the slots (both copies of Ee);
// loading with test type 2 restores them from there.
TEST(BandRatioLayout, FluxFileKeepsTheFluxInTheSlots)
{
    CSpectDataInfo record;
    std::memcpy(record.ModelBytes, "VENK470MY", 9);
    record.TypeCode = 31;
    record.TestType = 2;
    record.Ver = 1215;
    record.Lx = 1.0f;
    record.Flux = 4.0f;
    record.Efficiency = 5.0f;
    record.RadiaFlux = 6.0f;
    record.Voltage = 220.0f;
    record.Pf = 0.5f;
    record.WaveEndF = 900.0f;
    std::vector<BYTE> file = StoreRecord(record);
    // The 4604 bytes are the 4624 - 36 = 4588 of a reply in this band plus 16 for the four
    // electrical floats.
    ASSERT_EQ(file.size(), 36u + 4604u);
    EXPECT_EQ(FloatAt(file, 36 + 0), 4.0f);
    EXPECT_EQ(FloatAt(file, 36 + 4), 5.0f);
    EXPECT_EQ(FloatAt(file, 36 + 108), 6.0f);
    EXPECT_EQ(FloatAt(file, 36 + 224), 6.0f);
    EXPECT_EQ(FloatAt(file, 36 + 276), 220.0f);
    EXPECT_EQ(FloatAt(file, 36 + 288), 0.5f);
    // Storing changes the record itself: the preset Lx of 1 has been replaced by the flux.
    EXPECT_EQ(record.Lx, 4.0f);
    EXPECT_EQ(record.Ee, 6.0f);
    EXPECT_EQ(file[9], 2) << "the test type travels after the nine-character model name";

    // The second copy of Ee is the one that stays.
    const float second = 7.0f;
    std::memcpy(file.data() + 36 + 224, &second, 4);
    CSpectDataInfo loaded;
    LoadRecord(file, loaded);
    EXPECT_EQ(loaded.TestType, 2);
    EXPECT_EQ(loaded.Flux, 4.0f);
    EXPECT_EQ(loaded.Efficiency, 5.0f);
    EXPECT_EQ(loaded.Ee, 7.0f);
    // The copy that stayed in Ee also reaches RadiaFlux, although the first copy in the file still
    // says 6.
    EXPECT_EQ(loaded.RadiaFlux, 7.0f);
    EXPECT_EQ(loaded.Voltage, 220.0f);
    EXPECT_EQ(loaded.Pf, 0.5f);
}

TEST(BandRatioLayout, Below1020NoKindPartInEitherDirection)
{
    ReplyBytes reply("VENK470MY", 1019, 36);
    CSpectDataInfo record;
    record.Ver = 1019;
    record.TypeCode = 31;
    record.Ec1 = 3.0f;
    std::size_t pos = 36;
    ASSERT_TRUE(DecodeKindBodyBandRatio(reply.bytes(), pos, record, 671));
    // An unmoved position and the kept Ec1 show that the decoder succeeded without reading
    // anything.
    EXPECT_EQ(pos, 36u);
    EXPECT_EQ(record.Ec1, 3.0f);
    std::memcpy(record.ModelBytes, "VENK470MY", 9);
    EXPECT_EQ(StoreRecord(record).size(), 36u);
}
