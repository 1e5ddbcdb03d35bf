// The legacy protocol against the simulator: requests on the wire, scripted
// fixed-length replies, outputs, result codes and the block transfers.

#include "records/RecordGlobals.h"
#include "records/SpectDataInfo.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/DemoMeasurement.h"
#include "tests/support/LightColorimetry.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

namespace {

// Preset like the outputs of the framed tests, so a value that survives a call shows that the
// command did not touch it.
struct LegacyOutputs {
    int ready = -7, trigger = -7, autoFlag = -7;
    float illuminance = -7.0f;
    float ms = -7.0f, cct = -7.0f;
    BYTE mode = 0x77;
    // Holds the 800 bytes of a flicker waveform, the longest output in the table, and two guard
    // bytes behind them.
    BYTE block[802];
    LegacyOutputs() { std::memset(block, 0x77, sizeof block); }
};

// One row of the command table. Unlike a framed row it may leave the reply empty, and then the row
// also changes the state of the simulated instrument, which the test reads back after the last
// row.
struct LegacyCase {
    const char* name;
    std::function<int(CMeterLink&, LegacyOutputs&)> call;
    // A legacy request is the address 0x8C, the command code and the bare arguments. It has no
    // length and no check byte, so each side must know the size from the command.
    Bytes request;
    Bytes reply;  // empty: the simulated instrument answers
    int result;
    std::function<void(const LegacyOutputs&)> check;
};

// Makes n bytes that climb by 13 and wrap at 256: seed 0x34 gives 34, 41, 4E and so on. Since 13
// is odd, the sequence repeats only after 256 bytes, so a lost or shifted byte shows up in a
// comparison.
Bytes Pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(seed + i * 13);
    return b;
}

// Does not call SetFramed, so these tests use the link in the mode the base fixture gives it,
// which the requests below show to be the legacy one.
class LegacyProtocol : public LinkFixture {
protected:
    // Clears the old requests, queues a reply if the row has one, makes the call and compares. A
    // wrong result does not stop the remaining checks, because all of them are EXPECT.
    void Run(const LegacyCase& c)
    {
        SCOPED_TRACE(c.name);
        sim.ClearRequests();
        if (!c.reply.empty())
            sim.QueueReply(c.reply);
        LegacyOutputs out;
        EXPECT_EQ(c.call(link, out), c.result);
        EXPECT_EQ(LastSent(), c.request);
        if (c.check)
            c.check(out);
        // Checked after each row, including the save command that waits for no reply: the port is
        // opened and closed within the command.
        EXPECT_FALSE((link.PortState() == SerialPort::State::Open));
    }
};

