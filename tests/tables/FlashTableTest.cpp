/*
 * Checks the flash table for type code 26, whose rows depend on the firmware. The full English
 * table is compared at 1210 through the dispatcher, first as labels and formats, then with values
 * from a tagged record. Single entries then cover firmware 1209 and the two Chinese languages, and
 * hand-set values passed straight to BuildParameterTableFlash check the rounding and the refusal
 * of an unknown language.
 */
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedTableRows.h"
#include "tables/ParameterTableFlash.h"

namespace {

// The English Flash table at firmware 1210.
const ExpectedRow FlashEnglish[] = {
    {u"Test time", u"%s", "TestTime"},
    {u"FlickerFrequency Hz", u"%.2f", "Freq"},
    {u"FluctuateDepth(%)", u"%.1f", "MD"},
    {u"BinkPercent(%)", u"%.1f", "fPF"},
    {u"BinkExponent", u"%.2f", "FI"},
    {u"EffectiveLux(lx)", u"%.1f", "EffectiveLux"},
    {u"PeakLux(lx)", u"%.1f", "PeakLux"},
    {u"LuxIntegral(lx.s)", u"%.1f", "LuxIntegral"},
    {u"FlashTime(us)", u"%.0f", "FlashTime"},
    {u"E(lx)", u"%.2f", "Lx"},
    {u"Candle E(fc)", u"%.2f", "Efc"},
    {u"CCT(K)", u"%.0f", "CCT"},
    {u"Duv", u"%.5f", "Duv"},
    {u"x", u"%.4f", "x"},
    {u"y", u"%.4f", "y"},
    {u"u", u"%.4f", "u"},
    {u"v", u"%.4f", "v"},
    {u"u'", u"%.4f", "u2"},
    {u"v'", u"%.4f", "v2"},
    {u"y0", u"%.4f", "y0"},
    {u"dy", u"%.4f", "dy"},
    {u"SDCM", u"%.2f", "Sdcm"},
    {u"Ra", u"%.1f", "Ra"},
    {u"R1", u"%.0f", "Ri1"},
    {u"R2", u"%.0f", "Ri2"},
    {u"R3", u"%.0f", "Ri3"},
    {u"R4", u"%.0f", "Ri4"},
    {u"R5", u"%.0f", "Ri5"},
    {u"R6", u"%.0f", "Ri6"},
    {u"R7", u"%.0f", "Ri7"},
    {u"R8", u"%.0f", "Ri8"},
    {u"R9", u"%.0f", "Ri9"},
    {u"R10", u"%.0f", "Ri10"},
    {u"R11", u"%.0f", "Ri11"},
    {u"R12", u"%.0f", "Ri12"},
    {u"R13", u"%.0f", "Ri13"},
    {u"R14", u"%.0f", "Ri14"},
    {u"R15", u"%.0f", "Ri15"},
    {u"Ee(mW/cm\u00B2)", u"%.3f", "Ee"},
    {u"Ebh(mW/cm\u00B2)", u"%.3f", "Ebh"},
    {u"Ec(mW/cm\u00B2)", u"%.3f", "Ec"},
    {u"Gp(%)", u"%.2f", "Gp"},
    {u"S/P", u"%.3f", "SP"},
    {u"Dominant(nm)", u"%.2f", "DominantWave"},
    {u"Purity(%)", u"%.1f", "Purity"},
    {u"HalfWidth(nm)", u"%.1f", "HalfWidth"},
    {u"Peak(nm)", u"%.1f", "PeakWave"},
    {u"Center(nm)", u"%.1f", "CentreWave"},
    {u"Centroid(nm)", u"%.1f", "CentroidWave"},
    {u"R ratio(%)", u"%.1f", "RRatio"},
    {u"G ratio(%)", u"%.1f", "GRatio"},
    {u"B ratio(%)", u"%.1f", "BRatio"},
    {u"CIE1931 X", u"%.3f", "fX"},
    {u"CIE1931 Y", u"%.3f", "fY"},
    {u"CIE1931 Z", u"%.3f", "fZ"},
    {u"TLCI-2012", u"%.0f", "fTlci"},
    {u"Integral Time(ms)", u"%.1f", "IntegTime"},
    {u"Peak Signal", u"%.0f", "VPeak"},
    {u"Dark Signal", u"%.0f", "VDark"},
    {u"Compensate level", u"%.0f", "VDarkDAC"},
    {u"Test date", u"%s", "TestDate"},
};

}  // namespace

