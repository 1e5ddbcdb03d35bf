/*
 * Checks the parameter table of type code 25, which comes in two forms: 36 transmittance or
 * reflectance rows for sample mode 1, and 48 illuminance rows for the other modes tried. The two
 * expected row lists pair each English label and format with the record field whose value the row
 * must show. The first two tests pass their options through the global that tagged records copy,
 * so the options have to be set before a table is built. The last test fills a record by hand and
 * calls the builder directly, to check value text, bare names, a null record and a refused call.
 */
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedTableRows.h"
#include "tables/ParameterTableTransmittanceReflectance.h"

namespace {

// The transmittance table in English with the transmittance option on.
const ExpectedRow TransmittanceEnglish[] = {
    {u"Test time", u"%s", "TestTime"},
    {u"Transm.(%)", u"%.1f", "Transmittance"},
    {u"VIS Transm.(%)", u"%.1f", "VisibleTransmittance"},
    {u"Absorp.", u"%.4f", "Absorptivity"},
    {u"UV(<400nm)", u"%.1f", "T_UV"},
    {u"B(400-500nm)", u"%.1f", "T_B"},
    {u"G(500-600nm)", u"%.1f", "T_G"},
    {u"R(600-700nm)", u"%.1f", "T_R"},
    {u"IR(>700nm)", u"%.1f", "T_IR"},
    {u"CustomTanrs.", u"%.1f", "CustomTransmittance"},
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
    {u"CIE1931 X", u"%.3f", "fX"},
    {u"CIE1931 Y", u"%.3f", "fY"},
    {u"CIE1931 Z", u"%.3f", "fZ"},
    {u"x", u"%.4f", "x"},
    {u"y", u"%.4f", "y"},
    {u"B", u"%.2f", "B660"},
    {u"Kv", u"%.2f", "Kv660"},
    {u"Kn", u"%.2f", "Kn660"},
    {u"Centroid T(nm)", u"%.2f", "K660"},
    {u"HalfWidth T(nm)", u"%.0f", "Reserve2_660"},
    {u"Peak Transm.(%)", u"%.0f", "Reserve3_660"},
    {u"Integral Time(ms)", u"%.0f", "IntegTime"},
    {u"Peak Signal", u"%.0f", "VPeak"},
    {u"Dark Signal", u"%.0f", "VDark"},
    {u"Compensate level", u"%.0f", "VDarkDAC"},
    {u"Test date", u"%s", "TestDate"},
};

// The illuminance table of every other sample mode, TLCI at any firmware.
const ExpectedRow IlluminanceModeEnglish[] = {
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
    {u"Test date", u"%s", "TestDate"},
};

// The options of the tagged records; every test leaves them as at start.
class TransmittanceReflectanceTable : public testing::Test {
protected:
    // Tagged records copy these options when they are made, so a call here affects only the tables
    // built after it.
    void SetOptions(int sampleMode, int transmittance, int reflectance)
    {
        g_taggedOptions.sampleMode = sampleMode;
        g_taggedOptions.transmittance = transmittance;
        g_taggedOptions.reflectance = reflectance;
    }
    // The options are a global shared with other users of tagged records. gtest runs this even
    // after a failed ASSERT, so a test that stops early still leaves all three at 0, their
    // starting value.
    void TearDown() override { SetOptions(0, 0, 0); }
};

}  // namespace

