/*
 * Translates the measurement settings between their fields and the 100-byte little-endian block
 * exchanged with the instrument. Parse and Pack use the same positions for the common part and
 * take the firmware-dependent ones from ModelPartOffset and FloatsOffset, so a position changed in
 * one direction has to change in the other.
 */
#include "records/TestSetting.h"

#include <cstring>

#include "records/LittleEndian.h"

namespace {

// The five floats of the multi-mode models follow the test type and its padding.
int FloatsOffset(int firmware)
{
    // Gives 17 + 2 = 19 below firmware 1220 and 23 + 4 = 27 from it on, where 19..22 belong to
    // setting19.
    return TestSetting::ModelPartOffset(firmware) + (firmware < TestSetting::kWideLayoutFirmware ? 2 : 4);
}

constexpr int kTransmittanceAt = 43;
constexpr int kReflectanceAt = 46;
constexpr int kSampleModeAt = 47;

}  // namespace

int TestSetting::ModelPartOffset(int firmware) { return firmware < kWideLayoutFirmware ? 17 : 23; }

// Fields outside the given layout, and setting19 below firmware 1220, keep the values they had
// before the call.
void TestSetting::Parse(const BYTE* block, int firmware, Layout layout)
{
    setting0 = block[0];
    setting1 = ReadLe16(block + 1);
    setting3 = block[3];
    setting4 = block[4];
    setting5 = block[5];
    maxAutoIntegrationMs = ReadLe16(block + 7);
    averageCount = block[9];
    setting10 = block[10];
    opticalSignalType = block[11];
    startWavelength = ReadLe16(block + 13);
    endWavelength = ReadLe16(block + 15);
    if (firmware >= kWideLayoutFirmware)
        setting19 = ReadLeFloat(block + 19);
    if (layout == Layout::MultiMode) {
        testType = block[ModelPartOffset(firmware)];
        const BYTE* f = block + FloatsOffset(firmware);
        power = ReadLeFloat(f);
        voltage = ReadLeFloat(f + 4);
        current = ReadLeFloat(f + 8);
        powerFactor = ReadLeFloat(f + 12);
        distance = ReadLeFloat(f + 16);
    } else if (layout == Layout::Type25) {
        transmittanceOption = block[kTransmittanceAt];
        reflectanceOption = block[kReflectanceAt];
        sampleModeOption = block[kSampleModeAt];
    }
}

int TestSetting::Pack(BYTE* block, int firmware, Layout layout) const
{
    // Bytes no field is written to, such as 6, 12 and the padding after the test type, go out as
    // zero because of this.
    std::memset(block, 0, kBlockSize);
    block[0] = static_cast<BYTE>(setting0);
    WriteLe16(block + 1, static_cast<WORD>(setting1));
    block[3] = static_cast<BYTE>(setting3);
    block[4] = static_cast<BYTE>(setting4);
    block[5] = static_cast<BYTE>(setting5);
    WriteLe16(block + 7, static_cast<WORD>(maxAutoIntegrationMs));
    // The cast keeps the low eight bits, so a count has to stay within 0..255: 300 would be packed
    // as 44.
    block[9] = static_cast<BYTE>(averageCount);
    block[10] = static_cast<BYTE>(setting10);
    block[11] = static_cast<BYTE>(opticalSignalType);
    WriteLe16(block + 13, static_cast<WORD>(startWavelength));
    WriteLe16(block + 15, static_cast<WORD>(endWavelength));
    if (firmware >= kWideLayoutFirmware)
        WriteLeFloat(block + 19, setting19);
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
        WriteLeFloat(f, power);
        WriteLeFloat(f + 4, voltage);
        WriteLeFloat(f + 8, current);
        WriteLeFloat(f + 12, powerFactor);
        WriteLeFloat(f + 16, distance);
        // Five floats of four bytes follow the offset: 19 + 20 = 39 bytes below firmware 1220, 27
        // + 20 = 47 from it on.
        return FloatsOffset(firmware) + 20;
    }
    }
    return k;
}
