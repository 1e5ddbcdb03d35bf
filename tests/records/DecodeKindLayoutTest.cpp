/*
 * Checks the row tables that drive how a kind body is read from a reply and moved to or from a
 * file. Version gates are tested alone first, then a small made-up layout goes through decode,
 * store and load. The record's Ver must be set before these calls, because it decides which rows
 * exist.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "decode_reply_builder.h"
#include "platform/Archive.h"
#include "records/KindLayout.h"
#include "records/SpectDataInfo.h"

TEST(KindLayoutGate, VersionsThatCarryARow)
{
    // Each gate is tried right at its limits: FromVer includes its bound, BelowVer excludes it,
    // and OutsideVer fails from 1210 to 1219 but holds again at 1220.
    struct Case {
        FirmwareGate gate;
        int ver;
        bool holds;
    } cases[] = {
        {{}, 0, true},
        {FromVer(1210), 1209, false},
        {FromVer(1210), 1210, true},
        {BelowVer(1210), 1209, true},
        {BelowVer(1210), 1210, false},
        {OutsideVer(1210, 1220), 1209, true},
        {OutsideVer(1210, 1220), 1210, false},
        {OutsideVer(1210, 1220), 1219, false},
        {OutsideVer(1210, 1220), 1220, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.gate.Holds(c.ver), c.holds) << c.ver;
    }
}

namespace {

using R = CSpectDataInfo;

// A kind whose file swaps two fields of the reply and has a field only below 1210.
constexpr std::array kReplyRows = {Row<&R::Rf>(), Row<&R::Rg>(), Row<&R::B_Tmax>(BelowVer(1210)), Row<&R::IntegTime>(),
                                   SpectrumRow()};
constexpr std::array kFileRows = {Row<&R::Rg>(), Row<&R::Rf>(), Row<&R::B_Tmax>(BelowVer(1210)), Row<&R::IntegTime>(),
                                  SpectrumRow()};
// Type codes whose replies already give the time in milliseconds; otherwise the decoder divides by
// 1000.
constexpr std::array kMilliseconds = {26};
// The argument order matters: exchanging the two row tables or the two minimum versions would
// still compile.
const KindLayout kSwapped{kReplyRows, kFileRows, 1020, 1000, kMilliseconds};

}  // namespace

TEST(KindLayoutWalker, ReplyAndFileKeepTheirOwnOrders)
{
    // Four floats and two spectrum points follow the 36-byte header. The gated row is among them
    // because 1200 is below 1210.
    ReplyBytes reply("", 1200, 36 + 16 + 8);
    reply.Float(36, 1.0f).Float(40, 2.0f).Float(44, 3.0f).Float(48, 4000.0f).Float(52, 5.0f).Float(56, 6.0f);
    CSpectDataInfo record;
    record.Ver = 1200;
    std::size_t pos = 36;
    ASSERT_TRUE(DecodeKindBody(kSwapped, reply.bytes(), pos, record, 2));
    EXPECT_EQ(pos, 60u);
    EXPECT_EQ(record.Rf, 1.0f);
    EXPECT_EQ(record.Rg, 2.0f);
    EXPECT_EQ(record.B_Tmax, 3.0f);
    EXPECT_EQ(record.IntegTime, 4.0f);
    EXPECT_EQ(record.Spect1nmData[1], 6.0f);

    std::vector<BYTE> file;
    {
        CArchive ar(file, CArchive::store);
        SerializeKindBody(kSwapped, ar, record, 2);
        ar.Close();
    }
    ASSERT_EQ(file.size(), 24u);
    EXPECT_EQ(FloatAt(file, 0), 2.0f);
    EXPECT_EQ(FloatAt(file, 4), 1.0f);
    EXPECT_EQ(FloatAt(file, 12), 4.0f) << "the file holds the record's milliseconds";

    CSpectDataInfo loaded;
    // The file rows are gated too. With 1210 here the load would skip B_Tmax and read the later
    // floats four bytes too early.
    loaded.Ver = 1200;
    CArchive in(file, CArchive::load);
    SerializeKindBody(kSwapped, in, loaded, 2);
    EXPECT_EQ(loaded.Rf, 1.0f);
    EXPECT_EQ(loaded.Rg, 2.0f);
    EXPECT_EQ(loaded.B_Tmax, 3.0f);
}

TEST(KindLayoutWalker, GatesOfTheWholeBodyAndOfRows)
{
    // From 1210 the gated row is gone in both directions.
    ReplyBytes reply("", 1210, 36 + 12 + 4);
    reply.Float(36, 1.0f).Float(40, 2.0f).Float(44, 26000.0f).Float(48, 7.0f);
    CSpectDataInfo record;
    record.Ver = 1210;
    record.TypeCode = 26;  // reports milliseconds already
    // No float in the reply has this value, so finding it again shows that an absent row leaves
    // its field alone.
    record.B_Tmax = 9.0f;
    std::size_t pos = 36;
    ASSERT_TRUE(DecodeKindBody(kSwapped, reply.bytes(), pos, record, 1));
    EXPECT_EQ(pos, 52u);
    EXPECT_EQ(record.B_Tmax, 9.0f);
    EXPECT_EQ(record.IntegTime, 26000.0f);
    EXPECT_EQ(ReplyEnd(kSwapped, 36, 1210, 1), 52u);

    // The reply needs 1020; this file body already 1000.
    record.Ver = 1010;
    pos = 36;
    EXPECT_TRUE(DecodeKindBody(kSwapped, reply.bytes(), pos, record, 1));
    EXPECT_EQ(pos, 36u);
    std::vector<BYTE> file;
    {
        CArchive ar(file, CArchive::store);
        SerializeKindBody(kSwapped, ar, record, 1);
        ar.Close();
    }
    // Version 1010 is also below 1210, so the gated row is back: four floats and one point.
    EXPECT_EQ(file.size(), 20u);
}
