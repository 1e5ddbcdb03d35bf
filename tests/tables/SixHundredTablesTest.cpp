// Parameter tables of the C-LUX, DLI, UV-energy, melanopic and infrared
// flicker meters, written out from their row tables.

#include <cstddef>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedTableRows.h"
#include "tables/ParameterTableCLuxFlicker.h"
#include "tables/ParameterTableInfraredFlicker.h"
#include "tables/ParameterTableMelanopic.h"
#include "tables/ParameterTablePlantDli.h"
#include "tables/ParameterTableUVEnergy.h"

namespace {

using Rows = std::vector<ExpectedRow>;

// Builds the expected English tables of codes 601 to 605 from shared runs of rows, then checks
// labels, formats, fields and printed values against the real tables. A row is a label, a
// printf-style format and a record field name, and its place in the joined list is the row index
// used by the later tests. Inserting a row in a shared run therefore shifts the indexes of every
// table that joins it. The runs must stay above the lists that use them, since objects at
// namespace scope are initialised in the order written.
const Rows kTestTime{{u"Test time", u"%s", "TestTime"}};
const Rows kTestDate{{u"Test date", u"%s", "TestDate"}};
const Rows kIlluminance{{u"E(lx)", u"%.2f", "Lx"}, {u"Candle E(fc)", u"%.2f", "Efc"}};
// Kept apart from the u to v' rows because the melanopic table puts x10 and y10 between the two
// runs.
const Rows kCctToY{{u"CCT(K)", u"%.0f", "CCT"}, {u"Duv", u"%.5f", "Duv"}, {u"x", u"%.4f", "x"}, {u"y", u"%.4f", "y"}};
const Rows kUToV2{{u"u", u"%.4f", "u"}, {u"v", u"%.4f", "v"}, {u"u'", u"%.4f", "u2"}, {u"v'", u"%.4f", "v2"}};
// Seventeen rows: SDCM, Ra and R1 to R15. In the C-LUX table they fill rows 17 to 33, which puts
// the irradiance at row 34.
const Rows kSdcmRendering{
    {u"SDCM", u"%.1f", "Sdcm"}, {u"Ra", u"%.1f", "Ra"},    {u"R1", u"%.1f", "Ri1"},   {u"R2", u"%.1f", "Ri2"},
    {u"R3", u"%.1f", "Ri3"},    {u"R4", u"%.1f", "Ri4"},   {u"R5", u"%.1f", "Ri5"},   {u"R6", u"%.1f", "Ri6"},
    {u"R7", u"%.1f", "Ri7"},    {u"R8", u"%.1f", "Ri8"},   {u"R9", u"%.1f", "Ri9"},   {u"R10", u"%.1f", "Ri10"},
    {u"R11", u"%.1f", "Ri11"},  {u"R12", u"%.1f", "Ri12"}, {u"R13", u"%.1f", "Ri13"}, {u"R14", u"%.1f", "Ri14"},
    {u"R15", u"%.1f", "Ri15"},
};
// A run of its own, since the UV-energy table shows the same field with five decimals and the
// infrared table places it before the line shape.
const Rows kIrradiance{{u"Ee(mW/cm\u00B2)", u"%.3f", "Ee"}};
const Rows kSpToRatios{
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
};
// The same four rows as in the middle of kSpToRatios, for the two tables that show no S/P,
// dominant wavelength, purity or colour ratios.
const Rows kLineShape{
    {u"HalfWidth(nm)", u"%.1f", "HalfWidth"},
    {u"Peak(nm)", u"%.1f", "PeakWave"},
    {u"Center(nm)", u"%.1f", "CentreWave"},
    {u"Centroid(nm)", u"%.1f", "CentroidWave"},
};
// Formats differ row by row: the frequency and the cycle have two decimals, the two percentages
// one and the exponent three.
const Rows kFlicker{
    {u"Freq(Hz)", u"%.2f", "Freq"},    {u"FlickPercent(%)", u"%.1f", "fPF"}, {u"FlickExponent", u"%.3f", "FI"},
    {u"DutyCycle(%)", u"%.1f", "Ec2"}, {u"FlickCycle(ms)", u"%.2f", "Ec3"},
};
// The integral time has one decimal here, while the other three signal rows are rounded to whole
// numbers.
const Rows kSignal{
    {u"Integral Time(ms)", u"%.1f", "IntegTime"},
    {u"Peak Signal", u"%.0f", "VPeak"},
    {u"Dark Signal", u"%.0f", "VDark"},
    {u"Compensate level", u"%.0f", "VDarkDAC"},
};

// Returns the fifteen plant rows. Only the EchA and EchB labels are parameters, because the DLI
// table writes them without a hyphen and the melanopic table with one. The pointers go straight
// into the rows, so callers pass string literals, which live as long as the program.
Rows DliPlantRows(const char16_t* echA, const char16_t* echB)
{
    return {
        {u"PAR(mW/cm\u00B2)", u"%.3f", "PAR"},
        {u"PPFD(umol/\u33A1/s)", u"%.3f", "PPFD"},
        {u"PPFD_UV(umol/\u33A1/s)", u"%.3f", "PPFD_UV"},
        {u"PPFD_B(umol/\u33A1/s)", u"%.3f", "PPFD_B"},
        {u"PPFD_G(umol/\u33A1/s)", u"%.3f", "PPFD_G"},
        {u"PPFD_R(umol/\u33A1/s)", u"%.3f", "PPFD_R"},
        {u"PPFD_FR(umol/\u33A1/s)", u"%.3f", "PPFD_FR"},
        {u"PPFD_IR(umol/\u33A1/s)", u"%.3f", "PPFD_IR"},
        {u"Kppfv(umol/s/klm)", u"%.3f", "Kppfv"},
        {u"Erb Ratio", u"%.3f", "ErbRatio"},
        {u"YPFD(umol/\u33A1/s)", u"%.3f", "YPFD"},
        {echA, u"%.3f", "EchA"},
        {echB, u"%.3f", "EchB"},
        {u"DLI(mol/m2/d)", u"%.3f", "DLI"},
        {u"CLI(mol/m2)", u"%.3f", "CLI"},
    };
}

// Rows 7 to 54 of the C-LUX table, rows 16 to 63 of the DLI table.
const Rows kColourFlicker =
    JoinRows({kIlluminance, kCctToY, kUToV2, kSdcmRendering, kIrradiance, kSpToRatios, kFlicker, kSignal, kTestDate});

// Seven rows come before the shared run of 48, so the table has 55 rows.
const Rows kCLuxFlickerEnglish = JoinRows({kTestTime,
                                           {
                                               {u"C-LUX(lx)", u"%.1f", "C_LUX"},
                                               {u"CPFD(umol/\u33A1/s)", u"%.3f", "CPFD"},
                                               {u"CPFD_UV(umol/\u33A1/s)", u"%.3f", "CPFD_UV"},
                                               {u"CPFD_B(umol/\u33A1/s)", u"%.3f", "CPFD_B"},
                                               {u"CPFD_G(umol/\u33A1/s)", u"%.3f", "CPFD_G"},
                                               {u"CPFD_R(umol/\u33A1/s)", u"%.3f", "CPFD_R"},
                                           },
                                           kColourFlicker});

// The time and fifteen plant rows come first, so a row of the shared run stands nine places later
// than in the C-LUX table: the irradiance is row 43 here and row 34 there.
const Rows kPlantDliEnglish =
    JoinRows({kTestTime, DliPlantRows(u"EchA(mW/cm\u00B2)", u"EchB(mW/cm\u00B2)"), kColourFlicker});

// Its own rows 1 to 9 are followed by the line shape at 10 to 13, the flicker at 14 to 18, the
// signal at 19 to 22 and the date at 23.
const Rows kUVEnergyEnglish = JoinRows({kTestTime,
                                        {
                                            {u"ESuv(mW/c\u33A1)", u"%.4f", "ESuv"},
                                            {u"Euvc(mW/c\u33A1)", u"%.4f", "Euvc"},
                                            {u"Euvb(mW/c\u33A1)", u"%.4f", "Euvb"},
                                            {u"Euva(mW/c\u33A1)", u"%.4f", "Euva"},
                                            {u"Euv(mW/c\u33A1)", u"%.4f", "Euv"},
                                            {u"Eb(mW/c\u33A1)", u"%.4f", "Eb"},
                                            {u"Eg(mW/c\u33A1)", u"%.4f", "Eg"},
                                            {u"Ee(mW/cm\u00B2)", u"%.5f", "Ee"},
                                            {u"UV Energy(mJ/cm\u00B2)", u"%.3f", "Ec1"},
                                        },
                                        kLineShape,
                                        kFlicker,
                                        kSignal,
                                        kTestDate});

// The longest table, with 83 rows. It cannot use kColourFlicker, because x10 and y10 split the
// colour rows and further groups stand before and after the flicker run. Useful anchors are SDCM
// at 13, the irradiance at 30, Ebh at 41, the flicker at 53, the plant rows at 58 and the signal
// at 78.
const Rows kMelanopicEnglish = JoinRows({kTestTime,
                                         kIlluminance,
                                         kCctToY,
                                         {{u"x10", u"%.4f", "x10"}, {u"y10", u"%.4f", "y10"}},
                                         kUToV2,
                                         kSdcmRendering,
                                         kIrradiance,
                                         kSpToRatios,
                                         {
                                             {u"Be(mW/c\u33A1)", u"%.3f", "Ebh"},
                                             {u"Bek(mW/lm)", u"%.3f", "Bek"},
                                             {u"Ebi(mW/c\u33A1)", u"%.3f", "Ebi"},
                                             {u"Eml(lx)", u"%.1f", "EML"},
                                             {u"Eeml(lx)", u"%.1f", "Eeml"},
                                             {u"Eml ratio", u"%.3f", "EmlRatio"},
                                             {u"EDI(lx)", u"%.1f", "EdiLx"},
                                             {u"CQS", u"%.2f", "CQS"},
                                             {u"Rf", u"%.2f", "Rf"},
                                             {u"Rg", u"%.2f", "Rg"},
                                             {u"TLCI", u"%.0f", "fTlci"},
                                             {u"SSI", u"%.2f", "SSI"},
                                         },
                                         kFlicker,
                                         DliPlantRows(u"Ech-A(mW/cm\u00B2)", u"Ech-B(mW/cm\u00B2)"),
                                         {
                                             {u"Eb(mW/cm\u00B2)", u"%.3f", "Eb"},
                                             {u"Eg(mW/cm\u00B2)", u"%.3f", "Eg"},
                                             {u"Er(mW/cm\u00B2)", u"%.3f", "Er"},
                                             {u"Efr(mW/cm\u00B2)", u"%.3f", "Efr"},
                                             {u"Eir(mW/cm\u00B2)", u"%.3f", "Eir"},
                                         },
                                         kSignal,
                                         kTestDate});

// Eighteen rows. Eir and Er carry three decimals, like the Ee row after them.
const Rows kInfraredFlickerEnglish = JoinRows({kTestTime,
                                               {
                                                   {u"Eir(mW/c\u33A1)", u"%.3f", "Eir"},
                                                   {u"Er(mW/c\u33A1)", u"%.3f", "Er"},
                                                   {u"Ee(mW/cm\u00B2)", u"%.3f", "Ee"},
                                               },
                                               kLineShape,
                                               kFlicker,
                                               kSignal,
                                               kTestDate});

// Fetches only the labels of a table at firmware 1220, so that two languages of one kind can be
// compared as whole lists.
std::vector<CString> Labels(InstrumentType code, int language)
{
    return BuildTaggedTable(code, 1220, language, 0).names;
}

}  // namespace

