/*
 * Pins the rows that BuildParameterTablePlantTm30Flicker produces: their order, labels, number
 * formats and the text shown for a filled record. The array lists the whole English table, and a
 * position in it is the zero-based row index that the tests below use. The first two tests hand
 * their expectations to shared helpers, while the last calls the builder itself and reads rows of
 * the form "label: value". Language 0 is Simplified Chinese, 1 English and 2 Traditional Chinese;
 * 3 is refused. A row that a firmware version lacks shifts the rows after it, so an index means
 * something only together with its firmware number.
 */
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedTableRows.h"
#include "tables/ParameterTablePlantTm30Flicker.h"

namespace {

// The English PlantTm30Flicker table at firmware 1220, where every row is present.
const ExpectedRow PlantTm30FlickerEnglish[] = {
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
    {u"TM-30 Rf", u"%.2f", "Rf"},
    {u"TM-30 Rg", u"%.2f", "Rg"},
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
    {u"Ebh(mW/\u33A1)", u"%.2f", "Ebh"},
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
    {u"FlickerFrequency Hz", u"%.2f", "Freq"},
    {u"FluctuateDepth(%)", u"%.1f", "MD"},
    {u"BinkPercent(%)", u"%.1f", "fPF"},
    {u"BinkExponent", u"%.2f", "FI"},
    {u"Eb(mW/cm\u00B2)", u"%.3f", "Eb"},
    {u"Ey(mW/cm\u00B2)", u"%.3f", "Ey"},
    {u"Er(mW/cm\u00B2)", u"%.3f", "Er"},
    {u"Euv(mW/cm\u00B2)", u"%.3f", "Euv"},
    {u"Efr(mW/cm\u00B2)", u"%.3f", "Efr"},
    {u"Eir(mW/cm\u00B2)", u"%.3f", "Eir"},
    {u"Ec(mW/cm\u00B2)", u"%.3f", "Ec"},
    {u"Erb Ratio", u"%.3f", "ErbRatio"},
    {u"PAR(mW/cm\u00B2)", u"%.3f", "PAR"},
    {u"EchA(mW/cm\u00B2)", u"%.3f", "EchA"},
    {u"EchB(mW/cm\u00B2)", u"%.3f", "EchB"},
    {u"PPFD(umol/\u33A1/s)", u"%.3f", "PPFD"},
    {u"PPFD_UV(umol/\u33A1/s)", u"%.3f", "PPFD_UV"},
    {u"PPFD_B(umol/\u33A1/s)", u"%.3f", "PPFD_B"},
    {u"PPFD_G(umol/\u33A1/s)", u"%.3f", "PPFD_G"},
    {u"PPFD_R(umol/\u33A1/s)", u"%.3f", "PPFD_R"},
    {u"PPFD_FR(umol/\u33A1/s)", u"%.3f", "PPFD_FR"},
    {u"PPFD_IR(umol/\u33A1/s)", u"%.3f", "PPFD_IR"},
    {u"Kppfv(umol/s/klm)", u"%.3f", "Kppfv"},
    {u"YPFD(umol/\u33A1/s)", u"%.3f", "YPFD"},
    {u"Ep(mW/cm\u00B2)", u"%.3f", "Ep"},
    {u"Integral Time(ms)", u"%.3f", "IntegTime"},
    {u"Peak Signal", u"%.0f", "VPeak"},
    {u"Dark Signal", u"%.0f", "VDark"},
    {u"Compensate level", u"%.0f", "VDarkDAC"},
    {u"Test date", u"%s", "TestDate"},
};

}  // namespace

// The arguments after the array are the type code and the firmware. An older firmware would not
// fit this array: 1215, for example, lacks Ebh(S) and RiskLevel, so from S/P on the positions
// would be two too high.
TEST(PlantTm30FlickerTable, EnglishRowsShowTheirOwnFields) { ExpectRowsShowFields(PlantTm30FlickerEnglish, 106, 1220); }