TEST_F(LegacyProtocol, EveryCommandsRequestReplyAndOutputs)
{
    const Bytes wave = Pattern(800, 0x34);
    // The reply has 2 + 61 = 63 bytes, three more than the 60 the command hands over, so the row
    // also shows where the copy stops.
    const Bytes sys = Concat({0x8C, 0x0B}, Pattern(61, 0x10));

    // The first row needs rounding: 12.3456 ms is 12345.6 microseconds, sent as 12346 = 0x303A, so
    // 3A 30 00 00. Cutting the fraction off would send 39 30. Automatic integration sends its
    // argument as it is, the reverse of the framed codes.
    const LegacyCase cases[] = {
        {"set integration time rounds to microseconds",
         [](CMeterLink& l, LegacyOutputs&) { return l.SetIntegrationTime(12.3456f); },
         {0x8C, 0x01, 0x3A, 0x30, 0x00, 0x00},
         {},
         0,
         {}},
        {"automatic integration on",
         [](CMeterLink& l, LegacyOutputs&) { return l.SetAutoIntegration(1); },
         {0x8C, 0x02, 0x01},
         {},
         0,
         {}},
        {"automatic integration off",
         [](CMeterLink& l, LegacyOutputs&) { return l.SetAutoIntegration(0); },
         {0x8C, 0x02, 0x00},
         {},
         0,
         {}},
        {"read test state",
         [](CMeterLink& l, LegacyOutputs& o) { return l.ReadTestState(o.ready, o.trigger); },
         {0x8C, 0x03},
         {0x8C, 0x03, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00},
         0,
         [](const LegacyOutputs& o) {
             EXPECT_EQ(o.ready, 1);
             // Here the reply does report the trigger. Ready and trigger have different values, so
             // mixing up the two fields would fail.
             EXPECT_EQ(o.trigger, 2);
         }},
        {"integration time is unsigned",
         [](CMeterLink& l, LegacyOutputs& o) { return l.ReadIntegrationTime(o.ms, o.autoFlag); },
         {0x8C, 0x05},
         {0x8C, 0x05, 0x00, 0x00, 0x00, 0x80, 0x01},
         0,
         [](const LegacyOutputs& o) {
             // 00 00 00 80 is 0x80000000, or 2147483648 microseconds. Taken as a signed 32-bit
             // number it would give a negative time.
             EXPECT_FLOAT_EQ(o.ms, 2147483.648f);
             // The flag byte 0x01 is taken as it stands, while the framed reply says the same with
             // 0x02.
             EXPECT_EQ(o.autoFlag, 1);
         }},
        {"start single sampling",
         [](CMeterLink& l, LegacyOutputs&) { return l.StartSample(1); },
         {0x8C, 0x0E, 0x01},
         {},
         0,
         {}},
        {"stop sampling", [](CMeterLink& l, LegacyOutputs&) { return l.StopSample(); }, {0x8C, 0x25}, {}, 0, {}},
        {"flicker wave: 800 bytes after the echo",
         [](CMeterLink& l, LegacyOutputs& o) {
             // Passes only the first 800 of the 802 bytes, which leaves the last two to show an
             // overrun.
             return l.ReadFlickerRaw(FirstBytes<CMeterLink::kFlickerBytes>(o.block));
         },
         {0x8C, 0x3A},
         Concat({0x8C, 0x3A}, wave),
         0,
         [&](const LegacyOutputs& o) {
             // The two echo bytes are removed, so the first waveform byte is at index 0.
             EXPECT_TRUE(std::equal(wave.begin(), wave.end(), o.block));
             EXPECT_EQ(o.block[800], 0x77);
         }},
        {"system data keeps the echo bytes",
         [](CMeterLink& l, LegacyOutputs& o) { return l.ReadSysData(FirstBytes<CMeterLink::kSysDataBytes>(o.block)); },
         {0x8C, 0x0B},
         sys,
         0,
         [&](const LegacyOutputs& o) {
             // This command is the exception that leaves the echo in its output: block bytes 0 and
             // 1 are 8C 0B, and only 58 bytes of data follow within the 60.
             EXPECT_TRUE(std::equal(sys.begin(), sys.begin() + 60, o.block));
             EXPECT_EQ(o.block[60], 0x77);
         }},
        {"enter calibration",
         [](CMeterLink& l, LegacyOutputs&) { return l.EnterCalibrationMode(); },
         {0x8C, 0x19},
         {},
         0,
         {}},
        {"exit calibration",
         [](CMeterLink& l, LegacyOutputs&) { return l.ExitCalibrationMode(); },
         {0x8C, 0x1A, 0x01},
         {},
         0,
         {}},
        {"stop calibration",
         [](CMeterLink& l, LegacyOutputs&) { return l.StopCalibration(); },
         {0x8C, 0x1A, 0x02},
         {},
         0,
         {}},
        {"save calibration expects no reply",
         [](CMeterLink& l, LegacyOutputs&) { return l.SaveCalibration(); },
         {0x8C, 0x1A, 0x03},
         {},
         0,
         {}},
        {"standard band",
         [](CMeterLink& l, LegacyOutputs&) { return l.SelectStandardBand(); },
         {0x8C, 0x1A, 0x04},
         {},
         0,
         {}},
        {"UV band", [](CMeterLink& l, LegacyOutputs&) { return l.SelectUvBand(); }, {0x8C, 0x1A, 0x05}, {}, 0, {}},
        {"calibration data, largest CCT",
         [](CMeterLink& l, LegacyOutputs& o) { return l.ReadCalibrationData(o.cct, o.illuminance); },
         {0x8C, 0x1B},
         {0x8C, 0x1B, 0xFF, 0x7F, 0x00, 0x00, 0x7A, 0x44},
         0,
         [](const LegacyOutputs& o) {
             // FF 7F is 0x7FFF, the largest value a signed 16-bit field can hold. The next row
             // takes the other end, 0x8000.
             EXPECT_EQ(o.cct, 32767.0f);
             EXPECT_EQ(o.illuminance, 1000.0f);
         }},
        {"calibration data, negative CCT",
         [](CMeterLink& l, LegacyOutputs& o) { return l.ReadCalibrationData(o.cct, o.illuminance); },
         {0x8C, 0x1B},
         {0x8C, 0x1B, 0x00, 0x80, 0x00, 0x00, 0x48, 0x42},
         0,
         [](const LegacyOutputs& o) {
             EXPECT_EQ(o.cct, -32768.0f);
             EXPECT_EQ(o.illuminance, 50.0f);
         }},
        {"write calibration data: CCT truncated, illuminance as a float",
         [](CMeterLink& l, LegacyOutputs&) { return l.WriteCalibrationData(6500.7f, 1000.0f); },
         {0x8C, 0x1C, 0x64, 0x19, 0x00, 0x00, 0x7A, 0x44},
         {},
         0,
         {}},
        {"write test settings",
         [](CMeterLink& l, LegacyOutputs&) {
             // The last two bytes are the values that start a legacy and a framed request. They
             // must travel as plain data, with no escaping by the link and no new request seen by
             // the simulator.
             const BYTE bytes[4] = {0x01, 0x02, 0x8C, 0xFC};
             // The count 4 does not appear in the request, only the four bytes themselves.
             return l.WriteTestSetting(4, bytes);
         },
         {0x8C, 0x2B, 0x01, 0x02, 0x8C, 0xFC},
         {},
         0,
         {}},
        {"read flicker test mode",
         [](CMeterLink& l, LegacyOutputs& o) { return l.ReadFlickTestMode(o.mode); },
         {0x8C, 0x41},
         {0x8C, 0x41, 0x03},
         0,
         [](const LegacyOutputs& o) { EXPECT_EQ(o.mode, 3); }},
        {"write flicker test mode",
         [](CMeterLink& l, LegacyOutputs&) { return l.WriteFlickTestMode(2); },
         {0x8C, 0x42, 0x02},
         {},
         0,
         {}},
    };
    for (const LegacyCase& c : cases)
        Run(c);

    // Taken once after all rows, so it shows what the unscripted commands left in the instrument.
    const SimInstrument s = sim.Instrument();
    EXPECT_EQ(s.integrationUs, 12346u);
    // The 6500.7 of the write row, with its fraction cut off and not rounded to 6501.
    EXPECT_EQ(s.calibrationCct, 6500);
    EXPECT_EQ(s.calibrationIlluminance, 1000.0f);
    EXPECT_EQ(s.testSetting, (Bytes{0x01, 0x02, 0x8C, 0xFC}));
    EXPECT_EQ(s.flickTestMode, 2);
    // Exit, stop, save and the two bands share command 0x1A and differ only in the argument. A
    // count of one shows that only argument 3 was taken as a save.
    EXPECT_EQ(s.savedCalibrations, 1);
}

