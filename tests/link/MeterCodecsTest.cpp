// Number encodings of the external meters, from worked examples.

#include "link/MeterCodecs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Checks the conversions between meter bytes and numbers on fixed inputs, without a port or
// simulator. The tests share no state and pass byte tables straight to the functions, so a failure
// points at one encoding.
TEST(MeterCodecs, Crc16Modbus)
{
    const std::string check = "123456789";
    EXPECT_EQ(CalcCrc16(reinterpret_cast<const BYTE*>(check.data()), 9), 0x4B37);
    // The CRC is compared as a number, not as wire bytes: 0x0B94 goes out as 94 0B to the
    // yBN40/70-5, while 0xE124 goes out as E1 24 to the QM921. No input at all leaves the start
    // value 0xFFFF.
    const struct {
        Bytes bytes;
        WORD crc;
    } cases[] = {
        {{0x01, 0x03, 0x00, 0x05, 0x00, 0x01}, 0x0B94},
        {{0x01, 0x03, 0x00, 0x10, 0x00, 0x06}, 0x0DC4},
        {{0x8D, 0x03}, 0xE124},
        {{}, 0xFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalcCrc16(c.bytes.data(), static_cast<int>(c.bytes.size())), c.crc);
}

TEST(MeterCodecs, SegmentDigits)
{
    // The 0x10 bit on a digit puts the decimal point after it, so 01 12 03 04 reads as 1, 2,
    // point, 3, 4.
    const struct {
        Bytes digits;
        float value;
    } cases[] = {
        {{0x01, 0x12, 0x03, 0x04}, 12.34f},   {{0x31, 0x01, 0x12, 0x03}, -12.3f},  // a leading minus sign
        {{0x01, 0x02, 0x03, 0x04}, 12340.0f},  // no decimal point: ten times the digits
        {{0x11, 0x02, 0x03, 0x04}, 1.234f},   {{0x01, 0x37, 0x03, 0x04}, 340.0f},  // a blank clears what came before
        {{0x3E, 0x00, 0x00, 0x00}, -1.0f},                                         // the overflow code
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(DecodeSegmentDigits(c.digits.data()), c.value)
            << std::hex << int(c.digits[0]) << " " << int(c.digits[1]) << " " << int(c.digits[2]) << " "
            << int(c.digits[3]);
}

TEST(MeterCodecs, CustomFloat)
{
    // The first byte is the exponent offset by 0x80; the last holds the sign above the top
    // mantissa bits, with an implied leading one. 87 00 00 5C is 2^7 times 0xDC/128, which is 220.
    const struct {
        Bytes bytes;
        float value;
    } cases[] = {
        {{0x87, 0x00, 0x00, 0x5C}, 220.0f},
        {{0x80, 0x00, 0x00, 0xC0}, -1.5f},
        {{0x7F, 0x00, 0x00, 0x40}, 0.75f},
        {{0x00, 0x00, 0x00, 0x00}, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BytesToFloat(c.bytes.data()), c.value);
}

TEST(MeterCodecs, BcdGroups)
{
    // Digits run from the fourth byte back to the first, high nibble first, and are scaled by 1e-7
    // before the exponent byte applies. A number cut short keeps that scale: 1, 2, 0 gives 120
    // times 1e-7, or 1.2e-5.
    const struct {
        Bytes group;
        double value;
    } cases[] = {
        {{0x00, 0x00, 0x00, 0x10, 0x00}, 1.0},
        {{0x00, 0x00, 0x00, 0x10, 0x42}, 0.01},  // bit 6: negative exponent of the low bits
        {{0x00, 0x00, 0x00, 0x22, 0x02}, 220.0},
        {{0x78, 0x56, 0x34, 0x12, 0x00}, 1.2345678},
        {{0x00, 0x00, 0x0F, 0x12, 0x00}, 1.2e-5},  // a nibble above 9 ends the number
    };
    for (const auto& c : cases)
        EXPECT_NEAR(DecodeBcdGroup(c.group.data()), c.value, 1e-12);
}

TEST(MeterCodecs, FourDigitDisplayCarriesItsDecimals)
{
    const Bytes voltage = {0x02, 0x02, 0x10, 0x00};  // 220.0: the point after the third digit
    const Bytes current = {0x05, 0x00, 0x00, 0x00};  // no point of its own
    int decimals = 0;
    EXPECT_DOUBLE_EQ(DecodeFourDigits(voltage.data(), decimals), 220.0);
    EXPECT_EQ(decimals, 1);
    // The order of the two calls matters: decimals still holds 1 from the voltage, so the digits
    // 5000 become 500.0.
    EXPECT_DOUBLE_EQ(DecodeFourDigits(current.data(), decimals), 500.0);
    const Bytes blanks = {0x20, 0x21, 0x01, 0x05};
    int none = 0;
    EXPECT_DOUBLE_EQ(DecodeFourDigits(blanks.data(), none), 15.0);
}

TEST(MeterCodecs, BigEndianIntegersAreSigned)
{
    const Bytes b = {0xFF, 0xFF, 0xFF, 0xFE};
    EXPECT_EQ(ReadBigEndian32(b.data()), -2);
    const Bytes w = {0x80, 0x00};
    EXPECT_EQ(ReadBigEndian16(w.data()), -32768);
    const Bytes p = {0x00, 0x00, 0x59, 0xD8};
    EXPECT_EQ(ReadBigEndian32(p.data()), 23000);
}

}  // namespace