// The rows do not depend on the firmware: the oldest and a recent one.
TEST(SixHundredTables, EnglishRowsShowTheirFieldsAtEveryFirmware)
{
    const struct {
        InstrumentType code;
        // A reference to the namespace-scope list, so the table of kinds copies no rows.
        const Rows& rows;
    } kinds[] = {{601, kCLuxFlickerEnglish},
                 {602, kPlantDliEnglish},
                 {603, kUVEnergyEnglish},
                 {604, kMelanopicEnglish},
                 {605, kInfraredFlickerEnglish}};
    for (const auto& kind : kinds) {
        for (int firmware : {1000, 1300}) {
            SCOPED_TRACE(testing::Message() << "code " << kind.code << " firmware " << firmware);
            ExpectRowsShowFields(kind.rows, kind.code, firmware);
        }
    }
}

// The Chinese labels where the kinds differ from one another, and the
// Traditional Chinese labels that keep Simplified characters.
TEST(SixHundredTables, ChineseLabelsAndTheirTraditionalExceptions)
{
    // An entry gives the code, firmware, language, row index, label and format. The indexes follow
    // from the joined runs: in the C-LUX table the seven leading rows are followed by E(lx) at 7,
    // so the candle label is row 8. Pairs with the same code and row, such as 602 row 43 for
    // languages 0 and 2, pin labels that are the same in both scripts.
    const ExpectedEntry entries[] = {
        {601, 1220, 0, 8, u"烛光E(fc)", u"%.2f"},
        {601, 1220, 2, 8, u"燭光E(fc)", u"%.2f"},
        {601, 1220, 2, 1, u"C-LUX(lx)", u"%.1f"},
        {601, 1220, 2, 34, u"輻照度Ee(mW/cm\u00B2)", u"%.3f"},
        {601, 1220, 2, 45, u"闪烁频率(Hz)", u"%.2f"},
        {601, 1220, 2, 49, u"闪烁周期(ms)", u"%.2f"},
        {601, 1220, 2, 50, u"積分時間(ms)", u"%.1f"},
        {602, 1220, 2, 12, u"叶绿素A(mW/cm\u00B2)", u"%.3f"},
        {602, 1220, 2, 13, u"叶绿素B(mW/cm\u00B2)", u"%.3f"},
        {602, 1220, 0, 43, u"辐照度(mW/cm\u00B2)", u"%.3f"},
        {602, 1220, 2, 43, u"辐照度(mW/cm\u00B2)", u"%.3f"},
        {602, 1220, 2, 44, u"明暗視覺比S/P", u"%.3f"},
        {602, 1220, 2, 54, u"闪烁频率(Hz)", u"%.2f"},
        {602, 1220, 2, 58, u"闪烁周期(ms)", u"%.2f"},
        {603, 1220, 0, 1, u"紫外危害辐照mW/c\u33A1", u"%.4f"},
        {603, 1220, 0, 9, u"UV 能量(mJ/cm\u00B2)", u"%.3f"},
        {604, 1220, 2, 7, u"座標x10", u"%.4f"},
        {604, 1220, 2, 30, u"辐照度(mW/cm\u00B2)", u"%.3f"},
        {604, 1220, 2, 41, u"蓝光危害辐照mW/c\u33A1", u"%.3f"},
        {604, 1220, 0, 42, u"Bek(uW/lm)", u"%.3f"},
        {604, 1220, 2, 42, u"Bek(mW/lm)", u"%.3f"},
        {604, 1220, 2, 43, u"胆红素总辐照度(mW/c\u33A1)", u"%.3f"},
        {604, 1220, 2, 50, u"色域指数Rg", u"%.2f"},
        {604, 1220, 2, 69, u"叶绿素A(mW/cm\u00B2)", u"%.3f"},
        {604, 1220, 2, 78, u"積分時間(ms)", u"%.1f"},
        {605, 1220, 0, 1, u"Eir(mW/c\u33A1)", u"%.3f"},
        {605, 1220, 0, 3, u"Ee(mW/cm\u00B2)", u"%.3f"},
    };
    ExpectEntries(entries);
}

