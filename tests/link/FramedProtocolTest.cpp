// The framed protocol against the simulator: request frames on the wire,
// scripted reply frames, unpacked outputs and result codes.

#include "records/RecordGlobals.h"
#include "records/SpectDataInfo.h"
#include "tests/link/LinkFixture.h"

#include <cstring>
#include <functional>

namespace {

// The outputs of the commands, preset to values no reply produces.
struct FramedOutputs {
    int ready = -7, trigger = -7, autoFlag = -7;
    float illuminance = -7.0f;
    int first = -7, second = -7, third = -7;
    float ms = -7.0f, cct = -7.0f;
    // The byte outputs use 0x77 where the numbers use -7, because BYTE is unsigned. An output that
    // a command leaves alone can then be told from one it set to zero.
    BYTE b1 = 0x77, b2 = 0x77;
    BYTE block[100];
    // Fills the whole block, so a test can see both how far a command wrote and where it stopped.
    // The system data row relies on this at index 60, the test settings row from index 18 on.
    FramedOutputs() { std::memset(block, 0x77, sizeof block); }
};

// One row of the command table. Run queues the reply, makes the call, then compares the result,
// the bytes sent and, if there is a check, the outputs.
struct FramedCase {
    const char* name;
    std::function<int(CMeterLink&, FramedOutputs&)> call;
    // The whole frame: 0xFC, a two-byte length with the high byte first, the command, the payload,
    // and a check byte that is the XOR of everything between 0xFC and itself. For the 10 ms
    // request, 00^04^01^10^27^00^00 gives 32.
    Bytes request;
    Bytes reply;
    // 0 means success. The rows expect -2 when a well-formed reply carries an acceptance byte
    // other than 1, as with 0x00 for the integration time and 0x02 for automatic integration.
    int result;
    // May be left empty with {}, which Run tests for before calling it. Rows for commands without
    // outputs use that.
    std::function<void(const FramedOutputs&)> check;
};

// Takes the head by value, so appending n copies of fill changes only the local copy that is
// returned.
Bytes WithPayload(Bytes head, size_t n, uint8_t fill)
{
    head.insert(head.end(), n, fill);
    return head;
}

// A reply frame whose check byte is computed here, for payloads too long to write out.
Bytes FrameOf(uint8_t command, const Bytes& payload) { return InstrumentSimulator::Frame(command, payload); }

// GoogleTest builds a new fixture object for each test, so the constructor puts the link into
// framed mode before each test body and no test has to ask for it.
class FramedProtocol : public LinkFixture {
protected:
    FramedProtocol() { link.SetFramed(1); }

