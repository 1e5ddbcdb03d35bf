// The printed parameter sheets: the dispatcher, the illuminance sheet in
// full, and per kind the rows that differ from it. Labels, formats and row
// counts are written out from the sheets' own lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tables/GetPrintParamList.h"
#include "tests/tables/CStringPrinter.h"
#include "tests/tables/TaggedRecord.h"

namespace {

// One printed sheet with its two lists copied to plain strings, so that rows can be found by
// label. names[i] belongs to values[i]. The result starts at -1, which is neither of the values
// the tests expect from the dispatcher (0 and 1).
struct Sheet {
    int result = -1;
    std::vector<std::u16string> names;
    std::vector<std::u16string> values;

    std::size_t Size() const { return names.size(); }
    // 1-based row of a label, 0 when absent.
    std::size_t RowOf(std::u16string_view label) const
    {
        // The first match wins, so a label that occurs twice gives the upper row.
        const auto it = std::find(names.begin(), names.end(), label);
        return it == names.end() ? 0 : static_cast<std::size_t>(it - names.begin()) + 1;
    }
    // For an absent label RowOf gives 0, and 0 - 1 wraps to the largest size_t, so at() throws and
    // the test fails instead of reading a wrong row. The reference points into this Sheet, so on a
    // temporary it may be used only within the same expression.
    const std::u16string& Value(std::u16string_view label) const { return values.at(RowOf(label) - 1); }
    const std::u16string& Name(std::size_t row) const { return names.at(row - 1); }
};

// The sheet of the given type code, or of the record's own, with the record
// given the options of g_taggedOptions.
Sheet PrintAs(const CSpectDataInfo& given, int language, int typeCode)
{
    // Works on a copy because the options are overwritten. Options set on the given record
    // therefore have no effect; a test has to set g_taggedOptions before printing.
    CSpectDataInfo record = given;
    record.SampleModeOption = g_taggedOptions.sampleMode;
    record.TransmittanceOption = g_taggedOptions.transmittance;
    record.ReflectanceOption = g_taggedOptions.reflectance;
    std::vector<CString> names, values;
    Sheet sheet;
    // The type code passed here picks the sheet, while record.TypeCode stays as given. The two may
    // differ, which lets one record be printed on several sheets.
    sheet.result = GetPrintParamList(record, typeCode, language, names, values);
    for (const CString& n : names)
        sheet.names.push_back(n.str());
    for (const CString& v : values)
        sheet.values.push_back(v.str());
    return sheet;
}

Sheet Print(const CSpectDataInfo& record, int language) { return PrintAs(record, language, record.TypeCode); }

CSpectDataInfo SheetRecord(int typeCode, int ver, int testType = 0)
{
    // Whatever is not set here keeps the value a new CSpectDataInfo has; tests fill in just the
    // fields they check.
    CSpectDataInfo record;
    record.TypeCode = typeCode;
    record.Ver = ver;
    record.TestType = testType;
    return record;
}

// Restores the options a test changes.
class PrintSheetTest : public ::testing::Test {
protected:
    // g_taggedOptions is global and would carry over into later tests. GoogleTest runs TearDown
    // even when a fatal check ended the test early. The options go back to 0, not to the values
    // they had before.
    void TearDown() override
    {
        g_taggedOptions.sampleMode = 0;
        g_taggedOptions.transmittance = 0;
        g_taggedOptions.reflectance = 0;
    }
};

TEST_F(PrintSheetTest, IlluminanceSheetNamesAndValuesInBothLanguages)
{
    CSpectDataInfo r = SheetRecord(0, 1210);
    // Several values lie exactly halfway between two printed results: 48.625, 568.125 and 560.25
    // are exact in binary. They are expected as 48.63, 568.13 and 560.3, so halves are rounded
    // away from zero; rounding to even would give 48.62, 568.12 and 560.2.
    r.Lx = 523.4f, r.Efc = 48.625f, r.CCT = 5012.6f, r.Duv = 0.001234f;
    r.x = 0.31272f, r.y = 0.32903f, r.u = 0.1978f, r.v = 0.3122f, r.u2 = 0.1978f, r.v2 = 0.4683f;
    r.Sdcm = 3.456f, r.Ra = 82.36f, r.Ee = 0.12345f, r.SP = 1.8f, r.DominantWave = 568.125f, r.Purity = 4.56f;
    r.HalfWidth = 20.04f, r.PeakWave = 451.0f, r.CentreWave = 550.5f, r.CentroidWave = 560.25f;
    r.RRatio = 20.04f, r.GRatio = 70.0f, r.BRatio = 9.96f, r.fX = 95.04f, r.fY = 100.0f, r.fZ = 108.88f;
    r.fTlci = 91.6f, r.IntegTime = 120.4f, r.VPeak = 40000.0f, r.VDark = 1000.0f, r.VDarkDAC = 3.0f;

    const Sheet english = Print(r, 1);
    EXPECT_EQ(english.result, 1);
    const std::vector<std::u16string> englishNames{u"E(lx)",
                                                   u"Candle E(fc)",
                                                   u"CCT(K)",
                                                   u"Duv",
                                                   u"x,y",
                                                   u"u,v",
                                                   u"u',v'",
                                                   u"SDCM",
                                                   u"Ra",
                                                   u"Ee(mW/cm²)",
                                                   u"S/P",
                                                   u"Dominant(nm)",
                                                   u"Purity(%)",
                                                   u"HalfWidth(nm)",
                                                   u"Peak(nm)",
                                                   u"Center(nm)",
                                                   u"Centroid(nm)",
                                                   u"Color Ratio(RGB)",
                                                   u"CIE1931 X",
                                                   u"CIE1931 Y",
                                                   u"CIE1931 Z",
                                                   u"TLCI-2012",
                                                   u"Integral Time(ms)",
                                                   u"Peak Signal",
                                                   u"Dark Signal",
                                                   u"Compensate level"};
    EXPECT_EQ(english.names, englishNames);
    // Coordinate pairs share one row, as do the three colour ratios: x = 0.31272 and y = 0.32903
    // give "0.3127,0.3290". Each part is rounded by itself, so the ratios 20.04, 70 and 9.96
    // become "20.0,70.0,10.0".
    const std::vector<std::u16string> values{
        u"523.40",        u"48.63",   u"5013",    u"0.00123", u"0.3127,0.3290", u"0.1978,0.3122",
        u"0.1978,0.4683", u"3.46",    u"82.4",    u"0.123",   u"1.800",         u"568.13",
        u"4.6",           u"20.0",    u"451.0",   u"550.5",   u"560.3",         u"20.0,70.0,10.0",
        u"95.040",        u"100.000", u"108.880", u"92",      u"120",           u"40000",
        u"1000",          u"3"};
    EXPECT_EQ(english.values, values);

    const Sheet chinese = Print(r, 0);
    const std::vector<std::u16string> chineseNames{
        u"照度E(lx)", u"烛光E(fc)",  u"相关色温(K)",  u"黑体偏离Duv",      u"坐标x,y",       u"坐标u,v",
        u"坐标u',v'", u"色容差",     u"显色指数Ra",   u"辐照度Ee(mW/cm²)", u"明暗视觉比S/P", u"主波长(nm)",
        u"色纯度(%)", u"半宽度(nm)", u"峰值波长(nm)", u"中心波长(nm)",     u"质心波长(nm)",  u"光通量色比(RGB)",
        u"CIE1931 X", u"CIE1931 Y",  u"CIE1931 Z",    u"TLCI-2012",        u"积分时间(ms)",  u"峰值信号",
        u"暗信号",    u"补偿电平"};
    EXPECT_EQ(chinese.names, chineseNames);
    EXPECT_EQ(chinese.values, values);

    const Sheet traditional = Print(r, 2);
    EXPECT_EQ(traditional.values, values);
    EXPECT_EQ(traditional.Name(2), u"燭光E(fc)");
    EXPECT_EQ(traditional.Name(5), u"座標x,y");

    // One version below 1210 the TLCI-2012 row disappears. The rows under it move up, so Integral
    // Time(ms) goes from row 23 to 22 and 25 rows remain.
    r.Ver = 1209;
    const Sheet older = Print(r, 1);
    EXPECT_EQ(older.Size(), 25u);
    EXPECT_EQ(older.RowOf(u"TLCI-2012"), 0u);
    EXPECT_EQ(older.Name(22), u"Integral Time(ms)");
}

TEST_F(PrintSheetTest, DispatcherEmptiesTheListsAndSkipsCodesWithoutASheet)
{
    // The record keeps type code 300 throughout; PrintAs changes just the code that selects the
    // sheet. Code 300 itself has the same 26 rows as the illuminance sheet.
    const CSpectDataInfo r = SheetRecord(300, 1210);
    EXPECT_EQ(Print(r, 1).Size(), 26u);
    for (int code : {-1, 17, 24, 32, 99, 114, 213, 222, 304, 312, 403, 502, 505, 599, 606, 1000}) {
        // A code without a sheet is reported by the result 0, and both lists must be empty as
        // well, so a caller can't take rows from an earlier sheet for this one.
        const Sheet none = PrintAs(r, 1, code);
        EXPECT_EQ(none.result, 0) << code;
        EXPECT_TRUE(none.names.empty() && none.values.empty()) << code;
    }
    for (int code : {13, 113, 27, 500, 501, 503}) {
        EXPECT_EQ(PrintAs(r, 1, code).result, 1) << code;
    }

    // The lists start with leftovers of different lengths. Language 3 is refused with 0, yet the
    // leftovers must be gone, so emptying doesn't depend on success.
    std::vector<CString> names{u"stale"}, values{u"stale", u"older"};
    EXPECT_EQ(GetPrintParamList(r, 0, 3, names, values), 0);
    EXPECT_TRUE(names.empty() && values.empty());
    EXPECT_EQ(GetPrintParamList(r, 0, 1, names, values), 1);
    // The second call on the same lists must replace the first sheet; if rows were appended, the
    // sizes below would be 52 instead of 26.
    EXPECT_EQ(GetPrintParamList(r, 0, 1, names, values), 1);
    EXPECT_EQ(names.size(), 26u);
    EXPECT_EQ(values.size(), 26u);
}

// Row counts by type code and firmware, as each sheet lists them.
TEST_F(PrintSheetTest, RowCountsFollowFirmwareAndType)
{
    // The cases sit on both sides of the firmware steps. Type code 12 goes from 25 to 26 rows at
    // 1210, but a newer firmware doesn't always mean more rows: code 7 has 29, 31, 30 and 32 rows
    // at 1202, 1205, 1215 and 1220. Code 4 has 25 rows even at 1300.
    struct Case {
        int code;
        int ver;
        int testType;
        std::size_t rows;
    } cases[] = {
        {4, 1300, 0, 25},   {12, 1209, 0, 25},  {12, 1210, 0, 26},  {5, 1209, 0, 25},   {5, 1210, 0, 26},
        {11, 1209, 0, 29},  {11, 1210, 0, 30},  {7, 1202, 0, 29},   {7, 1205, 0, 31},   {7, 1215, 0, 30},
        {7, 1220, 0, 32},   {9, 1209, 0, 33},   {9, 1215, 0, 32},   {9, 1220, 0, 34},   {3, 1209, 0, 29},
        {3, 1215, 0, 30},   {3, 1220, 0, 32},   {26, 1209, 0, 37},  {26, 1210, 0, 38},  {1, 1200, 0, 39},
        {1, 1205, 0, 41},   {1, 1210, 0, 46},   {2, 1209, 0, 41},   {2, 1210, 0, 49},   {6, 1200, 0, 49},
        {6, 1215, 0, 55},   {6, 1220, 0, 57},   {400, 1100, 0, 18}, {401, 1100, 0, 25}, {402, 1100, 0, 22},
        {108, 1209, 0, 34}, {108, 1210, 0, 35}, {21, 1300, 0, 16},  {308, 1300, 0, 16}, {27, 1210, 0, 16},
        {10, 1209, 1, 29},  {10, 1210, 2, 30},  {23, 1209, 2, 50},  {23, 1210, 0, 58},  {223, 1210, 1, 58},
        {28, 1209, 0, 41},  {28, 1210, 0, 42},  {29, 1100, 0, 14},  {30, 1100, 0, 10},  {603, 1100, 3, 22},
        {605, 1300, 0, 16}, {504, 1300, 0, 21}, {600, 1000, 2, 21}, {31, 1209, 2, 48},  {31, 1210, 0, 49},
        {601, 1000, 0, 33}, {602, 1300, 0, 42}, {604, 1000, 0, 60},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Print(SheetRecord(c.code, c.ver, c.testType), 1).Size(), c.rows)
            << "code " << c.code << " Ver " << c.ver << " TestType " << c.testType;
    }
}