// The rows that move with the firmware, the exposure pair that is away from
// 1210 to 1219 only, and labels in the other languages.
TEST(PlantTm30FlickerTable, LabelsAndFormatsAtTheRowsThatMove)
{
    // Each entry holds type code, firmware, language, zero-based row, label and format. The
    // indices follow from the rows missing above them. At 1119 Bek is missing, so Ebh(S) is at 32
    // instead of 33, and with fifteen rows gone by the end Test date is at 63 instead of 78. At
    // 1150 eight rows are missing (Test date at 70), at 1215 two (76). Firmware -5 ends at 63 like
    // 1119, so a negative number must not upset the choice of rows.
    const ExpectedEntry entries[] = {
        {6, 1119, 1, 31, u"Ebh(mW/\u33A1)", u"%.2f"},
        {6, 1119, 1, 32, u"Ebh(S)", u"%.2f"},
        {6, 1119, 1, 33, u"RiskLevel", u"%.0f"},
        {6, 1119, 1, 34, u"S/P", u"%.3f"},
        {6, 1119, 1, 47, u"FlickerFrequency Hz", u"%.2f"},
        {6, 1119, 1, 51, u"Eb(mW/cm\u00B2)", u"%.3f"},
        {6, 1119, 1, 54, u"Erb Ratio", u"%.3f"},
        {6, 1119, 1, 56, u"PPFD(umol/\u33A1/s)", u"%.3f"},
        {6, 1119, 1, 57, u"YPFD(umol/\u33A1/s)", u"%.3f"},
        {6, 1119, 1, 59, u"Integral Time(ms)", u"%.3f"},
        {6, 1119, 1, 63, u"Test date", u"%s"},
        {19, 1150, 1, 32, u"Bek(uW/lm)", u"%.2f"},
        {19, 1150, 1, 33, u"Ebh(S)", u"%.2f"},
        {19, 1150, 1, 34, u"RiskLevel", u"%.0f"},
        {19, 1150, 1, 35, u"S/P", u"%.3f"},
        {19, 1150, 1, 58, u"PPFD_UV(umol/\u33A1/s)", u"%.3f"},
        {19, 1150, 1, 61, u"PPFD_R(umol/\u33A1/s)", u"%.3f"},
        {19, 1150, 1, 62, u"PPFD_IR(umol/\u33A1/s)", u"%.3f"},
        {19, 1150, 1, 63, u"Kppfv(umol/s/klm)", u"%.3f"},
        {19, 1150, 1, 70, u"Test date", u"%s"},
        {206, 1215, 1, 32, u"Bek(uW/lm)", u"%.2f"},
        {206, 1215, 1, 33, u"S/P", u"%.3f"},
        {206, 1215, 1, 46, u"TLCI-2012", u"%.0f"},
        {206, 1215, 1, 54, u"Euv(mW/cm\u00B2)", u"%.3f"},
        {206, 1215, 1, 60, u"EchA(mW/cm\u00B2)", u"%.3f"},
        {206, 1215, 1, 67, u"PPFD_FR(umol/\u33A1/s)", u"%.3f"},
        {206, 1215, 1, 76, u"Test date", u"%s"},
        {306, -5, 1, 63, u"Test date", u"%s"},
        {106, 1220, 0, 31, u"蓝光危害辐照mW/\u33A1", u"%.2f"},
        {106, 1220, 0, 33, u"允许照射时间S", u"%.2f"},
        {106, 1220, 0, 49, u"闪烁频率(Hz)", u"%.2f"},
        {106, 1220, 0, 52, u"闪烁指数", u"%.2f"},
        {106, 1220, 2, 13, u"色域指數Rg", u"%.2f"},
        {106, 1220, 2, 31, u"藍光危害輻照mW/\u33A1", u"%.2f"},
        {106, 1220, 2, 49, u"閃爍\u9891率(Hz)", u"%.2f"},
        {106, 1220, 2, 50, u"波動深度(%)", u"%.1f"},
        {106, 1220, 2, 52, u"閃爍指\u6570", u"%.2f"},
        {106, 1220, 2, 74, u"積分時間(ms)", u"%.3f"},
    };
    ExpectEntries(entries);
}

TEST(PlantTm30FlickerTable, ValuesAreRoundedByTheKindsFormats)
{
    // Fields left unset here are not checked. Ri is zero-based, so Ri[8] feeds the row labelled
    // R9, and -12.6 with no decimals becomes -13.
    CSpectDataInfo record;
    record.Ver = 1220;
    record.Rf = 91.234f;
    record.Ebh = 0.5f;
    record.B_Rg = 2.0f;
    record.IntegTime = 100.0f;
    record.Ri[8] = -12.6f;

    struct Case {
        int language;
        std::size_t index;
        const char16_t* text;
    };
    // Row 74 shows that this kind prints the integral time with three decimals, so 100 reads
    // 100.000. Row 34 is RiskLevel only because firmware 1220 has both Bek and Ebh(S) above it.
    const Case cases[] = {
        {1, 12, u"TM-30 Rf: 91.23"}, {1, 31, u"Ebh(mW/\u33A1): 0.50"},
        {1, 34, u"RiskLevel: 2"},    {1, 74, u"Integral Time(ms): 100.000"},
        {2, 23, u"R9: -13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << " row " << c.index);
        // Fresh lists for each case keep the size check and the index free of rows from the
        // language before.
        std::vector<CString> names, formats;
        ASSERT_EQ(BuildParameterTablePlantTm30Flicker(c.language, names, formats, 1, &record), 1);
        // A fatal check, because the next line indexes names without a bounds check.
        ASSERT_EQ(names.size(), 79u);
        EXPECT_EQ(names[c.index], CString(c.text));
    }

    // At firmware 1150 the compensation level and the test date close the table.
    record.Ver = 1150;
    // PPFD_IR is at 62 here, directly after PPFD_R at 61, since this firmware has no PPFD_FR row;
    // at 1220 it is at 70. Of the 79 rows eight are missing, which leaves 71.
    record.PPFD_IR = 4.25f;
    record.VDarkDAC = 812.0f;
    record.TestDate = u"2024-05-17";
    std::vector<CString> names, formats;
    ASSERT_EQ(BuildParameterTablePlantTm30Flicker(1, names, formats, 1, &record), 1);
    ASSERT_EQ(names.size(), 71u);
    EXPECT_EQ(names[62], CString(u"PPFD_IR(umol/\u33A1/s): 4.250"));
    EXPECT_EQ(names[69], CString(u"Compensate level: 812"));
    EXPECT_EQ(names[70], CString(u"Test date: 2024-05-17"));

    // The lists are emptied first, so the checks after the call prove that a refused language adds
    // nothing to either of them.
    names.clear();
    formats.clear();
    EXPECT_EQ(BuildParameterTablePlantTm30Flicker(3, names, formats, 1, &record), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(formats.empty());
}
