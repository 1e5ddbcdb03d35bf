// One exchange per meter family against the meter simulator, with the
// failures each family must report.

#include "link/GetPhotoEle.h"
#include "link/MeterReaders.h"
#include "link/Serial.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/MeterSimulator.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Runs whole meter readings and supply set points through CGetPhotoEle against a simulated meter
// that is first told which reply belongs to which request. A test then makes the call, which
// returns when the exchange has ended, and compares the result code, the outputs and, in several
// tests, the requests the simulator logged. The readings start at -7, a value no case expects from
// a meter, so an output that was left alone can be told from one that was written.
struct Reading {
    float voltage = -7, current = -7, power = -7, powerFactor = -7;
};

// The shared meter serves the tests that talk to a single one. The table tests build a simulator
// per case instead, so scripted replies and logged requests cannot carry over from one model to
// the next.
class MeterFamilies : public ::testing::Test {
protected:
    // Passes the fields of r as the output arguments, so after a failure they still show whether
    // the call wrote to them.
    int Read(const char16_t* model, Reading& r)
    {
        return CGetPhotoEle().ReadMeterValues(model, CString::FromUtf8(meter.Path()), r.voltage, r.current, r.power,
                                              r.powerFactor);
    }
    MeterSimulator meter;
};

TEST_F(MeterFamilies, EachFamilyReadsItsReply)
{
    // Four groups of four digits, in the order voltage, current, power, power factor: 02 02 10 05
    // is 220.5, 11 02 03 04 is 1.234, 02 07 12 01 is 272.1 and 10 09 09 08 is 0.998.
    const Bytes segmentDigits = {0x02, 0x02, 0x10, 0x05, 0x11, 0x02, 0x03, 0x04,
                                 0x02, 0x07, 0x12, 0x01, 0x10, 0x09, 0x09, 0x08};
    // The expected values follow from each reply's own scaling. For VQM700, 08 FC is 2300 and
    // gives 230.0, 01 F4 is 500 and gives 0.5, 04 4C is 1100 and gives 110.0, and 03 E6 is 998 and
    // gives 0.998. For yBN40/70-5 the first reply holds 0x0123, whose digits 1, 2 and 3 are the
    // decimals of voltage, current and power: 2200 becomes 220.0, 500 becomes 5.0 and 1000 becomes
    // 1.0.
    const struct {
        const char16_t* model;
        std::vector<std::pair<Bytes, Bytes>> exchanges;
        float voltage, current, power, powerFactor;
    } cases[] = {
        {u"QM205",
         {{{0x81, 0x01}, Concat(Concat({0x81, 0x01}, segmentDigits), {0x4F, 0xF1})}},
         220.5f,
         1.234f,
         272.1f,
         0.998f},
        {u"qm206",  // any letter case
         {{{0x6A}, {0x6A}}, {{0x00, 0x00, 0x6A}, {0x6A, 0x00, 0x00, 0x00, 0x00, 0x59, 0xD8, 0x00, 0x00, 0x13,
                                                  0x88, 0x00, 0x00, 0x2C, 0xEC, 0x03, 0xE8, 0x00, 0x64, 0x00}}},
         230.0f,
         0.5f,
         115.0f,
         1.0f},
        {u"QM405",
         {{{Serial::kNineBitWakeAddress}, {Serial::kNineBitWakeAck}},
          {{0x74}, {kCounterCommandAck, 0x40, 0x42, 0x0F, 0x00, 0x10, 0x27, 0x00, 0x00, 0x3C}}},
         100.0f,
         1.0f,
         100.0f,
         1.0f},
        {u"VQM700",
         {{{0x50}, {0x50}},
          {{0x50, 0x00, 0x00, 0x50},
           {0x50, 0x00, 0x00, 0x08, 0xFC, 0x01, 0xF4, 0x04, 0x4C, 0x03, 0xE6, 0x00, 0x00, 0x82}}},
         230.0f,
         0.5f,
         110.0f,
         0.998f},
        {u"QM220",  // each value truncated: 220.25 to one decimal
         {{{0x21, 0x30},
           {0x00, 0x87, 0x00, 0x40, 0x5C, 0x7F, 0x00, 0x00, 0x00, 0x86, 0x00, 0x00, 0x5C, 0x7F, 0x00, 0x00, 0x40, 0x00,
            0x00}}},
         220.2f,
         0.5f,
         110.0f,
         0.75f},
        {u"nx4010",  // readings whose float lies just below them keep their last decimal
         {{{0x21, 0x30},
           {0x00, 0x87, 0x33, 0xB3, 0x5C, 0x7E, 0x58, 0x39, 0x34, 0x86, 0x66, 0x66, 0x21, 0x7F, 0x33, 0x33, 0x33, 0x00,
            0x00}}},
         220.7f,
         0.352f,
         80.7f,
         0.7f},
        {u"QM921",
         {{{0x8D, 0x03, 0xE1, 0x24}, {0x8D, 0x03, 0x00, 0x02, 0x02, 0x10, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00}}},
         220.0f,
         0.5f,
         110.0f,
         1.0f},
        {u"JT302",  // a power factor of exactly 0.001 is stored as 1.0
         {{{0x20}, {0x00, 0x00, 0x00, 0x22, 0x02, 0x00, 0x00, 0x00, 0x50, 0x41, 0x00, 0x00, 0x00,
                    0x11, 0x02, 0x00, 0x00, 0x00, 0x10, 0x43, 0x00, 0x00, 0x00, 0x00, 0x00}}},
         220.0f,
         0.5f,
         110.0f,
         1.0f},
        {u"RV68x",  // a power factor above 1 is stored as 1.0
         {{{0x55, 0x01, 0x10, 0x66}, {0x55, 0x01, 0x10, 0x00, 0x80, 0x66, 0x43, 0x33, 0x33, 0xB3, 0x3E, 0x66,
                                      0x66, 0xA1, 0x42, 0x00, 0x00, 0x00, 0x00, 0x9A, 0x99, 0x99, 0x3F, 0x00}}},
         230.5f,
         0.35f,
         80.7f,
         1.0f},
        {u"yBN40/70-5",
         {{{0x01, 0x03, 0x00, 0x05, 0x00, 0x01, 0x94, 0x0B}, {0x01, 0x03, 0x02, 0x01, 0x23, 0xF8, 0x0D}},
          {{0x01, 0x03, 0x00, 0x10, 0x00, 0x06, 0xC4, 0x0D},
           {0x01, 0x03, 0x0C, 0x00, 0x00, 0x08, 0x98, 0x00, 0x00, 0x01, 0xF4, 0x00, 0x00, 0x03, 0xE8, 0x69, 0xE6}}},
         220.0f,
         5.0f,
         1.0f,
         0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.model).ToUtf8());
        MeterSimulator sim;
        // The replies must be in place before the read starts, because the call below runs the
        // exchange to its end.
        for (const auto& [request, reply] : c.exchanges)
            sim.Answer(request, reply);
        Reading r;
        // A failed read ends the test here, so the models further down the table are not tried in
        // that run.
        ASSERT_EQ(CGetPhotoEle().ReadMeterValues(c.model, CString::FromUtf8(sim.Path()), r.voltage, r.current, r.power,
                                                 r.powerFactor),
                  0);
        EXPECT_FLOAT_EQ(r.voltage, c.voltage);
        EXPECT_FLOAT_EQ(r.current, c.current);
        EXPECT_FLOAT_EQ(r.power, c.power);
        EXPECT_FLOAT_EQ(r.powerFactor, c.powerFactor);
        std::vector<Bytes> expected;
        for (const auto& exchange : c.exchanges)
            expected.push_back(exchange.first);
        // Comparing the full list in order also catches a repeated try or an extra wake-up that
        // would still give the right values.
        EXPECT_EQ(sim.Requests(), expected);
    }
}

