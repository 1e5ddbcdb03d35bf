// The multi-function kind: rows chosen by measuring mode and firmware, the
// radiant-flux unit taken from the record's own type code.

#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedTableRows.h"
#include "tables/ParameterTableMultiFunction.h"

namespace {

using Rows = std::vector<ExpectedRow>;

// Rows 3 to 27, shared by the tables of both modes. These lists are initialised at run time in the
// order they are written, and the joined tables below copy from them, so each group has to stay
// above the table that uses it; placed after it, the group would be read before it was
// constructed.
const Rows ColourAndRendering{
    {u"CCT(K)", u"%.0f", "CCT"}, {u"Duv", u"%.5f", "Duv"},  {u"x", u"%.4f", "x"},      {u"y", u"%.4f", "y"},
    {u"u", u"%.4f", "u"},        {u"v", u"%.4f", "v"},      {u"u'", u"%.4f", "u2"},    {u"v'", u"%.4f", "v2"},
    {u"SDCM", u"%.2f", "Sdcm"},  {u"Ra", u"%.1f", "Ra"},    {u"R1", u"%.0f", "Ri1"},   {u"R2", u"%.0f", "Ri2"},
    {u"R3", u"%.0f", "Ri3"},     {u"R4", u"%.0f", "Ri4"},   {u"R5", u"%.0f", "Ri5"},   {u"R6", u"%.0f", "Ri6"},
    {u"R7", u"%.0f", "Ri7"},     {u"R8", u"%.0f", "Ri8"},   {u"R9", u"%.0f", "Ri9"},   {u"R10", u"%.0f", "Ri10"},
    {u"R11", u"%.0f", "Ri11"},   {u"R12", u"%.0f", "Ri12"}, {u"R13", u"%.0f", "Ri13"}, {u"R14", u"%.0f", "Ri14"},
    {u"R15", u"%.0f", "Ri15"},
};

// Rows 30 to 50 at firmware 1210 and later.
const Rows HazardToFlicker{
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
    {u"FlickerFrequency Hz", u"%.2f", "Freq"},
    {u"FluctuateDepth(%)", u"%.1f", "MD"},
    {u"BinkPercent(%)", u"%.1f", "fPF"},
    {u"BinkExponent", u"%.2f", "FI"},
};

// The closing nine rows, the same in both modes. They stand at 74 to 82 of the 83-row tables, so
// Voltage is at 74 + 4 = 78 and Current at 79.
const Rows SignalElectricalDate{
    {u"Integral Time(ms)", u"%.0f", "IntegTime"},
    {u"Peak Signal", u"%.0f", "VPeak"},
    {u"Dark Signal", u"%.0f", "VDark"},
    {u"Compensate level", u"%.0f", "VDarkDAC"},
    {u"Voltage(V)", u"%.3f", "Voltage"},
    {u"Current(A)", u"%.3f", "Current"},
    {u"Power(W)", u"%.3f", "Power"},
    {u"Power Factor", u"%.3f", "Pf"},
    {u"Test date", u"%s", "TestDate"},
};

// Rows 51 to 73 in flux mode. The third column names the record field and need not resemble the
// label: the row labelled Ec1 shows EchA, while the field Ec1 belongs to the percentage row at 57.
// Below firmware 1210 the rows for Euv, Efr, Eir, Ec1, Ec2, Ec3, EchA, EchB and PPFD_FR are
// absent.
const Rows FluxBands{
    {u"\u0424eb(mW)", u"%.3f", "Eb"},
    {u"\u0424eg(mW)", u"%.3f", "Ey"},
    {u"\u0424er(mW)", u"%.3f", "Er"},
    {u"\u0424euv(mW)", u"%.3f", "Euv"},
    {u"\u0424efr(mW)", u"%.3f", "Efr"},
    {u"\u0424eir(mW)", u"%.3f", "Eir"},
    {u"辐照度占比1(%)", u"%.1f", "Ec1"},
    {u"辐照度占比2(%)", u"%.1f", "Ec2"},
    {u"辐照度cEe(mW)", u"%.3f", "Ec3"},
    {u"\u0424erb Ratio", u"%.3f", "ErbRatio"},
    {u"PAR(mW)", u"%.3f", "PAR"},
    {u"Ec1(mW/cm\u00B2)", u"%.3f", "EchA"},
    {u"Ec2(mW/cm\u00B2)", u"%.3f", "EchB"},
    {u"PPF(umol/s)", u"%.3f", "PPFD"},
    {u"PPF_UV(umol/s)", u"%.3f", "PPFD_UV"},
    {u"PPF_B(umol/s)", u"%.3f", "PPFD_B"},
    {u"PPF_G(umol/s)", u"%.3f", "PPFD_G"},
    {u"PPF_R(umol/s)", u"%.3f", "PPFD_R"},
    {u"PPF_FR(umol/s)", u"%.3f", "PPFD_FR"},
    {u"PPF_IR(umol/s)", u"%.3f", "PPFD_IR"},
    {u"Kppfv(umol/s/klm)", u"%.3f", "Kppfv"},
    {u"YPF(umol/s)", u"%.3f", "YPFD"},
    {u"\u0424ep(mW)", u"%.3f", "Ep"},
};

// Same fields, order and formats as FluxBands under other labels: the mode changes the wording and
// units of this group, not its data. Both lists need 23 rows, or the signal rows behind them would
// land on different indices in the two modes.
const Rows IrradianceBands{
    {u"Eb(mW/cM\u00B2)", u"%.3f", "Eb"},
    {u"Ey(mW/cM\u00B2)", u"%.3f", "Ey"},
    {u"Er(mW/cM\u00B2)", u"%.3f", "Er"},
    {u"Euv(mW/cM\u00B2)", u"%.3f", "Euv"},
    {u"Efr(mW/cM\u00B2)", u"%.3f", "Efr"},
    {u"Eir(mW/cM\u00B2)", u"%.3f", "Eir"},
    {u"辐照度占比1(%)", u"%.1f", "Ec1"},
    {u"辐照度占比2(%)", u"%.1f", "Ec2"},
    {u"Ec(mW/cM\u00B2)", u"%.3f", "Ec3"},
    {u"Erb Ratio", u"%.3f", "ErbRatio"},
    {u"PAR(mW/cM\u00B2)", u"%.3f", "PAR"},
    {u"EchA(mW/cM\u00B2)", u"%.3f", "EchA"},
    {u"EchB(mW/cM\u00B2)", u"%.3f", "EchB"},
    {u"PPFD(umol/\u33A1/s)", u"%.3f", "PPFD"},
    {u"PPFD_UV(umol/\u33A1/s)", u"%.3f", "PPFD_UV"},
    {u"PPFD_B(umol/\u33A1/s)", u"%.3f", "PPFD_B"},
    {u"PPFD_G(umol/\u33A1/s)", u"%.3f", "PPFD_G"},
    {u"PPFD_R(umol/\u33A1/s)", u"%.3f", "PPFD_R"},
    {u"PPFD_FR(umol/\u33A1/s)", u"%.3f", "PPFD_FR"},
    {u"PPFD_IR(umol/\u33A1/s)", u"%.3f", "PPFD_IR"},
    {u"Kppfv(umol/s/klm)", u"%.3f", "Kppfv"},
    {u"YPFD(umol/\u33A1/s)", u"%.3f", "YPFD"},
    {u"Ep(mW/cM\u00B2)", u"%.3f", "Ep"},
};

// The English table of a flux-mode record of type 23 at firmware 1300.
const Rows MultiFluxEnglish = JoinRows(
    {{{u"Test time", u"%s", "TestTime"}, {u"\u0424(lm)", u"%.2f", "Flux"}, {u"\u03B7(lm/W)", u"%.2f", "Efficiency"}},
     ColourAndRendering,
     {{u"\u0424e(mW)", u"%.3f", "RadiaFlux"}, {u"Ebh(mW)", u"%.2f", "Ebh"}},
     HazardToFlicker,
     FluxBands,
     SignalElectricalDate});

// Differs from the flux table in rows 1 and 2, in row 28, which shows Ee instead of RadiaFlux, in
// the unit of Ebh at 29 and in the band labels. The groups add up to 3 + 25 + 2 + 21 + 23 + 9 = 83
// rows.
const Rows MultiIrradianceEnglish =
    JoinRows({{{u"Test time", u"%s", "TestTime"}, {u"E(lx)", u"%.2f", "Lx"}, {u"Candle E(fc)", u"%.2f", "Efc"}},
              ColourAndRendering,
              {{u"Ee(W/M\u00B2)", u"%.3f", "Ee"}, {u"Ebh(mW/\u33A1)", u"%.2f", "Ebh"}},
              HazardToFlicker,
              IrradianceBands,
              SignalElectricalDate});

// The trailing 0 asks for labels without values. Mode comes before language here, whereas an
// ExpectedEntry has language third and mode last, so arguments cannot be copied straight from one
// to the other.
std::vector<CString> Labels(InstrumentType code, int firmware, int mode, int language)
{
    return BuildTableOf(TaggedRecordOf(code, firmware, mode), language, 0).names;
}

}  // namespace