// Every code at every firmware band and option state: names and values pair
// up, at most 64 rows, and the values never depend on the language.
TEST_F(PrintSheetTest, SweepOverEveryTypeCode)
{
    // The codes written out have no sheet, which covers the result 0. The loop then adds the codes
    // of each instrument kind from 1 up, so a code newly assigned to a kind is swept without a
    // change here.
    std::vector<int> codes{-1, 17, 24, 213, 304, 502, 505, 606};
    for (int kind = 1; kind <= kInstrumentKindCount; ++kind) {
        for (InstrumentType code : TypeCodesOfKind(static_cast<InstrumentKind>(kind)))
            codes.push_back(code);
    }
    // The pairs 1202/1203, 1209/1210 and 1219/1220 differ by one, so a firmware comparison that is
    // off by one shows up; 1119 covers the early firmware.
    const int versions[] = {1119, 1202, 1203, 1209, 1210, 1219, 1220};
    // A failed ASSERT returns from this lambda alone, so the remaining codes are still checked.
    // That form of the macro needs a function returning void, so the lambda must not return a
    // value.
    auto check = [&](int code) {
        for (int ver : versions) {
            for (int testType : {0, 1, 2, 3}) {
                CSpectDataInfo r = SheetRecord(code, ver, testType);
                // Above 1000, so a sheet that turns milliwatts into watts takes that path here,
                // and the conversion too must give the same value in all three languages.
                r.RadiaFlux = 2500.0f;
                const Sheet zh = Print(r, 0), en = Print(r, 1), tw = Print(r, 2);
                ASSERT_EQ(en.names.size(), en.values.size()) << code;
                ASSERT_LE(en.Size(), 64u) << code;
                ASSERT_EQ(zh.values, en.values) << code;
                ASSERT_EQ(tw.values, en.values) << code;
                ASSERT_EQ(zh.Size(), en.Size()) << code;
                ASSERT_EQ(tw.Size(), en.Size()) << code;
                // Ties the dispatcher to the table of kinds: a code has a sheet exactly when
                // KindOfType assigns it a kind.
                ASSERT_EQ(en.result, KindOfType(code) == InstrumentKind::None ? 0 : 1) << code;
            }
        }
    };
    for (int code : codes)
        check(code);
    // The sample sheets also read the record's options.
    for (int option = 0; option < 4; ++option) {
        // Option 0 is mode 2 with both flags off, 1 is mode 1 with transmittance, 2 is mode 2 with
        // reflectance and 3 is mode 1 with reflectance. Both flags together do not occur here;
        // SampleSheetsFollowTheOptions covers that case.
        g_taggedOptions.sampleMode = option & 1 ? 1 : 2;
        g_taggedOptions.transmittance = option == 1;
        g_taggedOptions.reflectance = option >= 2;
        check(25);
        check(31);
    }
}