TEST_F(TransmittanceReflectanceTable, SampleModeChoosesTheTableWhateverTheFirmware)
{
    // Sample mode 1 selects the 36-row form, and transmittance without reflectance gives the
    // labels listed in the expected rows.
    SetOptions(1, 1, 0);
    for (int firmware : {1119, 1300}) {
        SCOPED_TRACE(testing::Message() << "firmware " << firmware);
        ExpectRowsShowFields(TransmittanceEnglish, 25, firmware);
    }

    struct Options {
        int sampleMode, transmittance, reflectance;
    };
    // Modes 0, 2 and -1 must all give the illuminance rows, so the transmittance form belongs to
    // the value 1 and not to every nonzero mode. The other two options vary along with the mode to
    // show that they change nothing here.
    for (const Options o : {Options{0, 0, 0}, Options{0, 1, 1}, Options{2, 1, 0}, Options{-1, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << "sample mode " << o.sampleMode << " options " << o.transmittance
                                        << o.reflectance);
        SetOptions(o.sampleMode, o.transmittance, o.reflectance);
        // The UV irradiance table gains its TLCI row at firmware 1210. This one must show the row
        // on both sides of that step, hence 1209 and 1210.
        for (int firmware : {1209, 1210}) {
            SCOPED_TRACE(testing::Message() << "firmware " << firmware);
            ExpectRowsShowFields(IlluminanceModeEnglish, 25, firmware);
        }
    }
}

// The options change the labels of the total, visible and custom-band rows
// only; with both on, English prefers reflectance for the first two.
TEST_F(TransmittanceReflectanceTable, OptionsChooseTheLabelsOfThreeRows)
{
    struct Case {
        int transmittance, reflectance, language;
        const char16_t* total;
        const char16_t* visible;
        const char16_t* custom;
    };
    // The custom-band label turns to reflectance only when reflectance is on alone: options 1,1 in
    // English give "Reflectivity(%)" in row 1 but still "CustomTanrs." in row 9. Options 0,0 fall
    // back to the transmittance labels. Some labels are shared by languages 0 and 2: the
    // reflectance ones are the same in both, and so is the custom transmittance one.
    const Case cases[] = {
        {1, 0, 1, u"Transm.(%)", u"VIS Transm.(%)", u"CustomTanrs."},
        {1, 0, 0, u"总透过率(%)", u"可见光透射比(%)", u"自定透過率波段"},
        {1, 0, 2, u"總透過率(%)", u"可見光透射比(%)", u"自定透過率波段"},
        {0, 1, 1, u"Reflectivity(%)", u"VIS Reflectivity(%)", u"CustomReflectivity"},
        {0, 1, 0, u"总反射率(%)", u"可见光反射比(%)", u"自定反射率波段"},
        {0, 1, 2, u"总反射率(%)", u"可见光反射比(%)", u"自定反射率波段"},
        {1, 1, 1, u"Reflectivity(%)", u"VIS Reflectivity(%)", u"CustomTanrs."},
        {1, 1, 0, u"总透过率(%)", u"可见光透射比(%)", u"自定透過率波段"},
        {1, 1, 2, u"總透過率(%)", u"可見光透射比(%)", u"自定透過率波段"},
        {0, 0, 1, u"Transm.(%)", u"VIS Transm.(%)", u"CustomTanrs."},
        {2, 2, 0, u"总透过率(%)", u"可见光透射比(%)", u"自定透過率波段"},
    };
    // Holds the formats of the first case, which the later cases are compared with.
    std::vector<CString> transmittanceFormats;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "options " << c.transmittance << c.reflectance << " language "
                                        << c.language);
        SetOptions(1, c.transmittance, c.reflectance);
        const BuiltTable table = BuildTaggedTable(25, 1210, c.language, 0);
        ASSERT_EQ(table.result, 1);
        // The size is asserted, not just expected, because the lines below index rows 1, 2 and 9
        // and must not run past a shorter list.
        ASSERT_EQ(table.names.size(), 36u);
        EXPECT_EQ(table.names[1], CString(c.total));
        EXPECT_EQ(table.names[2], CString(c.visible));
        EXPECT_EQ(table.names[9], CString(c.custom));
        if (transmittanceFormats.empty())
            transmittanceFormats = table.formats;
        // Options and language may change labels but not formats, so each case must give the same
        // list as the first one.
        EXPECT_EQ(table.formats, transmittanceFormats);
    }

    // Each entry gives type code, firmware, language, row index, label and format. The rows picked
    // lie outside the three that follow the options, and row 28 keeps the same simplified text in
    // language 2.
    const ExpectedEntry entries[] = {
        {25, 1210, 0, 3, u"总吸光度", u"%.4f"},       {25, 1210, 2, 3, u"總吸收度", u"%.4f"},
        {25, 1210, 2, 23, u"坐標x", u"%.4f"},         {25, 1210, 2, 25, u"近紅外亮度因數B", u"%.2f"},
        {25, 1210, 2, 28, u"中心波长T(nm)", u"%.2f"}, {25, 1210, 0, 30, u"峰值透过率(%)", u"%.0f"},
        {25, 1210, 1, 35, u"Test date", u"%s"},
    };
    // The loop above ends with options 2,2, so they are set again before the entries are checked.
    SetOptions(1, 1, 0);
    ExpectEntries(entries);
}