    // Runs one row from queued reply to closed port. It uses EXPECT throughout, so a wrong result
    // code still lets the request and the outputs be compared, and the following rows still run.
    void Run(const FramedCase& c)
    {
        SCOPED_TRACE(c.name);
        // Drops what earlier rows sent. Otherwise a command that sent nothing could be judged by
        // the request of the row before it.
        sim.ClearRequests();
        // Must come before the call, since the command sends its request and reads the reply
        // within that one call.
        sim.QueueReply(c.reply);
        FramedOutputs out;
        EXPECT_EQ(c.call(link, out), c.result);
        EXPECT_EQ(LastSent(), c.request);
        if (c.check)
            c.check(out);
        // Holds for refused commands as well as successful ones: a command leaves the port closed
        // behind it whatever its result.
        EXPECT_FALSE((link.PortState() == SerialPort::State::Open));
    }
};

TEST_F(FramedProtocol, EveryCommandsRequestReplyAndOutputs)
{
    Bytes sysPayload(60, 0);
    // The float 360.0 is 0x43B40000 and travels lowest byte first, which puts its only two
    // non-zero bytes at 20 and 21.
    sysPayload[18] = 0x00, sysPayload[19] = 0x00, sysPayload[20] = 0xB4, sysPayload[21] = 0x43;  // 360.0
    // These are 17 bytes, so the length field of the frame is 00 11 and the check byte lands at
    // index 17 of the output block.
    Bytes settingPayload = {0x11, 0x34, 0x12, 0x03, 0x04, 0x05, 0x00, 0x88, 0x13,
                            0x07, 0x0A, 0x02, 0x00, 0x7C, 0x01, 0x0C, 0x03};

    // The rows write out each wire value by hand. A time of 10.0 ms goes as 10000 microseconds,
    // 0x2710, lowest byte first: 10 27 00 00. A colour temperature of 6500.7 loses its fraction
    // and goes as 6500, 0x1964, so 64 19.
    const FramedCase cases[] = {
        {"read test state",
         [](CMeterLink& l, FramedOutputs& o) { return l.ReadTestState(o.ready, o.trigger); },
         {0xFC, 0x00, 0x00, 0x03, 0x03},
         {0xFC, 0x00, 0x03, 0x03, 0x00, 0x01, 0x02, 0x03},
         0,
         [](const FramedOutputs& o) {
             EXPECT_EQ(o.ready, 1);
             EXPECT_EQ(o.trigger, -7);  // the framed reply reports no key trigger
         }},
        {"set integration time 10 ms",
         [](CMeterLink& l, FramedOutputs&) { return l.SetIntegrationTime(10.0f); },
         {0xFC, 0x00, 0x04, 0x01, 0x10, 0x27, 0x00, 0x00, 0x32},
         {0xFC, 0x00, 0x01, 0x01, 0x01, 0x01},
         0,
         {}},
        {"set integration time refused",
         [](CMeterLink& l, FramedOutputs&) { return l.SetIntegrationTime(10.0f); },
         {0xFC, 0x00, 0x04, 0x01, 0x10, 0x27, 0x00, 0x00, 0x32},
         {0xFC, 0x00, 0x01, 0x01, 0x00, 0x00},
         -2,
         {}},
        {"automatic integration on sends 0",
         [](CMeterLink& l, FramedOutputs&) { return l.SetAutoIntegration(1); },
         {0xFC, 0x00, 0x01, 0x02, 0x00, 0x03},
         {0xFC, 0x00, 0x01, 0x02, 0x01, 0x02},
         0,
         {}},
        {"automatic integration off sends 1",
         [](CMeterLink& l, FramedOutputs&) { return l.SetAutoIntegration(0); },
         {0xFC, 0x00, 0x01, 0x02, 0x01, 0x02},
         {0xFC, 0x00, 0x01, 0x02, 0x02, 0x01},
         -2,
         {}},
        {"read integration time",
         [](CMeterLink& l, FramedOutputs& o) { return l.ReadIntegrationTime(o.ms, o.autoFlag); },
         {0xFC, 0x00, 0x00, 0x05, 0x05},
         {0xFC, 0x00, 0x05, 0x05, 0x10, 0x27, 0x00, 0x00, 0x02, 0x35},
         0,
         [](const FramedOutputs& o) {
             // The payload starts with 10 27 00 00, which is 10000 microseconds, and the command
             // hands it over in milliseconds.
             EXPECT_FLOAT_EQ(o.ms, 10.0f);
             // The last payload byte is 0x02, yet the flag must come out as 1: the framed reply
             // uses its own code for automatic integration, which the command translates.
             EXPECT_EQ(o.autoFlag, 1);
         }},
        {"read system data",
         [](CMeterLink& l, FramedOutputs& o) { return l.ReadSysData(FirstBytes<CMeterLink::kSysDataBytes>(o.block)); },
         {0xFC, 0x00, 0x00, 0x0B, 0x0B},
         FrameOf(0x0B, sysPayload),
         0,
         [](const FramedOutputs& o) {
             // The payload lands at index 0 of the block with the frame's four leading bytes
             // removed, so payload byte 20 is block byte 20. The legacy command differs: it keeps
             // its two echo bytes in front.
             EXPECT_EQ(o.block[20], 0xB4);
             EXPECT_EQ(o.block[21], 0x43);
             // The last of the 60 bytes. It was preset to 0x77, so a zero here shows that the copy
             // reached the end.
             EXPECT_EQ(o.block[59], 0x00);
             EXPECT_EQ(o.block[60], 0x77);  // 60 bytes, no more
         }},
        {"start continuous sampling",
         [](CMeterLink& l, FramedOutputs&) { return l.StartSample(2); },
         {0xFC, 0x00, 0x01, 0x0E, 0x02, 0x0D},
         {0xFC, 0x00, 0x00, 0x0E, 0x0E},
         0,
         {}},
        {"stop sampling carries a zero byte",
         [](CMeterLink& l, FramedOutputs&) { return l.StopSample(); },
         {0xFC, 0x00, 0x01, 0x25, 0x00, 0x24},
         {0xFC, 0x00, 0x00, 0x25, 0x25},
         0,
         {}},
        {"enter calibration",
         [](CMeterLink& l, FramedOutputs&) { return l.EnterCalibrationMode(); },
         {0xFC, 0x00, 0x00, 0x19, 0x19},
         {0xFC, 0x00, 0x00, 0x19, 0x19},
         0,
         {}},
        {"exit calibration",
         [](CMeterLink& l, FramedOutputs&) { return l.ExitCalibrationMode(); },
         {0xFC, 0x00, 0x01, 0x1A, 0x01, 0x1A},
         {0xFC, 0x00, 0x00, 0x1A, 0x1A},
         0,
         {}},
        {"stop calibration",
         [](CMeterLink& l, FramedOutputs&) { return l.StopCalibration(); },
         {0xFC, 0x00, 0x01, 0x1A, 0x02, 0x19},
         {0xFC, 0x00, 0x00, 0x1A, 0x1A},
         0,
         {}},
        {"save calibration waits for its reply",
         [](CMeterLink& l, FramedOutputs&) { return l.SaveCalibration(); },
         {0xFC, 0x00, 0x01, 0x1A, 0x03, 0x18},
         {0xFC, 0x00, 0x00, 0x1A, 0x1A},
         0,
         {}},
        {"read calibration data",
         [](CMeterLink& l, FramedOutputs& o) { return l.ReadCalibrationData(o.cct, o.illuminance); },
         {0xFC, 0x00, 0x00, 0x1B, 0x1B},
         {0xFC, 0x00, 0x06, 0x1B, 0x00, 0x80, 0x00, 0x00, 0x7A, 0x44, 0xA3},
         0,
         [](const FramedOutputs& o) {
             // The colour temperature is a signed 16-bit number, low byte first: 00 80 is 0x8000,
             // hence -32768. Read as unsigned it would be 32768.
             EXPECT_EQ(o.cct, -32768.0f);
             EXPECT_EQ(o.illuminance, 1000.0f);
         }},
        {"write calibration data: the illuminance as a float",
         [](CMeterLink& l, FramedOutputs&) { return l.WriteCalibrationData(6500.7f, 1000.0f); },
         {0xFC, 0x00, 0x06, 0x1C, 0x64, 0x19, 0x00, 0x00, 0x7A, 0x44, 0x59},
         {0xFC, 0x00, 0x00, 0x1C, 0x1C},
         0,
         {}},
        {"read signal strength",
         [](CMeterLink& l, FramedOutputs& o) { return l.ReadWifiSignal(o.b1, o.b2); },
         {0xFC, 0x00, 0x00, 0xC1, 0xC1},
         {0xFC, 0x00, 0x02, 0xC1, 0x01, 0xC4, 0x06},
         0,
         [](const FramedOutputs& o) {
             EXPECT_EQ(o.b1, 0x01);
             // BYTE is unsigned, so 0xC4 compares as 196 until the cast turns it into 196 - 256 =
             // -60.
             EXPECT_EQ(static_cast<signed char>(o.b2), -60);
         }},
        {"read battery status",
         [](CMeterLink& l, FramedOutputs& o) { return l.ReadBatteryStatus(o.first, o.second, o.third); },
         {0xFC, 0x00, 0x00, 0xC3, 0xC3},
         {0xFC, 0x00, 0x05, 0xC3, 0x0F, 0xA0, 0xFF, 0xFF, 0x50, 0x39},
         0,
         [](const FramedOutputs& o) {
             // This reply has the high byte first, unlike the integration time: 0F A0 is 0x0FA0 =
             // 4000. Swapped, it would be 0xA00F.
             EXPECT_EQ(o.first, 4000);
             // FF FF must be read as a signed 16-bit value. Unsigned it would come out as 65535.
             EXPECT_EQ(o.second, -1);
             EXPECT_EQ(o.third, 80);
         }},
        {"read test settings: the payload, the check byte, zeros after it",
         [](CMeterLink& l, FramedOutputs& o) { return l.ReadTestSettingRaw(o.block); },
         {0xFC, 0x00, 0x00, 0x2A, 0x2A},
         FrameOf(0x2A, settingPayload),
         0,
         [&](const FramedOutputs& o) {
             // The payload is captured by reference, which holds because the rows run inside this
             // test body, while the vector is still alive.
             EXPECT_TRUE(std::equal(settingPayload.begin(), settingPayload.end(), o.block));
             EXPECT_EQ(o.block[17], 0xE8) << "the check byte: XOR of 00 11 2A and the payload";
             // The preset was 0x77, so zeros prove that the command clears the rest of the block.
             // ASSERT leaves only this lambda: the first wrong byte is reported instead of up to
             // 82, and the later rows still run.
             for (int i = 18; i < 100; ++i)
                 ASSERT_EQ(o.block[i], 0) << i;
         }},
        {"write test settings",
         [](CMeterLink& l, FramedOutputs&) {
             const BYTE bytes[3] = {0x01, 0x02, 0x03};
             // The count becomes the length field 00 03, and just these three bytes follow the
             // command code.
             return l.WriteTestSetting(3, bytes);
         },
         {0xFC, 0x00, 0x03, 0x2B, 0x01, 0x02, 0x03, 0x28},
         {0xFC, 0x00, 0x01, 0x2B, 0x01, 0x2B},
         0,
         {}},
    };
    for (const FramedCase& c : cases)
        Run(c);
}

// The correction block has 196 bytes, but its first four are not part of the exchange of values:
// reading ignores them and writing leaves them out, so 192 bytes go back.
TEST_F(FramedProtocol, CorrectionBlockReadsFromByteFourAndWritesFourBytesLess)
{
    Bytes block(196);
    // Values run from 1 to 196, each different, so a copy shifted by even one byte fails. The
    // first four are non-zero on purpose for the check of reserved below.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i + 1);
    block[4] = 0x00, block[5] = 0x00, block[6] = 0x7A, block[7] = 0x44;  // luxStandard 1000.0
    sim.QueueReply(FrameOf(0x26, block));
    CorrectData data;
    ASSERT_EQ(link.ReadCorrectData(data), 0);
    EXPECT_EQ(LastSent(), (Bytes{0xFC, 0x00, 0x00, 0x26, 0x26}));
    EXPECT_EQ(data.luxStandard, 1000.0f);
    // Byte 0 of the reply was 1, so a zero here shows that the leading bytes did not reach the
    // record.
    EXPECT_EQ(data.reserved[0], 0);

    sim.ClearRequests();
    // No reply is queued this time. The simulated instrument answers by itself and stores what it
    // received, which the last check of this part reads back.
    ASSERT_EQ(link.WriteCorrectData(data), 0);
    const Bytes sent = LastSent();
    // 196 - 4 = 192 payload bytes, plus four bytes in front and the check byte behind.
    ASSERT_EQ(sent.size(), 192u + 5u);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 4), (Bytes{0xFC, 0x00, 0xC0, 0x27}));
    // Both sides start at 4 for different reasons: the block skips its first four bytes, the frame
    // its 0xFC, length and command. The comparison covers 192 bytes and ends before the check
    // byte.
    EXPECT_TRUE(std::equal(block.begin() + 4, block.end(), sent.begin() + 4));
    // The simulator keeps the data at the block's own offsets, so the last payload byte, number
    // 191, is found at 195.
    EXPECT_EQ(sim.Instrument().correctData[195], block[195]);

    // A correction payload shorter than the block is refused, the record untouched.
    sim.QueueReply(FrameOf(0x26, Bytes(100, 0x55)));
    // A fresh record has a luxStandard of zero. Had the 0x55 filling been copied in, the value
    // would no longer be zero.
    CorrectData untouched;
    EXPECT_EQ(link.ReadCorrectData(untouched), -1);
    EXPECT_EQ(untouched.luxStandard, 0.0f);
}