TEST_F(PrintSheetTest, ColourSetVariants)
{
    CSpectDataInfo r = SheetRecord(12, 1210);
    r.x = 0.3f, r.Lx = 12.0f;
    // The same record goes to both sheets, so a difference can come only from the sheets
    // themselves.
    const Sheet integerRi = Print(r, 1), illuminance = PrintAs(r, 1, 0);
    EXPECT_EQ(integerRi.values, illuminance.values);
    EXPECT_EQ(Print(r, 0).names, PrintAs(r, 0, 0).names);
    // In English only the three coordinate rows, 5 to 7, are labelled differently; the Chinese
    // labels agree in full. The bound 26 fits firmware 1210, and Name would throw on a shorter
    // sheet.
    for (std::size_t row = 1; row <= 26; ++row) {
        if (row >= 5 && row <= 7)
            EXPECT_NE(integerRi.Name(row), illuminance.Name(row));
        else
            EXPECT_EQ(integerRi.Name(row), illuminance.Name(row));
    }
    EXPECT_EQ(integerRi.Name(7), u"CIE u',v'");

    const Sheet luminance = Print(SheetRecord(5, 1210), 1);
    EXPECT_EQ(luminance.Name(1), u"L(cd/㎡)");
    EXPECT_EQ(luminance.Name(2), u"Footlamber (fl)");
    EXPECT_EQ(luminance.Name(10), u"Le(mW/cm²/sr)");
    EXPECT_EQ(Print(SheetRecord(5, 1210), 0).Name(10), u"辐亮度Le(mW/cm²/sr)");

    // At 1209 there is no TLCI-2012 row, so the common part ends at row 25 and the electrical rows
    // run from 26 to 29. At 1210 they would start one row lower.
    CSpectDataInfo flux = SheetRecord(11, 1209);
    flux.RadiaFlux = 1234.5f;
    const Sheet fluxSheet = Print(flux, 1);
    EXPECT_EQ(fluxSheet.Name(1), u"Ф(lm)");
    EXPECT_EQ(fluxSheet.Name(2), u"η(lm/W)");
    EXPECT_EQ(fluxSheet.Name(10), u"Фe(W)");
    // This sheet prints the flux in watts as it stands, even above 1000. The switch between
    // milliwatts and watts is tested in BandRatioRadiantFluxUnit.
    EXPECT_EQ(fluxSheet.Value(u"Фe(W)"), u"1234.500");
    EXPECT_EQ(fluxSheet.Name(26), u"Voltage(V)");
    EXPECT_EQ(fluxSheet.Name(29), u"Power Factor");
    // Row 22 would be TLCI-2012 on the illuminance sheet at this firmware, but type code 4 doesn't
    // have that row at 1300 either.
    EXPECT_EQ(Print(SheetRecord(4, 1300), 1).Name(22), u"Integral Time(ms)");
}

