/*
 * Checks the colour table in three languages against rows written out by hand. ColourEnglish holds
 * label, format and record field for each row, and the two Chinese arrays hold only labels,
 * matched to it by position. The English rows go through the dispatcher with code 400, while the
 * other tests call BuildParameterTableColour directly to vary the measuring mode, drop the record
 * or pass an unknown language.
 */
#include <cstddef>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedTableRows.h"
#include "tables/ParameterTableColour.h"

namespace {

const ExpectedRow ColourEnglish[] = {
    {u"Test time", u"%s", "TestTime"},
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

// One label for each row of ColourEnglish, in the same order. The tristimulus rows read CIE X here
// but CIE1931 X in the other two languages.
const char16_t* const ChineseLabels[] = {
    u"测试时间", u"明暗度L*", u"红绿度a*",     u"黄蓝度b*", u"饱和度C*", u"色调角H*", u"sRGB-R",   u"sRGB-G",
    u"sRGB-B",   u"坐标x",    u"坐标y",        u"坐标u",    u"坐标v",    u"坐标u'",   u"坐标v'",   u"CIE X",
    u"CIE Y",    u"CIE Z",    u"积分时间(ms)", u"峰值信号", u"暗信号",   u"补偿电平", u"测试日期",
};

const char16_t* const TraditionalLabels[] = {
    u"測試時間",  u"明暗度L*",  u"紅綠度a*",     u"黃藍度b*", u"飽和度C*", u"色調角H*", u"sRGB-R",   u"sRGB-G",
    u"sRGB-B",    u"座標x",     u"座標y",        u"座標u",    u"座標v",    u"座標u'",   u"座標v'",   u"CIE1931 X",
    u"CIE1931 Y", u"CIE1931 Z", u"積分時間(ms)", u"峰值信號", u"暗信號",   u"補償電平", u"測試日期",
};

}  // namespace

// The same rows at every firmware and measuring mode.
TEST(ColourTable, EnglishRowsShowTheirOwnFieldsAtEveryFirmware)
{
    // 1209 and 1210 lie on either side of the step at which the flash and flicker tables gain
    // their TLCI row; this table must stay the same across it.
    for (int firmware : {1119, 1209, 1210, 1300})
        ExpectRowsShowFields(ColourEnglish, 400, firmware);
}

TEST(ColourTable, ChineseLabelsInBothScripts)
{
    const struct {
        int language;
        const char16_t* const* labels;
    } languages[] = {{0, ChineseLabels}, {2, TraditionalLabels}};
    for (const auto& l : languages) {
        for (int mode : {0, 1, 3}) {
            SCOPED_TRACE(testing::Message() << "language " << l.language << " mode " << mode);
            CSpectDataInfo record = TaggedRecord();
            record.TestType = mode;
            std::vector<CString> names, formats;
            ASSERT_EQ(BuildParameterTableColour(l.language, names, formats, 0, &record), 1);
            // Guards the indexing below. The label arrays are reached through plain pointers that
            // carry no length, so each must hold as many labels as ColourEnglish has rows, 23.
            ASSERT_EQ(names.size(), std::size(ColourEnglish));
            for (std::size_t i = 0; i < names.size(); ++i) {
                EXPECT_EQ(names[i], CString(l.labels[i])) << "row " << i;
                // The formats do not depend on the language, so the English ones serve for both
                // scripts.
                EXPECT_EQ(formats[i], CString(ColourEnglish[i].format)) << "row " << i;
            }
        }
    }
}

// Labels and formats need no record; a language outside 0 to 2 touches
// neither list, with or without values.
TEST(ColourTable, WithoutRecordOrWithAnUnknownLanguage)
{
    CSpectDataInfo record;
    record.Red = 254.5f;
    record.x = 0.31271f;

    std::vector<CString> bare, bareFormats, noRecord, noRecordFormats;
    ASSERT_EQ(BuildParameterTableColour(1, bare, bareFormats, 0, &record), 1);
    ASSERT_EQ(BuildParameterTableColour(1, noRecord, noRecordFormats, 1, nullptr), 1);
    EXPECT_EQ(noRecord, bare);
    EXPECT_EQ(noRecordFormats, bareFormats);

    std::vector<CString> values, formats;
    ASSERT_EQ(BuildParameterTableColour(1, values, formats, 1, &record), 1);
    // 254.5 is an exact tie and must become 255; ties to even would give 254.
    EXPECT_EQ(values[6], CString(u"sRGB-R: 255"));
    EXPECT_EQ(values[9], CString(u"x: 0.3127"));

    for (int language : {3, -1}) {
        for (int withValues : {0, 1}) {
            // The entry put in beforehand shows that a refused call does not clear the list,
            // unlike BuildParameterTable, which empties its lists for such a language.
            std::vector<CString> names{u"kept"}, kept;
            EXPECT_EQ(BuildParameterTableColour(language, names, kept, withValues, &record), 0);
            EXPECT_EQ(names, std::vector<CString>{CString(u"kept")});
            EXPECT_TRUE(kept.empty());
        }
    }
}
