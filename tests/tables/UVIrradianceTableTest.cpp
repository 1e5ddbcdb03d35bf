/*
 * Checks the UV irradiance parameter table, whose length depends on the type code and, for full
 * meters, on the firmware. Codes 8 and 108 give the long form, 57 rows at firmware 1210 and one
 * fewer at 1209, while codes 21, 27, 208 and 308 give 18 rows. The first test compares whole
 * English tables with tagged records, the second samples single rows in three languages, and the
 * third calls the builder directly to check value text and a refused call.
 */
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedTableRows.h"
#include "tables/ParameterTableUVIrradiance.h"

namespace {

// The English UVIrradiance table of a full meter at firmware 1210.
const ExpectedRow FullMeterEnglish[] = {
    {u"Test time", u"%s", "TestTime"},
    {u"ESuv(mW/c\u33A1)", u"%.4f", "ESuv"},
    {u"Euvc(mW/c\u33A1)", u"%.4f", "Euvc"},
    {u"Euvb(mW/c\u33A1)", u"%.4f", "Euvb"},
    {u"Euva(mW/c\u33A1)", u"%.4f", "Euva"},
    {u"Euv(mW/c\u33A1)", u"%.4f", "Euv"},
    {u"Eb(mW/c\u33A1)", u"%.4f", "Eb"},
    {u"Eg(mW/c\u33A1)", u"%.4f", "Eg"},
    {u"Er(mW/c\u33A1)", u"%.4f", "Er"},
    {u"Eir(mW/c\u33A1)", u"%.4f", "Eir"},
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
    {u"Ee(mW/cm\u00B2)", u"%.5f", "Ee"},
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

// The short table of the other codes, whatever the firmware.
const ExpectedRow ShortMeterEnglish[] = {
    {u"Test time", u"%s", "TestTime"},          {u"ESuv(mW/c\u33A1)", u"%.4f", "ESuv"},
    {u"Euvc(mW/c\u33A1)", u"%.4f", "Euvc"},     {u"Euvb(mW/c\u33A1)", u"%.4f", "Euvb"},
    {u"Euva(mW/c\u33A1)", u"%.4f", "Euva"},     {u"Euv(mW/c\u33A1)", u"%.4f", "Euv"},
    {u"Eb(mW/c\u33A1)", u"%.4f", "Eb"},         {u"Eg(mW/c\u33A1)", u"%.4f", "Eg"},
    {u"Ee(mW/cm\u00B2)", u"%.5f", "Ee"},        {u"HalfWidth(nm)", u"%.1f", "HalfWidth"},
    {u"Peak(nm)", u"%.1f", "PeakWave"},         {u"Center(nm)", u"%.1f", "CentreWave"},
    {u"Centroid(nm)", u"%.1f", "CentroidWave"}, {u"Integral Time(ms)", u"%.0f", "IntegTime"},
    {u"Peak Signal", u"%.0f", "VPeak"},         {u"Dark Signal", u"%.0f", "VDark"},
    {u"Compensate level", u"%.0f", "VDarkDAC"}, {u"Test date", u"%s", "TestDate"},
};

}  // namespace

TEST(UVIrradianceTable, EnglishRowsShowTheirOwnFields)
{
    // The long list includes the TLCI row, so it only fits firmware 1210 here; the entries of the
    // next test cover 1209.
    for (InstrumentType code : {8, 108}) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        ExpectRowsShowFields(FullMeterEnglish, code, 1210);
    }
    for (InstrumentType code : {21, 27, 208, 308}) {
        // The short form has no TLCI row, so its rows must be the same below and above firmware
        // 1210.
        for (int firmware : {1209, 1300}) {
            SCOPED_TRACE(testing::Message() << "code " << code << " firmware " << firmware);
            ExpectRowsShowFields(ShortMeterEnglish, code, firmware);
        }
    }
}

// TLCI needs both a full meter and firmware 1210; the Chinese band labels
// carry their unit without brackets.
TEST(UVIrradianceTable, LabelsAndFormatsAtTheRowsThatMove)
{
    // Each entry gives type code, firmware, language, row index, label and format. At 1210 row 51
    // is TLCI and the test date is row 56; at 1209 the TLCI row is gone, so "Integral Time(ms)"
    // moves up to row 51 and the date to row 55. A new row placed before these shifts the indexes
    // in the same way.
    const ExpectedEntry entries[] = {
        {108, 1210, 1, 51, u"TLCI-2012", u"%.0f"},
        {108, 1210, 1, 56, u"Test date", u"%s"},
        {8, 1209, 1, 51, u"Integral Time(ms)", u"%.0f"},
        {8, 1209, 1, 55, u"Test date", u"%s"},
        {27, 1210, 0, 0, u"测试时间", u"%s"},
        {27, 1210, 0, 1, u"紫外危害辐照mW/c\u33A1", u"%.4f"},
        {27, 1210, 0, 2, u"UVC辐照度mW/c\u33A1", u"%.4f"},
        {27, 1210, 0, 8, u"辐照度Ee(mW/cm\u00B2)", u"%.5f"},
        {8, 1210, 0, 9, u"Eir红外辐照度mW/c\u33A1", u"%.4f"},
        {8, 1210, 2, 1, u"紫外危害輻照mW/c\u33A1", u"%.4f"},
        {8, 1210, 2, 6, u"Eb藍光輻照度mW/c\u33A1", u"%.4f"},
        {8, 1210, 2, 8, u"Er紅光輻照度mW/c\u33A1", u"%.4f"},
        {208, 1210, 2, 7, u"Eg綠光輻照度mW/c\u33A1", u"%.4f"},
    };
    ExpectEntries(entries);
}

TEST(UVIrradianceTable, ValuesAreRoundedByTheKindsFormats)
{
    CSpectDataInfo record;
    // The 57 rows expected for code 108 below include TLCI, so the record needs firmware 1210.
    record.Ver = 1210;
    record.Ee = 0.5f;
    record.Euva = 1.25f;
    // The array counts from 0, so element 8 is R9; 87.6 without decimals reads 88.
    record.Ri[8] = 87.6f;

    struct Case {
        InstrumentType code;
        std::size_t rows;
        std::size_t index;
        const char16_t* text;
    };
    // Ee sits in row 8 of the short form and row 37 of the long one, but must read 0.50000 in
    // both, since its five decimals do not depend on the form. Euva has four, so 1.25 reads
    // 1.2500.
    const Case cases[] = {
        {308, 18, 4, u"Euva(mW/c\u33A1): 1.2500"},
        {308, 18, 8, u"Ee(mW/cm\u00B2): 0.50000"},
        {108, 57, 30, u"R9: 88"},
        {108, 57, 37, u"Ee(mW/cm\u00B2): 0.50000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " row " << c.index);
        // One record serves all the cases, and only its type code changes between them.
        record.TypeCode = c.code;
        std::vector<CString> names, formats;
        ASSERT_EQ(BuildParameterTableUVIrradiance(1, names, formats, 1, &record), 1);
        // Asserting the exact row count also keeps the index below within the list.
        ASSERT_EQ(names.size(), c.rows);
        EXPECT_EQ(names[c.index], CString(c.text));
    }

    std::vector<CString> names, formats;
    // The record still has code 108 from the last case, so the refusal is checked on a code that
    // has just built a table. Both lists start empty and must stay so.
    EXPECT_EQ(BuildParameterTableUVIrradiance(3, names, formats, 1, &record), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(formats.empty());
}