TEST_F(LegacyProtocol, FallbackAddressLeadsEveryRequest)
{
    // The link and the simulated instrument must both be given the new address, or the request
    // would not be meant for this instrument.
    link.SetAddress(0x25);
    sim.Configure([](SimInstrument& s) { s.address = 0x25; });
    int ready = 0, trigger = 0;
    EXPECT_EQ(link.ReadTestState(ready, trigger), 0);
    EXPECT_EQ(LastSent(), (Bytes{0x25, 0x03}));
}

// A legacy reply does not state its length, so the link must work it out from the connected type
// and firmware before reading. Too small a value would cut the settings, too large a one would
// wait for bytes that never come.
TEST_F(LegacyProtocol, TestSettingReplyLengthFollowsModelAndFirmware)
{
    const struct {
        int type;
        int firmware;
        // Counts the two echo bytes, so a length of 49 means 47 bytes of settings.
        int length;
    } cases[] = {
        {11, 1200, 49}, {10, 1219, 41}, {23, 1219, 41}, {10, 1220, 49},
        {11, 1220, 49}, {23, 1220, 61}, {25, 1220, 50}, {0, 1220, 19},
    };
    // The rows sit on both sides of firmware 1220: type 10 goes from 41 to 49 and type 23 from 41
    // to 61, while type 11 has 49 for each firmware listed. Neither value alone decides the
    // length.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " firmware " << c.firmware);
        // Must precede the read, which takes the expected length from the connected instrument.
        SetConnectedInstrument(ConnectedInstrument::Identified(c.type, c.firmware));
        const Bytes reply = Concat({0x8C, 0x2A}, Pattern(static_cast<size_t>(c.length - 2), 1));
        BYTE block[100];
        // Filled anew for each row, so that the zeros expected behind the settings must have been
        // written by this read.
        std::memset(block, 0x77, sizeof block);
        sim.QueueReply(reply);
        ASSERT_EQ(link.ReadTestSettingRaw(block), 0);
        EXPECT_TRUE(std::equal(reply.begin() + 2, reply.end(), block));
        // Starts at the number of setting bytes, for example 47 for a reply of 49, and runs to the
        // end of the block. No check byte sits in between, as it does in the framed protocol.
        for (int i = c.length - 2; i < 100; ++i)
            ASSERT_EQ(block[i], 0) << i;
        // One byte short of that length is a failed read.
        sim.QueueReply(Bytes(reply.begin(), reply.end() - 1));
        EXPECT_EQ(link.ReadTestSettingRaw(block), -1);
    }
    // With the firmware unknown the layout is: nothing is asked or written.
    SetConnectedInstrument(ConnectedInstrument::Identified(23, ConnectedInstrument::kUnknownFirmware));
    // Needed for the last line, which must see only the requests of the two refused calls.
    sim.ClearRequests();
    BYTE block[100] = {};
    EXPECT_EQ(link.ReadTestSettingRaw(block), -1);
    // 39 bytes is what type 23 takes with firmware before 1220, 41 less the echo. The size is
    // refused all the same, because the firmware is not known.
    EXPECT_EQ(link.WriteTestSetting(39, block), -1);
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(LegacyProtocol, TestSettingParsedForAMultiModeModel)
{
    // Type 23 with firmware before 1220 has the 41-byte reply, which is the size built below.
    SetConnectedInstrument(ConnectedInstrument::Identified(23, 1200));
    Bytes reply(41, 0);
    reply[0] = 0x8C, reply[1] = 0x2A;
    // The indexes are written as 2 plus the offset within the settings, the 2 standing for the
    // echo bytes.
    reply[2 + 9] = 4;                                                                        // average count
    reply[2 + 17] = 2;                                                                       // test type
    reply[2 + 19] = 0x00, reply[2 + 20] = 0x00, reply[2 + 21] = 0x20, reply[2 + 22] = 0x41;  // power 10.0
    sim.QueueReply(reply);
    TestSetting s;
    ASSERT_EQ(link.ReadTestSetting(s), 0);
    EXPECT_EQ(s.averageCount, 4);
    EXPECT_EQ(s.testType, 2);
    EXPECT_EQ(s.power, 10.0f);

    // Only the next request stays unanswered, which is the read that follows.
    sim.SetFaults({.silentRequests = 1});
    TestSetting untouched;
    // Differs from the 4 decoded above and from zero, so both a stale copy and a cleared record
    // would be noticed.
    untouched.averageCount = 9;
    EXPECT_EQ(link.ReadTestSetting(untouched), -1);
    EXPECT_EQ(untouched.averageCount, 9);
}

