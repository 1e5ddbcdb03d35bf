// The transmittance-colour and absorbance kinds: fixed rows in three
// languages, the same at every firmware and measuring mode.

#include <cstddef>
#include <iterator>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedTableRows.h"
#include "tables/ParameterTableAbsorbance.h"
#include "tables/ParameterTableTransmittanceColour.h"

namespace {

// Checks the tables that two builder functions write for codes 401 and 402 against rows spelled
// out by hand. An English row holds a label, a printf-style format and the name of a record field,
// while the two Chinese lists hold labels alone and borrow the formats of the English rows by
// index. Kinds ties the three lists of a code to its builder, and the tests loop over it. Position
// is what links the lists, so a row added or moved in one must be added or moved in the other two.
const ExpectedRow TransmittanceColourEnglish[] = {
    {u"Test time", u"%s", "TestTime"},
    {u"Transm.(%)", u"%.1f", "Transmittance"},
    {u"UV(<400nm)", u"%.1f", "T_UV"},
    {u"B(400-500nm)", u"%.1f", "T_B"},
    {u"G(500-600nm)", u"%.1f", "T_G"},
    {u"R(600-700nm)", u"%.1f", "T_R"},
    {u"IR(>700nm)", u"%.1f", "T_IR"},
    {u"Custom", u"%.1f", "CustomTransmittance"},
    {u"L*", u"%.2f", "CIE_L"},
    {u"a*", u"%.2f", "CIE_a"},
    {u"b*", u"%.2f", "CIE_b"},
    {u"C*", u"%.2f", "CIE_C"},
    {u"H*", u"%.2f", "CIE_H"},
    {u"sRGB-R", u"%.0f", "Red"},
    {u"sRGB-G", u"%.0f", "Green"},
    {u"sRGB-B", u"%.0f", "Blue"},
    {u"x", u"%.4f", "x"},
    {u"y", u"%.4f", "y"},
    {u"u", u"%.4f", "u"},
    {u"v", u"%.4f", "v"},
    {u"u'", u"%.4f", "u2"},
    {u"v'", u"%.4f", "v2"},
    {u"CIE1931 X", u"%.3f", "fX"},
    {u"CIE1931 Y", u"%.3f", "fY"},
    {u"CIE1931 Z", u"%.3f", "fZ"},
    {u"Integral Time(ms)", u"%.0f", "IntegTime"},
    {u"Peak Signal", u"%.0f", "VPeak"},
    {u"Dark Signal", u"%.0f", "VDark"},
    {u"Compensate level", u"%.0f", "VDarkDAC"},
    {u"Test date", u"%s", "TestDate"},
};

// Labels for language 0, six to a line, so the third line starts at row 12 (H*). Rows 22 to 24
// read CIE X, Y and Z here but CIE1931 X, Y and Z in the Traditional list, so neither list can be
// derived from the other by converting characters.
const char16_t* const TransmittanceColourChinese[] = {
    u"测试时间",     u"总透过率(%)",  u"紫外(<400nm)", u"蓝(400-500nm)", u"绿(500-600nm)", u"红(600-700nm)",
    u"红外(>700nm)", u"自定波段",     u"明暗度L*",     u"红绿度a*",      u"黄蓝度b*",      u"饱和度C*",
    u"色调角H*",     u"sRGB-R",       u"sRGB-G",       u"sRGB-B",        u"坐标x",         u"坐标y",
    u"坐标u",        u"坐标v",        u"坐标u'",       u"坐标v'",        u"CIE X",         u"CIE Y",
    u"CIE Z",        u"积分时间(ms)", u"峰值信号",     u"暗信号",        u"补偿电平",      u"测试日期",
};

const char16_t* const TransmittanceColourTraditional[] = {
    u"測試時間",     u"總透過率(%)",  u"紫外(<400nm)", u"藍(400-500nm)", u"綠(500-600nm)", u"紅(600-700nm)",
    u"紅外(>700nm)", u"自定波段",     u"明暗度L*",     u"紅綠度a*",      u"黃藍度b*",      u"飽和度C*",
    u"色調角H*",     u"sRGB-R",       u"sRGB-G",       u"sRGB-B",        u"座標x",         u"座標y",
    u"座標u",        u"座標v",        u"座標u'",       u"座標v'",        u"CIE1931 X",     u"CIE1931 Y",
    u"CIE1931 Z",    u"積分時間(ms)", u"峰值信號",     u"暗信號",        u"補償電平",      u"測試日期",
};

// No blanks in the English status and date labels of this kind.
const ExpectedRow AbsorbanceEnglish[] = {
    {u"Test time", u"%s", "TestTime"},
    {u"Transm.(%)", u"%.1f", "Transmittance"},
    {u"Absorbance", u"%.4f", "Absorptivity"},
    {u"UV(<400nm)", u"%.1f", "T_UV"},
    {u"B(400-500nm)", u"%.1f", "T_B"},
    {u"G(500-600nm)", u"%.1f", "T_G"},
    {u"R(600-700nm)", u"%.1f", "T_R"},
    {u"IR(>700nm)", u"%.1f", "T_IR"},
    {u"CustomTanrs.(%)", u"%.1f", "CustomTransmittance"},
    {u"CustomAbsorp.", u"%.4f", "CustomAbsorptivity"},
    {u"L*", u"%.2f", "CIE_L"},
    {u"a*", u"%.2f", "CIE_a"},
    {u"b*", u"%.2f", "CIE_b"},
    {u"C*", u"%.2f", "CIE_C"},
    {u"H*", u"%.2f", "CIE_H"},
    {u"sRGB-R", u"%.0f", "Red"},
    {u"sRGB-G", u"%.0f", "Green"},
    {u"sRGB-B", u"%.0f", "Blue"},
    {u"CutOffWave(nm)", u"%.1f", "CutOffWave"},
    {u"IntegralTime(ms)", u"%.0f", "IntegTime"},
    {u"PeakSignal", u"%.0f", "VPeak"},
    {u"DarkSignal", u"%.0f", "VDark"},
    {u"CompensateLevel", u"%.0f", "VDarkDAC"},
    {u"TestDate", u"%s", "TestDate"},
};

// Labels for language 0. Absorbance takes row 2 and its custom band row 9, so L* to sRGB-B stand
// two places later than in the transmittance table: L* is row 10 here and row 8 there.
const char16_t* const AbsorbanceChinese[] = {
    u"测试时间",      u"总透过率(%)",  u"总吸光度",          u"紫外(<400nm)",   u"蓝(400-500nm)", u"绿(500-600nm)",
    u"红(600-700nm)", u"红外(>700nm)", u"自定波段透過率(%)", u"自定波段吸光度", u"明暗度L*",      u"红绿度a*",
    u"黄蓝度b*",      u"饱和度C*",     u"色调角H*",          u"sRGB-R",         u"sRGB-G",        u"sRGB-B",
    u"截至波长(nm)",  u"积分时间(ms)", u"峰值信号",          u"暗信号",         u"补偿电平",      u"测试日期",
};

// Labels for language 2. The custom band rows 8 and 9 and the sRGB rows 15 to 17 are the same
// strings as for language 0.
const char16_t* const AbsorbanceTraditional[] = {
    u"測試時間",      u"總透過率(%)",  u"總吸光度",          u"紫外(<400nm)",   u"藍(400-500nm)", u"綠(500-600nm)",
    u"紅(600-700nm)", u"紅外(>700nm)", u"自定波段透過率(%)", u"自定波段吸光度", u"明暗度L*",      u"紅綠度a*",
    u"黃藍度b*",      u"飽和度C*",     u"色調角H*",          u"sRGB-R",         u"sRGB-G",        u"sRGB-B",
    u"截至波長(nm)",  u"積分時間(ms)", u"峰值信號",          u"暗信號",         u"補償電平",      u"測試日期",
};

using Builder = int (*)(int, std::vector<CString>&, std::vector<CString>&, int, const CSpectDataInfo*);

// One table under test. The spans only view the arrays above and own nothing, which also lets
// lists of 30 and 24 rows share one type.
struct Kind {
    // Selects the tagged record and names the kind in failure traces; the builder itself is not
    // passed the code.
    InstrumentType code;
    // Takes the language, the label and format lists to fill, a flag for adding values, and the
    // record. It returns 1 for languages 0 to 2 and 0 for others.
    Builder build;
    std::span<const ExpectedRow> english;
    std::span<const char16_t* const> chinese;
    std::span<const char16_t* const> traditional;
};

const Kind Kinds[] = {
    {401, BuildParameterTableTransmittanceColour, TransmittanceColourEnglish, TransmittanceColourChinese,
     TransmittanceColourTraditional},
    {402, BuildParameterTableAbsorbance, AbsorbanceEnglish, AbsorbanceChinese, AbsorbanceTraditional},
};

}  // namespace

