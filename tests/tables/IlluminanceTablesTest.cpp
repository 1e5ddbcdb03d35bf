/*
 * Checks the label, the format and the field behind each row of the Illuminance and
 * BasicIlluminance tables. Two complete English tables are compared row by row through
 * ExpectRowsShowFields, and a list of single rows covers the places where firmware, language or
 * type code changes the result. The remaining tests call the table builders directly, to check
 * rounding, unknown languages and a missing record. Positions count from 0 and carry meaning,
 * since names and formats are parallel lists matched by index.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ExpectedTableRows.h"
#include "tables/BuildParameterTable.h"
#include "tables/ParameterTableBasicIlluminance.h"
#include "tables/ParameterTableIlluminance.h"

namespace {

// The English Illuminance table at firmware 1210: the data-list and CSV header.
const ExpectedRow IlluminanceEnglish[] = {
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
    {u"Integral Time(ms)", u"%.0f", "IntegTime"},
    {u"Peak Signal", u"%.0f", "VPeak"},
    {u"Dark Signal", u"%.0f", "VDark"},
    {u"Compensate level", u"%.0f", "VDarkDAC"},
    {u"Test date", u"%s", "TestDate"},
};

// The English BasicIlluminance table of type code 504.
const ExpectedRow BasicIlluminanceEnglish[] = {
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
    {u"Integral Time(ms)", u"%.1f", "IntegTime"},
    {u"Peak Signal", u"%.0f", "VPeak"},
    {u"Dark Signal", u"%.0f", "VDark"},
    {u"Compensate level", u"%.0f", "VDarkDAC"},
    {u"Test date", u"%s", "TestDate"},
};

}  // namespace

// Firmware 1210 is the lowest at which the TLCI row is present, so the expected table has 48 rows.
TEST(IlluminanceTables, EnglishIlluminanceRowsShowTheirOwnFields) { ExpectRowsShowFields(IlluminanceEnglish, 0, 1210); }

TEST(IlluminanceTables, EnglishBasicIlluminanceRowsShowTheirOwnFields)
{
    // Code 504 keeps its 43 rows at 1220: this kind has no TLCI row. It also has no irradiance or
    // CIE1931 rows, so its integral time stands at row 38.
    ExpectRowsShowFields(BasicIlluminanceEnglish, 504, 1220);
}

// The rows that move with firmware or language, and the formats that tell
// the kinds apart.
TEST(IlluminanceTables, LabelsAndFormatsAtTheRowsThatMove)
{
    // One row of one table: the first three members choose the table, index chooses the row, and
    // the last two are the expected texts.
    struct Case {
        InstrumentType code;
        int version;
        int language;
        std::size_t index;
        const char16_t* label;
        const char16_t* format;
    };
    // The first five entries follow the TLCI row: at 1209 row 42 is the integral time, at 1210 it
    // is the TLCI and the integral time moves to 43. Code 4 has no TLCI at 1210, so its integral
    // time stays at 42. Codes 12 and 500 print R1 to R15 without decimals but keep one for Ra.
    // Codes 504 and 600 differ in the SDCM precision.
    const Case cases[] = {
        {0, 1209, 1, 41, u"CIE1931 Z", u"%.3f"},
        {0, 1209, 1, 42, u"Integral Time(ms)", u"%.0f"},
        {0, 1209, 1, 46, u"Test date", u"%s"},
        {0, 1210, 1, 42, u"TLCI-2012", u"%.0f"},
        {0, 1210, 1, 43, u"Integral Time(ms)", u"%.0f"},
        {300, 1220, 0, 42, u"TLCI-2012", u"%.0f"},
        {4, 1210, 1, 42, u"Integral Time(ms)", u"%.0f"},
        {204, 1300, 2, 46, u"測試日期", u"%s"},
        {12, 1209, 1, 13, u"R1", u"%.0f"},
        {500, 1210, 1, 27, u"R15", u"%.0f"},
        {500, 1210, 1, 12, u"Ra", u"%.1f"},
        {500, 1210, 1, 42, u"TLCI-2012", u"%.0f"},
        {0, 1210, 0, 1, u"照度E(lx)", u"%.2f"},
        {0, 1210, 0, 5, u"坐标x", u"%.4f"},
        {0, 1210, 2, 5, u"座標x", u"%.4f"},
        {0, 1210, 0, 28, u"辐照度Ee(mW/cm\u00B2)", u"%.3f"},
        {100, 1210, 2, 28, u"輻照度Ee(mW/cm\u00B2)", u"%.3f"},
        {113, 1210, 2, 4, u"黑體偏離Duv", u"%.5f"},
        {504, 1210, 1, 11, u"SDCM", u"%.2f"},
        {600, 1210, 1, 11, u"SDCM", u"%.1f"},
        {600, 1100, 0, 38, u"积分时间(ms)", u"%.1f"},
        {600, 1100, 2, 38, u"積分時間(ms)", u"%.1f"},
        {600, 1100, 2, 9, u"座標u'", u"%.4f"},
        {504, 1100, 0, 42, u"测试日期", u"%s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " firmware " << c.version << " language " << c.language
                                        << " row " << c.index);
        const BuiltTable lists = BuildTaggedTable(c.code, c.version, c.language, 0);
        // Fatal, because the two lines below index the lists without a bounds check.
        ASSERT_GT(lists.names.size(), c.index);
        EXPECT_EQ(lists.names[c.index], CString(c.label));
        EXPECT_EQ(lists.formats[c.index], CString(c.format));
    }
    // One code from each kind variant in this file, at the last firmware before the TLCI row can
    // appear.
    for (InstrumentType code : {0, 4, 12, 504, 600}) {
        const BuiltTable below = BuildTaggedTable(code, 1209, 1, 0);
        EXPECT_EQ(std::count(below.names.begin(), below.names.end(), CString(u"TLCI-2012")), 0) << code;
    }
    // Code 104 belongs to the kind without TLCI, so even a firmware well past 1210 must not add
    // the row.
    const BuiltTable noTlci = BuildTaggedTable(104, 1220, 1, 0);
    EXPECT_EQ(std::count(noTlci.names.begin(), noTlci.names.end(), CString(u"TLCI-2012")), 0);
}

TEST(IlluminanceTables, ValuesAreRoundedByTheKindsFormats)
{
    CSpectDataInfo record;
    // Firmware 1210 puts the TLCI at row 42 and the integral time at 43, which the indexes below
    // rely on. Fields not set here keep their defaults.
    record.Ver = 1210;
    record.Ri[0] = 97.6f;
    record.Duv = -0.0031234f;
    record.Lx = 523.4f;
    record.IntegTime = 12.34f;
    record.Sdcm = 3.456f;
    // 88.5 is an exact tie in binary, and the expected text is 89, so this also fixes how ties
    // round: rounding half to even would give 88.
    record.fTlci = 88.5f;

    struct Case {
        // The builders take names before formats, the reverse of BuildParameterTable. Both lists
        // have the same type, so the compiler does not notice a mix-up.
        int (*member)(int, std::vector<CString>&, std::vector<CString>&, int, const CSpectDataInfo*);
        std::size_t index;
        const char16_t* text;
    };
    // The first entry has an empty test time and shows that the label and ": " are written even
    // when the value is empty. R1 appears twice to set "%.1f" against "%.0f": 97.6 stays 97.6 in
    // one table and becomes 98 in the other.
    const Case cases[] = {
        {BuildParameterTableIlluminance, 0, u"Test time: "},
        {BuildParameterTableIlluminance, 1, u"E(lx): 523.40"},
        {BuildParameterTableIlluminance, 4, u"Duv: -0.00312"},
        {BuildParameterTableIlluminance, 13, u"R1: 97.6"},
        {BuildParameterTableIlluminanceIntegerRi, 13, u"R1: 98"},
        {BuildParameterTableIlluminance, 42, u"TLCI-2012: 89"},
        {BuildParameterTableIlluminance, 43, u"Integral Time(ms): 12"},
        {BuildParameterTableIlluminanceNoTlci, 42, u"Integral Time(ms): 12"},
    };
    for (const Case& c : cases) {
        // New lists for each case, so that an index counts from the first row of this table.
        std::vector<CString> names, formats;
        ASSERT_EQ(c.member(1, names, formats, 1, &record), 1);
        ASSERT_GT(names.size(), c.index);
        EXPECT_EQ(names[c.index], CString(c.text));
    }

    // This builder takes the type code as an extra argument, so it does not fit the pointer type
    // above. std::pair deduces a plain pointer from each literal, which lets texts of different
    // lengths share one list. The SDCM of 3.456 becomes 3.46 with two decimals and 3.5 with one.
    for (auto [code, sdcm] : {std::pair{504, u"SDCM: 3.46"}, std::pair{600, u"SDCM: 3.5"}}) {
        std::vector<CString> names, formats;
        ASSERT_EQ(BuildParameterTableBasicIlluminance(1, names, formats, 1, &record, code), 1);
        ASSERT_EQ(names.size(), 43u);
        EXPECT_EQ(names[11], CString(sdcm));
        // One decimal here, where the Illuminance tables show the same 12.34 as 12.
        EXPECT_EQ(names[38], CString(u"Integral Time(ms): 12.3"));
    }
}

TEST(IlluminanceTables, LanguageOutsideTheThreeAppendsNothing)
{
    const CSpectDataInfo record = TaggedRecord();
    // Values on both sides of the valid range 0 to 2, including the first one past its end.
    for (int language : {-1, 3, 5}) {
        for (int withValues : {0, 1}) {
            // All four builders share these lists, so the two checks at the end cover every call:
            // a single appended row from any of them would show.
            std::vector<CString> names, formats;
            EXPECT_EQ(BuildParameterTableIlluminance(language, names, formats, withValues, &record), 0);
            EXPECT_EQ(BuildParameterTableIlluminanceNoTlci(language, names, formats, withValues, &record), 0);
            EXPECT_EQ(BuildParameterTableIlluminanceIntegerRi(language, names, formats, withValues, &record), 0);
            EXPECT_EQ(BuildParameterTableBasicIlluminance(language, names, formats, withValues, &record, 600), 0);
            EXPECT_TRUE(names.empty());
            EXPECT_TRUE(formats.empty());
        }
    }
}

// Without a record there are no values to show; the rows are those of an
// empty record (firmware 0, so no TLCI row).
TEST(IlluminanceTables, WithoutRecordLabelsAndFormatsOnly)
{
    std::vector<CString> names, formats;
    // Values are asked for, but the record is null. The code is a separate argument, so the
    // builder can still choose the two-decimal SDCM format of 504.
    ASSERT_EQ(BuildParameterTableBasicIlluminance(1, names, formats, 1, nullptr, 504), 1);
    ASSERT_EQ(names.size(), 43u);
    // The bare label, without the ": " that would introduce a value.
    EXPECT_EQ(names[1], CString(u"E(lx)"));
    EXPECT_EQ(formats[11], CString(u"%.2f"));

    // Emptied so that the row count below belongs to the second table alone.
    names.clear();
    formats.clear();
    ASSERT_EQ(BuildParameterTableIlluminance(0, names, formats, 1, nullptr), 1);
    ASSERT_EQ(names.size(), 47u);
    // Row 42 is the integral time and not the TLCI, which confirms the shorter table of 47 rows.
    EXPECT_EQ(names[42], CString(u"积分时间(ms)"));
    EXPECT_EQ(formats.size(), 47u);
}