TEST_F(PrintSheetTest, MultiPointAndBasicIlluminance)
{
    CSpectDataInfo r = SheetRecord(28, 1209);
    // Two different values, so that the first point and the plain illuminance in row 17 can't be
    // mixed up.
    r.Lux1 = 523.4f, r.Lx = 7.0f;
    const Sheet en = Print(r, 1), zh = Print(r, 0);
    EXPECT_EQ(en.Name(1), u"Lux1(lx)");
    EXPECT_EQ(zh.Name(1), u"Lux1(lx)");
    EXPECT_EQ(en.values[0], u"523.40");
    EXPECT_EQ(en.Name(13), u"Lux1-13 Max(lx)");
    EXPECT_EQ(en.Name(15), u"Lux1-12 Avg(lx)");
    // Sixteen multi-point rows come first, and from here the rows follow the illuminance sheet.
    // Its row 22 is therefore row 38, which is Integral Time(ms) at 1209 and TLCI-2012 at 1210.
    EXPECT_EQ(en.Name(17), u"E(lx)");
    EXPECT_EQ(zh.Name(17), u"照度E(lx)");
    EXPECT_EQ(en.values[16], u"7.00");
    EXPECT_EQ(en.Name(38), u"Integral Time(ms)");
    r.Ver = 1210;
    EXPECT_EQ(Print(r, 1).Name(38), u"TLCI-2012");

    CSpectDataInfo basic = SheetRecord(504, 1300);
    // Ee and fTlci are given values to show that their rows are left out by the layout of the
    // sheet and not because a field is empty.
    basic.Sdcm = 3.456f, basic.Ee = 5.0f, basic.fTlci = 80.0f;
    const Sheet b504 = Print(basic, 1), b600 = PrintAs(basic, 1, 600);
    EXPECT_EQ(b504.Value(u"SDCM"), u"3.46");
    // Same record, different sheet: code 504 prints SDCM with two decimals, code 600 with one.
    EXPECT_EQ(b600.Value(u"SDCM"), u"3.5");
    EXPECT_EQ(b504.RowOf(u"Ee(mW/cm²)"), 0u);
    EXPECT_EQ(b504.RowOf(u"TLCI-2012"), 0u);
    EXPECT_EQ(b504.RowOf(u"CIE1931 X"), 0u);
    EXPECT_EQ(b504.Name(5), u"x,y");
    EXPECT_EQ(Print(basic, 0).Name(7), u"坐标u',v'");
    // On the illuminance sheet this is row 18; without the Ee row above it, it moves up to 17.
    EXPECT_EQ(b504.Name(17), u"Color Ratio(RGB)");
}

