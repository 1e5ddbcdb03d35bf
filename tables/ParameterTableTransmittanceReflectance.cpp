/*
 * Builds four parameter tables at compile time and, for each call, picks one of them from the
 * options in the record. Three of the tables come from one row builder that is fed different label
 * sets, so they differ only in the texts of the total, visible and custom-band rows. The fourth
 * holds the illuminance rows. The builder function passes the same record first to the selection
 * and then to the chosen table's Build, so labels and values follow one set of options.
 */
#include "tables/ParameterTableTransmittanceReflectance.h"

#include "tables/ParameterRowGroups.h"

using namespace RowGroups;

namespace {

// The three texts of one row, grouped so that a row whose label varies takes a single argument in
// SampleRows. The members point to string literals, which live as long as the program, so rows can
// keep the pointers.
struct Labels {
    const char16_t* english;
    const char16_t* simplified;
    const char16_t* traditional;
};

constexpr Labels TotalTransmittance{u"Transm.(%)", u"总透过率(%)", u"總透過率(%)"};
constexpr Labels TotalReflectance{u"Reflectivity(%)", u"总反射率(%)", u"总反射率(%)"};
constexpr Labels VisibleTransmittance{u"VIS Transm.(%)", u"可见光透射比(%)", u"可見光透射比(%)"};
constexpr Labels VisibleReflectance{u"VIS Reflectivity(%)", u"可见光反射比(%)", u"可见光反射比(%)"};
constexpr Labels CustomTransmittance{u"CustomTanrs.", u"自定透過率波段", u"自定透過率波段"};
constexpr Labels CustomReflectance{u"CustomReflectivity", u"自定反射率波段", u"自定反射率波段"};

// With both options on, the English total and visible rows read reflectance
// while every other of the three rows reads transmittance.
constexpr Labels EnglishOnly(const Labels& english, const Labels& chinese)
{
    // Takes the English text from the first set and both Chinese texts from the second. With
    // TotalReflectance and TotalTransmittance the result is "Reflectivity(%)", "总透过率(%)" and
    // "總透過率(%)".
    return {english.english, chinese.simplified, chinese.traditional};
}

// Only the labels are parameters; the fields and formats are fixed here, so a change to a row
// reaches all three sample tables. The size is part of the return type: the local runs give 1 + 7
// + 11 + 8 = 27 rows and the shared groups the other 9. Adding or removing a row means changing
// the 36 as well, or the code does not compile.
constexpr std::array<ParameterRow, 36> SampleRows(const Labels& total, const Labels& visible, const Labels& custom)
{
    const std::array<ParameterRow, 1> head{{
        {total.english, total.simplified, total.traditional, u"%.1f", ReadField<&S::Transmittance>},
    }};
    const std::array<ParameterRow, 7> bands{{
        {visible.english, visible.simplified, visible.traditional, u"%.1f", ReadField<&S::VisibleTransmittance>},
        {u"Absorp.", u"总吸光度", u"總吸收度", u"%.4f", ReadField<&S::Absorptivity>},
        {u"UV(<400nm)", u"紫外(<400nm)", u"紫外(<400nm)", u"%.1f", ReadField<&S::T_UV>},
        {u"B(400-500nm)", u"蓝(400-500nm)", u"藍(400-500nm)", u"%.1f", ReadField<&S::T_B>},
        {u"G(500-600nm)", u"绿(500-600nm)", u"綠(500-600nm)", u"%.1f", ReadField<&S::T_G>},
        {u"R(600-700nm)", u"红(600-700nm)", u"紅(600-700nm)", u"%.1f", ReadField<&S::T_R>},
        {u"IR(>700nm)", u"红外(>700nm)", u"紅外(>700nm)", u"%.1f", ReadField<&S::T_IR>},
    }};
    // The custom-band row opens this run, so its varying label falls after the fixed bands, while
    // the absorbance row below it keeps one label in every sample table.
    const std::array<ParameterRow, 11> colour{{
        {custom.english, custom.simplified, custom.traditional, u"%.1f", ReadField<&S::CustomTransmittance>},
        {u"CustomAbsorp.", u"自定吸光度波段", u"自定吸光度波段", u"%.4f", ReadField<&S::CustomAbsorptivity>},
        {u"L*", u"明暗度L*", u"明暗度L*", u"%.2f", ReadField<&S::CIE_L>},
        {u"a*", u"红绿度a*", u"紅綠度a*", u"%.2f", ReadField<&S::CIE_a>},
        {u"b*", u"黄蓝度b*", u"黃藍度b*", u"%.2f", ReadField<&S::CIE_b>},
        {u"C*", u"饱和度C*", u"飽和度C*", u"%.2f", ReadField<&S::CIE_C>},
        {u"H*", u"色调角H*", u"色調角H*", u"%.2f", ReadField<&S::CIE_H>},
        {u"sRGB-R", u"sRGB-R", u"sRGB-R", u"%.0f", ReadField<&S::Red>},
        {u"sRGB-G", u"sRGB-G", u"sRGB-G", u"%.0f", ReadField<&S::Green>},
        {u"sRGB-B", u"sRGB-B", u"sRGB-B", u"%.0f", ReadField<&S::Blue>},
        {u"CutOffWave(nm)", u"截止波长(nm)", u"截止波長(nm)", u"%.1f", ReadField<&S::CutOffWave>},
    }};
    // x and y read 坐標 in Traditional Chinese here, not the 座標 of the
    // chromaticity rows.
    const std::array<ParameterRow, 8> curve{{
        {u"x", u"坐标x", u"坐標x", u"%.4f", ReadField<&S::x>},
        {u"y", u"坐标y", u"坐標y", u"%.4f", ReadField<&S::y>},
        {u"B", u"近红外亮度因数B", u"近紅外亮度因數B", u"%.2f", ReadField<&S::B660>},
        {u"Kv", u"可见光亮度对比Kv", u"可見光亮度對比Kv", u"%.2f", ReadField<&S::Kv660>},
        {u"Kn", u"近红外亮度对比Kn", u"近紅外亮度對比Kn", u"%.2f", ReadField<&S::Kn660>},
        {u"Centroid T(nm)", u"中心波长T(nm)", u"中心波长T(nm)", u"%.2f", ReadField<&S::K660>},
        {u"HalfWidth T(nm)", u"半宽度T(nm)", u"半宽度T(nm)", u"%.0f", ReadField<&S::Reserve2_660>},
        {u"Peak Transm.(%)", u"峰值透过率(%)", u"峰值透过率(%)", u"%.0f", ReadField<&S::Reserve3_660>},
    }};
    // The argument order is the order of the rows in the table, with the test time first and the
    // date last.
    return JoinRows(TestTimeRow, head, bands, colour, TristimulusRows, curve, SignalRows, TestDateRow);
}

constexpr auto TransmittanceRows = SampleRows(TotalTransmittance, VisibleTransmittance, CustomTransmittance);
constexpr auto ReflectanceRows = SampleRows(TotalReflectance, VisibleReflectance, CustomReflectance);
// The custom-band labels go in unmixed, so with both options on that row reads "CustomTanrs." in
// English beside "Reflectivity(%)" and "VIS Reflectivity(%)".
constexpr auto BothOptionsRows = SampleRows(EnglishOnly(TotalReflectance, TotalTransmittance),
                                            EnglishOnly(VisibleReflectance, VisibleTransmittance), CustomTransmittance);

// The instrument measures TLCI whatever its firmware.
constexpr std::array<ParameterRow, 1> AnyFirmwareTlciRow{{
    {u"TLCI-2012", u"TLCI-2012", u"TLCI-2012", u"%.0f", ReadField<&S::fTlci>},
}};

constexpr auto IlluminanceModeRows =
    JoinRows(TestTimeRow, IlluminanceRows, ChromaticityRows, SdcmRow, RenderingRows(u"%.0f"), IrradianceRow,
             SpectralRows, TristimulusRows, AnyFirmwareTlciRow, SignalRows, TestDateRow);

// constinit makes the compiler reject a table that would need initialising at run time, so code
// running during static initialisation can already use these tables.
constinit const ParameterTable TransmittanceTable{TransmittanceRows};
constinit const ParameterTable ReflectanceTable{ReflectanceRows};
constinit const ParameterTable BothOptionsTable{BothOptionsRows};
constinit const ParameterTable IlluminanceModeTable{IlluminanceModeRows};

}  // namespace

