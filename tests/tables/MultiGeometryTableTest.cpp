/*
 * Checks the parameter table whose photometric and radiometric rows depend on the record's
 * measuring mode. The full English list covers the illuminance layout; a second test builds each
 * mode twice, with and without values, and compares labels, formats and the field shown; the
 * remaining tests sample rows that move with the firmware and check rounding. TestType, Ver and
 * the language argument together select the expected texts, so a record needs its mode and
 * firmware set before it reaches the builder. Rows are named by zero-based position, with 52 of
 * them at firmware 1210 and 51 at 1209.
 */
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedTableRows.h"
#include "tables/ParameterTableMultiGeometry.h"

namespace {

// The English table of an illuminance-mode record at firmware 1210.
const ExpectedRow MultiGeometryEnglish[] = {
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
    {u"Voltage(V)", u"%.3f", "Voltage"},
    {u"Current(mA)", u"%.3f", "Current"},
    {u"Power(W)", u"%.3f", "Power"},
    {u"Power Factor", u"%.3f", "Pf"},
    {u"Test date", u"%s", "TestDate"},
};

// Works out the expected value text from the record itself, looking the field up by its tag and
// applying the row's format. A row that shows another field therefore fails wherever the two
// formatted values differ, and no numbers have to be written into the cases.
CString ValueText(const char16_t* format, const CSpectDataInfo& record, std::string_view field)
{
    return FormatText(CString(format), TaggedValue(record, field));
}

}  // namespace

TEST(MultiGeometryTable, EnglishRowsShowTheirOwnFields) { ExpectRowsShowFields(MultiGeometryEnglish, 110, 1210); }

// Rows 1, 2 and 28 change together with the measuring mode, in labels and
// values; modes other than 1, 2 and 3 measure illuminance.
TEST(MultiGeometryTable, MeasuringModeChoosesThePhotometricAndRadiometricRows)
{
    struct Case {
        int mode;
        int language;
        const char16_t* first;
        const char16_t* second;
        const char16_t* radiometric;
        const char* firstField;
        const char* secondField;
        const char* radiometricField;
    };
    // Mode 3 keeps Lx in row 1 and changes only rows 2 and 28, to Intensity and RadiaIntensity.
    // Modes 0, 4 and -1 expect identical rows, which covers the fallback at zero, just above the
    // known modes and below zero.
    const Case cases[] = {
        {1, 1, u"L(cd/\u33A1)", u"FootLamber(fl)", u"Le(mW/cm\u00B2/sr)", "L", "Fl", "Le"},
        {2, 1, u"\u0424(lm)", u"\u03B7(lm/W)", u"\u0424e(mW)", "Flux", "Efficiency", "RadiaFlux"},
        {3, 1, u"E(lx)", u"I(cd)", u"Ie(mW/sr)", "Lx", "Intensity", "RadiaIntensity"},
        {0, 1, u"E(lx)", u"Candle E(fc)", u"Ee(mW/cm\u00B2)", "Lx", "Efc", "Ee"},
        {4, 1, u"E(lx)", u"Candle E(fc)", u"Ee(mW/cm\u00B2)", "Lx", "Efc", "Ee"},
        {-1, 1, u"E(lx)", u"Candle E(fc)", u"Ee(mW/cm\u00B2)", "Lx", "Efc", "Ee"},
        {1, 0, u"亮度L(cd/\u33A1)", u"英尺朗伯(fl)", u"辐亮度Le(mW/cm\u00B2/sr)", "L", "Fl", "Le"},
        {1, 2, u"亮度L(cd/c\u33A1)", u"英尺朗伯(fl)", u"輻亮度Le(mW/cm\u00B2/sr)", "L", "Fl", "Le"},
        {2, 0, u"光通量(lm)", u"光效(lm/W)", u"辐射通量(mW)", "Flux", "Efficiency", "RadiaFlux"},
        {3, 2, u"照度E(lx)", u"光強(cd)", u"輻射強度(mW/sr)", "Lx", "Intensity", "RadiaIntensity"},
        {0, 2, u"照度E(lx)", u"燭光E(fc)", u"輻照度Ee(mW/cm\u00B2)", "Lx", "Efc", "Ee"},
    };
    for (const Case& c : cases) {
        // Rows 1, 2 and 28 lie ahead of the TLCI row at 42, so their indices hold for both
        // firmwares and only the total differs.
        for (int firmware : {1209, 1210}) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << c.mode << " language " << c.language << " firmware " << firmware);
            // Starts from the tagged record so that the fields hold values to compare, then sets
            // the type, firmware and mode that steer the builder.
            CSpectDataInfo record = TaggedRecord();
            record.TypeCode = 10;
            record.Ver = firmware;
            record.TestType = c.mode;
            std::vector<CString> labels, formats, values, valueFormats;
            // The same record is built twice, first as bare labels and then with values, into
            // separate vectors so that the two results can be compared.
            ASSERT_EQ(BuildParameterTableMultiGeometry(c.language, labels, formats, 0, &record), 1);
            ASSERT_EQ(BuildParameterTableMultiGeometry(c.language, values, valueFormats, 1, &record), 1);
            ASSERT_EQ(labels.size(), firmware >= 1210 ? 52u : 51u);
            // Once both builds are known to give equal formats, checking one set below is enough
            // for both.
            ASSERT_EQ(formats, valueFormats);
            EXPECT_EQ(labels[1], CString(c.first));
            EXPECT_EQ(labels[2], CString(c.second));
            EXPECT_EQ(labels[28], CString(c.radiometric));
            EXPECT_EQ(formats[1], CString(u"%.2f"));
            EXPECT_EQ(formats[2], CString(u"%.2f"));
            EXPECT_EQ(formats[28], CString(u"%.3f"));
            // A row with a value reads as label, colon, space and formatted number, so the label
            // from the case is reused as the prefix.
            EXPECT_EQ(values[1], CString(c.first) + CString(u": ") + ValueText(u"%.2f", record, c.firstField));
            EXPECT_EQ(values[2], CString(c.second) + CString(u": ") + ValueText(u"%.2f", record, c.secondField));
            EXPECT_EQ(values[28],
                      CString(c.radiometric) + CString(u": ") + ValueText(u"%.3f", record, c.radiometricField));
        }
    }
}

