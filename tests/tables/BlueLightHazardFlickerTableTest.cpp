/*
 * Checks the parameter table of the blue-light-hazard kind that also shows flicker values: its
 * labels, formats, fields and rounding. The full English table at firmware 1220 is the reference;
 * single entries then cover the older versions and the Chinese labels, and the last test calls the
 * builder directly to read finished lines of text. Rows are identified by position from 0, so a
 * row that a version adds or drops moves the expected index of those after it.
 */
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedTableRows.h"
#include "tables/ParameterTableBlueLightHazardFlicker.h"

namespace {

// The English BlueLightHazardFlicker table at firmware 1220.
const ExpectedRow BlueLightHazardFlickerEnglish[] = {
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
    {u"Ebh(mW/cm\u00B2)", u"%.5f", "Ebh"},
    {u"Bek(uW/lm)", u"%.2f", "Bek"},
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

// Type code 9 stands for the kind here; the other codes, 22, 109, 209 and 309, appear in the
// entries of the next test.
TEST(BlueLightHazardFlickerTable, EnglishRowsShowTheirOwnFields)
{
    ExpectRowsShowFields(BlueLightHazardFlickerEnglish, 9, 1220);
}

// The rows that move with the firmware, and labels in the other languages.
TEST(BlueLightHazardFlickerTable, LabelsAndFormatsAtTheRowsThatMove)
{
    // Two changes move the rows. Bek comes in at row 34 from firmware 1120, and the exposure pair,
    // Ebh(S) and RiskLevel, is missing at 1210 and 1219 but back at 1220. S/P follows both: row 36
    // at 1119, 37 at 1209, 35 at 1210 and 37 again at 1220. TLCI-2012 likewise goes from row 48 at
    // 1219 to row 50 at 1220, when the pair returns above it.
    const ExpectedEntry entries[] = {
        {9, 1119, 1, 34, u"Ebh(S)", u"%.2f"},
        {9, 1119, 1, 35, u"RiskLevel", u"%.0f"},
        {9, 1119, 1, 36, u"S/P", u"%.3f"},
        {22, 1120, 1, 34, u"Bek(uW/lm)", u"%.2f"},
        {22, 1120, 1, 35, u"Ebh(S)", u"%.2f"},
        {22, 1209, 1, 36, u"RiskLevel", u"%.0f"},
        {22, 1209, 1, 37, u"S/P", u"%.3f"},
        {109, 1210, 1, 34, u"Bek(uW/lm)", u"%.2f"},
        {109, 1210, 1, 35, u"S/P", u"%.3f"},
        {109, 1219, 1, 48, u"TLCI-2012", u"%.0f"},
        {109, 1219, 1, 49, u"Integral Time(ms)", u"%.0f"},
        {209, 1220, 1, 37, u"S/P", u"%.3f"},
        {209, 1220, 1, 50, u"TLCI-2012", u"%.0f"},
        {309, 1220, 2, 35, u"允許照射時間S", u"%.2f"},
        {309, 1220, 0, 35, u"允许照射时间S", u"%.2f"},
        {309, 1220, 0, 1, u"闪烁频率(Hz)", u"%.2f"},
        {309, 1220, 2, 4, u"閃爍指數", u"%.2f"},
        {9, 1220, 0, 33, u"蓝光危害辐照mW/cm\u00B2", u"%.5f"},
        {9, 1220, 2, 33, u"藍光危害輻照mW/cm\u00B2", u"%.5f"},
    };
    ExpectEntries(entries);
}

TEST(BlueLightHazardFlickerTable, ValuesAreRoundedByTheKindsFormats)
{
    // The builder of this kind is called directly, so no type code is set; Ver alone picks the
    // rows, and 1220 is a version that has both Bek and the exposure pair.
    CSpectDataInfo record;
    record.Ver = 1220;
    record.B_Tmax = 37.25f;
    record.B_Rg = 2.0f;
    record.Freq = 100.0f;
    record.Ebh = 0.5f;
    record.Bek = 1.2345f;
    record.Ri[0] = 97.6f;

    // Bek 1.2345 under %.2f reads 1.23, while Ebh has five decimals here and 0.5 reads 0.50000.
    // Row 17 is the first of the R rows and shows Ri[0], 97.6 rounded to 98.
    const std::pair<std::size_t, const char16_t*> cases[] = {
        {1, u"FlickerFrequency Hz: 100.00"}, {17, u"R1: 98"},        {33, u"Ebh(mW/cm\u00B2): 0.50000"},
        {34, u"Bek(uW/lm): 1.23"},           {35, u"Ebh(S): 37.25"}, {36, u"RiskLevel: 2"},
    };
    std::vector<CString> names, formats;
    ASSERT_EQ(BuildParameterTableBlueLightHazardFlicker(1, names, formats, 1, &record), 1);
    ASSERT_EQ(names.size(), 56u);
    for (const auto& [index, text] : cases)
        EXPECT_EQ(names[index], CString(text)) << "row " << index;

    // The lists still hold the 56 rows of the first call, so they are emptied before checking that
    // an unknown language returns 0 and adds nothing.
    names.clear();
    formats.clear();
    EXPECT_EQ(BuildParameterTableBlueLightHazardFlicker(-1, names, formats, 1, &record), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(formats.empty());
}