TEST(SampleColourTables, EnglishRowsShowTheirOwnFieldsAtEveryFirmwareAndMode)
{
    // The counts are written as literals so that a row lost from an expected list fails here.
    ASSERT_EQ(std::size(TransmittanceColourEnglish), 30u);
    ASSERT_EQ(std::size(AbsorbanceEnglish), 24u);
    for (const Kind& kind : Kinds) {
        for (int firmware : {1119, 1210, 1300}) {
            for (int mode : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message() << "code " << kind.code << " mode " << mode);
                // Two kinds, three firmwares and three modes give 18 records, all held against the
                // same rows.
                ExpectRowsShowFields(kind.english, TaggedRecordOf(kind.code, firmware, mode));
            }
        }
    }
}

TEST(SampleColourTables, ChineseLabelsInBothScripts)
{
    for (const Kind& kind : Kinds) {
        // The loop below reads the label and English lists with one index, and a span does not
        // check its bounds, so the lengths must agree first.
        ASSERT_EQ(kind.chinese.size(), kind.english.size());
        ASSERT_EQ(kind.traditional.size(), kind.english.size());
        for (int language : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "code " << kind.code << " language " << language);
            const std::span<const char16_t* const> labels = language == 0 ? kind.chinese : kind.traditional;
            std::vector<CString> names, formats;
            ASSERT_EQ(kind.build(language, names, formats, 0, nullptr), 1);
            ASSERT_EQ(names.size(), labels.size());
            for (std::size_t i = 0; i < names.size(); ++i) {
                EXPECT_EQ(names[i], CString(labels[i])) << "row " << i;
                // The format must not change with the language, so the English row supplies it for
                // both scripts.
                EXPECT_EQ(formats[i], CString(kind.english[i].format)) << "row " << i;
            }
        }
    }
}

