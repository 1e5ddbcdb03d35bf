/*
 * Pins the parameter table of luminance records: which rows it holds, in which order, and with
 * which label, printf format and record field. The full English list goes to a shared helper for
 * one type code and firmware, a sparse list of entries probes other type codes, firmwares and
 * languages, and the last test calls the builder directly to read finished texts. Rows are
 * addressed by zero-based position, so a row added or removed in the builder shifts the expected
 * index of the rows behind it.
 */
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedTableRows.h"
#include "tables/ParameterTableLuminance.h"

namespace {

// The English Luminance table at firmware 1210.
const ExpectedRow LuminanceEnglish[] = {
    {u"Test time", u"%s", "TestTime"},
    {u"L(cd/\u33A1)", u"%.2f", "L"},
    {u"Footlamber (fl)", u"%.2f", "Fl"},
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
    {u"Le(mW/cm\u00B2/sr)", u"%.3f", "Le"},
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

TEST(LuminanceTable, EnglishRowsShowTheirOwnFields) { ExpectRowsShowFields(LuminanceEnglish, 105, 1210); }

// The rows that move with the firmware, and labels in the other languages.
TEST(LuminanceTable, LabelsAndFormatsAtTheRowsThatMove)
{
    // Each entry reads type code, firmware, language, row, label, format; language 0 is Simplified
    // Chinese, 1 English, 2 Traditional Chinese. TLCI-2012 holds row 42 at 1210, so at 1209
    // Integral Time takes 42 and Test date is at 46 instead of 47.
    const ExpectedEntry entries[] = {
        {105, 1209, 1, 42, u"Integral Time(ms)", u"%.0f"},
        {105, 1209, 1, 46, u"Test date", u"%s"},
        {5, 1210, 1, 42, u"TLCI-2012", u"%.0f"},
        {18, 1210, 0, 1, u"亮度L(cd/\u33A1)", u"%.2f"},
        {18, 1210, 0, 2, u"英尺朗伯(fl)", u"%.2f"},
        {205, 1210, 2, 2, u"英呎朗伯(fl)", u"%.2f"},
        {305, 1209, 0, 28, u"辐亮度Le(mW/cm\u00B2/sr)", u"%.3f"},
        {305, 1209, 2, 28, u"輻亮度Le(mW/cm\u00B2/sr)", u"%.3f"},
        {5, 1210, 1, 27, u"R15", u"%.0f"},
    };
    ExpectEntries(entries);
}

TEST(LuminanceTable, ValuesAreRoundedByTheKindsFormats)
{
    CSpectDataInfo record;
    record.Ver = 1210;
    record.L = 250.456f;
    record.Le = 0.01234f;
    // Ri counts from zero while the labels start at R1, so Ri[8] feeds R9, which stands at row 13
    // + 8 = 21.
    record.Ri[8] = 87.6f;

    const std::pair<std::size_t, const char16_t*> cases[] = {
        {1, u"L(cd/\u33A1): 250.46"},
        {21, u"R9: 88"},
        {28, u"Le(mW/cm\u00B2/sr): 0.012"},
    };
    std::vector<CString> names, formats;
    ASSERT_EQ(BuildParameterTableLuminance(1, names, formats, 1, &record), 1);
    // Ends the test on a wrong count, before names[index] could read past the end.
    ASSERT_EQ(names.size(), 48u);
    for (const auto& [index, text] : cases)
        EXPECT_EQ(names[index], CString(text)) << "row " << index;

    // The vectors still hold the 48 rows just built; without emptying them the checks below could
    // not show that a refused language adds nothing.
    names.clear();
    formats.clear();
    EXPECT_EQ(BuildParameterTableLuminance(3, names, formats, 0, &record), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(formats.empty());
}
