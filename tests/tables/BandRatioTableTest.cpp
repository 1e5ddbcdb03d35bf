// The band-ratio kind: flux mode only for measuring mode 2, the band labels by
// mode, Bek and TLCI by firmware.

#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedTableRows.h"
#include "tables/ParameterTableBandRatio.h"

namespace {

// The English table of an irradiance-mode record at firmware 1210.
const ExpectedRow IrradianceEnglish[] = {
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
    {u"Ebh(mW/\u33A1)", u"%.3f", "Ebh"},
    {u"Bek(uW/lm)", u"%.2f", "Bek"},
    {u"S/P", u"%.3f", "SP"},
    {u"TM-30 Rf", u"%.2f", "Rf"},
    {u"TM-30 Rg", u"%.2f", "Rg"},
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
    {u"Ec1(mW/cm\u00B2)", u"%.3f", "Ec1"},
    {u"Ec2(mW/cm\u00B2)", u"%.3f", "Ec2"},
    {u"Eb435-465(mW/cm\u00B2)", u"%.3f", "Eb"},
    {u"Eg515-545(mW/cm\u00B2)", u"%.3f", "Ey"},
    {u"Er630-660(mW/cm\u00B2)", u"%.3f", "Er"},
    {u"Euv(mW/cm\u00B2)", u"%.3f", "Euv"},
    {u"Efr(mW/cm\u00B2)", u"%.3f", "Efr"},
    {u"E760-1400(mW/cm\u00B2)", u"%.3f", "Eir"},
    {u"E760-950(mW/cm\u00B2)", u"%.3f", "Eir1"},
    {u"E950-1400(mW/cm\u00B2)", u"%.3f", "Eir2"},
    {u"E300-1400(mW/cm\u00B2)", u"%.3f", "Ese"},
    {u"Erc(mW/cm\u00B2)", u"%.3f", "Erc"},
    {u"Ebi(mW/cm\u00B2)", u"%.3f", "Ebi"},
    {u"Erc/Ee(mW/cm\u00B2)", u"%.3f", "Erce"},
    {u"Ec1/Ec2(mW/cm\u00B2)", u"%.3f", "Ec12"},
    {u"Erb Ratio", u"%.3f", "ErbRatio"},
    {u"Er/Eg", u"%.3f", "Erg"},
    {u"Eb/Eg", u"%.3f", "Ebg"},
    {u"EIrcp", u"%.3f", "Ircp"},
    {u"Integral Time(ms)", u"%.0f", "IntegTime"},
    {u"Peak Signal", u"%.0f", "VPeak"},
    {u"Dark Signal", u"%.0f", "VDark"},
    {u"Compensate level", u"%.0f", "VDarkDAC"},
    {u"Test date", u"%s", "TestDate"},
};

// The rows whose English form differs in flux mode, with the same formats.
std::vector<ExpectedRow> FluxEnglish()
{
    // Flux mode keeps the length and order of the irradiance table, so its expected rows start as
    // a copy and only the rows that differ are overwritten. Whatever is not listed below, such as
    // CCT, Bek, TLCI or the test date, is thereby expected to read the same in both modes.
    std::vector<ExpectedRow> rows(std::begin(IrradianceEnglish), std::end(IrradianceEnglish));
    // Each index is a position in IrradianceEnglish, counted from 0, so a row added to or taken
    // from that table shifts the indices after it and they must be changed here too. Rows 1, 2 and
    // 28 change their field as well as their label (Lx to Flux, Efc to Efficiency, Ee to
    // RadiaFlux). Row 29 and rows 47 to 65 show the same field under another label.
    const struct {
        std::size_t index;
        ExpectedRow row;
    } flux[] = {
        {1, {u"\u0424(lm)", u"%.2f", "Flux"}},
        {2, {u"\u03B7(lm/W)", u"%.2f", "Efficiency"}},
        {28, {u"\u0424e(W)", u"%.3f", "RadiaFlux"}},
        {29, {u"Ebh(mW)", u"%.3f", "Ebh"}},
        {47, {u"\u0424ec1(mW)", u"%.3f", "Ec1"}},
        {48, {u"\u0424ec2(mW)", u"%.3f", "Ec2"}},
        {49, {u"\u0424b435-465(mW)", u"%.3f", "Eb"}},
        {50, {u"\u0424g515-545(mW)", u"%.3f", "Ey"}},
        {51, {u"\u0424r630-660(mW)", u"%.3f", "Er"}},
        {52, {u"\u0424euv(mW)", u"%.3f", "Euv"}},
        {53, {u"\u0424efr(mW)", u"%.3f", "Efr"}},
        {54, {u"\u0424e760-1700(mW)", u"%.3f", "Eir"}},
        {55, {u"\u0424e760-950(mW)", u"%.3f", "Eir1"}},
        {56, {u"\u0424e950-1700(mW)", u"%.3f", "Eir2"}},
        {57, {u"\u0424e300-1700(mW)", u"%.3f", "Ese"}},
        {58, {u"\u0424erc(mW)", u"%.3f", "Erc"}},
        {59, {u"\u0424ebi(mW)", u"%.3f", "Ebi"}},
        {60, {u"\u0424Erc/\u0424Ee(mW)", u"%.3f", "Erce"}},
        {61, {u"\u0424ec1/\u0424ec2(mW)", u"%.3f", "Ec12"}},
        {62, {u"\u0424erb Ratio", u"%.3f", "ErbRatio"}},
        {63, {u"\u0424Er/\u0424Eg", u"%.3f", "Erg"}},
        {64, {u"\u0424Eb/\u0424Eg", u"%.3f", "Ebg"}},
        {65, {u"\u0424Ircp", u"%.3f", "Ircp"}},
    };
    // Rows are replaced in place and none is inserted, so a later index still points at its own
    // row whatever came before it.
    for (const auto& f : flux)
        rows[f.index] = f.row;
    return rows;
}

}  // namespace