TEST_F(FramedProtocol, CalibrationFileGoesInOneFrameOfThePointCount)
{
    // The number of bytes sent follows from the connected instrument's point count, 671 * 4 =
    // 2684, and not from the size of the image.
    SetConnectedInstrument({.connected = true, .pointCount = 671});
    // Ten bytes more than the points need. The framed command leaves them out, whereas the legacy
    // one sends them too.
    Bytes image(671 * 4 + 10);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 3);
    EXPECT_EQ(link.WriteCalibrationFile(image), 0);
    const Bytes sent = LastSent();
    ASSERT_EQ(sent.size(), 2684u + 5u);
    // 0A 7C is 2684 with the high byte first. This length needs both bytes of the field.
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 4), (Bytes{0xFC, 0x0A, 0x7C, 0x0D}));
    EXPECT_EQ(sim.Instrument().calibrationFile, Bytes(image.begin(), image.begin() + 2684));
    // An image smaller than the point count needs is refused before anything is sent.
    EXPECT_EQ(link.WriteCalibrationFile(std::span<const BYTE>(image.data(), 100)), -1);
}

TEST_F(FramedProtocol, MeasurementDecodesAndAShortBodyFails)
{
    // The size is exact: the end wavelength is the last float, at 3848 to 3851, so the body ends
    // right after it.
    Bytes body(3852, 0);
    // Copies eight characters without a terminator; the zeros the body was filled with end the
    // name.
    std::memcpy(body.data(), "VENK-470", 8);
    body[10] = 0xC4, body[11] = 0x04;                                            // firmware 1220
    body[36] = 0x00, body[37] = 0x00, body[38] = 0x7A, body[39] = 0x44;          // Lx 1000.0
    body[3844] = 0x00, body[3845] = 0x00, body[3846] = 0xBE, body[3847] = 0x43;  // 380.0
    body[3848] = 0x00, body[3849] = 0x00, body[3850] = 0x43, body[3851] = 0x44;  // 780.0
    // The body is set in the simulator's state instead of queued as a reply, so the simulator
    // builds the frame and the second half of the test can shorten the same body.
    sim.Configure([&](SimInstrument& s) { s.measurementBody = body; });
    CSpectDataInfo record;
    ASSERT_EQ(link.ReadMeasurement(record), 0);
    EXPECT_EQ(LastSent(), (Bytes{0xFC, 0x00, 0x00, 0x13, 0x13}));
    EXPECT_EQ(record.Lx, 1000.0f);
    EXPECT_EQ(record.Ver, 1220);
    EXPECT_EQ(record.WaveEnd, 780);

    // Cutting at 3000 removes both wavelengths but leaves the name, the firmware and Lx in place.
    // The frame itself is still valid, so the refusal comes from the length of the body.
    sim.Configure([&](SimInstrument& s) { s.measurementBody.resize(3000); });
    CSpectDataInfo kept;
    // The shortened body still carries Lx 1000.0 at byte 36. A decoder that filled the record
    // before checking the length would replace this 5.0.
    kept.Lx = 5.0f;
    EXPECT_EQ(link.ReadMeasurement(kept), -1);
    EXPECT_EQ(kept.Lx, 5.0f);
}