// These two kinds show the language-0 labels for language 2.
TEST(SixHundredTables, UVEnergyAndInfraredFlickerUseTheSimplifiedLabelsForLanguage2)
{
    for (InstrumentType code : {603, 605}) {
        SCOPED_TRACE(code);
        // Compares the complete lists, so a single label translated for language 2 alone would
        // fail.
        EXPECT_EQ(Labels(code, 2), Labels(code, 0));
        // Equality would also hold if both languages gave English labels; the first and last rows
        // pin the script.
        EXPECT_EQ(Labels(code, 2).front(), CString(u"测试时间"));
        EXPECT_EQ(Labels(code, 2).back(), CString(u"测试日期"));
    }
}

TEST(SixHundredTables, ValuesAreFormattedFromTheStoredFloats)
{
    // Each field set here is read by at least one case below, and the expected text follows from
    // its value and the format of that row.
    CSpectDataInfo record;
    record.C_LUX = 9.87f;
    // As a float this is held as slightly more than 0.012345, so five decimals round up to
    // 0.01235.
    record.Ee = 0.012345f;
    record.Euvc = 0.00125f;  // held as slightly less
    record.FI = 0.12345f;
    // With no decimals the value is rounded, not cut: 812.7 prints as 813.
    record.VPeak = 812.7f;
    record.Ec1 = 12.3456f;
    record.DLI = 1.25f;
    record.Sdcm = 2.46f;
    record.Bek = 0.5f;
    const struct {
        // The five builders share this signature, so one loop can call them all.
        int (*member)(int, std::vector<CString>&, std::vector<CString>&, int, const CSpectDataInfo*);
        int language;
        // Row index in the finished table. DLI is 14: the test time is row 0 and DLI is the
        // fourteenth plant row.
        std::size_t index;
        const char16_t* text;
    } cases[] = {
        {BuildParameterTableCLuxFlicker, 1, 1, u"C-LUX(lx): 9.9"},
        {BuildParameterTableUVEnergy, 1, 8, u"Ee(mW/cm\u00B2): 0.01235"},
        {BuildParameterTableUVEnergy, 1, 2, u"Euvc(mW/c\u33A1): 0.0012"},
        {BuildParameterTableUVEnergy, 1, 16, u"FlickExponent: 0.123"},
        {BuildParameterTableUVEnergy, 1, 20, u"Peak Signal: 813"},
        {BuildParameterTableUVEnergy, 1, 9, u"UV Energy(mJ/cm\u00B2): 12.346"},
        {BuildParameterTablePlantDli, 1, 14, u"DLI(mol/m2/d): 1.250"},
        {BuildParameterTableMelanopic, 1, 13, u"SDCM: 2.5"},
        {BuildParameterTableMelanopic, 0, 42, u"Bek(uW/lm): 0.500"},
        {BuildParameterTableMelanopic, 2, 42, u"Bek(mW/lm): 0.500"},
    };
    for (const auto& c : cases) {
        // Fresh lists for each case keep the index free of rows from an earlier builder.
        std::vector<CString> names, formats;
        ASSERT_EQ(c.member(c.language, names, formats, 1, &record), 1);
        // Stops before the index is used on a table that came out too short.
        ASSERT_GT(names.size(), c.index);
        EXPECT_EQ(names[c.index], CString(c.text));
    }
}

