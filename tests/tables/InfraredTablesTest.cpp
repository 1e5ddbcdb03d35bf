// The two infrared kinds: band rows, wavelengths and signal rows with the
// integration time to one decimal, the same at every firmware and mode.

#include <cstddef>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedTableRows.h"
#include "tables/ParameterTableInfrared.h"

namespace {

// Two rows per line, read left to right and then down. The position is the row index: Er is row 2
// and the integral time row 11, as the value test below expects.
const ExpectedRow InfraredBandsEnglish[] = {
    {u"Test time", u"%s", "TestTime"},          {u"Eg(mW/cm\u00B2)", u"%.3f", "Eg"},
    {u"Er(mW/cm\u00B2)", u"%.3f", "Er"},        {u"Efr(mW/cm\u00B2)", u"%.3f", "Efr"},
    {u"Eir(mW/cm\u00B2)", u"%.3f", "Eir"},      {u"Ec(mW/cm\u00B2)", u"%.3f", "Ec"},
    {u"Ee(mW/cm\u00B2)", u"%.3f", "Ee"},        {u"HalfWidth(nm)", u"%.1f", "HalfWidth"},
    {u"Peak(nm)", u"%.1f", "PeakWave"},         {u"Center(nm)", u"%.1f", "CentreWave"},
    {u"Centroid(nm)", u"%.1f", "CentroidWave"}, {u"Integral Time(ms)", u"%.1f", "IntegTime"},
    {u"Peak Signal", u"%.0f", "VPeak"},         {u"Dark Signal", u"%.0f", "VDark"},
    {u"Compensate level", u"%.0f", "VDarkDAC"}, {u"Test date", u"%s", "TestDate"},
};

// The table above without Eg, Er, Efr and Eir, so each row after the test time stands four places
// earlier: Ec is row 1 and the integral time row 7.
const ExpectedRow InfraredCustomBandEnglish[] = {
    {u"Test time", u"%s", "TestTime"},          {u"Ec(mW/cm\u00B2)", u"%.3f", "Ec"},
    {u"Ee(mW/cm\u00B2)", u"%.3f", "Ee"},        {u"HalfWidth(nm)", u"%.1f", "HalfWidth"},
    {u"Peak(nm)", u"%.1f", "PeakWave"},         {u"Center(nm)", u"%.1f", "CentreWave"},
    {u"Centroid(nm)", u"%.1f", "CentroidWave"}, {u"Integral Time(ms)", u"%.1f", "IntegTime"},
    {u"Peak Signal", u"%.0f", "VPeak"},         {u"Dark Signal", u"%.0f", "VDark"},
    {u"Compensate level", u"%.0f", "VDarkDAC"}, {u"Test date", u"%s", "TestDate"},
};

// Five labels per line, in the row order of the English table. The Eg, Er, Efr, Eir and Ec labels
// are the same in all languages; Ee gets a Chinese prefix.
const char16_t* const InfraredBandsChinese[] = {
    u"测试时间",        u"Eg(mW/cm\u00B2)",       u"Er(mW/cm\u00B2)", u"Efr(mW/cm\u00B2)", u"Eir(mW/cm\u00B2)",
    u"Ec(mW/cm\u00B2)", u"辐照度Ee(mW/cm\u00B2)", u"半宽度(nm)",      u"峰值波长(nm)",     u"中心波长(nm)",
    u"质心波长(nm)",    u"积分时间(ms)",          u"峰值信号",        u"暗信号",           u"补偿电平",
    u"测试日期",
};

const char16_t* const InfraredBandsTraditional[] = {
    u"測試時間",        u"Eg(mW/cm\u00B2)",       u"Er(mW/cm\u00B2)", u"Efr(mW/cm\u00B2)", u"Eir(mW/cm\u00B2)",
    u"Ec(mW/cm\u00B2)", u"輻照度Ee(mW/cm\u00B2)", u"半寬度(nm)",      u"峰值波長(nm)",     u"中心波長(nm)",
    u"質心波長(nm)",    u"積分時間(ms)",          u"峰值信號",        u"暗信號",           u"補償電平",
    u"測試日期",
};

const char16_t* const InfraredCustomBandTraditional[] = {
    u"測試時間",     u"Ec(mW/cm\u00B2)", u"輻照度Ee(mW/cm\u00B2)", u"半寬度(nm)", u"峰值波長(nm)",
    u"中心波長(nm)", u"質心波長(nm)",    u"積分時間(ms)",          u"峰值信號",   u"暗信號",
    u"補償電平",     u"測試日期",
};

// Labels alone, as the last argument of 0 leaves the values out. A single firmware is enough here,
// because the rows do not change with it.
std::vector<CString> LabelsOf(InstrumentType code, int language)
{
    return BuildTableOf(TaggedRecordOf(code, 1210), language, 0).names;
}

// Taking the array by reference keeps its length N, so the resulting vector has exactly one text
// per label. Comparing it with a table then checks the number of rows as well as their wording.
template <std::size_t N>
std::vector<CString> LabelTexts(const char16_t* const (&labels)[N])
{
    return std::vector<CString>(std::begin(labels), std::end(labels));
}

}  // namespace