// Letter case matters for some models: qm205 and jt302 are unknown here, although qm206 is
// accepted in the test above.
TEST_F(MeterFamilies, UnknownModelsOpenNoPort)
{
    for (const char16_t* model : {u"QM999", u"qm205", u"jt302", u""}) {
        Reading r;
        EXPECT_EQ(Read(model, r), -1) << CString(model).ToUtf8();
        EXPECT_EQ(r.voltage, -7);
    }
    EXPECT_TRUE(meter.Requests().empty());
}

TEST_F(MeterFamilies, BadRepliesAreFailuresAndLeaveTheOutputs)
{
    // The result codes belong to the family and the step that failed, so they are not
    // interchangeable. A QM405 reply whose last byte is 3D instead of 3C gives kMeterBadReply,
    // while a missing acknowledgement from the same meter gives -3.
    const struct {
        const char16_t* model;
        std::vector<std::pair<Bytes, Bytes>> exchanges;
        int result;
    } cases[] = {
        {u"QM205",  // CRC bytes do not match
         {{{0x81, 0x01}, Concat(Concat({0x81, 0x01}, Bytes(16, 0x01)), {0x00, 0x00})}},
         -3},
        {u"QM921",  // status nibble set
         {{{0x8D, 0x03, 0xE1, 0x24}, {0x8D, 0x03, 0x01, 0x02, 0x02, 0x10, 0x00, 0x05, 0x00, 0x00, 0x00, 0, 0, 0}}},
         kMeterBadReply},
        {u"VQM700",  // sum byte does not match
         {{{0x50}, {0x50}}, {{0x50, 0x00, 0x00, 0x50}, Bytes(14, 0x01)}},
         -4},
        {u"QM405",  // sum byte does not match
         {{{Serial::kNineBitWakeAddress}, {Serial::kNineBitWakeAck}},
          {{0x74}, {kCounterCommandAck, 0x40, 0x42, 0x0F, 0x00, 0x10, 0x27, 0x00, 0x00, 0x3D}}},
         kMeterBadReply},
        {u"QM405",  // the command is not acknowledged
         {{{Serial::kNineBitWakeAddress}, {Serial::kNineBitWakeAck}}, {{0x74}, Bytes(10, 0x00)}},
         -3},
        {u"QM206",  // a reply of another meter
         {{{0x6A}, {0x6A}}, {{0x00, 0x00, 0x6A}, Bytes(20, 0x00)}},
         -1},
        {u"yBN40/70-5",  // the data reply's CRC does not match
         {{{0x01, 0x03, 0x00, 0x05, 0x00, 0x01, 0x94, 0x0B}, {0x01, 0x03, 0x02, 0x01, 0x23, 0xF8, 0x0D}},
          {{0x01, 0x03, 0x00, 0x10, 0x00, 0x06, 0xC4, 0x0D},
           {0x01, 0x03, 0x0C, 0x00, 0x00, 0x08, 0x98, 0x00, 0x00, 0x01, 0xF4, 0x00, 0x00, 0x03, 0xE8, 0x69, 0xE7}}},
         kMeterBadReply},
        {u"yBN40/70-5",  // twelve data bytes announced, a different count sent
         {{{0x01, 0x03, 0x00, 0x05, 0x00, 0x01, 0x94, 0x0B}, {0x01, 0x03, 0x02, 0x01, 0x23, 0xF8, 0x0D}},
          {{0x01, 0x03, 0x00, 0x10, 0x00, 0x06, 0xC4, 0x0D},
           {0x01, 0x03, 0x0A, 0x00, 0x00, 0x08, 0x98, 0x00, 0x00, 0x01, 0xF4, 0x00, 0x00, 0x03, 0xE8, 0x60, 0x20}}},
         kMeterBadReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.model).ToUtf8());
        MeterSimulator sim;
        for (const auto& [request, reply] : c.exchanges)
            sim.Answer(request, reply);
        Reading r;
        EXPECT_EQ(CGetPhotoEle().ReadMeterValues(c.model, CString::FromUtf8(sim.Path()), r.voltage, r.current, r.power,
                                                 r.powerFactor),
                  c.result);
        EXPECT_EQ(r.voltage, -7);
        // Checking the first and the last output shows that the readings are not stored one by one
        // before the reply has been accepted.
        EXPECT_EQ(r.powerFactor, -7);
    }
}

