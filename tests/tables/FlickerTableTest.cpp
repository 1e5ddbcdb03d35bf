/*
 * Checks the flicker table, which grows at two firmware steps. The full English table is compared
 * at 1220 for code 3, and single entries at 1209, 1210, 1219 and 1220 show where rows shift,
 * spread over several type codes that share the layout. A last test calls
 * BuildParameterTableFlicker directly with hand-set values to check rounding, the row count and an
 * unknown language.
 */
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedTableRows.h"
#include "tables/ParameterTableFlicker.h"

namespace {

// The English Flicker table at firmware 1220.
const ExpectedRow FlickerEnglish[] = {
    {u"Test time", u"%s", "TestTime"},
    {u"FlickerFrequency Hz", u"%.2f", "Freq"},
    {u"FluctuateDepth(%)", u"%.1f", "MD"},
    {u"BinkPercent(%)", u"%.1f", "fPF"},
    {u"BinkExponent", u"%.2f", "FI"},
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
    {u"Ebh(S)", u"%.2f", "B_Tmax"},
    {u"RiskLevel", u"%.0f", "B_Rg"},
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
    {u"Integral Time(ms)", u"%.0f", "IntegTime"},
    {u"Peak Signal", u"%.0f", "VPeak"},
    {u"Dark Signal", u"%.0f", "VDark"},
    {u"Compensate level", u"%.0f", "VDarkDAC"},
    {u"Test date", u"%s", "TestDate"},
};

}  // namespace

// Firmware 1220 is used because the Ebh(S) and RiskLevel rows are present there along with TLCI,
// which makes all 54 rows visible.
TEST(FlickerTable, EnglishRowsShowTheirOwnFields) { ExpectRowsShowFields(FlickerEnglish, 3, 1220); }

// The rows that move with the firmware, and labels in the other languages.
TEST(FlickerTable, LabelsAndFormatsAtTheRowsThatMove)
{
    // TLCI appears from 1210, and the two rows after Ee from 1220. S/P therefore stands at 33 up
    // to 1219 and at 35 from 1220, and TLCI moves from 46 to 48. At 1209 all three rows are
    // missing, so the test date is at 50 instead of 53.
    const ExpectedEntry entries[] = {
        {3, 1209, 1, 32, u"Ee(mW/cm\u00B2)", u"%.3f"},
        {3, 1209, 1, 33, u"S/P", u"%.3f"},
        {16, 1210, 1, 33, u"S/P", u"%.3f"},
        {16, 1210, 1, 46, u"TLCI-2012", u"%.0f"},
        {103, 1219, 1, 47, u"Integral Time(ms)", u"%.0f"},
        {203, 1220, 1, 33, u"Ebh(S)", u"%.2f"},
        {203, 1220, 1, 34, u"RiskLevel", u"%.0f"},
        {203, 1220, 1, 35, u"S/P", u"%.3f"},
        {303, 1220, 1, 48, u"TLCI-2012", u"%.0f"},
        {503, 1209, 1, 50, u"Test date", u"%s"},
        {3, 1220, 0, 33, u"允许照射时间S", u"%.2f"},
        {3, 1220, 0, 34, u"危险等级", u"%.0f"},
        {3, 1220, 2, 34, u"危險等級", u"%.0f"},
        {3, 1209, 2, 2, u"波動深度(%)", u"%.1f"},
    };
    ExpectEntries(entries);
}

TEST(FlickerTable, ValuesAreRoundedByTheKindsFormats)
{
    CSpectDataInfo record;
    record.Ver = 1220;
    record.B_Rg = 3.0f;
    record.B_Tmax = 7.5f;
    record.MD = 12.34f;
    // Element 14 is R15, shown in row 31: Ra is at 16 and R1 at 17. The value 55.5 is shown
    // without decimals as 56.
    record.Ri[14] = 55.5f;

    const std::pair<std::size_t, const char16_t*> cases[] = {
        {2, u"FluctuateDepth(%): 12.3"},
        {31, u"R15: 56"},
        {33, u"Ebh(S): 7.50"},
        {34, u"RiskLevel: 3"},
    };
    std::vector<CString> names, formats;
    ASSERT_EQ(BuildParameterTableFlicker(1, names, formats, 1, &record), 1);
    // Checked before the loop, which indexes names without a bound check of its own.
    ASSERT_EQ(names.size(), 54u);
    for (const auto& [index, text] : cases)
        EXPECT_EQ(names[index], CString(text)) << "row " << index;

    // The lists still hold the 54 rows from above. Emptying them first lets the checks below show
    // that the refused call added nothing.
    names.clear();
    formats.clear();
    EXPECT_EQ(BuildParameterTableFlicker(3, names, formats, 1, &record), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(formats.empty());
}
