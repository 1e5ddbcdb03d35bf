// The instrument's test-setting, correction and system-data blocks against
// byte positions written out by hand.

#include "records/CorrectData.h"
#include "records/InstrumentSysData.h"
#include "records/TestSetting.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using Layout = TestSetting::Layout;
using Block = std::array<BYTE, 100>;

// Works for the 100-byte test-setting blocks as well as the 196- and 60-byte arrays below. Nothing
// is range checked: `at` plus the number of bytes must stay within the array.
template <class Bytes>
void Put(Bytes& b, size_t at, std::initializer_list<BYTE> bytes)
{
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
}

// Positions 0..16, plus the float at 19..22 that firmware 1220 adds; filler
// 0xEE where nothing is read.
Block CommonBlock()
{
    // Numbers are little-endian: 0x34, 0x12 is 0x1234, 0x88, 0x13 is 5000, 0x7C, 0x01 is 380 and
    // 0x0C, 0x03 is 780. A parser reading positions 6 or 12 into a neighbouring field would pick
    // up 0xEE.
    Block b{};
    Put(b, 0, {0x11, 0x34, 0x12, 0x03, 0x04, 0x05, 0xEE, 0x88, 0x13, 0x07, 0x0A, 0x02, 0xEE, 0x7C, 0x01, 0x0C, 0x03});
    Put(b, 17, {0xEE, 0xEE});
    Put(b, 19, {0x00, 0x00, 0xC0, 0x3F});  // 1.5
    return b;
}

// Five consecutive little-endian floats, 20 bytes, in the order power, voltage, current, power
// factor, distance. The start is a parameter because it depends on the firmware.
void PutFloats(Block& b, size_t at)
{
    Put(b, at, {0x00, 0x00, 0x20, 0x41});       // 10.0
    Put(b, at + 4, {0x00, 0x00, 0x5C, 0x43});   // 220.0
    Put(b, at + 8, {0x00, 0x00, 0x00, 0x3F});   // 0.5
    Put(b, at + 12, {0x66, 0x66, 0x66, 0x3F});  // 0.9
    Put(b, at + 16, {0x00, 0x00, 0x80, 0x3F});  // 1.0
}

// What arrives: the first `length` bytes, zero after them.
Block Arrived(const Block& full, size_t length)
{
    // `length` may be at most 100, the size of a block.
    Block b{};
    std::copy_n(full.begin(), length, b.begin());
    return b;
}

// Checks the fields from positions 0..16, which sit at the same place in each layout and firmware
// tested here.
void ExpectCommon(const TestSetting& s)
{
    EXPECT_EQ(s.setting0, 0x11);
    EXPECT_EQ(s.setting1, 0x1234);
    EXPECT_EQ(s.setting3, 3);
    EXPECT_EQ(s.setting4, 4);
    EXPECT_EQ(s.setting5, 5);
    EXPECT_EQ(s.maxAutoIntegrationMs, 5000);
    EXPECT_EQ(s.averageCount, 7);
    EXPECT_EQ(s.setting10, 10);
    EXPECT_EQ(s.opticalSignalType, 2);
    EXPECT_EQ(s.startWavelength, 380);
    EXPECT_EQ(s.endWavelength, 780);
}

TEST(TestSettingBlock, PlainBlocksOfSeventeenBytes)
{
    for (int firmware : {1219, 1220}) {
        TestSetting s;
        // CommonBlock holds 1.5 at position 19, but the cut at 17 turns it into zeros, so
        // setting19 is 0 even for firmware 1220.
        s.Parse(Arrived(CommonBlock(), 17).data(), firmware, Layout::Plain);
        ExpectCommon(s);
        // The plain reply ends before position 19, whatever the firmware.
        EXPECT_EQ(s.setting19, 0.0f) << firmware;
        EXPECT_EQ(s.testType, 0);
        EXPECT_EQ(s.power, 0.0f);
    }
}

