#include "records/InstrumentSysData.h"

#include <cstring>

namespace {

int U16(const BYTE* p)
{
    return p[0] | (p[1] << 8);
}

float F32(const BYTE* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

void InstrumentSysData::FromBlock(const BYTE* block)
{
    sysWord0 = U16(block);
    sysValue2 = static_cast<DWORD>(block[2]) | static_cast<DWORD>(block[3]) << 8
        | static_cast<DWORD>(block[4]) << 16 | static_cast<DWORD>(block[5]) << 24;
    sysWord6 = U16(block + 6);
    sysWord8 = U16(block + 8);
    sysWord10 = U16(block + 10);
    sysWord12 = U16(block + 12);
    sysWord14 = U16(block + 14);
    sysWord16 = U16(block + 16);
    minWavelength = F32(block + 18);
    sysFloat22 = F32(block + 22);
    sysFloat26 = F32(block + 26);
    sysFloat30 = F32(block + 30);
    sysFloat34 = F32(block + 34);
    maxWavelength = F32(block + 38);
    sysFloat42 = F32(block + 42);
    sysFloat46 = F32(block + 46);
    sysFloat50 = F32(block + 50);
    sysFloat54 = F32(block + 54);
    sysByte58 = block[58];
    sysByte59 = block[59];
}