// Labels and formats need no record; a language outside 0 to 2 touches
// neither list.
TEST(SampleColourTables, WithoutRecordOrWithAnUnknownLanguage)
{
    CSpectDataInfo record;
    record.CustomTransmittance = 45.67f;
    record.CutOffWave = 412.34f;
    for (const Kind& kind : Kinds) {
        SCOPED_TRACE(testing::Message() << "code " << kind.code);
        std::vector<CString> bare, bareFormats, noRecord, noRecordFormats;
        // The flag is 0 here, so the record must leave no trace in the labels; the next call sets
        // the flag but has no record. Both must give the same plain table.
        ASSERT_EQ(kind.build(1, bare, bareFormats, 0, &record), 1);
        ASSERT_EQ(kind.build(1, noRecord, noRecordFormats, 1, nullptr), 1);
        EXPECT_EQ(noRecord, bare);
        EXPECT_EQ(noRecordFormats, bareFormats);
        for (int language : {3, -1}) {
            for (int withValues : {0, 1}) {
                // The placeholder would show a builder that clears or appends before it has
                // checked the language.
                std::vector<CString> names{u"kept"}, kept;
                EXPECT_EQ(kind.build(language, names, kept, withValues, &record), 0);
                EXPECT_EQ(names, std::vector<CString>{CString(u"kept")});
                EXPECT_TRUE(kept.empty());
            }
        }
    }
    std::vector<CString> names, formats;
    ASSERT_EQ(BuildParameterTableTransmittanceColour(1, names, formats, 1, &record), 1);
    // Row 7 is the custom band: 45.67 with one decimal gives 45.7, joined to the label by a colon
    // and a blank.
    EXPECT_EQ(names[7], CString(u"Custom: 45.7"));
    // Emptied so that index 18 below counts absorbance rows only, whether or not a builder clears
    // its lists itself.
    names.clear();
    formats.clear();
    ASSERT_EQ(BuildParameterTableAbsorbance(1, names, formats, 1, &record), 1);
    EXPECT_EQ(names[18], CString(u"CutOffWave(nm): 412.3"));
}
