// Sheets of the kinds that measure a sample: transmittance/reflectance,
// colour, transmittance colour and absorbance.
#include "tables/GetPrintParamList.h"
#include "tables/PrintSheet.h"
#include "tables/PrintSheetRuns.h"

using namespace SheetRuns;

namespace {

// Joined into the transmittance colour, absorbance and sample sheets, so a change of label or
// precision here shows in all of them.
constexpr std::array<PrintSheetRow, 5> BandRows{{
    {u"UV(<400nm)", u"紫外(<400nm)", u"紫外(<400nm)", u"%.1f", {ReadField<&S::T_UV>}},
    {u"B(400-500nm)", u"蓝(400-500nm)", u"藍(400-500nm)", u"%.1f", {ReadField<&S::T_B>}},
    {u"G(500-600nm)", u"绿(500-600nm)", u"綠(500-600nm)", u"%.1f", {ReadField<&S::T_G>}},
    {u"R(600-700nm)", u"红(600-700nm)", u"紅(600-700nm)", u"%.1f", {ReadField<&S::T_R>}},
    {u"IR(>700nm)", u"红外(>700nm)", u"紅外(>700nm)", u"%.1f", {ReadField<&S::T_IR>}},
}};

// The sRGB channels are read as floats and rounded by the format, so 127.6 prints as 128; the
// stored value keeps its fraction.
constexpr std::array<PrintSheetRow, 8> LabRgbRows{{
    {u"L*", u"明暗度L*", u"明暗度L*", u"%.2f", {ReadField<&S::CIE_L>}},
    {u"a*", u"红绿度a*", u"紅綠度a*", u"%.2f", {ReadField<&S::CIE_a>}},
    {u"b*", u"黄蓝度b*", u"黃藍度b*", u"%.2f", {ReadField<&S::CIE_b>}},
    {u"C*", u"饱和度C*", u"飽和度C*", u"%.2f", {ReadField<&S::CIE_C>}},
    {u"H*", u"色调角H*", u"色調角H*", u"%.2f", {ReadField<&S::CIE_H>}},
    {u"sRGB-R", u"sRGB-R", u"sRGB-R", u"%.0f", {ReadField<&S::Red>}},
    {u"sRGB-G", u"sRGB-G", u"sRGB-G", u"%.0f", {ReadField<&S::Green>}},
    {u"sRGB-B", u"sRGB-B", u"sRGB-B", u"%.0f", {ReadField<&S::Blue>}},
}};

// Only the Simplified Chinese tristimulus labels drop the "1931".
constexpr std::array<PrintSheetRow, 3> ColourTristimulusRows{{
    {u"CIE1931 X", u"CIE X", u"CIE1931 X", u"%.3f", {ReadField<&S::fX>}},
    {u"CIE1931 Y", u"CIE Y", u"CIE1931 Y", u"%.3f", {ReadField<&S::fY>}},
    {u"CIE1931 Z", u"CIE Z", u"CIE1931 Z", u"%.3f", {ReadField<&S::fZ>}},
}};
// Used by the two colour sheets. The sample sheets list x and y one by one in SampleCurveRows,
// with the tristimulus values ahead of them.
constexpr auto ChromaticityRun = Join(CiePairRows, ColourTristimulusRows);

constexpr auto ColourRows = Join(LabRgbRows, ChromaticityRun, SignalRows);

constexpr std::array<PrintSheetRow, 1> TotalTransmittanceRow{{
    {u"Transm.(%)", u"总透过率(%)", u"總透過率(%)", u"%.1f", {ReadField<&S::Transmittance>}},
}};
// Reads the same field as CustomTransmittanceRow further down, but under another label and without
// a Traditional Chinese text, so the two rows are not interchangeable.
constexpr std::array<PrintSheetRow, 1> CustomBandRow{{
    {u"Custom", u"自定波段", nullptr, u"%.1f", {ReadField<&S::CustomTransmittance>}},
}};
constexpr auto TransmittanceColourRows =
    Join(TotalTransmittanceRow, BandRows, CustomBandRow, LabRgbRows, ChromaticityRun, SignalRows);

// Single rows such as this one and the next three are arrays of one element because Join works on
// arrays; that lets each sheet put them where it wants.
constexpr std::array<PrintSheetRow, 1> AbsorptivityRow{{
    {u"Absorp.", u"总吸光度", u"總吸收度", u"%.4f", {ReadField<&S::Absorptivity>}},
}};
constexpr std::array<PrintSheetRow, 1> CustomAbsorptivityRow{{
    {u"CustomAbsorp.", u"自定波段吸光度", u"自定吸光度波段", u"%.4f", {ReadField<&S::CustomAbsorptivity>}},
}};
constexpr std::array<PrintSheetRow, 1> CutOffRow{{
    {u"CutOffWave(nm)", u"截至波长(nm)", u"截止波長(nm)", u"%.1f", {ReadField<&S::CutOffWave>}},
}};
constexpr std::array<PrintSheetRow, 1> CustomTransmittanceRow{{
    {u"CustomTanrs.", u"自定波段透过率", u"自定透過率波段", u"%.1f", {ReadField<&S::CustomTransmittance>}},
}};
// The absorbance sheet spells its signal labels without blanks.
constexpr std::array<PrintSheetRow, 4> CompactSignalRows{{
    {u"IntegralTime(ms)", u"积分时间(ms)", u"積分時間(ms)", u"%.0f", {ReadField<&S::IntegTime>}},
    {u"PeakSignal", u"峰值信号", u"峰值信號", u"%.0f", {ReadField<&S::VPeak>}},
    {u"DarkSignal", u"暗信号", u"暗信號", u"%.0f", {ReadField<&S::VDark>}},
    {u"CompensateLevel", u"补偿电平", u"補償電平", u"%.0f", {ReadField<&S::VDarkDAC>}},
}};
// Each custom-band value has its own row after the fixed bands, first transmittance and then
// absorbance. There is no chromaticity run on this sheet; the cut-off wavelength follows the Lab
// and sRGB rows directly.
constexpr auto AbsorbanceRows = Join(TotalTransmittanceRow, AbsorptivityRow, BandRows, CustomTransmittanceRow,
                                     CustomAbsorptivityRow, LabRgbRows, CutOffRow, CompactSignalRows);

// The transmittance/reflectance sheet prints its integration time with one decimal.
constexpr std::array<PrintSheetRow, 1> TenthsIntegrationRow{{
    {u"Integral Time(ms)", u"积分时间(ms)", u"積分時間(ms)", u"%.1f", {ReadField<&S::IntegTime>}},
}};
// The signal run is picked up from index 1 because its first row is replaced by the one-decimal
// integration time; starting at 0 would print that time twice.
constexpr auto SampleSignalTail = Join(TenthsIntegrationRow, RowsOf<1, 3>(SignalRows));

// The last two rows print Reserve2_660 and Reserve3_660 as half width and peak transmittance.
// Despite their names these fields are in use and must not be given another meaning.
constexpr std::array<PrintSheetRow, 11> SampleCurveRows{{
    {u"CIE1931 X", u"CIE1931 X", u"CIE1931 X", u"%.3f", {ReadField<&S::fX>}},
    {u"CIE1931 Y", u"CIE1931 Y", u"CIE1931 Y", u"%.3f", {ReadField<&S::fY>}},
    {u"CIE1931 Z", u"CIE1931 Z", u"CIE1931 Z", u"%.3f", {ReadField<&S::fZ>}},
    {u"x", u"坐标x", u"坐標x", u"%.4f", {ReadField<&S::x>}},
    {u"y", u"坐标y", u"坐標y", u"%.4f", {ReadField<&S::y>}},
    {u"B", u"近红外亮度因数B", u"近紅外亮度因數B", u"%.0f", {ReadField<&S::B660>}},
    {u"Kv", u"可见光亮度对比Kv", u"可見光亮度對比Kv", u"%.2f", {ReadField<&S::Kv660>}},
    {u"Kn", u"近红外亮度对比Kn", u"近紅外亮度對比Kn", u"%.2f", {ReadField<&S::Kn660>}},
    {u"Centroid T(nm)", u"中心波长T(nm)", u"中心波长T(nm)", u"%.2f", {ReadField<&S::K660>}},
    {u"HalfWidth T(nm)", u"半宽度T(nm)", u"半宽度T(nm)", u"%.0f", {ReadField<&S::Reserve2_660>}},
    {u"Peak Transm.(%)", u"峰值透过率(%)", u"峰值透过率(%)", u"%.0f", {ReadField<&S::Reserve3_660>}},
}};

// The three rows whose labels follow the transmittance and reflectance options.
struct OptionLabels {
    // These two rows open the sheet, ahead of the absorbance.
    std::array<PrintSheetRow, 2> totalAndVisible;
    // Kept apart from the other two because it belongs after the fixed bands; one array of three
    // could not be split around them.
    std::array<PrintSheetRow, 1> custom;
};

constexpr OptionLabels TransmittanceLabels{
    {{{u"Transm.(%)", u"总透过率(%)", u"總透過率(%)", u"%.1f", {ReadField<&S::Transmittance>}},
      {u"VIS Transm.(%)", u"可见光透射比(%)", u"可見光透射比(%)", u"%.1f", {ReadField<&S::VisibleTransmittance>}}}},
    CustomTransmittanceRow};
// Reads the very same three fields as TransmittanceLabels. Under the reflectance option only the
// labels change, so a new row here should keep to those fields too.
constexpr OptionLabels ReflectanceLabels{
    {{{u"Reflectivity(%)", u"总反射率(%)", u"总反射率(%)", u"%.1f", {ReadField<&S::Transmittance>}},
      {u"VIS Reflectivity(%)",
       u"可见光反射比(%)",
       u"可见光反射比(%)",
       u"%.1f",
       {ReadField<&S::VisibleTransmittance>}}}},
    {{{u"CustomReflectivity", u"自定波段反射率", u"自定反射率波段", u"%.1f", {ReadField<&S::CustomTransmittance>}}}}};

// Fixes one row order for both label sets, so the transmittance and reflectance sheets can differ
// only in the three option rows. It runs at compile time, and because OptionLabels has fixed array
// sizes both results have the same length.
constexpr auto SampleBody(const OptionLabels& labels)
{
    return Join(labels.totalAndVisible, AbsorptivityRow, BandRows, labels.custom, CustomAbsorptivityRow, LabRgbRows,
                CutOffRow, SampleCurveRows, SampleSignalTail);
}

constexpr auto TransmittanceSampleRows = SampleBody(TransmittanceLabels);
constexpr auto ReflectanceSampleRows = SampleBody(ReflectanceLabels);
// Spelled out instead of calling SampleBody, because without a chosen option the total, visible
// and custom rows are dropped altogether. It is three rows shorter, and any change of order in
// SampleBody has to be repeated here by hand.
constexpr auto UnlabelledSampleRows =
    Join(AbsorptivityRow, BandRows, CustomAbsorptivityRow, LabRgbRows, CutOffRow, SampleCurveRows, SampleSignalTail);

// The light-source set measures TLCI at every firmware.
constexpr std::array<PrintSheetRow, 1> AnyFirmwareTlciRow{{
    {u"TLCI-2012", u"TLCI-2012", u"TLCI-2012", u"%.0f", {ReadField<&S::fTlci>}},
}};
// Describes the light source and not a sample, so it has none of the band, Lab or absorbance rows;
// only the signal tail is shared with the sample sheets.
constexpr auto LightSourceRows = Join(PhotometricHead, CiePairRows, SdcmRow, RaRow, IrradianceRow,
                                      SpectralToTristimulus, AnyFirmwareTlciRow, SampleSignalTail);

constinit const PrintSheet ColourSheet{ColourRows};
constinit const PrintSheet TransmittanceColourSheet{TransmittanceColourRows};
constinit const PrintSheet AbsorbanceSheet{AbsorbanceRows};
constinit const PrintSheet TransmittanceSampleSheet{TransmittanceSampleRows};
constinit const PrintSheet ReflectanceSampleSheet{ReflectanceSampleRows};
constinit const PrintSheet UnlabelledSampleSheet{UnlabelledSampleRows};
constinit const PrintSheet LightSourceSheet{LightSourceRows};

// The record's own options, so one sheet never mixes two option states.
const PrintSheet& TransmittanceReflectanceSheet(const CSpectDataInfo& record)
{
    // Tested first: for any value other than 1 the light-source sheet is used and the two options
    // below are not looked at.
    if (record.SampleModeOption != 1)
        return LightSourceSheet;
    // Transmittance is asked before reflectance, so a record with both options set to 1 prints as
    // transmittance.
    if (record.TransmittanceOption == 1)
        return TransmittanceSampleSheet;
    // With SampleModeOption at 1 and neither option set, the record still gets a sheet, the one
    // without the option rows. All the sheets have static storage, so the returned reference stays
    // valid for the caller.
    return record.ReflectanceOption == 1 ? ReflectanceSampleSheet : UnlabelledSampleSheet;
}

}  // namespace

// Here alone the sheet depends on the record: it is chosen first, and the same record is then
// passed to Append for its values.
int GetPrintParamListTransmittanceReflectance(const CSpectDataInfo& r, int l, std::vector<CString>& n,
                                              std::vector<CString>& v)
{
    return TransmittanceReflectanceSheet(r).Append(r, l, n, v);
}

int GetPrintParamListColour(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return ColourSheet.Append(r, l, n, v);
}

int GetPrintParamListTransmittanceColour(const CSpectDataInfo& r, int l, std::vector<CString>& n,
                                         std::vector<CString>& v)
{
    return TransmittanceColourSheet.Append(r, l, n, v);
}

// This sheet is fixed whatever the record's transmittance and reflectance options say.
int GetPrintParamListAbsorbance(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return AbsorbanceSheet.Append(r, l, n, v);
}