TEST(MultiFunctionTable, EnglishRowsOfBothModesShowTheirOwnFields)
{
    // Counts the joined lists first, so a row lost while editing a group fails here and not as a
    // confusing mismatch further on.
    ASSERT_EQ(MultiFluxEnglish.size(), 83u);
    ASSERT_EQ(MultiIrradianceEnglish.size(), 83u);
    // Type 23 matters for this list, because its row 28 expects mW and a record of type 223 is
    // labelled W.
    for (int mode : {1, 2})
        ExpectRowsShowFields(MultiFluxEnglish, TaggedRecordOf(23, 1300, mode));
    // Modes other than 1 and 2 fall back to irradiance, including a negative one.
    for (int mode : {0, 3, -1})
        ExpectRowsShowFields(MultiIrradianceEnglish, TaggedRecordOf(223, 1300, mode));
}

// Bek comes with 1120; the exposure pair goes and TLCI and nine band rows come
// with 1210, in both modes.
TEST(MultiFunctionTable, RowsThatMoveWithFirmware)
{
    // The seventh value is the measuring mode. At 1119 Ebh(S) and RiskLevel sit at 30 and 31; at
    // 1120 Bek takes row 30 and pushes them to 31 and 32; at 1210 the pair is gone and S/P follows
    // Bek at 31.
    const ExpectedEntry entries[] = {
        {23, 1119, 1, 30, u"Ebh(S)", u"%.2f", 1},       {23, 1119, 1, 31, u"RiskLevel", u"%.0f", 1},
        {23, 1119, 1, 32, u"S/P", u"%.3f", 1},          {23, 1119, 1, 47, u"FlickerFrequency Hz", u"%.2f", 1},
        {23, 1119, 1, 51, u"\u0424eb(mW)", u"%.3f", 1}, {23, 1119, 1, 54, u"\u0424erb Ratio", u"%.3f", 1},
        {23, 1119, 1, 56, u"PPF(umol/s)", u"%.3f", 1},  {23, 1119, 1, 61, u"PPF_IR(umol/s)", u"%.3f", 1},
        {23, 1119, 1, 64, u"\u0424ep(mW)", u"%.3f", 1}, {23, 1119, 1, 73, u"Test date", u"%s", 1},
        {23, 1120, 1, 30, u"Bek(uW/lm)", u"%.2f", 1},   {23, 1120, 1, 31, u"Ebh(S)", u"%.2f", 1},
        {223, 1209, 1, 32, u"RiskLevel", u"%.0f", 0},   {223, 1209, 1, 52, u"Eb(mW/cM\u00B2)", u"%.3f", 0},
        {223, 1209, 1, 55, u"Erb Ratio", u"%.3f", 0},   {223, 1209, 1, 65, u"Ep(mW/cM\u00B2)", u"%.3f", 0},
        {223, 1210, 1, 31, u"S/P", u"%.3f", 0},         {223, 1210, 1, 46, u"TLCI-2012", u"%.0f", 0},
    };
    ExpectEntries(entries);

    // The totals follow from the rows that move: 74 plus Bek is 75, and 75 - 2 + 1 + 9 is 83. 1119
    // and 1209 are the last firmwares before each change, so a threshold off by one shows up here.
    const struct {
        int firmware;
        std::size_t rows;
    } counts[] = {{1119, 74}, {1120, 75}, {1209, 75}, {1210, 83}, {1300, 83}};
    for (const auto& c : counts) {
        for (int mode : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "firmware " << c.firmware << " mode " << mode);
            const BuiltTable table = BuildTableOf(TaggedRecordOf(23, c.firmware, mode), 1, 0);
            EXPECT_EQ(table.names.size(), c.rows);
            EXPECT_EQ(table.formats.size(), c.rows);
        }
    }

    // The band group below 1210: fourteen rows, without the 1210 bands.
    const std::vector<CString> labels = Labels(23, 1150, 1, 1);
    // Keeps the iterator arithmetic below in range. The band group starts at 52 here and not at 51
    // as from 1210 on, since Ebh(S) and RiskLevel add two rows before it and the absent TLCI row
    // takes one away; 52 + 14 = 66 is the exclusive end.
    ASSERT_EQ(labels.size(), 75u);
    const std::vector<CString> bands(labels.begin() + 52, labels.begin() + 66);
    EXPECT_EQ(bands, (std::vector<CString>{u"\u0424eb(mW)", u"\u0424eg(mW)", u"\u0424er(mW)", u"\u0424erb Ratio",
                                           u"PAR(mW)", u"PPF(umol/s)", u"PPF_UV(umol/s)", u"PPF_B(umol/s)",
                                           u"PPF_G(umol/s)", u"PPF_R(umol/s)", u"PPF_IR(umol/s)", u"Kppfv(umol/s/klm)",
                                           u"YPF(umol/s)", u"\u0424ep(mW)"}));
}

