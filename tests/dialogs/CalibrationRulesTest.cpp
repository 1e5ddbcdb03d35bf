// The calibration dialogs' plain rules: the calibration file's text, the
// standard's unit, UV models and the proposed lux coefficient.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/CalibrationRules.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Whole pairs of digits become bytes, spaces between pairs are skipped, and the bytes read so far
// are kept when parsing ends early. A lone digit before a space, a comma or a line break ends it:
// "0a 1 B" gives only 0A, and "0aFF\r\n11" never reaches the 11. "0a1" loses its odd last digit.
TEST(CalibrationRulesTest, HexTextToBytes)
{
    const struct {
        std::string text;
        Bytes bytes;
    } cases[] = {
        {"0a 1B  2c", {0x0A, 0x1B, 0x2C}},
        {"0a1B2c", {0x0A, 0x1B, 0x2C}},
        {"0a 1 B", {0x0A}},
        {"7", {7}},
        {"x", {16}},
        {"0aFF\r\n11", {0x0A, 0xFF}},
        {"0a,11", {0x0A}},
        {"0a1", {0x0A}},
        {"  ", {}},
        {"", {}},
        {"g0", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexTextToBytes(c.text), c.bytes) << c.text;
}

TEST(CalibrationRulesTest, StandardUnitByModelAndMeasureType)
{
    // Without the first flag the unit is lux even for measure type 2, which gives lumen once the
    // flag is set.
    EXPECT_EQ(StandardUnit(false, u"VENK-470M", 2), PhotometricUnit::Lux);
    EXPECT_EQ(StandardUnit(true, u"VENK-470M", 2), PhotometricUnit::Lumen);
    EXPECT_EQ(StandardUnit(true, u"VENK-470M", 1), PhotometricUnit::Lumen);
    EXPECT_EQ(StandardUnit(true, u"VENK-470M", 0), PhotometricUnit::Lux);
    // The same type number means different units by model: type 1 is lumen on the VENK-470M but
    // candela per square metre here.
    EXPECT_EQ(StandardUnit(true, u"VENK-600", 1), PhotometricUnit::CandelaPerSquareMetre);
    EXPECT_EQ(StandardUnit(true, u"VENK-600", 2), PhotometricUnit::Lumen);
    EXPECT_EQ(StandardUnit(true, u"VENK-600", 3), PhotometricUnit::Lux);

    EXPECT_TRUE(IsUvModel(u"QZT-180 rev2"));
    EXPECT_TRUE(IsUvModel(u"VENK-470UV"));
    EXPECT_FALSE(IsUvModel(u"VENK-470"));
}

TEST(CalibrationRulesTest, LuxCoefficientFromAReading)
{
    // The test value is reading / stored coefficient, the new coefficient standard / test value:
    // 800 / 1 = 800 and 1000 / 800 = 1.25.
    LuxReading r = ComputeLuxReading(800.0f, 1000.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(r.testValue.value(), 800.0f);
    EXPECT_FLOAT_EQ(r.coefficient, 1.25f);
    // The stored coefficient is divided out first, so 1600 under 2 is again 800 and the proposal
    // stays 1.25.
    r = ComputeLuxReading(1600.0f, 1000.0f, 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(r.testValue.value(), 800.0f);
    EXPECT_FLOAT_EQ(r.coefficient, 1.25f);
    // A zero reading is a valid test value, but 1000 / 0 gives no coefficient, so the fourth
    // argument comes back unchanged.
    r = ComputeLuxReading(0.0f, 1000.0f, 2.0f, 1.7f);
    EXPECT_EQ(r.testValue, 0.0f);
    EXPECT_EQ(r.coefficient, 1.7f);
    // A stored coefficient that cannot divide the reading: no value shown, the
    // current Ks stays.
    for (float stored : {0.0f, -2.0f, INFINITY, NAN}) {
        r = ComputeLuxReading(800.0f, 1000.0f, stored, 1.5f);
        EXPECT_FALSE(r.testValue.has_value()) << stored;
        EXPECT_EQ(r.coefficient, 1.5f) << stored;
    }

    // 32767 is the largest signed 16-bit value, and 32768 is the first one refused.
    EXPECT_TRUE(IsWritableStandardCct(32767.0f));
    EXPECT_FALSE(IsWritableStandardCct(32768.0f));
    EXPECT_FALSE(IsWritableStandardCct(-1.0f));
    EXPECT_FALSE(IsUsableCoefficient(0.0f));
    EXPECT_FALSE(IsUsableCoefficient(NAN));
    EXPECT_TRUE(IsUsableCoefficient(1.25f));
}

}  // namespace
