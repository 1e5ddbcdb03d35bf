/*
 * Checks how multi-geometry measurements move between device replies, CSpectDataInfo and stored
 * files. A table of expected byte offsets per firmware version feeds one test of the reply decoder
 * and one of the store and load round trip. The other tests build replies or records by hand and
 * follow three shared slots, the floats at offsets 36, 40 and 144, whose meaning depends on
 * TestType. Replies and files alike have a 36-byte header before these slots.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "decode_layout_check.h"
#include "records/KindLayoutMultiGeometry.h"

using namespace layout_check;

namespace {

// Joins the offsets that stay put up to fZ with those that vary by firmware. An entry is a field
// name, its byte offset in the reply and, for arrays, the element index: Ri starts at 84, so
// element 14 is at 84 + 14 * 4 = 140 and Ee follows at 144.
std::vector<Placed> GeometryHead(std::vector<Placed> rest)
{
    std::vector<Placed> placed = {{"Lx", 36},      {"Efc", 40},  {"CCT", 44}, {"Duv", 48},
                                  {"v2", 72},      {"Sdcm", 76}, {"Ra", 80},  {"Ri", 84, 0},
                                  {"Ri", 140, 14}, {"Ee", 144},  {"SP", 148}, {"DominantWave", 152},
                                  {"BRatio", 184}, {"fX", 188},  {"fZ", 196}};
    placed.insert(placed.end(), rest.begin(), rest.end());
    return placed;
}

// The sub-type byte after a nine-character model name: 2 is luminous flux.
const char kFluxModel[] = "VENK-180A\x02";

const std::vector<ReplyCase>& GeometryCases()
{
    // The versions sit on both sides of a layout change: 1209 and 1210 around the added fTlci,
    // 1219 and 1220 around the longer spectrum. Offsets and sizes must add up: at 1209 the
    // spectrum starts at 252 with 671 floats, so WaveStartF is at 252 + 2684 = 2936 and the reply
    // ends at 2944. With 901 floats from 256 the sums are 3860 and 3868.
    static const std::vector<ReplyCase> cases = {
        // Before 1210 no TLCI: the integration time follows fZ.
        {"VENK-470Z", 1209, 671, 2944, 200, 232,
         GeometryHead({{"VPeak", 204},
                       {"VDarkDAC", 212},
                       {"Voltage", 216},
                       {"Current", 220},
                       {"Power", 224},
                       {"Pf", 228},
                       {"Spect1nmData", 252, 0},
                       {"Spect1nmData", 2932, 670},
                       {"WaveStartF", 2936},
                       {"WaveEndF", 2940}})},
        {"RDX-9000Z", 1210, 671, 2948, 204, 236,
         GeometryHead({{"fTlci", 200},
                       {"VPeak", 208},
                       {"Voltage", 220},
                       {"Pf", 232},
                       {"Spect1nmData", 256, 0},
                       {"Spect1nmData", 2936, 670},
                       {"WaveStartF", 2940},
                       {"WaveEndF", 2944}})},
        {"DVO-SP7Z", 1219, 671, 2948, 204, 236,
         GeometryHead({{"fTlci", 200}, {"WaveStartF", 2940}, {"WaveEndF", 2944}})},
        {"DVO-SP7Z", 1220, 901, 3868, 204, 236,
         GeometryHead({{"fTlci", 200},
                       {"Pf", 232},
                       {"Spect1nmData", 256, 0},
                       {"Spect1nmData", 3856, 900},
                       {"WaveStartF", 3860},
                       {"WaveEndF", 3864}})},
    };
    return cases;
}

// Member order matters, because the tests fill rows by position: first the three slots, then the
// three fields of test type 1, the three of type 2 and the two of type 3.
struct Geometry {
    float Lx, Efc, Ee, L, Fl, Le, Flux, Efficiency, RadiaFlux, Intensity, RadiaIntensity;
};

// Differs from the 1, 2 and 3 put in the reply, so a field the decoder left alone can be told from
// one it wrote.
constexpr float kBefore = 99.0f;

void Fill(CSpectDataInfo& r, const Geometry& g)
{
    r.Lx = g.Lx, r.Efc = g.Efc, r.Ee = g.Ee, r.L = g.L, r.Fl = g.Fl, r.Le = g.Le, r.Flux = g.Flux;
    r.Efficiency = g.Efficiency, r.RadiaFlux = g.RadiaFlux, r.Intensity = g.Intensity;
    r.RadiaIntensity = g.RadiaIntensity;
}

void ExpectGeometry(const CSpectDataInfo& r, const Geometry& g)
{
    EXPECT_EQ(r.Lx, g.Lx);
    EXPECT_EQ(r.Efc, g.Efc);
    EXPECT_EQ(r.Ee, g.Ee);
    EXPECT_EQ(r.L, g.L);
    EXPECT_EQ(r.Fl, g.Fl);
    EXPECT_EQ(r.Le, g.Le);
    EXPECT_EQ(r.Flux, g.Flux);
    EXPECT_EQ(r.Efficiency, g.Efficiency);
    EXPECT_EQ(r.RadiaFlux, g.RadiaFlux);
    EXPECT_EQ(r.Intensity, g.Intensity);
    EXPECT_EQ(r.RadiaIntensity, g.RadiaIntensity);
}

}  // namespace

TEST(MultiGeometryLayout, RepliesPlaceEveryFieldPerFirmwareBand)
{
    for (const ReplyCase& c : GeometryCases())
        ExpectReplyLayout(&DecodeKindBodyMultiGeometry, c);
    ExpectReplyLayout(&DecodeKindBodyMultiGeometry, {kFluxModel, 1220, 901, 3868, 204, 236,
                                                     GeometryHead({{"WaveStartF", 3860}, {"WaveEndF", 3864}})});
}

TEST(MultiGeometryLayout, FilesHoldTheReplyKindPart)
{
    for (const ReplyCase& c : GeometryCases())
        ExpectFileRoundTrip(c);
}

TEST(MultiGeometryLayout, TestTypeChoosesWhereTheGenericSlotsGo)
{
    // Reply values 1, 2 and 3 at positions A, B and C; every other field starts at 99.
    const Geometry b{kBefore, kBefore, kBefore, kBefore, kBefore, kBefore, kBefore, kBefore, kBefore, kBefore, kBefore};
    // Type 1 sends A, B and C to L, Fl and Le, type 2 to Flux, Efficiency and RadiaFlux; type 3
    // sends B and C to Intensity and RadiaIntensity. Lx takes A in all six rows, while Efc and Ee
    // change only for types outside 1 to 3: 4 and -1 are handled like 0.
    struct Case {
        int testType;
        Geometry after;
    } cases[] = {
        {0, {1, 2, 3, b.L, b.Fl, b.Le, b.Flux, b.Efficiency, b.RadiaFlux, b.Intensity, b.RadiaIntensity}},
        {1, {1, b.Efc, b.Ee, 1, 2, 3, b.Flux, b.Efficiency, b.RadiaFlux, b.Intensity, b.RadiaIntensity}},
        {2, {1, b.Efc, b.Ee, b.L, b.Fl, b.Le, 1, 2, 3, b.Intensity, b.RadiaIntensity}},
        {3, {1, b.Efc, b.Ee, b.L, b.Fl, b.Le, b.Flux, b.Efficiency, b.RadiaFlux, 2, 3}},
        {4, {1, 2, 3, b.L, b.Fl, b.Le, b.Flux, b.Efficiency, b.RadiaFlux, b.Intensity, b.RadiaIntensity}},
        {-1, {1, 2, 3, b.L, b.Fl, b.Le, b.Flux, b.Efficiency, b.RadiaFlux, b.Intensity, b.RadiaIntensity}},
    };
    // One reply serves all rows: the kind decoder goes by record.TestType, so the differing
    // results come from the record alone.
    ReplyBytes reply("VENK-180Z", 1220, 3868);
    reply.Float(36, 1.0f).Float(40, 2.0f).Float(144, 3.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testType);
        CSpectDataInfo record;
        record.Ver = 1220;
        record.TypeCode = 110;
        record.TestType = c.testType;
        Fill(record, b);
        std::size_t pos = 36;
        ASSERT_TRUE(DecodeKindBodyMultiGeometry(reply.bytes(), pos, record, 901));
        ExpectGeometry(record, c.after);
    }
}

TEST(MultiGeometryLayout, WholeDecodeTakesTheTestTypeFromTheSubTypeByte)
{
    ReplyBytes reply("VENK-180Z", 1220, 3868);
    reply.Byte(9, 3).Float(36, 1.0f).Float(40, 2.0f).Float(144, 3.0f).Float(3864, 900.0f);
    CSpectDataInfo record;
    // Stands for a leftover of an earlier measurement. With test type 3 slot B goes to Intensity
    // and not to Efc, so the whole decode has to clear the field; the kind decoder alone would
    // leave it as it was.
    record.Efc = 7.0f;
    ASSERT_TRUE(DecodeMeasurement(reply.bytes(), record, &FixedClock));
    EXPECT_EQ(record.TestType, 3);
    EXPECT_EQ(record.Lx, 1.0f);
    EXPECT_EQ(record.Intensity, 2.0f);
    EXPECT_EQ(record.RadiaIntensity, 3.0f);
    EXPECT_EQ(record.Efc, 0.0f) << "a slot the reply does not fill keeps no earlier test's value";
}

TEST(MultiGeometryLayout, FileStoresTheChosenQuantitiesInTheSlotsAndLoadsThemBack)
{
    // For type 1 the values 4, 5 and 6 go into the slots and come back both there and in L, Fl and
    // Le; the remaining quantities load as 0 because the file has no place for them. Type 3 has no
    // quantity for slot A, so Lx stays 1. The last row is stored by its TestType 0, as 1, 2, 3,
    // but loaded as type 2.
    struct Case {
        const char* model;
        int typeCode;
        int testType;
        Geometry before;
        float fileA, fileB, fileC;
        int loadedTestType;
        Geometry loaded;
    } cases[] = {
        {"VENK-180Z", 110, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 4, 5, 6, 1, {4, 5, 6, 4, 5, 6, 0, 0, 0, 0, 0}},
        {"VENK-180Z", 110, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 7, 8, 9, 2, {7, 8, 9, 0, 0, 0, 7, 8, 9, 0, 0}},
        {"VENK-180Z", 110, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1, 10, 11, 3, {1, 10, 11, 0, 0, 0, 0, 0, 0, 10, 11}},
        {"VENK-180Z", 110, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1, 2, 3, 0, {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0}},
        // A luminous-flux file always reopens as flux, whatever the record said.
        {"VENK-180A", 111, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1, 2, 3, 2, {1, 2, 3, 0, 0, 0, 1, 2, 3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testType);
        SCOPED_TRACE(c.model);
        CSpectDataInfo record;
        std::memcpy(record.ModelBytes, c.model, 9);
        record.TypeCode = c.typeCode;
        record.TestType = c.testType;
        record.Ver = 1220;
        record.WaveEndF = 900.0f;
        Fill(record, c.before);
        // Storing changes the record itself: for type 1, Lx, Efc and Ee go from 1, 2, 3 to 4, 5,
        // 6. A caller that still needs the former slot values must keep them beforehand.
        std::vector<BYTE> file = StoreRecord(record);
        ASSERT_EQ(file.size(), 36u + 3832u);
        EXPECT_EQ(FloatAt(file, 36 + 0), c.fileA);
        EXPECT_EQ(FloatAt(file, 36 + 4), c.fileB);
        EXPECT_EQ(FloatAt(file, 36 + 108), c.fileC);
        EXPECT_EQ(record.Lx, c.fileA) << "the copies stay in the stored record";
        EXPECT_EQ(record.Efc, c.fileB);
        EXPECT_EQ(record.Ee, c.fileC);

        CSpectDataInfo loaded;
        LoadRecord(file, loaded);
        EXPECT_EQ(loaded.TestType, c.loadedTestType);
        ExpectGeometry(loaded, c.loaded);
    }
}

TEST(MultiGeometryLayout, OldFirmwareQuantitiesSurviveTheTenthUnitsOfTheFile)
{
    // At 1150 the irradiance-type values come in tenths; radiance is one of
    // them, radiant flux is not, so the file holds it whole.
    struct Case {
        int testType;
        float replyC;
        float* (*quantity)(CSpectDataInfo&);
        float decoded;
        float fileC;
    } cases[] = {
        {1, 5.0f, [](CSpectDataInfo& r) { return &r.Le; }, 50.0f, 5.0f},
        {2, 5.0f, [](CSpectDataInfo& r) { return &r.RadiaFlux; }, 5.0f, 5.0f},
        {0, 5.0f, [](CSpectDataInfo& r) { return &r.Ee; }, 50.0f, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testType);
        ReplyBytes reply("VENK-470Z", 1150, 2944);
        reply.Byte(9, static_cast<std::uint8_t>(c.testType)).Float(144, c.replyC).Float(2940, 900.0f);
        CSpectDataInfo decoded;
        ASSERT_TRUE(DecodeMeasurement(reply.bytes(), decoded, &FixedClock));
        EXPECT_EQ(*c.quantity(decoded), c.decoded);

        // The writer has to divide Le and Ee by ten but leave RadiaFlux alone: 50 becomes 5 in the
        // first and last row, while 5 stays 5 in the second.
        std::vector<BYTE> file = StoreRecord(decoded);
        EXPECT_EQ(FloatAt(file, 36 + 108), c.fileC);
        CSpectDataInfo loaded;
        LoadRecord(file, loaded);
        // In the flux row RadiaFlux loads as 5 while Ee, read from the same slot, is 50, so
        // RadiaFlux cannot be a plain copy of the multiplied Ee.
        EXPECT_EQ(*c.quantity(loaded), c.decoded);
        EXPECT_EQ(loaded.Ee, 10.0f * c.fileC) << "the reader multiplies the slot itself, whatever it carries";
    }
}

// A flux test of firmware 1150 as the earlier program writes it: the radiant
// flux stands whole in slot C (file offset 144), the luminous flux in slot A.
TEST(MultiGeometryLayout, OldFirmwareFluxFileReadsAndWritesAsTheEarlierProgram)
{
    ReplyBytes file("VENK-470Z", 1150, 2944);
    file.Byte(9, 2).Float(36, 812.5f).Float(40, 96.25f).Float(144, 1036.0f);
    file.Float(2936, 380.0f).Float(2940, 780.0f);

    CSpectDataInfo loaded;
    LoadRecord(file.bytes(), loaded);
    EXPECT_EQ(loaded.TestType, 2);
    EXPECT_EQ(loaded.Flux, 812.5f);
    EXPECT_EQ(loaded.Efficiency, 96.25f);
    EXPECT_EQ(loaded.RadiaFlux, 1036.0f);

    // Written back, slot C holds the radiant flux whole again.
    const std::vector<BYTE> saved = StoreRecord(loaded);
    ASSERT_EQ(saved.size(), 2944u);
    EXPECT_EQ(FloatAt(saved, 36), 812.5f);
    EXPECT_EQ(FloatAt(saved, 144), 1036.0f);
    // Comparing the whole file also catches a header byte or an unlisted field that is lost or
    // rescaled on the way.
    EXPECT_EQ(saved, file.bytes());
}

TEST(MultiGeometryLayout, Below1020NoKindPartInEitherDirection)
{
    ReplyBytes reply("VENK-470Z", 1019, 36);
    CSpectDataInfo record;
    record.Ver = 1019;
    record.TypeCode = 10;
    // Type 2 with Flux 4 and Lx 1 makes a stray slot copy visible: it would turn Lx into 4 when
    // the record is stored.
    record.TestType = 2;
    record.Flux = 4.0f;
    record.Lx = 1.0f;
    std::size_t pos = 36;
    ASSERT_TRUE(DecodeKindBodyMultiGeometry(reply.bytes(), pos, record, 671));
    EXPECT_EQ(pos, 36u);
    EXPECT_EQ(record.Flux, 4.0f);

    std::memcpy(record.ModelBytes, "VENK-470Z", 9);
    EXPECT_EQ(StoreRecord(record).size(), 36u);
    EXPECT_EQ(record.Lx, 1.0f) << "no copy into the slots when no body is written";
}
