/*
 * Checks the labels, printf-style formats and value text of the multi-point illuminance table,
 * type code 28, on both sides of firmware 1210. The expected rows are written out by hand as
 * label, format and record field and handed to shared helpers, while the last test calls the table
 * builder directly. From firmware 1210 on, a TLCI-2012 row stands at index 58, so the rows behind
 * it sit one place lower in older tables. Language 0 gives simplified Chinese, 1 English and 2
 * traditional Chinese; 3 is refused.
 */
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedTableRows.h"
#include "tables/ParameterTableMultiPointIlluminance.h"

namespace {

// The English table at firmware 1210.
const ExpectedRow MultiPointEnglish[] = {
    {u"Test time", u"%s", "TestTime"},
    {u"Lux1(lx)", u"%.2f", "Lux1"},
    {u"Lux2(lx)", u"%.2f", "Lux2"},
    {u"Lux3(lx)", u"%.2f", "Lux3"},
    {u"Lux4(lx)", u"%.2f", "Lux4"},
    {u"Lux5(lx)", u"%.2f", "Lux5"},
    {u"Lux6(lx)", u"%.2f", "Lux6"},
    {u"Lux7(lx)", u"%.2f", "Lux7"},
    {u"Lux8(lx)", u"%.2f", "Lux8"},
    {u"Lux9(lx)", u"%.2f", "Lux9"},
    {u"Lux10(lx)", u"%.2f", "Lux10"},
    {u"Lux11(lx)", u"%.2f", "Lux11"},
    {u"Lux12(lx)", u"%.2f", "Lux12"},
    {u"Lux1-13 Max(lx)", u"%.2f", "LuxMax"},
    {u"Lux1-13 Min(lx)", u"%.2f", "LuxMin"},
    {u"Lux1-12 Avg(lx)", u"%.2f", "LuxAvg12"},
    {u"Lux1-13 Avg(lx)", u"%.2f", "LuxAvg13"},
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
    {u"R1", u"%.1f", "Ri1"},
    {u"R2", u"%.1f", "Ri2"},
    {u"R3", u"%.1f", "Ri3"},
    {u"R4", u"%.1f", "Ri4"},
    {u"R5", u"%.1f", "Ri5"},
    {u"R6", u"%.1f", "Ri6"},
    {u"R7", u"%.1f", "Ri7"},
    {u"R8", u"%.1f", "Ri8"},
    {u"R9", u"%.1f", "Ri9"},
    {u"R10", u"%.1f", "Ri10"},
    {u"R11", u"%.1f", "Ri11"},
    {u"R12", u"%.1f", "Ri12"},
    {u"R13", u"%.1f", "Ri13"},
    {u"R14", u"%.1f", "Ri14"},
    {u"R15", u"%.1f", "Ri15"},
    {u"Ee(mW/cm\u00B2)", u"%.3f", "Ee"},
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

// A row's position in the array is its index in the table, so the order counts as much as the
// text: test time, twelve points and four summary rows fill 0 to 16, which puts E(lx) at 17 and
// the test date at 63.
TEST(MultiPointIlluminanceTable, EnglishRowsShowTheirOwnFields) { ExpectRowsShowFields(MultiPointEnglish, 28, 1210); }

TEST(MultiPointIlluminanceTable, LabelsAndFormatsAtTheRowsThatMove)
{
    // An entry reads type code, firmware, language, row index, label, format. The first three pin
    // the shift: the test date is last at 62 under firmware 1209 and at 63 under 1210, because the
    // TLCI row has come in before it.
    const ExpectedEntry entries[] = {
        {28, 1209, 1, 58, u"Integral Time(ms)", u"%.1f"},
        {28, 1209, 1, 62, u"Test date", u"%s"},
        {28, 1210, 1, 63, u"Test date", u"%s"},
        {28, 1210, 0, 0, u"测试时间", u"%s"},
        {28, 1210, 2, 0, u"測試時間", u"%s"},
        {28, 1210, 0, 13, u"Lux1-13 Max(lx)", u"%.2f"},
        {28, 1210, 2, 16, u"Lux1-13 Avg(lx)", u"%.2f"},
        {28, 1210, 0, 21, u"坐标x", u"%.4f"},
        {28, 1210, 2, 21, u"座標x", u"%.4f"},
        {28, 1210, 2, 26, u"座標v'", u"%.4f"},
        {28, 1210, 2, 18, u"燭光E(fc)", u"%.2f"},
        {28, 1210, 2, 44, u"輻照度Ee(mW/cm\u00B2)", u"%.3f"},
        {28, 1209, 2, 58, u"積分時間(ms)", u"%.1f"},
        {28, 1210, 2, 63, u"測試日期", u"%s"},
    };
    ExpectEntries(entries);
}

TEST(MultiPointIlluminanceTable, ValuesAreRoundedByTheKindsFormats)
{
    // Apart from Duv, which has just the five decimals its format shows, the values carry more
    // digits than are kept, so a wrong precision shows in the text: 523.456 becomes 523.46 with
    // two decimals, and 87.6 becomes 88 with none.
    CSpectDataInfo record;
    record.Lux1 = 523.456f;
    record.Ra = 96.27f;
    record.x = 0.31271f;
    record.Duv = 0.00234f;
    record.fTlci = 87.6f;
    record.IntegTime = 12.34f;

    struct Case {
        int firmware;
        int language;
        std::size_t index;
        const char16_t* text;
    };
    // Index 58 holds TLCI-2012 at firmware 1300 but the integral time at 1209. A firmware of -1
    // must give the older layout too, not fail.
    const Case cases[] = {
        {1300, 1, 1, u"Lux1(lx): 523.46"},
        {1300, 1, 28, u"Ra: 96.3"},
        {1300, 1, 21, u"x: 0.3127"},
        {1300, 1, 20, u"Duv: 0.00234"},
        {1300, 1, 58, u"TLCI-2012: 88"},
        {1300, 1, 59, u"Integral Time(ms): 12.3"},
        {1209, 1, 58, u"Integral Time(ms): 12.3"},
        {-1, 2, 58, u"積分時間(ms): 12.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "firmware " << c.firmware << " language " << c.language << " row "
                                        << c.index);
        // The builder takes no firmware argument, so the row count can follow the version only
        // through the record.
        record.Ver = c.firmware;
        std::vector<CString> names, formats;
        ASSERT_EQ(BuildParameterTableMultiPointIlluminance(c.language, names, formats, 1, &record), 1);
        // Stops the test on a wrong count, before the index below could run past the end of the
        // list.
        ASSERT_EQ(names.size(), c.firmware > 1209 ? 64u : 63u);
        EXPECT_EQ(names[c.index], CString(c.text));
    }

    // An unknown language must return 0 and leave both lists as they were, with or without values;
    // the entry put in beforehand would reveal a clear or an append.
    for (int withValues : {0, 1}) {
        std::vector<CString> names{u"kept"}, formats;
        EXPECT_EQ(BuildParameterTableMultiPointIlluminance(3, names, formats, withValues, &record), 0);
        EXPECT_EQ(names, std::vector<CString>{CString(u"kept")});
        EXPECT_TRUE(formats.empty());
    }
}