TEST(InfraredTables, EnglishRowsShowTheirOwnFieldsAtEveryFirmwareAndMode)
{
    // One firmware below the steps that move rows in other kinds, one on such a step and one above
    // them all. Both tables must stay the same throughout.
    for (int firmware : {1119, 1210, 1300}) {
        for (int mode : {0, 2}) {
            ExpectRowsShowFields(InfraredBandsEnglish, TaggedRecordOf(29, firmware, mode));
            ExpectRowsShowFields(InfraredCustomBandEnglish, TaggedRecordOf(30, firmware, mode));
        }
    }
}

TEST(InfraredTables, ChineseLabelsInBothScripts)
{
    EXPECT_EQ(LabelsOf(29, 0), LabelTexts(InfraredBandsChinese));
    EXPECT_EQ(LabelsOf(29, 2), LabelTexts(InfraredBandsTraditional));
    EXPECT_EQ(LabelsOf(30, 2), LabelTexts(InfraredCustomBandTraditional));
    // Checked by count and three labels: Ec, Ee and the integral time, at rows 1, 2 and 7.
    std::vector<CString> custom = LabelsOf(30, 0);
    ASSERT_EQ(custom.size(), 12u);
    EXPECT_EQ(custom[1], CString(u"Ec(mW/cm\u00B2)"));
    EXPECT_EQ(custom[2], CString(u"辐照度Ee(mW/cm\u00B2)"));
    EXPECT_EQ(custom[7], CString(u"积分时间(ms)"));
}

TEST(InfraredTables, ValuesAndUnknownLanguage)
{
    // Only the three fields that are checked get a value. Each has more digits than its format
    // prints, so the texts show the rounding: 0.12345 gives 0.123, 1.23456 gives 1.235 and 12.34
    // gives 12.3.
    CSpectDataInfo record;
    record.Er = 0.12345f;
    record.Ec = 1.23456f;
    record.IntegTime = 12.34f;
    std::vector<CString> names, formats;
    ASSERT_EQ(BuildParameterTableInfraredBands(1, names, formats, 1, &record), 1);
    EXPECT_EQ(names[2], CString(u"Er(mW/cm\u00B2): 0.123"));
    EXPECT_EQ(names[11], CString(u"Integral Time(ms): 12.3"));
    // The lists are reused for the other table, and its row numbers count from an empty list.
    names.clear();
    formats.clear();
    ASSERT_EQ(BuildParameterTableInfraredCustomBand(1, names, formats, 1, &record), 1);
    EXPECT_EQ(names[1], CString(u"Ec(mW/cm\u00B2): 1.235"));
    EXPECT_EQ(names[7], CString(u"Integral Time(ms): 12.3"));

    // Both builders have the same signature, so the list deduces one function pointer type and the
    // checks run once for each.
    for (auto build : {BuildParameterTableInfraredBands, BuildParameterTableInfraredCustomBand}) {
        std::vector<CString> bare, bareFormats, noRecord, noRecordFormats;
        ASSERT_EQ(build(0, bare, bareFormats, 0, &record), 1);
        // Asking for values without a record must give the same rows as asking for labels alone,
        // with no ": " left behind.
        ASSERT_EQ(build(0, noRecord, noRecordFormats, 1, nullptr), 1);
        EXPECT_EQ(noRecord, bare);
        EXPECT_EQ(noRecordFormats, bareFormats);
        for (int language : {3, -1}) {
            // A list that already holds an entry shows that a refused language neither clears nor
            // extends what the caller passed in. Returning 0 is the only effect.
            std::vector<CString> kept{u"kept"}, none;
            EXPECT_EQ(build(language, kept, none, 1, &record), 0);
            EXPECT_EQ(kept, std::vector<CString>{CString(u"kept")});
            EXPECT_TRUE(none.empty());
        }
    }
}
