/*
 * Turns the byte fields of meter replies into numbers and computes a checksum over a run of bytes.
 * The functions share no state and work only on their arguments; DecodeFourDigits alone relies on
 * a value its caller keeps between calls. No buffer length is checked: the decoders need four
 * bytes, except two for ReadBigEndian16 and five for DecodeBcdGroup.
 */
#include "link/MeterCodecs.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>

WORD CalcCrc16(const BYTE* bytes, int length)
{
    WORD crc = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<WORD>((crc >> 1) ^ 0xA001) : static_cast<WORD>(crc >> 1);
    }
    return crc;
}

float DecodeSegmentDigits(const BYTE* digits)
{
    double value = 0.0;
    int decimals = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            value *= 10.0;
        const int c = digits[i];
        if (c <= 9) {
            value += c;
        } else if (c <= 25) {
            value += c - 16;
            decimals = 4 - i;
        } else if (c == 0x37) {
            value = 0.0;
        } else if (c == 0x39) {
            decimals = 4 - i;
        } else if (c == 0x3E) {
            value = -1.0;
            decimals = 4 - i;
        }
    }
    // The extra factor of ten pairs with decimals = 4 - i: codes 1, 0x12, 3, 4 give 1234 and
    // decimals 3, so 12340 / 1000 = 12.34.
    value *= 10.0;
    for (int i = 0; i < decimals; ++i)
        value /= 10.0;
    if (digits[0] == 0x31 || digits[0] == 0x39)
        value = -value;
    return static_cast<float>(value);
}

float BytesToFloat(const BYTE* b)
{
    // Zero stays zero, since subtracting one would wrap to 255, an infinity or NaN; 0x80 becomes
    // 127, so 80 00 00 00 decodes to 1.0.
    const uint32_t exponent = b[0] == 0 ? 0u : static_cast<uint32_t>(b[0] - 1) & 0xFF;
    const uint32_t sign = (b[3] & 0x80u) << 24;
    const uint32_t mantissa = static_cast<uint32_t>(b[3] & 0x7F) << 16 | static_cast<uint32_t>(b[2]) << 8 | b[1];
    return std::bit_cast<float>(sign | exponent << 23 | mantissa);
}

int ReadBigEndian32(const BYTE* b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                                static_cast<uint32_t>(b[2]) << 8 | b[3]);
}

int ReadBigEndian16(const BYTE* b) { return static_cast<int16_t>(static_cast<uint16_t>(b[0] << 8 | b[1])); }

double DecodeFourDigits(const BYTE* digits, int& decimals)
{
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        int digit = digits[i];
        if (digit >= 0x20) {
            digit = 0;
        } else if (digit >= 0x10) {
            digit -= 0x10;
            // For 1, 0x12, 3, 4 the point is flagged at i = 1, so decimals is 2 and 1234 becomes
            // 12.34.
            decimals = 3 - i;
        }
        value = value * 10 + digit;
    }
    double result = value;
    for (int i = 0; i < decimals; ++i)
        result /= 10.0;
    return result;
}

double DecodeBcdGroup(const BYTE* group)
{
    // Most significant byte first; a nibble above 9 ends the number.
    double number = 0.0;
    // The break below leaves only the nibble loop; this flag ends the byte loop too.
    bool ended = false;
    for (int i = 3; i >= 0 && !ended; --i) {
        for (int n : {group[i] >> 4, group[i] & 0x0F}) {
            if (n > 9) {
                ended = true;
                break;
            }
            number = number * 10.0 + n;
        }
    }
    const BYTE e = group[4];
    // Bytes 00 00 50 12 with exponent byte 0x41 give 12500000 / 1e7 = 1.25, then 0.125.
    const int exponent = (e & 0x40) ? -(e & 0x0F) : e;
    return number / 1e7 * std::pow(10.0, exponent);
}
