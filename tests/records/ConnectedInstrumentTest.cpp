// The connected instrument: what the link derives from it, and that no reply
// decoded, file read or written, accepted or refused, ever changes it.

#include <gtest/gtest.h>

#include <vector>

#include "decode_layout_check.h"
#include "decode_reply_builder.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"
#include "platform/ScriptedMessageBox.h"
#include "records/DecodeMeasurement.h"
#include "records/RecordGlobals.h"
#include "records/SpectDataInfo.h"

namespace {

using layout_check::FixedClock;

// A value no decode or load produces, so any write shows.
const ConnectedInstrument kSentinel{.connected = true,
                                    .typeCode = 99,
                                    .firmwareVersion = 1234,
                                    .pointCount = 123,
                                    .transmittanceOption = 7,
                                    .reflectanceOption = 8,
                                    .sampleModeOption = 9};

class ConnectedInstrumentValue : public ::testing::Test {
protected:
    ConnectedInstrumentValue() : m_saved(TheConnectedInstrument()) { SetConnectedInstrument(kSentinel); }
    ~ConnectedInstrumentValue() override { SetConnectedInstrument(m_saved); }

    // A reply of the model at the firmware whose layout ends at `end`, with a
    // valid wavelength range in its last eight bytes.
    static std::vector<std::uint8_t> Reply(const char* model, int ver, std::size_t end)
    {
        ReplyBytes reply(model, ver, end);
        reply.Float(end - 8, 380.0f);
        reply.Float(end - 4, 780.0f);
        return reply.bytes();
    }

    static std::vector<BYTE> Store(CSpectDataInfo& record)
    {
        std::vector<BYTE> file;
        CArchive ar(file, CArchive::store);
        record.Serialize(ar);
        ar.Close();
        return file;
    }

    static void Load(std::vector<BYTE>& file, CSpectDataInfo& record)
    {
        CArchive ar(file, CArchive::load);
        record.Serialize(ar);
    }

private:
    const ConnectedInstrument m_saved;
};

// Test-settings reply lengths (echo included) and layouts by model and firmware.
TEST(ConnectedInstrument, TestSettingLengthAndLayoutFollowTypeAndFirmware)
{
    using Layout = TestSetting::Layout;
    const struct {
        int type;
        int firmware;
        int length;
        Layout layout;
        int points;
    } cases[] = {
        {10, 1220, 49, Layout::MultiMode, 901}, {11, 1220, 49, Layout::MultiMode, 901},
        {23, 1220, 61, Layout::MultiMode, 901}, {210, 1223, 61, Layout::MultiMode, 901},
        {23, 1219, 41, Layout::MultiMode, 671}, {11, 1200, 49, Layout::MultiMode, 671},
        {10, 1200, 41, Layout::MultiMode, 671}, {25, 1223, 50, Layout::Type25, 901},
        {2, 1220, 19, Layout::Plain, 901},      {110, 1220, 19, Layout::Plain, 901},
        {601, 1220, 19, Layout::Plain, 671},    {2, 1210, 19, Layout::Plain, 671},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " firmware " << c.firmware);
        const ConnectedInstrument instrument = ConnectedInstrument::Identified(c.type, c.firmware);
        EXPECT_TRUE(instrument.FirmwareKnown());
        EXPECT_EQ(instrument.TestSettingReplyLength(), c.length);
        EXPECT_EQ(instrument.TestSettingLayout(), c.layout);
        EXPECT_EQ(instrument.pointCount, c.points);
    }
}

TEST(ConnectedInstrument, UnknownFirmwareHasNoPointCount)
{
    const ConnectedInstrument instrument = ConnectedInstrument::Identified(23, ConnectedInstrument::kUnknownFirmware);
    EXPECT_TRUE(instrument.connected);
    EXPECT_FALSE(instrument.FirmwareKnown());
    EXPECT_EQ(instrument.pointCount, 0);
    EXPECT_TRUE(instrument.MultiModeModel());
    // Nothing connected: no model flags at all.
    EXPECT_FALSE(ConnectedInstrument{}.MultiModeModel());
    EXPECT_FALSE(ConnectedInstrument{.typeCode = 25}.Type25Model());
}