// A failed scale read does not fail the reading: the data request still goes out and the raw
// counts are returned, 2200 instead of 220.0. A bad data reply, by contrast, fails the whole call.
TEST_F(MeterFamilies, ScaleRegisterThatCannotBeReadGivesUnscaledValues)
{
    // The scale reply carries four data bytes where the one register needs two.
    meter.Answer({0x01, 0x03, 0x00, 0x05, 0x00, 0x01, 0x94, 0x0B}, {0x01, 0x03, 0x04, 0x00, 0x00, 0x58, 0x45});
    meter.Answer(
        {0x01, 0x03, 0x00, 0x10, 0x00, 0x06, 0xC4, 0x0D},
        {0x01, 0x03, 0x0C, 0x00, 0x00, 0x08, 0x98, 0x00, 0x00, 0x01, 0xF4, 0x00, 0x00, 0x03, 0xE8, 0x69, 0xE6});
    Reading r;
    ASSERT_EQ(Read(u"yBN40/70-5", r), 0);
    EXPECT_EQ(r.voltage, 2200.0f);
    EXPECT_EQ(r.current, 500.0f);
    EXPECT_EQ(r.power, 1000.0f);
}

// No reply is scripted, so the read has to run into its own time-out.
TEST_F(MeterFamilies, SilentMeterFails)
{
    Reading r;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Read(u"QM205", r), -3);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Only a lower bound is checked, since a loaded machine can stretch the wait but not shorten
    // it.
    EXPECT_GE(ms.count(), 1000);
    EXPECT_EQ(r.voltage, -7);
}

TEST_F(MeterFamilies, SupplySetPoints)
{
    // The set points travel as 16-bit fields, high byte first: 1.5 times 10 is 00 0F, 220.0 times
    // 100 is 55 F0 and 5.0 times 100 is 01 F4. The last two bytes are the checksum, so a changed
    // set point needs new ones, as in the second request below.
    meter.Answer({0x8D, 0x06, 0x00, 0x0F, 0x55, 0xF0, 0x01, 0xF4, 0x1B, 0xAA}, {0x8D, 0x06});
    const CString port = CString::FromUtf8(meter.Path());
    EXPECT_EQ(CGetPhotoEle().SetMeterOutput(port, 1.5f, 220.0f, 5.0f), 0);
    // 1.15 is stored a little below itself; half up it still goes out as 12.
    meter.Answer({0x8D, 0x06, 0x00, 0x0C, 0x55, 0xF0, 0x01, 0xF4, 0x1B, 0xEE}, {0x8D, 0x06});
    EXPECT_EQ(CGetPhotoEle().SetMeterOutput(port, 1.15f, 220.0f, 5.0f), 0);
    // Set points that would wrap in their 16-bit fields are never sent.
    EXPECT_EQ(CGetPhotoEle().SetMeterOutput(port, 7000.0f, 220.0f, 5.0f), -1);
    EXPECT_EQ(CGetPhotoEle().SetMeterOutput(port, 1.5f, -1.0f, 5.0f), -1);
    // Two requests are the two accepted calls; the refused ones added nothing to the log.
    EXPECT_EQ(meter.Requests().size(), 2u);
}

}  // namespace
