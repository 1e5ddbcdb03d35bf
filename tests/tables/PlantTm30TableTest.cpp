/*
 * Pins the rows that BuildParameterTablePlantTm30 produces, in the same three steps: the full
 * English table, single rows at several firmware versions and languages, and the text built from a
 * filled record. The full table has 71 rows at firmware 1210, and a position in the array is the
 * zero-based row index used by the other tests. There are no flicker or blue light hazard rows
 * here, so S/P follows Ee directly. The integral time is printed without decimals. Inserting a row
 * in the table moves the indices after it in both the entries and the cases.
 */
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedTableRows.h"
#include "tables/ParameterTablePlantTm30.h"

namespace {

// The English PlantTm30 table at firmware 1210.
const ExpectedRow PlantTm30English[] = {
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
    {u"Integral Time(ms)", u"%.0f", "IntegTime"},
    {u"Peak Signal", u"%.0f", "VPeak"},
    {u"Dark Signal", u"%.0f", "VDark"},
    {u"Compensate level", u"%.0f", "VDarkDAC"},
    {u"Test date", u"%s", "TestDate"},
};

}  // namespace

// Firmware 1210 is enough for the full list: TLCI-2012, the bands from Euv to Ec, the chlorophyll
// pair and PPFD_FR are all present there.
TEST(PlantTm30Table, EnglishRowsShowTheirOwnFields) { ExpectRowsShowFields(PlantTm30English, 102, 1210); }

// The rows that move with the firmware, and labels in the other languages.
// Unlike the plain plant kind, the chlorophyll rows wait for firmware 1210.
TEST(PlantTm30Table, LabelsAndFormatsAtTheRowsThatMove)
{
    // Entries read type code, firmware, language, zero-based row, label, format. At 1119 there is
    // no TLCI-2012, so Eb takes row 44, and PPFD is followed directly by YPFD at 50 because the
    // PPFD bands and Kppfv are missing too. At 1150 those bands are there except PPFD_FR, so
    // PPFD_IR at 54 comes right after PPFD_R at 53. At 1205 PPFD at 49 still follows PAR at 48,
    // which leaves no place for EchA and EchB. Test date moves from 56 to 62 and then to 70.
    const ExpectedEntry entries[] = {
        {2, 1119, 1, 12, u"TM-30 Rf", u"%.2f"},
        {2, 1119, 1, 13, u"TM-30 Rg", u"%.2f"},
        {2, 1119, 1, 44, u"Eb(mW/cm\u00B2)", u"%.3f"},
        {2, 1119, 1, 47, u"Erb Ratio", u"%.3f"},
        {2, 1119, 1, 48, u"PAR(mW/cm\u00B2)", u"%.3f"},
        {2, 1119, 1, 49, u"PPFD(umol/\u33A1/s)", u"%.3f"},
        {2, 1119, 1, 50, u"YPFD(umol/\u33A1/s)", u"%.3f"},
        {2, 1119, 1, 51, u"Ep(mW/cm\u00B2)", u"%.3f"},
        {2, 1119, 1, 52, u"Integral Time(ms)", u"%.0f"},
        {2, 1119, 1, 56, u"Test date", u"%s"},
        {15, 1150, 1, 50, u"PPFD_UV(umol/\u33A1/s)", u"%.3f"},
        {15, 1150, 1, 53, u"PPFD_R(umol/\u33A1/s)", u"%.3f"},
        {15, 1150, 1, 54, u"PPFD_IR(umol/\u33A1/s)", u"%.3f"},
        {15, 1150, 1, 55, u"Kppfv(umol/s/klm)", u"%.3f"},
        {15, 1150, 1, 57, u"Ep(mW/cm\u00B2)", u"%.3f"},
        {15, 1150, 1, 62, u"Test date", u"%s"},
        {202, 1205, 1, 48, u"PAR(mW/cm\u00B2)", u"%.3f"},
        {202, 1205, 1, 49, u"PPFD(umol/\u33A1/s)", u"%.3f"},
        {202, 1205, 1, 62, u"Test date", u"%s"},
        {302, 1210, 1, 44, u"TLCI-2012", u"%.0f"},
        {302, 1210, 1, 50, u"Eir(mW/cm\u00B2)", u"%.3f"},
        {302, 1210, 1, 54, u"EchA(mW/cm\u00B2)", u"%.3f"},
        {302, 1210, 1, 61, u"PPFD_FR(umol/\u33A1/s)", u"%.3f"},
        {302, 1210, 1, 70, u"Test date", u"%s"},
        {102, 1210, 0, 12, u"逼真度Rf", u"%.2f"},
        {102, 1210, 0, 13, u"色域指数Rg", u"%.2f"},
        {102, 1210, 0, 54, u"叶绿素A(mW/cm\u00B2)", u"%.3f"},
        {102, 1210, 2, 12, u"逼真度Rf", u"%.2f"},
        {102, 1210, 2, 13, u"色域指數Rg", u"%.2f"},
        {102, 1210, 2, 55, u"葉綠素B(mW/cm\u00B2)", u"%.3f"},
    };
    ExpectEntries(entries);
}

TEST(PlantTm30Table, ValuesAreRoundedByTheKindsFormats)
{
    // Firmware 1150 gives 63 rows, eight fewer than the array above, so the indices in the cases
    // are not positions in that array. PPFD_IR, for example, is row 54 here and row 62 at firmware
    // 1210.
    CSpectDataInfo record;
    record.Ver = 1150;
    record.Rf = 91.234f;
    record.Ra = 95.44f;
    record.Ri[8] = -12.6f;
    record.PPFD_IR = 7.5f;
    record.TestDate = u"2024-05-17";

    struct Case {
        int language;
        std::size_t index;
        const char16_t* text;
    };
    // The same value is checked under an English and a Chinese label in row 12, so only the label
    // may change with the language. Ra keeps one decimal (95.44 gives 95.4), while R9 is rounded
    // to a whole number and keeps its sign (-12.6 gives -13).
    const Case cases[] = {
        {1, 12, u"TM-30 Rf: 91.23"},
        {0, 12, u"逼真度Rf: 91.23"},
        {1, 14, u"Ra: 95.4"},
        {2, 23, u"R9: -13"},
        {1, 54, u"PPFD_IR(umol/\u33A1/s): 7.500"},
        {1, 62, u"Test date: 2024-05-17"},
    };
    for (const Case& c : cases) {
        // Names the failing case in the output, as the checks below are shared by all cases.
        SCOPED_TRACE(testing::Message() << "language " << c.language << " row " << c.index);
        std::vector<CString> names, formats;
        ASSERT_EQ(BuildParameterTablePlantTm30(c.language, names, formats, 1, &record), 1);
        // Stops the test before names is indexed if the row count is wrong. Row 62, the last one,
        // would otherwise be read past the end of a shorter list.
        ASSERT_EQ(names.size(), 63u);
        EXPECT_EQ(names[c.index], CString(c.text));
    }

    // New lists, so being empty afterwards means that the call for the unknown language 3 added
    // nothing.
    std::vector<CString> names, formats;
    EXPECT_EQ(BuildParameterTablePlantTm30(3, names, formats, 1, &record), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(formats.empty());
}