// The waveform command exists only in the legacy protocol: an instrument that
// speaks only framed requests gives a flicker meter's record no waveform, and
// the failed read changes nothing in it.
TEST_F(FramedProtocol, CLuxFlickerRecordKeepsAnEmptyWaveform)
{
    Bytes body(2960, 0);
    std::memcpy(body.data(), "KOLM-630C", 9);
    body[10] = 0xC4, body[11] = 0x04;                                            // firmware 1220
    body[36] = 0x00, body[37] = 0x00, body[38] = 0xFA, body[39] = 0x43;          // C-LUX 500.0
    body[2952] = 0x00, body[2953] = 0x00, body[2954] = 0xBE, body[2955] = 0x43;  // 380.0
    body[2956] = 0x00, body[2957] = 0x00, body[2958] = 0x43, body[2959] = 0x44;  // 780.0
    // With speaksLegacy off, the measurement is still answered, because it goes out framed, while
    // the waveform request gets no answer.
    sim.Configure([&](SimInstrument& s) {
        s.model = "KOLM-630C";
        s.speaksLegacy = false;
        s.measurementBody = body;
    });
    CSpectDataInfo record;
    // A leftover from an earlier waveform. The successful measurement must clear it, otherwise the
    // record would pair new values with an old waveform.
    record.FlickerData[0] = 7.0f;
    ASSERT_EQ(link.ReadMeasurement(record), 0);
    EXPECT_EQ(record.TypeCode, 601);
    EXPECT_EQ(record.C_LUX, 500.0f);
    EXPECT_EQ(record.FlickerData[0], 0.0f);

    const CSpectDataInfo measured = record;
    // Any failure code will do here; what matters is that the record stays as the measurement left
    // it.
    EXPECT_NE(link.ReadFlickerWaveform(record), 0);
    EXPECT_EQ(record.C_LUX, 500.0f);
    EXPECT_EQ(record.FlickerData[0], 0.0f);
    // Compared with the copy taken before the failed read. Index 399 is the last of the 400
    // samples, so both ends of the waveform are covered.
    EXPECT_EQ(record.FlickerData[399], measured.FlickerData[399]);
}