// Only mode 2 is flux mode; modes 0, 1 and 3 show the irradiance rows.
TEST(BandRatioTable, EnglishRowsOfBothModesShowTheirOwnFields)
{
    // The flux rows are placed by position, so the length is checked first: with a row too many or
    // too few, the replacements would land on the wrong labels and the failures would mislead.
    ASSERT_EQ(std::size(IrradianceEnglish), 71u);
    for (int mode : {0, 1, 3})
        ExpectRowsShowFields(IrradianceEnglish, TaggedRecordOf(31, 1210, mode));
    // The flux rows are built from the table written for firmware 1210 but checked at 1300, so
    // this also expects that no row comes, goes or moves between these two versions.
    ExpectRowsShowFields(FluxEnglish(), TaggedRecordOf(31, 1300, 2));
}

// Bek is expected from firmware 1120 and TLCI-2012 from 1210, and each pushes the rows after it
// down by one. Ec1 shows both steps: it is row 45 at 1119, row 46 at 1120 and row 47 at 1210.
TEST(BandRatioTable, BekAndTlciComeWithFirmware)
{
    // An entry gives the type code, firmware, language, row, label and format, and may end with
    // the measuring mode. Those without a mode expect the irradiance labels, those ending in 2 the
    // flux labels. The versions stand in pairs on either side of a change, 1119 with 1120 and 1209
    // with 1210, so a limit that is off by one fails here.
    const ExpectedEntry entries[] = {
        {31, 1119, 1, 29, u"Ebh(mW/\u33A1)", u"%.3f"},
        {31, 1119, 1, 30, u"S/P", u"%.3f"},
        {31, 1119, 1, 44, u"CIE1931 Z", u"%.3f"},
        {31, 1119, 1, 45, u"Ec1(mW/cm\u00B2)", u"%.3f"},
        {31, 1119, 1, 63, u"EIrcp", u"%.3f"},
        {31, 1119, 1, 68, u"Test date", u"%s"},
        {31, 1120, 1, 30, u"Bek(uW/lm)", u"%.2f"},
        {31, 1120, 1, 46, u"Ec1(mW/cm\u00B2)", u"%.3f"},
        {31, 1209, 1, 64, u"\u0424Ircp", u"%.3f", 2},
        {31, 1210, 1, 46, u"TLCI-2012", u"%.0f", 2},
        {31, 1210, 1, 47, u"\u0424ec1(mW)", u"%.3f", 2},
    };
    ExpectEntries(entries);
    // The entries above look at single rows; the totals also catch a row added or lost elsewhere.
    // From 69 rows at 1119, Bek makes 70 and TLCI makes 71, and 1300 adds nothing more.
    const struct {
        int firmware;
        std::size_t rows;
    } counts[] = {{1119, 69}, {1120, 70}, {1209, 70}, {1210, 71}, {1300, 71}};
    for (const auto& c : counts) {
        // One irradiance mode and the flux mode must give the same count, since the mode changes
        // labels and fields but not the number of rows.
        for (int mode : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "firmware " << c.firmware << " mode " << mode);
            EXPECT_EQ(BuildTableOf(TaggedRecordOf(31, c.firmware, mode), 0, 0).names.size(), c.rows);
        }
    }
}