TEST(MultiFunctionTable, ChineseLabelsOfTheModeRowsAndTheBandGroup)
{
    // The last value picks the mode, so one row can appear with different texts: row 1 in language
    // 0 is luminous flux under mode 2 and illuminance under mode 0. At row 28 in flux mode the
    // type code decides the unit as well.
    const ExpectedEntry entries[] = {
        {23, 1300, 0, 1, u"光通量(lm)", u"%.2f", 2},
        {23, 1300, 0, 2, u"光效(lm/W)", u"%.2f", 2},
        {23, 1300, 0, 28, u"辐射通量(mW)", u"%.3f", 2},
        {23, 1300, 2, 28, u"輻射通量(mW)", u"%.3f", 2},
        {223, 1300, 0, 28, u"辐射通量(W)", u"%.3f", 1},
        {223, 1300, 2, 28, u"輻射通量(W)", u"%.3f", 1},
        {23, 1300, 0, 29, u"蓝光危害辐照mW", u"%.2f", 1},
        {23, 1300, 2, 29, u"藍光危害輻照mW", u"%.2f", 1},
        {23, 1300, 0, 5, u"坐标x", u"%.4f", 0},
        {23, 1300, 2, 5, u"座標x", u"%.4f", 0},
        {23, 1300, 2, 10, u"座標v'", u"%.4f", 0},
        {23, 1300, 0, 1, u"照度E(lx)", u"%.2f", 0},
        {23, 1300, 2, 2, u"燭光E(fc)", u"%.2f", 0},
        {23, 1300, 0, 28, u"辐照度Ee(mW/cm\u00B2)", u"%.3f", 0},
        {23, 1300, 2, 28, u"輻照度Ee(mW/cm\u00B2)", u"%.3f", 0},
        {23, 1300, 2, 29, u"藍光危害輻照mW/\u33A1", u"%.2f", 0},
        {23, 1300, 2, 47, u"閃爍頻率(Hz)", u"%.2f", 0},
        {23, 1300, 2, 50, u"閃爍指數", u"%.2f", 0},
        // Traditional Chinese keeps the simplified texts of these band rows.
        {23, 1300, 2, 57, u"辐照度占比1(%)", u"%.1f", 1},
        {23, 1300, 2, 59, u"辐照度cEe(mW/cm\u00B2)", u"%.3f", 1},
        {23, 1300, 2, 62, u"辐照自定1(mW/cm\u00B2)", u"%.3f", 1},
        {23, 1300, 2, 63, u"辐照自定2(mW/cm\u00B2)", u"%.3f", 1},
        {23, 1300, 2, 58, u"辐照度占比2(%)", u"%.1f", 0},
        {23, 1300, 2, 62, u"葉綠素A(mW/cm\u00B2)", u"%.3f", 0},
        {23, 1300, 2, 73, u"Ep(W/M\u00B2)", u"%.3f", 0},
        {23, 1300, 2, 74, u"積分時間(ms)", u"%.0f", 0},
        {23, 1300, 2, 81, u"功率因數", u"%.3f", 0},
        {23, 1300, 2, 82, u"測試日期", u"%s", 0},
    };
    ExpectEntries(entries);

    const std::vector<CString> labels = Labels(223, 1300, 0, 0);
    // The slice below runs from 51 up to but excluding 74, which is valid only once the count is
    // known.
    ASSERT_EQ(labels.size(), 83u);
    const std::vector<CString> bands(labels.begin() + 51, labels.begin() + 74);
    EXPECT_EQ(bands, (std::vector<CString>{u"Eb(mW/cm\u00B2)",        u"Ey(mW/cm\u00B2)",
                                           u"Er(mW/cm\u00B2)",        u"Euv(mW/cm\u00B2)",
                                           u"Efr(mW/cm\u00B2)",       u"Eir(mW/cm\u00B2)",
                                           u"辐照度占比1(%)",         u"辐照度占比2(%)",
                                           u"Ec(mW/cm\u00B2)",        u"Erb Ratio",
                                           u"PAR(mW/cm\u00B2)",       u"叶绿素A(mW/cm\u00B2)",
                                           u"叶绿素B(mW/cm\u00B2)",   u"PPFD(umol/\u33A1/s)",
                                           u"PPFD_UV(umol/\u33A1/s)", u"PPFD_B(umol/\u33A1/s)",
                                           u"PPFD_G(umol/\u33A1/s)",  u"PPFD_R(umol/\u33A1/s)",
                                           u"PPFD_FR(umol/\u33A1/s)", u"PPFD_IR(umol/\u33A1/s)",
                                           u"Kppfv(umol/s/klm)",      u"YPFD(umol/\u33A1/s)",
                                           u"Ep(W/M\u00B2)"}));
}