// The rows are compared by position and the sizes must match, so a row added to the builder needs
// its entry at the same place in FlashEnglish.
TEST(FlashTable, EnglishRowsShowTheirOwnFields) { ExpectRowsShowFields(FlashEnglish, 26, 1210); }

// The rows that move with the firmware, and labels in the other languages.
TEST(FlashTable, LabelsAndFormatsAtTheRowsThatMove)
{
    // Firmware 1210 has 61 rows, with TLCI at 55. At 1209 that row is absent, so the integration
    // time moves from 56 to 55 and the test date from 60 to 59. Rows before it, such as Gp at 41,
    // keep their place at both versions.
    const ExpectedEntry entries[] = {
        {26, 1209, 1, 41, u"Gp(%)", u"%.2f"},
        {26, 1209, 1, 55, u"Integral Time(ms)", u"%.1f"},
        {26, 1209, 1, 59, u"Test date", u"%s"},
        {26, 1210, 1, 55, u"TLCI-2012", u"%.0f"},
        {26, 1210, 1, 56, u"Integral Time(ms)", u"%.1f"},
        {26, 1210, 0, 0, u"测试时间", u"%s"},
        {26, 1210, 0, 1, u"闪烁频率(Hz)", u"%.2f"},
        {26, 1210, 2, 0, u"測試時間", u"%s"},
        {26, 1210, 2, 1, u"閃爍頻率(Hz)", u"%.2f"},
        {26, 1210, 0, 39, u"蓝光危害辐照mW/cm\u00B2", u"%.3f"},
        {26, 1210, 2, 7, u"照度積分(lx.s)", u"%.1f"},
        {26, 1209, 2, 20, u"座標dy", u"%.4f"},
        {26, 1209, 0, 55, u"积分时间(ms)", u"%.1f"},
    };
    ExpectEntries(entries);
}

// Below firmware 1210 the rows after the missing TLCI row keep their own
// values: the integration time moves up one place with its one decimal.
TEST(FlashTable, ValuesAreRoundedByTheKindsFormats)
{
    CSpectDataInfo record;
    record.IntegTime = 12.34f;
    record.FlashTime = 850.6f;
    record.y0 = 0.33333f;
    // Ri counts from zero, so element 8 is R9. Its row is 31, because Ra stands at 22 and R1
    // follows at 23.
    record.Ri[8] = 87.6f;
    record.Gp = 45.678f;

    struct Case {
        int firmware;
        std::size_t index;
        const char16_t* text;
    };
    // The format of each row sets the decimals: 12.34 with one gives 12.3, 850.6 with none gives
    // 851, and 45.678 with two gives 45.68. The integration time appears at both versions to show
    // that its format moves along with its label.
    const Case cases[] = {
        {1210, 56, u"Integral Time(ms): 12.3"},
        {1209, 55, u"Integral Time(ms): 12.3"},
        {1210, 8, u"FlashTime(us): 851"},
        {1210, 19, u"y0: 0.3333"},
        {1210, 31, u"R9: 88"},
        {1209, 41, u"Gp(%): 45.68"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "firmware " << c.firmware << " row " << c.index);
        // Only the version changes between cases; the measured values stay, so a different row can
        // come only from the firmware.
        record.Ver = c.firmware;
        std::vector<CString> names, formats;
        // The lists are new for each case, so an index counts from the start of this one table.
        ASSERT_EQ(BuildParameterTableFlash(1, names, formats, 1, &record), 1);
        ASSERT_GT(names.size(), c.index);
        EXPECT_EQ(names[c.index], CString(c.text));
    }

    std::vector<CString> names, formats;
    // Language 3 is just past the valid range: the call returns 0 and adds nothing, although a
    // record and values were given.
    EXPECT_EQ(BuildParameterTableFlash(3, names, formats, 1, &record), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(formats.empty());
}