TEST_F(LegacyProtocol, CorrectionBlockReadAndFramedWrite)
{
    Bytes block = Pattern(196, 0x40);
    // The echo is part of the 196 bytes here and not sent in front of them, so byte 4 of the block
    // is also byte 4 of the reply.
    block[0] = 0x8C, block[1] = 0x26;
    block[4] = 0x00, block[5] = 0x00, block[6] = 0x7A, block[7] = 0x44;  // luxStandard 1000.0
    sim.QueueReply(block);
    CorrectData data;
    ASSERT_EQ(link.ReadCorrectData(data), 0);
    EXPECT_EQ(LastSent(), (Bytes{0x8C, 0x26}));
    EXPECT_EQ(data.luxStandard, 1000.0f);
    // The reply began with 8C 26 and two non-zero pattern bytes. None of them may end up in the
    // reserved fields.
    EXPECT_EQ(data.reserved[0], 0);
    EXPECT_EQ(data.reserved[1], 0);

    sim.ClearRequests();
    ASSERT_EQ(link.WriteCorrectData(data), 0);
    // Asks for the four frames the block needs: 196 = 3 * 60 + 16.
    const std::vector<Bytes> frames = Sent(4);
    ASSERT_EQ(frames.size(), 4u);
    // Each full frame has 60 data bytes behind address, command, count and frame number. The count
    // of a full frame is 0, not 60, and only the last frame states its size.
    for (BYTE s = 0; s < 3; ++s) {
        ASSERT_EQ(frames[s].size(), 64u);
        EXPECT_EQ(Bytes(frames[s].begin(), frames[s].begin() + 4), (Bytes{0x8C, 0x27, 0x00, s}));
    }
    // Four leading bytes and the 16 that remain, which is the count 0x10, with 3 as the frame
    // number.
    ASSERT_EQ(frames[3].size(), 20u);
    EXPECT_EQ(Bytes(frames[3].begin(), frames[3].begin() + 4), (Bytes{0x8C, 0x27, 0x10, 0x03}));
    const auto stored = sim.Instrument().correctData;
    // The OR is zero only if all four bytes are zero. The write sends cleared bytes there and not
    // the echo that the read received.
    EXPECT_EQ(stored[0] | stored[1] | stored[2] | stored[3], 0);
    EXPECT_TRUE(std::equal(block.begin() + 4, block.end(), stored.begin() + 4));
}

