#include "records/TestSetting.h"

#include <cstring>

namespace {

int U16(const BYTE* p)
{
    return p[0] | (p[1] << 8);
}

void PutU16(BYTE* p, int v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}

float F32(const BYTE* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

void PutF32(BYTE* p, float v)
{
    std::memcpy(p, &v, 4);
}

// The five floats of the multi-mode models follow the test type and its padding.
int FloatsOffset(int firmware)
{
    return TestSetting::ModelPartOffset(firmware) + (firmware < TestSetting::kWideLayoutFirmware ? 2 : 4);
}

constexpr int kTransmittanceAt = 43;
constexpr int kReflectanceAt = 46;
constexpr int kSampleModeAt = 47;

}  // namespace

int TestSetting::ModelPartOffset(int firmware)
{
    return firmware < kWideLayoutFirmware ? 17 : 23;
}

void TestSetting::Parse(const BYTE* block, int firmware, Layout layout)
{
    setting0 = block[0];
    setting1 = U16(block + 1);
    setting3 = block[3];
    setting4 = block[4];
    setting5 = block[5];
    maxAutoIntegrationMs = U16(block + 7);
    averageCount = block[9];
    setting10 = block[10];
    opticalSignalType = block[11];
    startWavelength = U16(block + 13);
    endWavelength = U16(block + 15);
    if (firmware >= kWideLayoutFirmware)
        setting19 = F32(block + 19);
    if (layout == Layout::MultiMode) {
        testType = block[ModelPartOffset(firmware)];
        const BYTE* f = block + FloatsOffset(firmware);
        power = F32(f);
        voltage = F32(f + 4);
        current = F32(f + 8);
        powerFactor = F32(f + 12);
        distance = F32(f + 16);
    } else if (layout == Layout::Type25) {
        transmittanceOption = block[kTransmittanceAt];
        reflectanceOption = block[kReflectanceAt];
        sampleModeOption = block[kSampleModeAt];
    }
}

int TestSetting::Pack(BYTE* block, int firmware, Layout layout) const
{
    std::memset(block, 0, kBlockSize);
    block[0] = static_cast<BYTE>(setting0);
    PutU16(block + 1, setting1);
    block[3] = static_cast<BYTE>(setting3);
    block[4] = static_cast<BYTE>(setting4);
    block[5] = static_cast<BYTE>(setting5);
    PutU16(block + 7, maxAutoIntegrationMs);
    block[9] = static_cast<BYTE>(averageCount);
    block[10] = static_cast<BYTE>(setting10);
    block[11] = static_cast<BYTE>(opticalSignalType);
    PutU16(block + 13, startWavelength);
    PutU16(block + 15, endWavelength);
    if (firmware >= kWideLayoutFirmware)
        PutF32(block + 19, setting19);
    const int k = ModelPartOffset(firmware);
    switch (layout) {
    case Layout::Plain:
        return k;
    case Layout::Type25:
        block[k] = static_cast<BYTE>(testType);
        return k + 2;
    case Layout::MultiMode: {
        block[k] = static_cast<BYTE>(testType);
        BYTE* f = block + FloatsOffset(firmware);
        PutF32(f, power);
        PutF32(f + 4, voltage);
        PutF32(f + 8, current);
        PutF32(f + 12, powerFactor);
        PutF32(f + 16, distance);
        return FloatsOffset(firmware) + 20;
    }
    }
    return k;
}
