#pragma once
// Number encodings of the external electrical meters and power supplies.

#include "platform/WinTypes.h"

// CRC-16/MODBUS: reflected polynomial 0xA001, initial value 0xFFFF, no final XOR.
WORD CalcCrc16(const BYTE* bytes, int length);

// Four seven-segment digit codes as one family sends them; a reading without
// a decimal point comes out as ten times its digits.
float DecodeSegmentDigits(const BYTE* digits);

// One family's float: exponent byte first (biased by one more than IEEE),
// then the mantissa low to high with the sign in the top bit of the last byte.
float BytesToFloat(const BYTE* bytes);

int ReadBigEndian32(const BYTE* bytes);
int ReadBigEndian16(const BYTE* bytes);

// Four display digits with the decimal point flagged in the digit byte.
// `decimals` carries over from the previous value when this one shows no point.
double DecodeFourDigits(const BYTE* digits, int& decimals);

// Four BCD bytes (least significant first) and an exponent byte.
double DecodeBcdGroup(const BYTE* group);
