/*
 * Holds the calibration decisions as functions of their arguments alone, without dialog or link.
 * They parse hexadecimal text, choose a unit, recognise UV models, derive a new coefficient and
 * check values for range. ComputeLuxReading applies the same coefficient check that is offered to
 * callers.
 */
#include "dialogs/CalibrationRules.h"

#include <cmath>

namespace {

// One above the largest digit value, so it cannot be mistaken for a digit.
constexpr int kNoDigit = 16;

int HexValue(char c)
{
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= '0' && b <= '9')
        return b - '0';
    if (b >= 'A' && b <= 'F')
        return b - 'A' + 10;
    if (b >= 'a' && b <= 'f')
        return b - 'a' + 10;
    return kNoDigit;
}

}  // namespace

std::vector<std::uint8_t> HexTextToBytes(std::string_view text)
{
    std::vector<std::uint8_t> out;
    if (text.size() == 1) {
        out.push_back(static_cast<std::uint8_t>(HexValue(text[0])));
        return out;
    }
    // "0A 1f" gives 10 and 31, "0A1" gives only 10, and "0 A" gives nothing because the blank
    // falls inside the pair. Bytes parsed before a stop are kept.
    std::size_t i = 0;
    while (i < text.size()) {
        const char c1 = text[i++];
        if (c1 == ' ')
            continue;
        if (i == text.size())
            break;
        const char c2 = text[i];
        if (HexValue(c1) == kNoDigit || HexValue(c2) == kNoDigit)
            break;
        out.push_back(static_cast<std::uint8_t>(16 * HexValue(c1) + HexValue(c2)));
        ++i;
    }
    return out;
}

PhotometricUnit StandardUnit(bool hasMeasureType, const CString& modelName, int measureType)
{
    if (!hasMeasureType)
        return PhotometricUnit::Lux;
    // Tested first because type 1 means lumen for this model but candela per square metre for the
    // others.
    if (modelName.Find(u"VENK-470M") >= 0)
        return measureType == 1 || measureType == 2 ? PhotometricUnit::Lumen : PhotometricUnit::Lux;
    if (measureType == 1)
        return PhotometricUnit::CandelaPerSquareMetre;
    return measureType == 2 ? PhotometricUnit::Lumen : PhotometricUnit::Lux;
}

bool IsUvModel(const CString& modelName)
{
    for (const char16_t* model :
         {u"VENK-180UV", u"VENK-470UV", u"VENK470UVS", u"VENK180UVS", u"QZT-180", u"KOLM-600P", u"KOLM-630UV"}) {
        // Matches anywhere in the name, so prefixes and suffixes do not matter.
        if (modelName.Find(model) >= 0)
            return true;
    }
    return false;
}

LuxReading ComputeLuxReading(float reading, float standard, float storedCoefficient, float currentCoefficient)
{
    if (!IsUsableCoefficient(storedCoefficient))
        return {std::nullopt, currentCoefficient};
    // With reading 200, stored 2 and standard 110, the test value is 100 and the new coefficient
    // 110 / 200 * 2 = 1.1, which takes 100 to 110. A reading of 0 would divide by zero, so the
    // current coefficient stays.
    LuxReading result{reading / storedCoefficient, currentCoefficient};
    if (reading != 0.0f)
        result.coefficient = standard / reading * storedCoefficient;
    return result;
}

// 32767 is the largest signed 16-bit value; NaN fails both comparisons and is refused.
bool IsWritableStandardCct(float cct) { return cct >= 0.0f && cct <= 32767.0f; }

bool IsUsableCoefficient(float coefficient) { return std::isfinite(coefficient) && coefficient > 0.0f; }
