#pragma once
// The instrument's 60-byte system-data block (read only). Only the wavelength
// limits are used: they bound the range the settings dialog accepts.

#include "platform/WinTypes.h"

#include <cstddef>

struct InstrumentSysData {
    static constexpr size_t kBlockSize = 60;

    DWORD sysValue2 = 0;
    int sysWord6 = 0;
    int sysWord8 = 0;
    int sysWord10 = 0;
    int sysWord12 = 0;
    int sysWord14 = 0;
    int sysWord16 = 0;
    float minWavelength = 380.0f;
    float sysFloat22 = 0.0f;
    float sysFloat26 = 0.0f;
    float sysFloat30 = 0.0f;
    float sysFloat34 = 0.0f;
    float maxWavelength = 780.0f;
    int sysWord0 = 0;
    int sysByte58 = 0;
    int sysByte59 = 0;
    // Would lie at 60 and 61, past the block: never filled, nothing reads them.
    int sysByte60 = 0;
    int sysByte61 = 0;
    float sysFloat42 = 0.0f;
    float sysFloat46 = 0.0f;
    float sysFloat50 = 0.0f;
    float sysFloat54 = 0.0f;

    // Fills the fields from a 60-byte block.
    void FromBlock(const BYTE* block);
};