TEST_F(PrintSheetTest, HazardFlickerAndFlashSheets)
{
    CSpectDataInfo r = SheetRecord(7, 1205);
    r.Ee = 1.23456f, r.B_Rg = 2.0f;
    Sheet hazard = Print(r, 1);
    // The hazard sheet prints Ee with four decimals, while the flicker sheet below shows the same
    // 1.23456 as 1.235.
    EXPECT_EQ(hazard.Value(u"Ee(mW/cm²)"), u"1.2346");
    EXPECT_EQ(hazard.Value(u"RiskLevel"), u"2");
    EXPECT_EQ(hazard.RowOf(u"Ebh(S)"), 13u);
    EXPECT_EQ(hazard.RowOf(u"Ebi(mW/cm²)"), 15u);
    // Counted from the end, because the rows above change with the firmware: Size() - 3 is the
    // fourth row from the bottom, here row 28 of 31.
    EXPECT_EQ(hazard.Name(hazard.Size() - 3), u"Integrat.Time(us)");
    EXPECT_EQ(Print(r, 0).Name(11), u"蓝光危害辐照mW/cm²");
    // Ebh(S) is present at 1205, absent at 1215 and back at 1220, where it follows Aop. A single
    // "from version" comparison can't describe this row.
    r.Ver = 1215;
    EXPECT_EQ(Print(r, 1).RowOf(u"Ebh(S)"), 0u);
    r.Ver = 1220;
    hazard = Print(r, 1);
    EXPECT_EQ(hazard.RowOf(u"Ebh(S)"), hazard.RowOf(u"Aop(uW/cm²/nm)") + 1);

    CSpectDataInfo flicker = SheetRecord(3, 1215);
    flicker.Ee = 1.23456f;
    const Sheet f = Print(flicker, 1);
    EXPECT_EQ(f.Value(u"Ee(mW/cm²)"), u"1.235");
    EXPECT_EQ(f.Name(1), u"FlickerFrequency Hz");
    EXPECT_EQ(f.Name(4), u"BinkExponent");
    EXPECT_EQ(f.RowOf(u"Ebh(S)"), 0u);
    EXPECT_EQ(Print(SheetRecord(9, 1215), 1).RowOf(u"Ebh(S)"), 0u);
    EXPECT_EQ(Print(SheetRecord(9, 1215), 1).RowOf(u"Integral Time(ms)"), 29u);

    CSpectDataInfo flash = SheetRecord(26, 1210);
    // Row 16 joins two fields, and the sign of the second has to survive: 0.1234 and -0.0042 give
    // "0.1234,-0.0042".
    flash.y0 = 0.1234f, flash.dy = -0.0042f, flash.Gp = 12.3456f;
    const Sheet fl = Print(flash, 1);
    EXPECT_EQ(fl.Name(7), u"LuxIntgarl(lx.s)");
    EXPECT_EQ(fl.Name(16), u"Duv y0,dy");
    EXPECT_EQ(fl.values[15], u"0.1234,-0.0042");
    EXPECT_EQ(fl.Value(u"Gp(%)"), u"12.346");
    EXPECT_EQ(fl.Name(34), u"TLCI-2012");
}

TEST_F(PrintSheetTest, PlantSheets)
{
    CSpectDataInfo r = SheetRecord(1, 1200);
    r.PPFD_IR = 3.5f;
    // At 1200 PPFD_IR is in row 7 because PPFD_FR doesn't exist yet. At 1210 PPFD_FR takes row 7,
    // as the check further down shows.
    const Sheet older = Print(r, 1);
    EXPECT_EQ(older.Name(7), u"PPFD_IR(umol/㎡/s)");
    EXPECT_EQ(older.values[6], u"3.500");
    for (auto absent : {u"PPFD_FR(umol/㎡/s)", u"EchA(mW/cm²)", u"Euv(mW/cm²)", u"Ec(mW/cm²)", u"TLCI-2012"})
        EXPECT_EQ(older.RowOf(absent), 0u);
    r.Ver = 1205;
    // Comparing with the row above plus 1 checks that two rows are neighbours without fixing their
    // numbers. An absent first label gives 0, which can never equal the other row plus 1, so a
    // missing row fails too.
    EXPECT_EQ(Print(r, 1).RowOf(u"EchA(mW/cm²)"), Print(r, 1).RowOf(u"YPFD(umol/㎡/s)") + 1);
    EXPECT_EQ(Print(r, 0).Name(10), u"叶绿素A(mW/cm²)");
    r.Ver = 1210;
    EXPECT_EQ(Print(r, 1).Name(7), u"PPFD_FR(umol/㎡/s)");

    const Sheet tm30 = Print(SheetRecord(2, 1209), 1);
    // Each of these pairs is adjacent only because the rows that could stand between them are
    // missing at 1209. At 1210 PPFD_FR, for example, comes between PPFD_R and PPFD_IR in the
    // parameter table of this kind.
    EXPECT_EQ(tm30.RowOf(u"PPFD_IR(umol/㎡/s)"), tm30.RowOf(u"PPFD_R(umol/㎡/s)") + 1);
    EXPECT_EQ(tm30.RowOf(u"PPFD(umol/㎡/s)"), tm30.RowOf(u"PAR(mW/cm²)") + 1);
    EXPECT_EQ(tm30.RowOf(u"Erb Ratio"), tm30.RowOf(u"Er(mW/cm²)") + 1);
    EXPECT_EQ(tm30.RowOf(u"Eb(mW/cm²)"), tm30.RowOf(u"CIE1931 Z") + 1);
    const Sheet tm30New = Print(SheetRecord(2, 1210), 1);
    // Two rows below its place on the illuminance sheet, where TLCI-2012 is row 22.
    EXPECT_EQ(tm30New.Name(24), u"TLCI-2012");
    EXPECT_EQ(tm30New.names.back(), u"Compensate level");

    CSpectDataInfo rf = SheetRecord(6, 1215);
    rf.Rf = 85.456f, rf.Freq = 100.0f;
    const Sheet tf = Print(rf, 1);
    // At 1215 S/P follows Bek directly. At 1220 Ebh(S) is back and takes the place right after
    // Bek, as checked below.
    EXPECT_EQ(tf.RowOf(u"S/P"), tf.RowOf(u"Bek(uW/lm)") + 1);
    EXPECT_EQ(tf.Value(u"TM-30 Rf"), u"85.46");
    EXPECT_EQ(tf.Value(u"FlickerFrequency Hz"), u"100.00");
    EXPECT_EQ(Print(SheetRecord(6, 1220), 1).RowOf(u"Ebh(S)"), Print(SheetRecord(6, 1220), 1).RowOf(u"Bek(uW/lm)") + 1);
    const Sheet tfOld = Print(SheetRecord(6, 1200), 1);
    EXPECT_EQ(tfOld.RowOf(u"FlickerFrequency Hz"), tfOld.RowOf(u"CIE1931 Z") + 1);
    EXPECT_NE(tfOld.RowOf(u"RiskLevel"), 0u);
    // The row is looked up on the English sheet and read on the Chinese one. That works because
    // the languages differ in labels only, never in the order of rows.
    EXPECT_EQ(Print(SheetRecord(6, 1200), 0).Name(1 + tfOld.RowOf(u"CIE1931 Z")), u"闪烁频率(Hz)");
}