// Even with the link in framed mode, five of these commands go out in the legacy form. The test
// looks only at the form of the request and ignores what the commands return.
TEST_F(FramedProtocol, LegacyCommandsHandOverExceptTheLegacyOnlyOnes)
{
    const struct {
        const char* name;
        std::function<void(CMeterLink&)> call;
        bool framed;
    } cases[] = {
        {"set integration", [](CMeterLink& l) { l.SetIntegrationTime(5.0f); }, true},
        {"test state",
         [](CMeterLink& l) {
             int a, b;
             l.ReadTestState(a, b);
         },
         true},
        {"test settings",
         [](CMeterLink& l) {
             TestSetting s;
             l.ReadTestSetting(s);
         },
         true},
        {"correction",
         [](CMeterLink& l) {
             CorrectData d;
             l.ReadCorrectData(d);
         },
         true},
        {"flicker wave",
         [](CMeterLink& l) {
             BYTE w[800];
             l.ReadFlickerRaw(w);
         },
         false},
        {"flicker test mode read",
         [](CMeterLink& l) {
             BYTE m;
             l.ReadFlickTestMode(m);
         },
         false},
        {"flicker test mode write", [](CMeterLink& l) { l.WriteFlickTestMode(1); }, false},
        {"standard band", [](CMeterLink& l) { l.SelectStandardBand(); }, false},
        {"UV band", [](CMeterLink& l) { l.SelectUvBand(); }, false},
    };
    for (const auto& c : cases) {
        // Makes front() below the first request of this command and not one left by the row
        // before.
        sim.ClearRequests();
        c.call(link);
        // The simulator may take the request later than the command returns. ASSERT is needed
        // because front() on an empty list would be undefined behaviour.
        ASSERT_TRUE(sim.WaitForRequests(1, 30000)) << c.name;
        const SimRequest r = sim.Requests().front();
        EXPECT_EQ(r.framed, c.framed) << c.name;
        // Only a legacy request starts with an address; a framed one starts with 0xFC and has no
        // such field to compare.
        if (!c.framed) {
            EXPECT_EQ(r.address, 0x8C) << c.name;
        }
    }
}