// The options are the record's, so one call never mixes two tables. With the
// sample mode on and neither option on, the rows keep the transmittance
// texts: the instrument's default, and still one label per row.
const ParameterTable& TransmittanceReflectanceTable(const CSpectDataInfo* record)
{
    // The null test must come first: it ends the condition before the record's mode is read.
    if (record == nullptr || record->SampleModeOption != 1)
        return IlluminanceModeTable;
    // An option counts as on only when it equals 1; 0, 2 or any other value is off.
    const bool transmittance = record->TransmittanceOption == 1;
    const bool reflectance = record->ReflectanceOption == 1;
    // This case must be settled before the return below, which looks at reflectance alone and
    // would give ReflectanceTable when both options are on.
    if (transmittance && reflectance)
        return BothOptionsTable;
    // Transmittance 0 with reflectance 1 gives ReflectanceTable; 1 with 0, and 0 with 0, both give
    // TransmittanceTable.
    return reflectance ? ReflectanceTable : TransmittanceTable;
}

int BuildParameterTableTransmittanceReflectance(int language, std::vector<CString>& rowNames,
                                                std::vector<CString>& rowFormats, int withValues,
                                                const CSpectDataInfo* record)
{
    return TransmittanceReflectanceTable(record).Build(language, rowNames, rowFormats, withValues, record);
}