TEST_F(PrintSheetTest, SampleSheetsFollowTheOptions)
{
    CSpectDataInfo r = SheetRecord(25, 1100);
    r.IntegTime = 12.34f, r.Absorptivity = 0.42137f, r.Red = 254.6f;
    // Mode 2 gives a sheet that begins with E(lx) and has 26 rows. TLCI-2012 is among them
    // although the firmware is 1100, so here the row doesn't wait for 1210.
    g_taggedOptions.sampleMode = 2;
    Sheet s = Print(r, 1);
    EXPECT_EQ(s.Name(1), u"E(lx)");
    EXPECT_EQ(s.Size(), 26u);
    EXPECT_NE(s.RowOf(u"TLCI-2012"), 0u);
    EXPECT_EQ(s.Value(u"Integral Time(ms)"), u"12.3");

    // With mode 1 and both flags set, the transmittance rows must win: row 1 is Transm.(%), not a
    // reflectance label.
    g_taggedOptions.sampleMode = 1;
    g_taggedOptions.transmittance = 1;
    g_taggedOptions.reflectance = 1;
    s = Print(r, 1);
    EXPECT_EQ(s.Name(1), u"Transm.(%)");
    EXPECT_EQ(s.Name(2), u"VIS Transm.(%)");
    EXPECT_EQ(s.Name(9), u"CustomTanrs.");
    EXPECT_EQ(s.Value(u"Absorp."), u"0.4214");
    EXPECT_EQ(s.Value(u"sRGB-R"), u"255");
    EXPECT_EQ(s.Size(), 34u);
    EXPECT_EQ(Print(r, 0).Name(20), u"CIE1931 X");

    // Reflectance is still 1 from above, so its rows now take the place of the transmittance rows,
    // starting at row 1.
    g_taggedOptions.transmittance = 0;
    s = Print(r, 0);
    EXPECT_EQ(s.Name(1), u"总反射率(%)");
    EXPECT_EQ(Print(r, 1).Name(9), u"CustomReflectivity");

    // With neither flag the sheet starts at Absorp. and has 31 rows, against 34 with
    // transmittance.
    g_taggedOptions.reflectance = 0;
    s = Print(r, 1);
    EXPECT_EQ(s.Size(), 31u);
    EXPECT_EQ(s.Name(1), u"Absorp.");

    // Row 12 is the same quantity under two labels, "CIE X" in Chinese and "CIE1931 X" in English,
    // so a search by the English label would not find it on the Chinese sheet.
    const Sheet colour = Print(SheetRecord(400, 1100), 0);
    EXPECT_EQ(colour.Name(12), u"CIE X");
    EXPECT_EQ(Print(SheetRecord(400, 1100), 1).Name(12), u"CIE1931 X");
    CSpectDataInfo c = SheetRecord(400, 1100);
    c.IntegTime = 12.34f;
    // Code 400 rounds the integral time to a whole number, where code 25 shows the same 12.34 as
    // 12.3.
    EXPECT_EQ(Print(c, 1).Value(u"Integral Time(ms)"), u"12");
    EXPECT_EQ(Print(SheetRecord(402, 1100), 1).names.back(), u"CompensateLevel");
    EXPECT_EQ(Print(SheetRecord(401, 1100), 1).Name(7), u"Custom");
}