TEST(SixHundredTables, MembersWithoutRecordOrWithAnotherLanguage)
{
    const CSpectDataInfo record;
    for (auto member : {BuildParameterTableCLuxFlicker, BuildParameterTablePlantDli, BuildParameterTableUVEnergy,
                        BuildParameterTableMelanopic, BuildParameterTableInfraredFlicker}) {
        std::vector<CString> bare, bareFormats, named, namedFormats;
        // With the flag at 0 the record must be ignored, which makes this the plain table for
        // comparison.
        EXPECT_EQ(member(1, bare, bareFormats, 0, &record), 1);
        // Asks for values but gives no record; the builder must still succeed and fall back to
        // plain labels.
        EXPECT_EQ(member(1, named, namedFormats, 1, nullptr), 1);
        EXPECT_EQ(named, bare);
        EXPECT_EQ(namedFormats, bareFormats);
        // The values just below and just above the accepted range of 0 to 2.
        for (int language : {-1, 3}) {
            // Both lists start with a placeholder, so clearing, replacing or appending to either
            // one would show.
            std::vector<CString> names{u"kept"}, formats{u"%s"};
            // The flag and the record are both given, so the language alone is what makes the call
            // return 0.
            EXPECT_EQ(member(language, names, formats, 1, &record), 0);
            EXPECT_EQ(names, std::vector<CString>{CString(u"kept")});
            EXPECT_EQ(formats, std::vector<CString>{CString(u"%s")});
        }
    }
}
