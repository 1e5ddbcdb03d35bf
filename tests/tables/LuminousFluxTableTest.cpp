/*
 * Fixes the rows, labels, formats and rounding of the parameter table for luminous-flux records.
 * One test takes the complete English list at firmware 1210, another samples single rows over
 * several type codes, firmwares and languages, and the third feeds chosen numbers to
 * BuildParameterTableLuminousFlux and compares the printed texts. The order of the list matters,
 * since entries and value cases name rows by zero-based position. Firmware 1210 gives 52 rows and
 * 1209 gives 51, so an index behind the TLCI row is right only for the firmware it was counted
 * for.
 */
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedTableRows.h"
#include "tables/ParameterTableLuminousFlux.h"

namespace {

// The English LuminousFlux table at firmware 1210.
const ExpectedRow LuminousFluxEnglish[] = {
    {u"Test time", u"%s", "TestTime"},
    {u"\u0424(lm)", u"%.2f", "Flux"},
    {u"\u03B7(lm/W)", u"%.2f", "Efficiency"},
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
    {u"\u0424e(W)", u"%.3f", "RadiaFlux"},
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
    {u"Voltage(V)", u"%.3f", "Voltage"},
    {u"Current(A)", u"%.3f", "Current"},
    {u"Power(W)", u"%.3f", "Power"},
    {u"Power Factor", u"%.3f", "Pf"},
    {u"Test date", u"%s", "TestDate"},
};

}  // namespace

TEST(LuminousFluxTable, EnglishRowsShowTheirOwnFields) { ExpectRowsShowFields(LuminousFluxEnglish, 111, 1210); }

// The rows that move with the firmware, and labels in the other languages.
TEST(LuminousFluxTable, LabelsAndFormatsAtTheRowsThatMove)
{
    // Entries give type code, firmware, language, row, label and format. Without the TLCI row the
    // rows behind it move up by one: Current(A) goes from 48 to 47 and Test date from 51 to 50.
    const ExpectedEntry entries[] = {
        {11, 1209, 1, 42, u"Integral Time(ms)", u"%.0f"}, {11, 1209, 1, 47, u"Current(A)", u"%.3f"},
        {11, 1209, 1, 50, u"Test date", u"%s"},           {211, 1210, 1, 42, u"TLCI-2012", u"%.0f"},
        {211, 1210, 1, 51, u"Test date", u"%s"},          {311, 1210, 1, 13, u"R1", u"%.0f"},
        {11, 1210, 0, 1, u"光通量(lm)", u"%.2f"},         {11, 1210, 2, 2, u"光效(lm/W)", u"%.2f"},
        {11, 1210, 0, 28, u"辐射通量(W)", u"%.3f"},       {111, 1209, 2, 28, u"輻射通量(W)", u"%.3f"},
        {11, 1209, 0, 46, u"电压(V)", u"%.3f"},           {11, 1210, 2, 50, u"功率因數", u"%.3f"},
    };
    ExpectEntries(entries);
}

// The kind's own precisions: integer R1 to R15 beside Ra to one decimal,
// radiant flux to three decimals, electrical rows present even at zero.
TEST(LuminousFluxTable, ValuesAreRoundedByTheKindsFormats)
{
    CSpectDataInfo record;
    // 1209 has no TLCI row, which is why the cases below find Voltage at 46 and Power Factor at
    // 49, one less than their places in the 1210 list.
    record.Ver = 1209;
    record.RadiaFlux = 0.1234f;
    record.Ra = 87.6f;
    record.Ri[8] = 87.6f;
    // A negative input checks that the sign survives and the last digit is rounded: -12.346 under
    // %.2f prints as -12.35.
    record.Flux = -12.346f;

    struct Case {
        int language;
        std::size_t index;
        const char16_t* text;
    };
    const Case cases[] = {
        {1, 28, u"\u0424e(W): 0.123"},
        {0, 28, u"辐射通量(W): 0.123"},
        {1, 12, u"Ra: 87.6"},
        {1, 21, u"R9: 88"},
        {1, 1, u"\u0424(lm): -12.35"},
        {1, 46, u"Voltage(V): 0.000"},
        {1, 49, u"Power Factor: 0.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << " row " << c.index);
        // Declared inside the loop so that each case starts with empty vectors and the exact count
        // of 51 does not depend on the case before.
        std::vector<CString> names, formats;
        ASSERT_EQ(BuildParameterTableLuminousFlux(c.language, names, formats, 1, &record), 1);
        // ASSERT rather than EXPECT, because indexing a shorter vector below would be undefined
        // behaviour.
        ASSERT_EQ(names.size(), 51u);
        EXPECT_EQ(names[c.index], CString(c.text));
    }

    std::vector<CString> names, formats;
    EXPECT_EQ(BuildParameterTableLuminousFlux(3, names, formats, 1, &record), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(formats.empty());
}