TEST_F(PrintSheetTest, UvSheetsByTypeCode)
{
    CSpectDataInfo r = SheetRecord(21, 1300);
    // The values are small enough to show the decimals of each row: Ee has five, so 0.000126 gives
    // 0.00013, and ESuv has four, so 0.01234 gives 0.0123.
    r.Ee = 0.000126f, r.ESuv = 0.01234f, r.IntegTime = 100.0f;
    const Sheet s = Print(r, 1);
    // This sheet writes the unit in two ways: Eg ends in c followed by the single character ㎡, Ee
    // in cm with a superscript two. RowOf compares exactly, so each label must be spelled as its
    // own row has it.
    EXPECT_EQ(s.RowOf(u"Ee(mW/cm²)"), s.RowOf(u"Eg(mW/c㎡)") + 1);
    EXPECT_EQ(s.RowOf(u"HalfWidth(nm)"), s.RowOf(u"Ee(mW/cm²)") + 1);
    EXPECT_EQ(s.RowOf(u"Integral Time(ms)"), s.RowOf(u"Centroid(nm)") + 1);
    EXPECT_EQ(s.Value(u"Ee(mW/cm²)"), u"0.00013");
    EXPECT_EQ(s.Value(u"ESuv(mW/c㎡)"), u"0.0123");
    EXPECT_EQ(s.Value(u"Integral Time(ms)"), u"100.0");
    EXPECT_EQ(Print(SheetRecord(108, 1210), 1).Name(31), u"TLCI-2012");
    EXPECT_EQ(Print(SheetRecord(108, 1210), 0).Name(1), u"紫外危害辐照mW/c㎡");

    CSpectDataInfo ir = SheetRecord(29, 1100);
    ir.Eir = 1.23456f;
    // The first five rows carry the same labels in both languages; from row 6 on the labels are
    // translated.
    const Sheet bands = Print(ir, 1), bandsZh = Print(ir, 0);
    for (std::size_t row = 1; row <= 5; ++row)
        EXPECT_EQ(bands.Name(row), bandsZh.Name(row));
    EXPECT_EQ(bands.Name(6), u"Ee(mW/cm²)");
    EXPECT_EQ(bandsZh.Name(6), u"辐照度Ee(mW/cm²)");
    EXPECT_EQ(bands.Value(u"Eir(mW/cm²)"), u"1.2346");
    // The record stays the same and just its code changes: code 29 prints Eir with four decimals,
    // code 605 with three.
    ir.TypeCode = 605;
    EXPECT_EQ(Print(ir, 1).Value(u"Eir(mW/cm²)"), u"1.235");
    EXPECT_EQ(Print(SheetRecord(30, 1100), 1).Name(1), u"Ec(mW/cm²)");
    EXPECT_EQ(Print(SheetRecord(30, 1100), 1).RowOf(u"Eg(mW/cm²)"), 0u);
    const Sheet energy = Print(SheetRecord(603, 1100), 1);
    EXPECT_EQ(energy.Name(9), u"UV Energy(mJ/cm²)");
    EXPECT_EQ(energy.Name(14), u"Freq(Hz)");
    EXPECT_EQ(energy.Name(18), u"FlickCycle(ms)");
}

TEST_F(PrintSheetTest, ModeSheets)
{
    // For code 10 the test type decides what the first rows mean: 1 is luminance, 3 adds the
    // intensity I(cd).
    CSpectDataInfo g = SheetRecord(10, 1210, 1);
    Sheet s = Print(g, 1);
    EXPECT_EQ(s.Name(1), u"L(cd/㎡)");
    EXPECT_EQ(s.Name(2), u"FootLamber(fl)");
    EXPECT_EQ(s.Name(10), u"Le(mW/cm²/sr)");
    // Test type 7 is not one of the known modes and must fall back to illuminance, just like 0.
    for (int mode : {0, 7}) {
        s = Print(SheetRecord(10, 1210, mode), 1);
        EXPECT_EQ(s.Name(1), u"E(lx)");
        EXPECT_EQ(s.Name(2), u"Candle E(fc)");
        EXPECT_EQ(s.Name(10), u"Ee(mW/cm²)");
    }
    s = Print(SheetRecord(10, 1210, 3), 1);
    EXPECT_EQ(s.Name(1), u"E(lx)");
    EXPECT_EQ(s.Name(2), u"I(cd)");
    s = Print(SheetRecord(10, 1209, 0), 1);
    // At 1209 nothing stands between CIE1931 Z and the integral time, as TLCI-2012 is missing.
    EXPECT_EQ(s.RowOf(u"Integral Time(ms)"), s.RowOf(u"CIE1931 Z") + 1);
    EXPECT_EQ(s.Name(27), u"Current(mA)");

    s = Print(SheetRecord(23, 1209, 2), 1);
    EXPECT_NE(s.RowOf(u"Ebh(S)"), 0u);
    EXPECT_EQ(s.RowOf(u"TLCI-2012"), 0u);
    EXPECT_EQ(s.RowOf(u"PPF_FR(umol/s)"), 0u);
    // Codes 23 and 223 differ in the unit of this row: milliwatts for 23, watts for 223 below. The
    // Chinese label of 223 names the same unit.
    EXPECT_EQ(s.Name(10), u"Фe(mW)");
    EXPECT_EQ(s.Name(5), u"CIE x,y");
    EXPECT_EQ(Print(SheetRecord(23, 1209, 2), 0).Name(5), u"色品坐标x,y");
    s = Print(SheetRecord(223, 1210, 2), 1);
    EXPECT_EQ(s.Name(10), u"Фe(W)");
    EXPECT_EQ(s.RowOf(u"Ebh(S)"), 0u);
    EXPECT_EQ(Print(SheetRecord(223, 1210, 2), 0).Name(10), u"辐射通量(W)");
    s = Print(SheetRecord(23, 1210, 3), 1);
    EXPECT_EQ(s.Name(1), u"E(lx)");
    EXPECT_EQ(s.Name(10), u"Ee(mW/cm²)");
    EXPECT_NE(s.RowOf(u"PPFD(umol/㎡/s)"), 0u);
    // This row keeps its Chinese label on the English sheet, so it has to be looked up by that
    // text.
    EXPECT_NE(s.RowOf(u"辐照度占比1(%)"), 0u);
    EXPECT_EQ(s.names.back(), u"Power Factor");
}

