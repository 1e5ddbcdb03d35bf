/*
 * Checks the parameter table of the blue-light-hazard kind, whose rows not only come and go with
 * the firmware but also change their order. Two full English tables, for firmware 1203 and 1220,
 * pin the two arrangements; single entries then cover the versions around each change, several
 * type codes and the Chinese labels. The last test builds tables directly from one record and
 * follows the exposure values to wherever the version places them. Positions count from 0, so a
 * change in one row's presence moves the expected index of the rows below it.
 */
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedTableRows.h"
#include "tables/ParameterTableBlueLightHazard.h"

namespace {

// The English BlueLightHazard table at firmware 1220.
const ExpectedRow BlueLightHazard1220English[] = {
    {u"Test time", u"%s", "TestTime"},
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
    {u"Ebh(mW/cm\u00B2)", u"%.4f", "Ebh"},
    {u"Bek(uW/lm)", u"%.4f", "Bek"},
    {u"Ebi(mW/cm\u00B2)", u"%.2f", "Ebi"},
    {u"Aop(uW/cm\u00B2/nm)", u"%.4f", "Aop"},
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
    {u"Integrat.Time(us)", u"%.0f", "IntegTime"},
    {u"Peak Signal", u"%.0f", "VPeak"},
    {u"Dark Signal", u"%.0f", "VDark"},
    {u"Compensate level", u"%.0f", "VDarkDAC"},
    {u"Test date", u"%s", "TestDate"},
};

// The English BlueLightHazard table at firmware 1203.
const ExpectedRow BlueLightHazard1203English[] = {
    {u"Test time", u"%s", "TestTime"},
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
    {u"Ebh(mW/cm\u00B2)", u"%.4f", "Ebh"},
    {u"Bek(uW/lm)", u"%.4f", "Bek"},
    {u"Ebh(S)", u"%.2f", "B_Tmax"},
    {u"RiskLevel", u"%.0f", "B_Rg"},
    {u"Ebi(mW/cm\u00B2)", u"%.2f", "Ebi"},
    {u"Aop(uW/cm\u00B2/nm)", u"%.4f", "Aop"},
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
    {u"Integrat.Time(us)", u"%.0f", "IntegTime"},
    {u"Peak Signal", u"%.0f", "VPeak"},
    {u"Dark Signal", u"%.0f", "VDark"},
    {u"Compensate level", u"%.0f", "VDarkDAC"},
    {u"Test date", u"%s", "TestDate"},
};

}  // namespace

// The two tables differ in two ways. At 1203 the exposure pair, Ebh(S) and RiskLevel, stands
// before Ebi and Aop, at rows 31 and 32; at 1220 it stands after them, at rows 33 and 34.
// TLCI-2012 is present only in the 1220 table, which therefore has 54 rows against 53. Both calls
// must name the version their table was written for.
TEST(BlueLightHazardTable, EnglishRowsShowTheirOwnFields)
{
    ExpectRowsShowFields(BlueLightHazard1220English, 7, 1220);
    ExpectRowsShowFields(BlueLightHazard1203English, 307, 1203);
}