TEST_F(LegacyProtocol, CalibrationFileFramesForBothPointCounts)
{
    const struct {
        int points;
        size_t fullFrames;
        // The image is 4 bytes per point and 10 more, cut into pieces of 60. For 671 points 2694 =
        // 44 * 60 + 54, and for 901 points 3614 = 60 * 60 + 14.
        uint8_t lastCount;
    } cases[] = {{671, 44, 54}, {901, 60, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        SetConnectedInstrument({.connected = true, .pointCount = c.points});
        const Bytes image = Pattern(static_cast<size_t>(c.points) * 4 + 10, 7);
        sim.ClearRequests();
        ASSERT_EQ(link.WriteCalibrationFile(image), 0);
        const std::vector<Bytes> frames = Sent(c.fullFrames + 1);
        ASSERT_EQ(frames.size(), c.fullFrames + 1);
        // ASSERT ends the test at the first bad frame, so one mistake in the framing is not
        // reported up to 60 times.
        for (size_t s = 0; s < c.fullFrames; ++s) {
            ASSERT_EQ(frames[s].size(), 64u);
            ASSERT_EQ(Bytes(frames[s].begin(), frames[s].begin() + 4),
                      (Bytes{0x8C, 0x0D, 0x00, static_cast<uint8_t>(s)}));
        }
        const Bytes& last = frames.back();
        EXPECT_EQ(last.size(), 4u + c.lastCount);
        EXPECT_EQ(Bytes(last.begin(), last.begin() + 4),
                  (Bytes{0x8C, 0x0D, c.lastCount, static_cast<uint8_t>(c.fullFrames)}));
        // The stored file is the whole image with its ten extra bytes, which the framed command
        // does not send.
        EXPECT_EQ(sim.Instrument().calibrationFile, image);
    }
    // Without a known point count no image fits.
    SetConnectedInstrument(ConnectedInstrument::Identified(23, ConnectedInstrument::kUnknownFirmware));
    sim.ClearRequests();
    // This image was large enough for the larger point count above, so the refusal is due to the
    // unknown count and not to the size.
    EXPECT_EQ(link.WriteCalibrationFile(Pattern(901 * 4 + 10, 7)), -1);
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(LegacyProtocol, BlockTransferStopsAtAWrongAcknowledgement)
{
    sim.QueueReply({0x8C, 0x26});  // the first frame's acknowledgement names another command
    CorrectData data;
    EXPECT_EQ(link.WriteCorrectData(data), -1);
    // The block needs four frames, and the other three must not be sent once an acknowledgement is
    // wrong.
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_FALSE((link.PortState() == SerialPort::State::Open));
}

TEST_F(LegacyProtocol, MeasurementHeaderAndBody)
{
    Bytes body(3852, 0);
    std::memcpy(body.data(), "VENK-470", 8);
    body[10] = 0xC4, body[11] = 0x04;                                            // firmware 1220
    body[44] = 0x00, body[45] = 0x20, body[46] = 0xCB, body[47] = 0x45;          // CCT 6500.0
    body[3844] = 0x00, body[3845] = 0x00, body[3846] = 0xBE, body[3847] = 0x43;  // 380.0
    body[3848] = 0x00, body[3849] = 0x00, body[3850] = 0x43, body[3851] = 0x44;  // 780.0
    // Behind the echo comes the body length with the high byte first, 0F 0C = 3852, although the
    // numbers inside the body have the low byte first.
    sim.QueueReply(Concat({0x8C, 0x13, 0x0F, 0x0C}, body));
    CSpectDataInfo record;
    ASSERT_EQ(link.ReadMeasurement(record), 0);
    EXPECT_EQ(LastSent(), (Bytes{0x8C, 0x13}));
    EXPECT_EQ(record.CCT, 6500.0f);
    EXPECT_EQ(record.WaveStart, 380);

    BYTE raw[CMeterLink::kReplyBufferSize];
    int length = -1;
    sim.QueueReply({0x8C, 0x13, 0x00, 0x00});
    // An announced length of zero is a successful raw read with nothing in it. Length moves from
    // -1 to 0, which tells it from a refused read.
    EXPECT_EQ(link.ReadMeasurementRaw(raw, length), 0);
    EXPECT_EQ(length, 0);

    // A body that stops short of its layout is a failed read, not a record.
    sim.QueueReply(Concat({0x8C, 0x13, 0x00, 0x24}, Bytes(body.begin(), body.begin() + 36)));
    // The header announced 00 24 = 36 bytes and 36 were sent, so the transfer is complete and it
    // is the decoding that refuses. The CCT at byte 44 lies beyond the cut.
    CSpectDataInfo kept;
    kept.CCT = 1.0f;
    EXPECT_EQ(link.ReadMeasurement(kept), -1);
    EXPECT_EQ(kept.CCT, 1.0f);
}

// On its own: the rest of the refused body keeps arriving after the port closed.
TEST_F(LegacyProtocol, MeasurementLongerThanTheBodyBufferIsRefused)
{
    // 27 11 is 10001, one more than the reply buffer holds, so this is the smallest length that
    // must be refused.
    sim.QueueReply(Concat({0x8C, 0x13, 0x27, 0x11}, Bytes(10001, 0x01)));
    BYTE raw[CMeterLink::kReplyBufferSize];
    int length = -1;
    EXPECT_EQ(link.ReadMeasurementRaw(raw, length), -1);
    EXPECT_EQ(length, -1);
}

TEST_F(LegacyProtocol, CommandLineSimulatorsMeasurementDecodes)
{
    sim.Configure([](SimInstrument& s) { s.measurementBody = DemoMeasurementBody(); });
    CSpectDataInfo record;
    ASSERT_EQ(link.ReadMeasurement(record), 0);
    // The expected values are computed from the demo spectrum itself, so the test compares the
    // decoded record with a calculation and not with copied numbers.
    const LightReport demo = MeasureLight(DemoSpectrum());
    // The calculation has more digits than the record keeps. Converting to float first makes the
    // exact comparison possible.
    EXPECT_EQ(record.Lx, float(demo.Y));
    EXPECT_EQ(record.CCT, float(demo.cct));
    EXPECT_EQ(record.Ra, float(demo.ra));
    EXPECT_EQ(record.WaveStart, 380);
    // Compares two points of the curve, so a spectrum left at zero or filled with one value fails.
    EXPECT_GT(record.Spect1nmData[220], record.Spect1nmData[0]);
}

TEST_F(LegacyProtocol, FlickerWaveformUnpacksIntoTheRecord)
{
    // The 800 bytes are 400 samples of two bytes, low byte first: 34 12 is 0x1234 = 4660, and
    // bytes 798 and 799 make sample 399.
    Bytes wave(800, 0);
    wave[0] = 0x34, wave[1] = 0x12;
    wave[798] = 0xFF, wave[799] = 0xFF;
    sim.Configure([&](SimInstrument& s) { s.flickerWave = wave; });
    CSpectDataInfo record;
    ASSERT_EQ(link.ReadFlickerWaveform(record), 0);
    EXPECT_EQ(record.FlickerData[0], 4660.0f);
    // Samples are unsigned. As a signed number FF FF would be -1.
    EXPECT_EQ(record.FlickerData[399], 65535.0f);
}

// A flicker meter of the six-hundred series: the measurement, then its
// waveform by the separate command, both into the same record.
TEST_F(LegacyProtocol, CLuxFlickerMeasurementAndWaveform)
{
    Bytes body(2960, 0);
    std::memcpy(body.data(), "KOLM-630C", 9);
    body[10] = 0xC4, body[11] = 0x04;                                            // firmware 1220
    body[36] = 0x00, body[37] = 0x00, body[38] = 0xFA, body[39] = 0x43;          // C-LUX 500.0
    body[212] = 0x00, body[213] = 0x00, body[214] = 0x48, body[215] = 0x42;      // Freq 50.0
    body[2952] = 0x00, body[2953] = 0x00, body[2954] = 0xBE, body[2955] = 0x43;  // 380.0
    body[2956] = 0x00, body[2957] = 0x00, body[2958] = 0x43, body[2959] = 0x44;  // 780.0
    Bytes wave(800, 0);
    wave[0] = 0x10, wave[1] = 0x27;  // 10000
    wave[799] = 0x01;                // 256
    // The simulator answers both commands from this state, so the test needs no scripted replies.
    sim.Configure([&](SimInstrument& s) {
        s.model = "KOLM-630C";
        s.measurementBody = body;
        s.flickerWave = wave;
    });
    CSpectDataInfo record;
    ASSERT_EQ(link.ReadMeasurement(record), 0);
    EXPECT_EQ(record.TypeCode, 601);
    EXPECT_EQ(record.C_LUX, 500.0f);
    EXPECT_EQ(record.Freq, 50.0f);
    EXPECT_EQ(record.WaveEnd, 780);
    EXPECT_EQ(record.FlickerData[0], 0.0f) << "the measurement carries no waveform";

    ASSERT_EQ(link.ReadFlickerWaveform(record), 0);
    EXPECT_EQ(LastSent(), (Bytes{0x8C, 0x3A}));
    EXPECT_EQ(record.FlickerData[0], 10000.0f);
    // Only the high byte of the last sample was set, and 0x0100 is 256. With the bytes swapped it
    // would be 1.
    EXPECT_EQ(record.FlickerData[399], 256.0f);
    // The second read adds the waveform and must leave the values of the measurement as they were.
    EXPECT_EQ(record.C_LUX, 500.0f);
}

TEST_F(LegacyProtocol, FailuresLeaveOutputsAndCloseThePort)
{
    sim.SetFaults({.silentRequests = -1});
    float ms = -7.0f;
    int autoFlag = -7, ready = -7, trigger = -7;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link.ReadTestState(ready, trigger), -1);
    // One time-out of 100 ms and the slack: ten times it is far from a wait without end.
    EXPECT_LT(MsSince(start), 10 * (100 + long(kPeerSlackMs)));
    // The code for a missing reply depends on the command: reading the test state gives -1, while
    // this one and the automatic integration give -3.
    EXPECT_EQ(link.ReadIntegrationTime(ms, autoFlag), -3);
    EXPECT_EQ(link.SetAutoIntegration(1), -3);
    EXPECT_EQ(ready, -7);
    EXPECT_EQ(ms, -7.0f);
    EXPECT_FALSE((link.PortState() == SerialPort::State::Open));

    // A request the simulator takes only after the link gave up must still go
    // unanswered: a late reply would reach the next command.
    ASSERT_TRUE(sim.WaitForRequests(3, 30000));
    // Each command asked once and gave up: no request was sent again.
    const std::vector<SimRequest> asked = sim.Requests();
    ASSERT_GE(asked.size(), 3u);
    // The requests are in the order of the three calls. A repeated request would push the later
    // codes out of their places.
    EXPECT_EQ(0x03, asked[0].command);
    EXPECT_EQ(0x05, asked[1].command);
    EXPECT_EQ(0x02, asked[2].command);
    // Replaces the silence by a reply one byte short, which must fail just as a missing one does.
    sim.SetFaults({.dropLastBytes = 1});
    EXPECT_EQ(link.ReadTestState(ready, trigger), -1);
    EXPECT_EQ(ready, -7);

    link.SetPortName(u"/dev/no-such-serial-port");
    EXPECT_EQ(link.StopSample(), -1);
    // A port that could not be opened is reported as None, which is a different state from a port
    // that was opened and closed again.
    EXPECT_EQ(link.PortState(), SerialPort::State::None);
    BYTE bytes[99] = {};
    EXPECT_EQ(link.WriteTestSetting(99, bytes), -1);
}

// The older protocol cannot tell one reply from another: an answer the
// simulator gives later than the link's time-out (a busy machine) must still
// be its own exchange's, never the next one's.
TEST_F(LegacyProtocol, AnAnswerLateAtTheSimulatorIsItsOwnExchangesAnswer)
{
    // Atomic because the link's busy check raises it while the release thread reads it.
    std::atomic<int> looks{0};
    // The link calls this while it waits, to learn whether the simulator is still at work on a
    // request. The counter shows the release thread that such waiting has begun.
    link.SetPeerBusyCheck([&] {
        ++looks;
        return sim.Busy();
    });
    // Has to be set before the command is sent. 0x19 is the request of EnterCalibrationMode below.
    sim.HoldNextReply(0x19);
    std::atomic<int> returned{0};
    // The reply must be released from a second thread, since the main one is blocked inside the
    // command. The test on returned lets the loop end if the command comes back early, so that
    // join cannot hang.
    std::thread release([&] {
        // Released once the link's read has timed out and waited on it a while.
        if (sim.WaitUntilHeld(30000))
            while (looks < 5 && returned == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Runs whether or not a reply was held in time, so the simulator is not left holding one.
        sim.ReleaseHeldReply();
    });
    EXPECT_EQ(link.EnterCalibrationMode(), 0);
    returned = 1;
    release.join();
    EXPECT_EQ(sim.Instrument().calibrationMode, 1);
    int ready = -7, trigger = -7;
    // A value the next reply must carry. Had the link taken a late answer to the calibration
    // command instead, this trigger would not arrive.
    sim.Configure([](SimInstrument& s) { s.trigger = 2; });
    EXPECT_EQ(link.ReadTestState(ready, trigger), 0);
    EXPECT_EQ(trigger, 2);
}

TEST_F(LegacyProtocol, StaleInputIsDroppedWhenTheNextCommandOpensThePort)
{
    // The instrument answers a write that expects no reply; those bytes must
    // not be taken for the next command's reply.
    sim.QueueReply({0x8C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    ASSERT_EQ(link.WriteCalibrationData(2856.0f, 500.0f), 0);
    // Makes sure the unexpected bytes have been sent before the next command opens the port.
    // Without the wait they could arrive afterwards and the test would check nothing.
    ASSERT_TRUE(sim.WaitForReplies(1, 30000));
    sim.QueueReply({0x8C, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00});
    int ready = -7, trigger = -7;
    ASSERT_EQ(link.ReadTestState(ready, trigger), 0);
    // The stale bytes have the form of a valid test state reply with ready 0, and only the second
    // reply says 1, so the value tells which of them was read.
    EXPECT_EQ(ready, 1);
}

TEST_F(LegacyProtocol, TwoThreadsOnOneLinkTakeTurns)
{
    // Counts failures instead of using EXPECT inside the threads. Each thread has its own counter,
    // so no locking is needed.
    auto poll = [this](int& failures) {
        for (int i = 0; i < 10; ++i) {
            int ready = 0, trigger = 0;
            if (link.ReadTestState(ready, trigger) != 0)
                ++failures;
        }
    };
    int failuresA = 0, failuresB = 0;
    // std::thread copies its arguments, so std::ref is needed for the lambda to count in the
    // variable declared here.
    std::thread a(poll, std::ref(failuresA));
    std::thread b(poll, std::ref(failuresB));
    a.join();
    b.join();
    EXPECT_EQ(failuresA + failuresB, 0);
    // Two threads with ten reads each. More than 20 would mean a request was sent again, fewer
    // that two of them ran into each other.
    EXPECT_EQ(sim.Requests().size(), 20u);
}

}  // namespace