TEST(TestSettingBlock, MultiModeFieldsMoveWithTheFirmware)
{
    // At 1219 the test type is at 17 and the floats fill 19..38, 39 bytes in all. At 1220
    // setting19 takes 19..22, which moves the test type to 23 and the floats to 27..46, 47 bytes
    // in all. The longer replies keep the same offsets and only add bytes at the end.
    const struct {
        int firmware;
        size_t length;
        size_t testTypeAt;
        size_t floatsAt;
        float setting19;
    } cases[] = {
        {1219, 39, 17, 19, 0.0f},
        {1219, 47, 17, 19, 0.0f},
        {1220, 47, 23, 27, 1.5f},
        {1220, 59, 23, 27, 1.5f},
    };
    for (const auto& c : cases) {
        Block full = CommonBlock();
        full[c.testTypeAt] = 2;
        // At 1219 this overwrites the 1.5 at position 19 with the power, so a parser that read
        // setting19 there regardless of firmware would return 10.0 instead of 0.
        PutFloats(full, c.floatsAt);
        TestSetting s;
        s.Parse(Arrived(full, c.length).data(), c.firmware, Layout::MultiMode);
        SCOPED_TRACE(c.length);
        ExpectCommon(s);
        EXPECT_EQ(s.testType, 2);
        EXPECT_EQ(s.power, 10.0f);
        EXPECT_EQ(s.voltage, 220.0f);
        EXPECT_EQ(s.current, 0.5f);
        EXPECT_FLOAT_EQ(s.powerFactor, 0.9f);
        EXPECT_EQ(s.distance, 1.0f);
        EXPECT_EQ(s.setting19, c.setting19);
        EXPECT_EQ(s.transmittanceOption, 0);
    }
}

TEST(TestSettingBlock, TypeTwentyFiveOptionsAndNoTestType)
{
    for (int firmware : {1219, 1220}) {
        Block full = CommonBlock();
        // A non-zero byte where the model part starts shows that the Type25 layout does not take
        // it as a test type: testType must stay 0.
        full[TestSetting::ModelPartOffset(firmware)] = 3;
        // The options lie at 43, 46 and 47 for both firmwares, with filler between them. In the
        // multi-mode layout at 1220, positions 43..46 hold the distance instead, so the layout
        // argument decides what these bytes mean.
        Put(full, 43, {0x01, 0xEE, 0xEE, 0x01, 0x01});
        TestSetting s;
        s.Parse(Arrived(full, 48).data(), firmware, Layout::Type25);
        ExpectCommon(s);
        EXPECT_EQ(s.transmittanceOption, 1);
        EXPECT_EQ(s.reflectanceOption, 1);
        EXPECT_EQ(s.sampleModeOption, 1);
        EXPECT_EQ(s.testType, 0);
        EXPECT_EQ(s.power, 0.0f);
    }
}

TEST(TestSettingBlock, WriteLengthsAndZeroedGaps)
{
    // The lengths add up from the parts: 17 common bytes, or 23 with setting19 at firmware 1220.
    // Type25 adds 2 bytes, and MultiMode adds the test type and 20 bytes of floats: 17 + 2 + 20 =
    // 39, 23 + 4 + 20 = 47.
    const struct {
        int firmware;
        Layout layout;
        int length;
    } cases[] = {
        {1219, Layout::Plain, 17},  {1220, Layout::Plain, 23},     {1219, Layout::Type25, 19},
        {1220, Layout::Type25, 25}, {1219, Layout::MultiMode, 39}, {1220, Layout::MultiMode, 47},
    };
    for (const auto& c : cases) {
        TestSetting s;
        s.testType = 1;
        s.power = 10.0f;
        s.transmittanceOption = 1;
        Block b;
        // With 0x5A everywhere beforehand, a zero found later must have been written by Pack. It
        // clears all 100 bytes, not just the length it returns, so a caller has to pass a buffer
        // of the full block size.
        b.fill(0x5A);
        EXPECT_EQ(s.Pack(b.data(), c.firmware, c.layout), c.length) << c.firmware;
        EXPECT_EQ(b[6], 0);
        EXPECT_EQ(b[12], 0);
        EXPECT_EQ(b[43], 0);  // the type-25 options are never written
        for (size_t i = static_cast<size_t>(c.length); i < b.size(); ++i)
            ASSERT_EQ(b[i], 0) << i;
    }
}