// The rows that move with the firmware, and labels in the other languages.
TEST(BlueLightHazardTable, LabelsAndFormatsAtTheRowsThatMove)
{
    // S/P stands just below the rows that move, so its index sums them up. It is row 32 at 1119,
    // 33 at 1120 with Bek added, 35 at 1209 with Ebi and Aop as well, 33 at 1210 where the
    // exposure pair is gone, and 35 at 1220 where the pair is back. The test date closes the
    // table, so its row also gives the length: row 51 means 52 rows at 1219, row 53 means 54 at
    // 1220.
    const ExpectedEntry entries[] = {
        {7, 1119, 1, 29, u"Ebh(mW/cm\u00B2)", u"%.4f"},
        {7, 1119, 1, 30, u"Ebh(S)", u"%.2f"},
        {7, 1119, 1, 31, u"RiskLevel", u"%.0f"},
        {7, 1119, 1, 32, u"S/P", u"%.3f"},
        {20, 1120, 1, 30, u"Bek(uW/lm)", u"%.4f"},
        {20, 1120, 1, 31, u"Ebh(S)", u"%.2f"},
        {20, 1120, 1, 33, u"S/P", u"%.3f"},
        {107, 1209, 1, 33, u"Ebi(mW/cm\u00B2)", u"%.2f"},
        {107, 1209, 1, 34, u"Aop(uW/cm\u00B2/nm)", u"%.4f"},
        {107, 1209, 1, 35, u"S/P", u"%.3f"},
        {207, 1210, 1, 30, u"Bek(uW/lm)", u"%.4f"},
        {207, 1210, 1, 31, u"Ebi(mW/cm\u00B2)", u"%.2f"},
        {207, 1210, 1, 33, u"S/P", u"%.3f"},
        {207, 1210, 1, 46, u"TLCI-2012", u"%.0f"},
        {207, 1210, 1, 47, u"Integrat.Time(us)", u"%.0f"},
        {207, 1219, 1, 51, u"Test date", u"%s"},
        {307, 1220, 1, 33, u"Ebh(S)", u"%.2f"},
        {307, 1220, 1, 34, u"RiskLevel", u"%.0f"},
        {307, 1220, 1, 35, u"S/P", u"%.3f"},
        {307, 1220, 1, 49, u"Integrat.Time(us)", u"%.0f"},
        {307, 1220, 1, 53, u"Test date", u"%s"},
        {7, 1119, 0, 30, u"允许照射时间S", u"%.2f"},
        {7, 1119, 2, 31, u"危險等級", u"%.0f"},
        {7, 1220, 0, 31, u"胆红素总辐照度(mW/cm\u00B2)", u"%.2f"},
        {7, 1220, 2, 31, u"膽紅素縂輻照度(mW/cm\u00B2)", u"%.2f"},
        {7, 1220, 0, 29, u"蓝光危害辐照mW/cm\u00B2", u"%.4f"},
        {7, 1220, 2, 29, u"藍光危害輻照mW/cm\u00B2", u"%.4f"},
    };
    ExpectEntries(entries);
}

// The exposure pair shows the same values at either of its places; the risk
// level is the stored number.
TEST(BlueLightHazardTable, ExposurePairShowsItsValuesAtBothPlaces)
{
    // One record serves all the cases and only its version changes, so a different number in the
    // text can come only from the row or format chosen, not from the data.
    CSpectDataInfo record;
    record.B_Tmax = 123.456f;
    record.B_Rg = 2.0f;
    record.Ebh = 0.012345f;

    // Language 0 is simplified Chinese, 1 English and 2 traditional Chinese; the index is the row
    // where the text is expected at that firmware.
    struct Case {
        int firmware;
        int language;
        std::size_t index;
        const char16_t* text;
    };
    // Ebh(S) is looked for at its three places: row 30 at 1119, before Bek exists, row 31 at 1202
    // after Bek, and row 33 at 1220 after Ebi and Aop. Each time 123.456 under %.2f must read
    // 123.46. The last case is the irradiance Ebh, a different field with a similar label, where
    // 0.012345 under %.4f reads 0.0123.
    const Case cases[] = {
        {1119, 1, 30, u"Ebh(S): 123.46"}, {1119, 1, 31, u"RiskLevel: 2"}, {1202, 2, 31, u"允許照射時間S: 123.46"},
        {1220, 1, 33, u"Ebh(S): 123.46"}, {1220, 0, 34, u"危险等级: 2"},  {1220, 1, 29, u"Ebh(mW/cm\u00B2): 0.0123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "firmware " << c.firmware << " row " << c.index);
        record.Ver = c.firmware;
        // Each case gets new lists, so that rows from the case before cannot shift the index being
        // read.
        std::vector<CString> names, formats;
        ASSERT_EQ(BuildParameterTableBlueLightHazard(c.language, names, formats, 1, &record), 1);
        // The index is checked before it is used, since reading past the end of the vector would
        // be undefined; a failure here ends the whole test, not just this case.
        ASSERT_GT(names.size(), c.index);
        EXPECT_EQ(names[c.index], CString(c.text));
    }

    std::vector<CString> names, formats;
    // Language 3 is one past the last known one: the builder must return 0 and leave both lists
    // empty, even with a filled record.
    EXPECT_EQ(BuildParameterTableBlueLightHazard(3, names, formats, 0, &record), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(formats.empty());
}