// One rule for a type-25 option: on at 1 only. The instrument's byte gives a
// test 1 or 0 (a stored 2 would be a damaged row), and the sample mode that
// the charts and the report read follows the same rule.
TEST(ConnectedInstrument, AnOptionIsOnOnlyAtOne)
{
    const struct {
        int byte;
        int stamped;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {255, 0}, {-1, 0}};
    for (const auto& c : cases) {
        ConnectedInstrument instrument = ConnectedInstrument::Identified(25, 1220);
        instrument.transmittanceOption = instrument.reflectanceOption = instrument.sampleModeOption = c.byte;
        CSpectDataInfo test;
        test.TypeCode = 25;
        instrument.StampOptions(test);
        EXPECT_EQ(test.TransmittanceOption, c.stamped) << c.byte;
        EXPECT_EQ(test.ReflectanceOption, c.stamped) << c.byte;
        EXPECT_EQ(test.SampleModeOption, c.stamped) << c.byte;

        test.SampleModeOption = c.byte;
        EXPECT_EQ(test.Type25Sample(), c.byte == 1) << c.byte;
        test.TypeCode = 26;
        EXPECT_FALSE(test.Type25Sample()) << c.byte;
    }
}

TEST_F(ConnectedInstrumentValue, DecodedAndRefusedRepliesLeaveItAlone)
{
    const struct {
        const char* what;
        std::vector<std::uint8_t> reply;
        bool decodes;
    } cases[] = {
        {"a whole 901-point reply", Reply("VENK-470", 1220, 3852), true},
        {"a type-25 reply", Reply("VENK-760T", 1223, 3972), true},
        {"shorter than the header", Reply("VENK-470", 1220, 35), false},
        {"shorter than its layout", Reply("VENK-470", 1220, 3851), false},
        {"start of the range above its end", ReplyBytes("VENK-470", 1220, 3852).Float(3844, 2000.0f).bytes(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSpectDataInfo record;
        EXPECT_EQ(DecodeMeasurement(c.reply, record, &FixedClock), c.decodes);
        EXPECT_EQ(TheConnectedInstrument(), kSentinel);
    }
}

TEST_F(ConnectedInstrumentValue, FilesWrittenReadOrRefusedLeaveItAlone)
{
    CSpectDataInfo measured;
    ASSERT_TRUE(DecodeMeasurement(Reply("VENK-760T", 1223, 3972), measured, &FixedClock));
    ASSERT_EQ(measured.TypeCode, 25);
    std::vector<BYTE> file = Store(measured);
    EXPECT_EQ(TheConnectedInstrument(), kSentinel);

    CSpectDataInfo loaded;
    std::vector<BYTE> whole = file;
    Load(whole, loaded);
    EXPECT_EQ(loaded.LoadAccepted, 1);
    EXPECT_EQ(loaded.TypeCode, 25);
    EXPECT_EQ(TheConnectedInstrument(), kSentinel);

    std::vector<BYTE> truncated(file.begin(), file.end() - 1);
    CSpectDataInfo target;
    EXPECT_THROW(Load(truncated, target), CArchiveException);
    EXPECT_EQ(TheConnectedInstrument(), kSentinel);

    // The operator keeps the data of another instrument type.
    CSpectDataInfo holding;
    ASSERT_TRUE(DecodeMeasurement(Reply("VENK-470", 1220, 3852), holding, &FixedClock));
    holding.HasData = 1;
    ScriptedMessageBox box;
    box.Answer(IDNO);
    std::vector<BYTE> again = file;
    Load(again, holding);
    EXPECT_EQ(holding.LoadAccepted, 0);
    EXPECT_EQ(TheConnectedInstrument(), kSentinel);
}

}  // namespace
