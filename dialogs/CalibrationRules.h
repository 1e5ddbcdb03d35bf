#pragma once
// The plain rules of the calibration dialogs: the calibration file's text,
// the photometric unit of the standard, the UV models, the proposed lux
// coefficient and the checks before anything is written to the instrument.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/CString.h"

// Two-digit hexadecimal bytes separated by any number of blanks; parsing ends
// at any other character, at a pair broken by a blank or at a lone last
// digit. A text of one character gives its own value (16 when it is no hex
// digit).
std::vector<std::uint8_t> HexTextToBytes(std::string_view text);

// The photometric quantity the instrument's standard is given in.
enum class PhotometricUnit { Lux, Lumen, CandelaPerSquareMetre };

// hasMeasureType: the link reports a measurement type; measureType: the one
// read from the test settings.
PhotometricUnit StandardUnit(bool hasMeasureType, const CString& modelName, int measureType);

// The models that calibrate a UV band as well as the standard band.
bool IsUvModel(const CString& modelName);

// One lux-calibration reading: the shown test value V / Kold and the proposed
// coefficient standard / V * Kold (unchanged when V is 0). A stored Kold that
// is not a finite positive number gives no test value and proposes nothing.
struct LuxReading {
    std::optional<float> testValue;
    float coefficient;
};
LuxReading ComputeLuxReading(float reading, float standard, float storedCoefficient, float currentCoefficient);

// The standard CCT goes out as 16 bits and is read back signed.
bool IsWritableStandardCct(float cct);
// A typed coefficient must be a finite positive number.
bool IsUsableCoefficient(float coefficient);