// The unit of the radiant flux is the record's own: mW on type 23, W on 223,
// whichever record was built before; the number is the record's, unscaled.
TEST(MultiFunctionTable, RadiantFluxUnitComesFromTheRecordShown)
{
    // The codes alternate so that each is also built right after the other; a unit remembered from
    // the previous build would show from the second pass on.
    for (InstrumentType code : {23, 223, 23, 223}) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        CSpectDataInfo record = TaggedRecordOf(code, 1300, 2);
        record.RadiaFlux = 2.5f;
        const BuiltTable table = BuildTableOf(record, 1, 1);
        ASSERT_EQ(table.names.size(), 83u);
        EXPECT_EQ(table.names[28], CString(code == 23 ? u"\u0424e(mW): 2.500" : u"\u0424e(W): 2.500"));
    }
    // In irradiance mode no row carries the radiant flux.
    for (const CString& label : Labels(23, 1300, 0, 1))
        EXPECT_NE(label.Left(3), CString(u"\u0424e(")) << label.ToUtf8();
}

TEST(MultiFunctionTable, ValuesFollowTheRowFormats)
{
    // The expected rows are offsets into the groups: Ec1 is 51 + 6 = 57, R9 is 13 + 8 = 21 and
    // Current is 74 + 5 = 79. Their formats turn 12.34 into 12.3, 87.6 into 88 and 0.12345 into
    // 0.123.
    CSpectDataInfo record = TaggedRecordOf(23, 1300, 0);
    record.Ec1 = 12.34f;
    record.Ri[8] = 87.6f;
    record.Current = 0.12345f;
    const BuiltTable table = BuildTableOf(record, 0, 1);
    ASSERT_EQ(table.names.size(), 83u);
    EXPECT_EQ(table.names[57], CString(u"辐照度占比1(%): 12.3"));
    EXPECT_EQ(table.names[21], CString(u"R9: 88"));
    EXPECT_EQ(table.names[79], CString(u"电流(A): 0.123"));
}

TEST(MultiFunctionTable, UnknownLanguageAppendsNothing)
{
    const CSpectDataInfo record = TaggedRecordOf(23, 1300, 1);
    // Languages 0 to 2 exist, so 3 and -1 lie just outside either end.
    for (int language : {3, -1}) {
        for (int withValues : {0, 1}) {
            // The preloaded element tells a builder that leaves the vector alone from one that
            // clears it before refusing; an empty vector could not show the difference.
            std::vector<CString> names{u"kept"}, formats;
            EXPECT_EQ(BuildParameterTableMultiFunction(language, names, formats, withValues, &record), 0);
            EXPECT_EQ(names, std::vector<CString>{CString(u"kept")});
            EXPECT_TRUE(formats.empty());
        }
    }
}
