#pragma once
// The instrument's measurement settings and their block on the wire.
// Positions move with the firmware: from 1220 on a float sits at 19..22 and the
// model-specific part starts at 23 instead of 17.

#include "platform/WinTypes.h"

#include <cstddef>

struct TestSetting {
    static constexpr size_t kBlockSize = 100;
    static constexpr int kWideLayoutFirmware = 1220;

    // Which optional part of the block a model carries.
    enum class Layout {
        Plain,      // positions 0..16 (and 19..22 from firmware 1220)
        MultiMode,  // plus the test type and power, voltage, current, power factor, distance
        Type25,     // plus the transmittance, reflectance and sample-mode options
    };

    int setting0 = 0;
    int setting1 = 0;
    int setting3 = 0;
    int setting4 = 0;
    int setting5 = 0;
    int maxAutoIntegrationMs = 5000;
    int averageCount = 1;
    int setting10 = 0;
    int opticalSignalType = 0;
    int startWavelength = 380;
    int endWavelength = 780;
    float setting19 = 0.0f;
    int testType = 0;
    float power = 0.0f;
    float voltage = 0.0f;
    float current = 0.0f;
    float powerFactor = 0.0f;
    float distance = 0.0f;
    int transmittanceOption = 0;
    int reflectanceOption = 0;
    int sampleModeOption = 0;

    // Position of the test type: 17 below firmware 1220, 23 from it on.
    static int ModelPartOffset(int firmware);

    // Fills the fields from a 100-byte block that is zero beyond the bytes received.
    void Parse(const BYTE* block, int firmware, Layout layout);
    // Writes the block into a 100-byte buffer (cleared first) and returns its
    // length: k for plain models, k + 2 for type-25 models, k + 22 (below 1220)
    // or k + 24 for multi-mode models, k being ModelPartOffset.
    int Pack(BYTE* block, int firmware, Layout layout) const;
};