TEST_F(PrintSheetTest, BandRatioRadiantFluxUnit)
{
    CSpectDataInfo r = SheetRecord(31, 1210, 0);
    Sheet s = Print(r, 1);
    EXPECT_EQ(s.Name(1), u"E(lx)");
    EXPECT_EQ(s.Name(10), u"Ee(mW/cm²)");
    EXPECT_EQ(s.Name(27), u"Ec1(mW/cm²)");
    // Ese and Ee get different values, so row 37 (index 36) must show the first, 4.500, and not
    // the second.
    r.Ese = 4.5f, r.Ee = 9.0f, r.VDarkDAC = 7.0f;
    s = Print(r, 1);
    EXPECT_EQ(s.values[36], u"4.500");
    EXPECT_EQ(s.values.back(), u"7");

    // A new record replaces the old one, so the values set above are gone. Test type 2 turns the
    // sheet to flux: lm in row 1, and mW in place of mW/cm² for the band rows. At 1209 the first
    // band is in row 26, one row higher than at 1210.
    r = SheetRecord(31, 1209, 2);
    s = Print(r, 1);
    EXPECT_EQ(s.Name(1), u"Ф(lm)");
    EXPECT_EQ(s.Name(2), u"η(lm/W)");
    EXPECT_EQ(s.Name(11), u"Ebh(mW)");
    EXPECT_EQ(s.Name(26), u"Фec1(mW)");
    EXPECT_EQ(s.Name(44), u"ФIrcp");

    // The limit is strict: 1000 mW stays in milliwatts, while 2500 mW is divided by 1000 and shown
    // as 2.500 W. A record already in watts is never divided, so 2500 stays 2500.000.
    struct Case {
        int milliwatts;
        float flux;
        const char16_t* english;
        const char16_t* chinese;
        const char16_t* value;
    } cases[] = {
        {1, 2500.0f, u"Фe(W)", u"辐射通量(W)", u"2.500"},
        {1, 1000.0f, u"Фe(mW)", u"辐射通量(mW)", u"1000.000"},
        {1, 999.5f, u"Фe(mW)", u"辐射通量(mW)", u"999.500"},
        {0, 2500.0f, u"Фe(W)", u"辐射通量(W)", u"2500.000"},
    };
    // The unit follows the record shown: only an instrument of type code 23
    // reports its radiant flux in milliwatts.
    for (const Case& c : cases) {
        r.TypeCode = c.milliwatts ? 23 : 31;
        r.RadiaFlux = c.flux;
        std::vector<CString> names, values;
        // The band ratio sheet is called directly, so the type code 23 in the record influences
        // the unit without choosing another sheet. Index 9 is row 10, the radiant flux.
        ASSERT_EQ(GetPrintParamListBandRatio(r, 1, names, values), 1);
        EXPECT_EQ(names[9], CString(c.english)) << c.flux;
        EXPECT_EQ(values[9], CString(c.value)) << c.flux;
        // Emptied between the two direct calls, so index 9 below is read from the Chinese sheet
        // and not from the English one.
        names.clear();
        values.clear();
        GetPrintParamListBandRatio(r, 0, names, values);
        EXPECT_EQ(names[9], CString(c.chinese)) << c.flux;
    }
}

TEST_F(PrintSheetTest, LightQualitySheets)
{
    CSpectDataInfo r = SheetRecord(601, 1000);
    // The same record is printed under three type codes, which shows where their formats part: Ee
    // 1.2345 is 1.235 under 601 and 1.23 under 602.
    r.Sdcm = 3.456f, r.Ee = 1.2345f, r.C_LUX = 512.36f, r.DLI = 17.28f;
    EXPECT_EQ(Print(r, 1).Value(u"SDCM"), u"3.5");
    EXPECT_EQ(Print(r, 1).Value(u"Ee(mW/cm²)"), u"1.235");
    EXPECT_EQ(Print(r, 1).Value(u"C-LUX(lx)"), u"512.4");
    EXPECT_EQ(Print(r, 0).Name(6), u"CPFD_R(umol/㎡/s)");
    r.TypeCode = 602;
    EXPECT_EQ(Print(r, 1).Value(u"Ee(mW/cm²)"), u"1.23");
    EXPECT_EQ(Print(r, 1).Value(u"DLI(mol/m2/d)"), u"17.280");
    r.TypeCode = 604;
    // Code 604 joins x10 and y10 in one row, like the other coordinate pairs.
    r.x10 = 0.3333f, r.y10 = 0.25f, r.fTlci = 80.5f;
    const Sheet m = Print(r, 1);
    EXPECT_EQ(m.Name(6), u"x10,y10");
    EXPECT_EQ(m.values[5], u"0.3333,0.2500");
    // Here the label is TLCI without the year, and 80.5 is printed with three decimals; the
    // illuminance sheet has TLCI-2012 and rounds to a whole number.
    EXPECT_EQ(m.Value(u"TLCI"), u"80.500");
    EXPECT_EQ(m.Name(20), u"Be(mW/c㎡)");
    EXPECT_EQ(Print(r, 0).Name(30), u"TLCI");
    EXPECT_EQ(Print(r, 0).Name(52), u"Eb(mW/cm²)");
}

}  // namespace