// Nothing is scripted here: each read must return what the write before it stored in the simulated
// instrument.
TEST_F(FramedProtocol, RoundTripsThroughTheSimulatedInstrument)
{
    ASSERT_EQ(link.SetIntegrationTime(12.5f), 0);
    ASSERT_EQ(link.SetAutoIntegration(1), 0);
    float ms = 0;
    int autoFlag = 0;
    ASSERT_EQ(link.ReadIntegrationTime(ms, autoFlag), 0);
    EXPECT_FLOAT_EQ(ms, 12.5f);
    // Switching on sends 0 and the state is read back through a different code, so this checks
    // that the two translations belong together.
    EXPECT_EQ(autoFlag, 1);

    ASSERT_EQ(link.WriteCalibrationData(2856.0f, 499.5f), 0);
    float cct = 0, lux = 0;
    ASSERT_EQ(link.ReadCalibrationData(cct, lux), 0);
    // Exact comparison works because 2856 has no fraction to lose and 499.5 is exactly
    // representable as a float.
    EXPECT_EQ(cct, 2856.0f);
    EXPECT_EQ(lux, 499.5f);

    // With a sampling time of zero the instrument is ready at once, so the single state read below
    // needs no waiting loop.
    sim.Configure([](SimInstrument& s) { s.sampleTimeMs = 0; });
    ASSERT_EQ(link.StartSample(1), 0);
    int ready = 0, trigger = 0;
    ASSERT_EQ(link.ReadTestState(ready, trigger), 0);
    EXPECT_EQ(ready, 1);
    ASSERT_EQ(link.StopSample(), 0);
    EXPECT_EQ(sim.Instrument().sampling, 0);
}