// Language 0 is simplified Chinese and 2 is traditional, so most of the rows that depend on the
// mode are checked in both scripts. A label taken from the wrong script or the wrong mode differs
// in its text even where the format is the same.
TEST(BandRatioTable, ChineseLabelsOfTheModeRows)
{
    // Row 56 keeps its Latin label in traditional Chinese too, but still follows the mode: the
    // range reads 950-1700 with a flux label in mode 2 and 950-1400 with an irradiance label in
    // mode 1. Rows 5, 31 and 70 are not mode rows; they check that the common labels around them
    // are in the right script and place.
    const ExpectedEntry entries[] = {
        {31, 1210, 0, 1, u"光通量(lm)", u"%.2f", 2},
        {31, 1210, 2, 2, u"光效(lm/W)", u"%.2f", 2},
        {31, 1210, 0, 28, u"辐射通量(W)", u"%.3f", 2},
        {31, 1210, 2, 28, u"輻射通量(W)", u"%.3f", 2},
        {31, 1210, 0, 29, u"蓝光危害辐通量mW", u"%.3f", 2},
        {31, 1210, 2, 29, u"藍光危害輻通量mW", u"%.3f", 2},
        {31, 1210, 2, 56, u"\u0424e950-1700(mW)", u"%.3f", 2},
        {31, 1210, 0, 1, u"照度E(lx)", u"%.2f", 1},
        {31, 1210, 2, 2, u"燭光E(fc)", u"%.2f", 1},
        {31, 1210, 0, 28, u"辐照度Ee(mW/cm\u00B2)", u"%.3f", 1},
        {31, 1210, 2, 28, u"輻照度Ee(mW/cm\u00B2)", u"%.3f", 1},
        {31, 1210, 0, 29, u"蓝光危害辐照mW/\u33A1", u"%.3f", 1},
        {31, 1210, 2, 29, u"藍光危害輻照mW/\u33A1", u"%.3f", 1},
        {31, 1210, 2, 5, u"座標x", u"%.4f", 1},
        {31, 1210, 2, 31, u"明暗視覺比S/P", u"%.3f", 1},
        {31, 1210, 2, 56, u"E950-1400(mW/cm\u00B2)", u"%.3f", 1},
        {31, 1210, 2, 70, u"測試日期", u"%s", 1},
    };
    ExpectEntries(entries);
}

// The band-ratio instrument is not of the milliwatt type: its radiant flux
// reads in W, and the number is the record's own.
TEST(BandRatioTable, RadiantFluxInWattsAndValuesByFormat)
{
    // The three fields set here have different formats, so each shows its own rounding: 2.5 under
    // %.3f gives 2.500, 86.7 under %.0f gives 87, and 95.26 under %.1f gives 95.3.
    CSpectDataInfo record = TaggedRecordOf(31, 1210, 2);
    record.RadiaFlux = 2.5f;
    record.Ri[8] = 86.7f;
    record.Ra = 95.26f;
    const BuiltTable table = BuildTableOf(record, 1, 1);
    // The fixed indices below are read without a bounds check, so a table of another length must
    // end the test here.
    ASSERT_EQ(table.names.size(), 71u);
    EXPECT_EQ(table.names[28], CString(u"\u0424e(W): 2.500"));
    // The R rows start at row 13 with Ri[0], so R9 is row 13 + 8 = 21 and reads Ri[8].
    EXPECT_EQ(table.names[21], CString(u"R9: 87"));
    EXPECT_EQ(table.names[12], CString(u"Ra: 95.3"));
}

// A language outside 0 to 2 must give the result 0 and leave both lists as they were. The values 3
// and -1 lie just past either end of that range.
TEST(BandRatioTable, UnknownLanguageAppendsNothing)
{
    const CSpectDataInfo record = TaggedRecordOf(31, 1210, 2);
    for (int language : {3, -1}) {
        for (int withValues : {0, 1}) {
            // The names list starts with an entry of its own, so the test can tell a builder that
            // adds nothing from one that clears the list before it gives up.
            std::vector<CString> names{u"kept"}, formats;
            EXPECT_EQ(BuildParameterTableBandRatio(language, names, formats, withValues, &record), 0);
            EXPECT_EQ(names, std::vector<CString>{CString(u"kept")});
            EXPECT_TRUE(formats.empty());
        }
    }
}