TEST(TestSettingBlock, PackedBytesOfAMultiModeModelAtFirmware1220)
{
    // The integration limit and the wavelengths are left unset on purpose: the expected bytes
    // 0x88, 0x13 and 0x7C, 0x01, 0x0C, 0x03 pin their defaults of 5000, 380 and 780.
    TestSetting s;
    s.setting0 = 0x11;
    s.setting1 = 0x1234;
    s.setting3 = 3;
    s.setting4 = 4;
    s.setting5 = 5;
    s.averageCount = 7;
    s.setting10 = 10;
    s.opticalSignalType = 2;
    s.setting19 = 1.5f;
    s.testType = 2;
    s.power = 10.0f;
    s.voltage = 220.0f;
    s.current = 0.5f;
    s.powerFactor = 0.9f;
    s.distance = 1.0f;
    Block b{};
    ASSERT_EQ(s.Pack(b.data(), 1220, Layout::MultiMode), 47);
    const std::vector<BYTE> expected = {
        0x11, 0x34, 0x12, 0x03, 0x04, 0x05, 0x00, 0x88, 0x13, 0x07, 0x0A, 0x02, 0x00, 0x7C, 0x01, 0x0C,
        0x03, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x3F, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x41, 0x00,
        0x00, 0x5C, 0x43, 0x00, 0x00, 0x00, 0x3F, 0x66, 0x66, 0x66, 0x3F, 0x00, 0x00, 0x80, 0x3F,
    };
    EXPECT_EQ(std::vector<BYTE>(b.begin(), b.begin() + 47), expected);
}

TEST(CorrectDataBlock, ReadTakesBytesFourOnAndWritesKeepTheLayout)
{
    // Since 7 is odd, i * 7 + 1 gives a different byte at each of the 196 positions, even after
    // wrapping at 256. A field copied from a shifted offset therefore shows in the comparisons
    // below.
    std::array<BYTE, 196> block{};
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<BYTE>(i * 7 + 1);
    Put(block, 4, {0x00, 0x00, 0x7A, 0x44});    // luxStandard 1000.0
    Put(block, 16, {0x00, 0x00, 0x48, 0x45});   // cctLimits[0] 3200.0
    Put(block, 124, {0x00, 0x00, 0x00, 0x3F});  // diffRi[0] 0.5
    Put(block, 192, {0x00, 0x00, 0x80, 0xBF});  // diffUv[2] -1.0

    CorrectData data;
    data.FromBlock(block.data());
    EXPECT_EQ(data.luxStandard, 1000.0f);
    EXPECT_EQ(data.cctLimits[0], 3200.0f);
    EXPECT_EQ(data.diffRi[0], 0.5f);
    EXPECT_EQ(data.diffUv[2], -1.0f);
    // The reserved bytes are never taken from the instrument.
    EXPECT_EQ(data.reserved[0], 0);
    EXPECT_EQ(data.reserved[3], 0);

    // ToBlock has to write the four reserved bytes as zeros itself, because the buffer starts as
    // 0xEE. Their OR is 0 only if each one is 0.
    std::array<BYTE, 196> written;
    written.fill(0xEE);
    data.ToBlock(written.data());
    EXPECT_EQ(written[0] | written[1] | written[2] | written[3], 0);
    EXPECT_TRUE(std::equal(block.begin() + 4, block.end(), written.begin() + 4));

    // ToData leaves out the reserved bytes, so its output starts with what is at position 4 of the
    // block. The 193rd byte is a guard against writing too far.
    std::array<BYTE, 193> framed;
    framed.fill(0xEE);
    data.ToData(framed.data());
    EXPECT_TRUE(std::equal(block.begin() + 4, block.end(), framed.begin()));
    EXPECT_EQ(framed[192], 0xEE);  // 192 bytes, not one more
}

TEST(SysDataBlock, WavelengthLimitsAndFieldsWithinSixtyBytes)
{
    std::array<BYTE, 60> block{};
    Put(block, 0, {0x8C, 0x0B, 0x78, 0x56, 0x34, 0x12});
    Put(block, 18, {0x00, 0x00, 0xB4, 0x43});  // 360.0
    Put(block, 38, {0x00, 0x80, 0x4F, 0x44});  // 830.0
    block[58] = 0x3A;
    block[59] = 0x3B;
    InstrumentSysData sys;
    // Index 60 is one past the 60-byte block. The 9 set beforehand reveals a FromBlock that reads
    // too far or resets the field.
    sys.sysByte60 = 9;
    sys.FromBlock(block.data());
    EXPECT_EQ(sys.minWavelength, 360.0f);
    EXPECT_EQ(sys.maxWavelength, 830.0f);
    EXPECT_EQ(sys.sysWord0, 0x0B8C);
    EXPECT_EQ(sys.sysValue2, 0x12345678u);
    EXPECT_EQ(sys.sysByte58, 0x3A);
    EXPECT_EQ(sys.sysByte59, 0x3B);
    EXPECT_EQ(sys.sysByte60, 9);  // past the block: left alone
    // A fresh object already has a usable range, 380 to 780, before any block has been read.
    EXPECT_EQ(InstrumentSysData().minWavelength, 380.0f);
    EXPECT_EQ(InstrumentSysData().maxWavelength, 780.0f);
}

}  // namespace