TEST_F(FramedProtocol, FaultyRepliesFail)
{
    int ready = -7, trigger = -7;

    sim.SetFaults({.noise = {0x00, 0x55}});
    EXPECT_EQ(link.ReadTestState(ready, trigger), 0) << "noise before the start byte is skipped";

    // One fault per row, so each of them must be enough by itself to fail the read.
    const struct {
        const char* name;
        SimFaults faults;
    } faults[] = {
        {"another command code", {.wrongCommand = true}},
        {"bad check byte", {.badCheck = true}},
        {"payload stops short", {.dropLastBytes = 2}},
    };
    for (const auto& f : faults) {
        sim.SetFaults(f.faults);
        // The successful read with noise may have written to ready, so the preset is restored
        // before each failing one.
        ready = -7;
        EXPECT_EQ(link.ReadTestState(ready, trigger), -1) << f.name;
        EXPECT_EQ(ready, -7) << f.name;
    }
    // Removes the last fault. The two scripted replies below must arrive whole, so that only their
    // short payloads can fail.
    sim.SetFaults({});

    // A payload too short for the fields the command takes.
    sim.QueueReply({0xFC, 0x00, 0x01, 0x03, 0x00, 0x02});
    // The frame is well formed, with 00^01^03^00 = 02 as its check byte, but its one payload byte
    // is too few for a test state.
    EXPECT_EQ(link.ReadTestState(ready, trigger), -1);
    sim.QueueReply({0xFC, 0x00, 0x00, 0x01, 0x01});
    // This is -1 and not -2: the latter needs an acceptance byte that says no, and this valid
    // frame has an empty payload.
    EXPECT_EQ(link.SetIntegrationTime(1.0f), -1) << "no acceptance byte";
}

TEST_F(FramedProtocol, LongTestSettingsFillTheBlockAndNoMore)
{
    // One byte more than the command is given. The last one is a guard that must keep its 0x77.
    BYTE block[101];
    block[100] = 0x77;
    sim.QueueReply(FrameOf(0x2A, Bytes(101, 0x01)));
    // A payload of 101 bytes is cut to the block without being an error, and the check byte, which
    // normally follows the payload, finds no room either.
    EXPECT_EQ(link.ReadTestSettingRaw(FirstBytes<TestSetting::kBlockSize>(block)), 0);
    EXPECT_EQ(block[99], 0x01);
    EXPECT_EQ(block[100], 0x77);
}

TEST_F(FramedProtocol, OversizedLengthIsRefused)
{
    // A whole frame of 9996 payload bytes: it would not fit the 10000-byte reply buffer.
    sim.QueueReply(WithPayload({0xFC, 0x27, 0x0C, 0x13}, 9997, 0x00));
    BYTE body[CMeterLink::kReplyBufferSize];
    // Starts at a value no reply can announce, so the last line shows that a refused reply sets no
    // length.
    int length = -1;
    EXPECT_EQ(link.ReadMeasurementRaw(body, length), -1);
    EXPECT_EQ(length, -1);
}

TEST_F(FramedProtocol, BabblingPortIsGivenUp)
{
    // None of these bytes is 0xFC, so the search for a start byte finds nothing in them and needs
    // a limit of its own to end.
    sim.SetFaults({.noise = Bytes(20000, 0x55)});
    int ready = -7, trigger = -7;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link.ReadTestState(ready, trigger), -1);
    EXPECT_LT(MsSince(start), 8000);
}

TEST_F(FramedProtocol, SilentInstrumentFailsAfterTenTimeOuts)
{
    link.SetReadTimeoutSlack(0);  // nothing answers: the instrument's own time-outs
    // -1 keeps the simulator silent for every request, where a positive number counts the requests
    // left unanswered.
    sim.SetFaults({.silentRequests = -1});
    int ready = -7, trigger = -7;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link.ReadTestState(ready, trigger), -1);
    const long ms = MsSince(start);
    // The lower bound shows that the link does not give up after the first time-out. The upper
    // bound below puts the ten together at about 2000 ms, so 1800 leaves some room for timer
    // inaccuracy.
    EXPECT_GE(ms, 1800);
    // Ten times the ten time-outs: far from a wait without end.
    EXPECT_LT(ms, 20000);
    EXPECT_EQ(ready, -7);
}

}  // namespace
