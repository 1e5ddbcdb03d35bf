/*
 * Checks the plant lighting table, whose rows grow with the firmware, for several type codes that
 * share it. Expected rows and single entries are given by hand and passed to shared helpers; the
 * last test calls the builder itself to see rounded values and a refused language. The table has
 * 55 rows at firmware 1119, 61 at 1120, 63 at 1203 and 68 at 1210. New rows go in among the old
 * ones, so an index means something only together with a firmware.
 */
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedTableRows.h"
#include "tables/ParameterTablePlantLighting.h"

namespace {

// The English PlantLighting table at firmware 1210.
const ExpectedRow PlantLightingEnglish[] = {
    {u"Test time", u"%s", "TestTime"},
    {u"PAR(mW/cm\u00B2)", u"%.3f", "PAR"},
    {u"PPFD(umol/\u33A1/s)", u"%.3f", "PPFD"},
    {u"PPFD_UV(umol/\u33A1/s)", u"%.3f", "PPFD_UV"},
    {u"PPFD_B(umol/\u33A1/s)", u"%.3f", "PPFD_B"},
    {u"PPFD_G(umol/\u33A1/s)", u"%.3f", "PPFD_G"},
    {u"PPFD_R(umol/\u33A1/s)", u"%.3f", "PPFD_R"},
    {u"PPFD_FR(umol/\u33A1/s)", u"%.3f", "PPFD_FR"},
    {u"PPFD_IR(umol/\u33A1/s)", u"%.3f", "PPFD_IR"},
    {u"Kppfv(umol/s/klm)", u"%.3f", "Kppfv"},
    {u"YPFD(umol/\u33A1/s)", u"%.3f", "YPFD"},
    {u"EchA(mW/cm\u00B2)", u"%.3f", "EchA"},
    {u"EchB(mW/cm\u00B2)", u"%.3f", "EchB"},
    {u"Ep(mW/cm\u00B2)", u"%.3f", "Ep"},
    {u"Eb(mW/cm\u00B2)", u"%.3f", "Eb"},
    {u"Ey(mW/cm\u00B2)", u"%.3f", "Ey"},
    {u"Er(mW/cm\u00B2)", u"%.3f", "Er"},
    {u"Euv(mW/cm\u00B2)", u"%.3f", "Euv"},
    {u"Efr(mW/cm\u00B2)", u"%.3f", "Efr"},
    {u"Ec(mW/cm\u00B2)", u"%.3f", "Ec"},
    {u"Erb Ratio", u"%.3f", "ErbRatio"},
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

// The array is in table order, and its 68 rows fix the newest layout tested here. Code 101 is
// used, while the tests below build the same layout under other codes.
TEST(PlantLightingTable, EnglishRowsShowTheirOwnFields) { ExpectRowsShowFields(PlantLightingEnglish, 101, 1210); }

// The rows that move with the firmware, and labels in the other languages.
TEST(PlantLightingTable, LabelsAndFormatsAtTheRowsThatMove)
{
    // An entry reads type code, firmware, language, row index, label, format. YPFD shows the
    // movement: it is row 3 at 1119, row 9 at 1120 once six band rows stand before it, and row 10
    // at 1210 when PPFD_FR joins them. The two chlorophyll rows behind it start at 1203, which
    // moves Ep from 10 to 12. The test date is always last, so its index, 54, 60, 62 or 67, also
    // gives the row count less one.
    const ExpectedEntry entries[] = {
        {1, 1119, 1, 2, u"PPFD(umol/\u33A1/s)", u"%.3f"},
        {1, 1119, 1, 3, u"YPFD(umol/\u33A1/s)", u"%.3f"},
        {1, 1119, 1, 4, u"Ep(mW/cm\u00B2)", u"%.3f"},
        {1, 1119, 1, 8, u"Erb Ratio", u"%.3f"},
        {1, 1119, 1, 9, u"E(lx)", u"%.2f"},
        {1, 1119, 1, 50, u"Integral Time(ms)", u"%.0f"},
        {1, 1119, 1, 54, u"Test date", u"%s"},
        {14, 1120, 1, 3, u"PPFD_UV(umol/\u33A1/s)", u"%.3f"},
        {14, 1120, 1, 6, u"PPFD_R(umol/\u33A1/s)", u"%.3f"},
        {14, 1120, 1, 7, u"PPFD_IR(umol/\u33A1/s)", u"%.3f"},
        {14, 1120, 1, 9, u"YPFD(umol/\u33A1/s)", u"%.3f"},
        {14, 1120, 1, 10, u"Ep(mW/cm\u00B2)", u"%.3f"},
        {14, 1202, 1, 60, u"Test date", u"%s"},
        {101, 1203, 1, 10, u"EchA(mW/cm\u00B2)", u"%.3f"},
        {101, 1203, 1, 11, u"EchB(mW/cm\u00B2)", u"%.3f"},
        {101, 1203, 1, 12, u"Ep(mW/cm\u00B2)", u"%.3f"},
        {101, 1203, 0, 10, u"叶绿素A(mW/cm\u00B2)", u"%.3f"},
        {101, 1203, 0, 11, u"叶绿素B(mW/cm\u00B2)", u"%.3f"},
        {101, 1209, 1, 62, u"Test date", u"%s"},
        {201, 1210, 1, 7, u"PPFD_FR(umol/\u33A1/s)", u"%.3f"},
        {201, 1210, 1, 17, u"Euv(mW/cm\u00B2)", u"%.3f"},
        {201, 1210, 1, 19, u"Ec(mW/cm\u00B2)", u"%.3f"},
        {201, 1210, 1, 62, u"TLCI-2012", u"%.0f"},
        {301, 1210, 2, 11, u"葉綠素A(mW/cm\u00B2)", u"%.3f"},
        {501, 1210, 2, 12, u"葉綠素B(mW/cm\u00B2)", u"%.3f"},
        {501, 1210, 0, 1, u"PAR(mW/cm\u00B2)", u"%.3f"},
        {1, 1210, 1, 67, u"Test date", u"%s"},
    };
    // Code, firmware and language change from entry to entry, so an entry must hold without
    // relying on the one before it.
    ExpectEntries(entries);
}

TEST(PlantLightingTable, ValuesAreRoundedByTheKindsFormats)
{
    // Firmware 1210 is set once for all cases; the indices and the count of 68 below hold for that
    // layout only.
    CSpectDataInfo record;
    record.Ver = 1210;
    record.PAR = 12.3456f;
    record.Kppfv = 3.2f;
    record.Ra = 95.44f;
    // The array counts from zero while the labels count from one, so Ri[8] is the value shown as
    // R9. It is negative to check the rounding away from zero: -12.6 becomes -13.
    record.Ri[8] = -12.6f;

    struct Case {
        int language;
        std::size_t index;
        const char16_t* text;
    };
    // This kind prints R1 to R15 without decimals but Ra with one, so 95.44 shows as 95.4. Kppfv
    // shows the padding the other way: 3.2 is filled up to 3.200. Row 41 is R9, since R1 stands at
    // 33.
    const Case cases[] = {
        {1, 1, u"PAR(mW/cm\u00B2): 12.346"},
        {1, 9, u"Kppfv(umol/s/klm): 3.200"},
        {1, 32, u"Ra: 95.4"},
        {2, 41, u"R9: -13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << " row " << c.index);
        // Fresh lists for each case make the count below that of a single build.
        std::vector<CString> names, formats;
        ASSERT_EQ(BuildParameterTablePlantLighting(c.language, names, formats, 1, &record), 1);
        // Must hold before names is indexed, as a short table would put the index out of range.
        ASSERT_EQ(names.size(), 68u);
        EXPECT_EQ(names[c.index], CString(c.text));
    }

    // Language 3 lies just past the three known ones. The builder must return 0 and add nothing to
    // either list, even though it is given a valid record and asked for values.
    std::vector<CString> names, formats;
    EXPECT_EQ(BuildParameterTablePlantLighting(3, names, formats, 1, &record), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(formats.empty());
}