// Uses a hand-made record instead of a tagged one, so the options come from the record's own
// fields and the fixture's global plays no part.
TEST_F(TransmittanceReflectanceTable, ValuesAreRoundedByTheTablesFormats)
{
    CSpectDataInfo record;
    record.TypeCode = 25;
    record.Ver = 1209;
    record.Transmittance = 87.26f;
    // This float is stored slightly above 0.12345, so four decimals round it up to 0.1235.
    record.CustomAbsorptivity = 0.12345f;
    record.Red = 200.4f;
    record.Ri[0] = 97.6f;

    struct Case {
        int sampleMode, transmittance, reflectance;
        std::size_t index;
        const char16_t* text;
    };
    // The index counts rows of the form that the sample mode selects: row 13 is R1 in the
    // illuminance form, where 97.6 becomes 98 without decimals. Row 42 shows TLCI at firmware
    // 1209, with the 0 of a field this test does not set.
    const Case cases[] = {
        {1, 1, 0, 1, u"Transm.(%): 87.3"},
        {1, 0, 1, 1, u"Reflectivity(%): 87.3"},
        {1, 1, 0, 10, u"CustomAbsorp.: 0.1235"},
        {1, 1, 0, 16, u"sRGB-R: 200"},
        {0, 1, 0, 13, u"R1: 98"},
        {0, 0, 0, 42, u"TLCI-2012: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "options " << c.sampleMode << c.transmittance << c.reflectance << " row "
                                        << c.index);
        record.SampleModeOption = c.sampleMode;
        record.TransmittanceOption = c.transmittance;
        record.ReflectanceOption = c.reflectance;
        std::vector<CString> names, formats;
        ASSERT_EQ(BuildParameterTableTransmittanceReflectance(1, names, formats, 1, &record), 1);
        ASSERT_GT(names.size(), c.index);
        EXPECT_EQ(names[c.index], CString(c.text));
    }

    // The rows depend on the options alone: the names of a record's rows
    // need no values, and without a record no option is set.
    record.SampleModeOption = 1;
    // Reflectance alone is set, so row 1 must read "Reflectivity(%)". The fourth argument is 0 in
    // the next call, which leaves the bare label without ": 87.3", while the formats are still
    // filled.
    record.TransmittanceOption = 0;
    record.ReflectanceOption = 1;
    std::vector<CString> names, formats;
    EXPECT_EQ(BuildParameterTableTransmittanceReflectance(1, names, formats, 0, &record), 1);
    ASSERT_EQ(names.size(), 36u);
    EXPECT_EQ(names[1], CString(u"Reflectivity(%)"));
    EXPECT_EQ(formats.size(), 36u);
    names.clear();
    formats.clear();
    // With no record the sample mode counts as 0, which gives the 48 illuminance rows. The names
    // stay bare labels although the fourth argument asks for values.
    EXPECT_EQ(BuildParameterTableTransmittanceReflectance(1, names, formats, 1, nullptr), 1);
    ASSERT_EQ(names.size(), 48u);
    EXPECT_EQ(names[1], CString(u"E(lx)"));

    // A first argument of 3 must be refused in both forms. The lists are emptied before each call,
    // so finding them empty afterwards shows that the refused call added no rows.
    for (int sampleMode : {0, 1}) {
        record.SampleModeOption = sampleMode;
        record.TransmittanceOption = record.ReflectanceOption = 1;
        names.clear();
        formats.clear();
        EXPECT_EQ(BuildParameterTableTransmittanceReflectance(3, names, formats, 1, &record), 0);
        EXPECT_TRUE(names.empty());
        EXPECT_TRUE(formats.empty());
    }
}