// The rows behind the TLCI row move up without it; labels that differ
// between the languages in more than the script.
TEST(MultiGeometryTable, LabelsAndFormatsAtTheRowsThatMove)
{
    // Four type codes are used here, and in each the TLCI row is what shifts the rest: Test date
    // is at 50 for 1209 and at 51 for 1210.
    const ExpectedEntry entries[] = {
        {10, 1209, 1, 42, u"Integral Time(ms)", u"%.0f"}, {10, 1209, 1, 47, u"Current(mA)", u"%.3f"},
        {110, 1209, 1, 50, u"Test date", u"%s"},          {210, 1210, 1, 42, u"TLCI-2012", u"%.0f"},
        {310, 1210, 1, 51, u"Test date", u"%s"},          {10, 1210, 0, 48, u"电流(mA)", u"%.3f"},
        {10, 1210, 2, 48, u"電流(A)", u"%.3f"},           {10, 1209, 2, 46, u"電壓(V)", u"%.3f"},
        {10, 1210, 2, 50, u"功率因數", u"%.3f"},          {10, 1210, 0, 29, u"明暗视觉比S/P", u"%.3f"},
        {10, 1210, 2, 3, u"相關色溫(K)", u"%.0f"},
    };
    ExpectEntries(entries);
}

TEST(MultiGeometryTable, ValuesAreRoundedByTheKindsFormats)
{
    CSpectDataInfo record;
    record.Ver = 1210;
    // Mode 2 makes row 28 show RadiaFlux, so 12.3456 is expected there as 12.346; under the
    // default illuminance layout that row would show Ee. Power is left unset and its row is still
    // expected, as 0.000.
    record.TestType = 2;
    record.Ri[8] = 57.6f;
    record.Current = 0.1234f;
    record.RadiaFlux = 12.3456f;

    struct Case {
        int language;
        std::size_t index;
        const char16_t* text;
    };
    const Case cases[] = {
        {1, 21, u"R9: 58"},          {1, 48, u"Current(mA): 0.123"},
        {2, 48, u"電流(A): 0.123"},  {1, 28, u"\u0424e(mW): 12.346"},
        {1, 49, u"Power(W): 0.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << " row " << c.index);
        std::vector<CString> names, formats;
        ASSERT_EQ(BuildParameterTableMultiGeometry(c.language, names, formats, 1, &record), 1);
        // A wrong count ends the test here, since the cases index as far as row 49.
        ASSERT_EQ(names.size(), 52u);
        EXPECT_EQ(names[c.index], CString(c.text));
    }

    // Runs the refusal with and without values, because either path could touch the vectors. The
    // element already in names has to survive unchanged.
    for (int withValues : {0, 1}) {
        std::vector<CString> names{u"kept"}, formats;
        EXPECT_EQ(BuildParameterTableMultiGeometry(3, names, formats, withValues, &record), 0);
        EXPECT_EQ(names, std::vector<CString>{CString(u"kept")});
        EXPECT_TRUE(formats.empty());
    }
}
