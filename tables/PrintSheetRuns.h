#pragma once
// Runs of printed-sheet rows that several kinds' sheets share. The rows of
// the illuminance sheet are named by the quantities they show; where a sheet
// row is a parameter-table row printed unchanged, it is taken from the
// table's row group.

#include <array>

#include "tables/ParameterRowGroups.h"
#include "tables/PrintSheetRow.h"

namespace SheetRuns {

using S = CSpectDataInfo;
using namespace SheetRows;

template <int Version>
bool FirmwareBelow(const CSpectDataInfo& record)
{
    return record.Ver < Version;
}

// CCT and Duv; with E and candle E before them, the illuminance sheet's head.
inline constexpr auto ColourTemperatureRows = FromTable<0, 2>(RowGroups::ChromaticityRows);
inline constexpr auto PhotometricHead = Join(FromTable(RowGroups::IlluminanceRows), ColourTemperatureRows);

// The chromaticity pairs, one cell each.
inline constexpr std::array<PrintSheetRow, 3> PairRows{{
    {u"x,y", u"坐标x,y", u"座標x,y", u"%.4f,%.4f", {ReadField<&S::x>, ReadField<&S::y>}},
    {u"u,v", u"坐标u,v", u"座標u,v", u"%.4f,%.4f", {ReadField<&S::u>, ReadField<&S::v>}},
    {u"u',v'", u"坐标u',v'", u"座標u',v'", u"%.4f,%.4f", {ReadField<&S::u2>, ReadField<&S::v2>}},
}};

// The same pairs with "CIE" before the English labels.
inline constexpr std::array<PrintSheetRow, 3> CiePairRows{{
    {u"CIE x,y", u"坐标x,y", u"座標x,y", u"%.4f,%.4f", {ReadField<&S::x>, ReadField<&S::y>}},
    {u"CIE u,v", u"坐标u,v", u"座標u,v", u"%.4f,%.4f", {ReadField<&S::u>, ReadField<&S::v>}},
    {u"CIE u',v'", u"坐标u',v'", u"座標u',v'", u"%.4f,%.4f", {ReadField<&S::u2>, ReadField<&S::v2>}},
}};

// The CIE pairs as the multi-function and band-ratio sheets label them in Chinese.
inline constexpr std::array<PrintSheetRow, 3> ChromaticityPairRows{{
    {u"CIE x,y", u"色品坐标x,y", u"色品座標x,y", u"%.4f,%.4f", {ReadField<&S::x>, ReadField<&S::y>}},
    {u"CIE u,v", u"色品坐标u,v", u"色品座標u,v", u"%.4f,%.4f", {ReadField<&S::u>, ReadField<&S::v>}},
    {u"CIE u',v'", u"色品坐标u',v'", u"色品座標u',v'", u"%.4f,%.4f", {ReadField<&S::u2>, ReadField<&S::v2>}},
}};

inline constexpr auto SdcmRow = FromTable(RowGroups::SdcmRow);
inline constexpr auto RaRow = FromTable<0, 1>(RowGroups::RenderingRows(u"%.1f"));
inline constexpr auto IrradianceRow = FromTable(RowGroups::IrradianceRow);

// S/P, dominant wavelength, purity and the four characteristic wavelengths.
inline constexpr auto SpectralRows = FromTable<0, 7>(RowGroups::SpectralRows);
// The characteristic wavelengths alone.
inline constexpr auto WavelengthRows = FromTable<3, 4>(RowGroups::SpectralRows);

inline constexpr std::array<PrintSheetRow, 1> ColourRatioRow{{
    {u"Color Ratio(RGB)",
     u"光通量色比(RGB)",
     nullptr,
     u"%.1f,%.1f,%.1f",
     {ReadField<&S::RRatio>, ReadField<&S::GRatio>, ReadField<&S::BRatio>}},
}};

inline constexpr auto TristimulusRows = FromTable(RowGroups::TristimulusRows);
inline constexpr auto TlciRow = FromTable(RowGroups::TlciRow);
inline constexpr auto SignalRows = FromTable(RowGroups::SignalRows);

// Rows 11 to 21 and 11 to 26 of the illuminance sheet: S/P to CIE1931 Z,
// then TLCI-2012 (from firmware 1210) and the instrument signal rows.
inline constexpr auto SpectralToTristimulus = Join(SpectralRows, ColourRatioRow, TristimulusRows);
inline constexpr auto SpectralToSignal = Join(SpectralToTristimulus, TlciRow, SignalRows);

// The whole illuminance sheet.
inline constexpr auto IlluminanceSheetRows =
    Join(PhotometricHead, PairRows, SdcmRow, RaRow, IrradianceRow, SpectralToSignal);

// Electrical readings of an external power meter.
constexpr std::array<PrintSheetRow, 4> ElectricalRows(const char16_t* currentEnglish, const char16_t* currentChinese,
                                                      const char16_t* currentTraditional)
{
    return {{
        {u"Voltage(V)", u"电压(V)", u"電壓(V)", u"%.3f", {ReadField<&S::Voltage>}},
        {currentEnglish, currentChinese, currentTraditional, u"%.3f", {ReadField<&S::Current>}},
        {u"Power(W)", u"功率(W)", u"功率(W)", u"%.3f", {ReadField<&S::Power>}},
        {u"Power Factor", u"功率因数", u"功率因數", u"%.3f", {ReadField<&S::Pf>}},
    }};
}

// Frequency, fluctuation depth, flicker percent and index of the flicker kinds.
inline constexpr std::array<PrintSheetRow, 4> FlickerRows{{
    {u"FlickerFrequency Hz", u"闪烁频率(Hz)", u"閃爍頻率(Hz)", u"%.2f", {ReadField<&S::Freq>}},
    {u"FluctuateDepth(%)", u"波动深度(%)", u"波動深度(%)", u"%.1f", {ReadField<&S::MD>}},
    {u"BinkPercent(%)", u"闪烁百分比(%)", u"閃爍百分比(%)", u"%.1f", {ReadField<&S::fPF>}},
    {u"BinkExponent", u"闪烁指数", u"閃爍指數", u"%.2f", {ReadField<&S::FI>}},
}};

// The allowed exposure time and the risk level, under the sheet's condition.
constexpr std::array<PrintSheetRow, 2> ExposureRows(RowCondition presentWhen)
{
    return {{
        {u"Ebh(S)", u"允许照射时间S", u"允許照射時間S", u"%.2f", {ReadField<&S::B_Tmax>}, presentWhen},
        {u"RiskLevel", u"危险等级", u"危險等級", u"%.0f", {ReadField<&S::B_Rg>}, presentWhen},
    }};
}

// The flicker rows of the band and light-quality kinds of the 600 series.
inline constexpr std::array<PrintSheetRow, 5> FlickerTimingRows{{
    {u"Freq(Hz)", u"闪烁频率(Hz)", u"閃爍頻率(Hz)", u"%.2f", {ReadField<&S::Freq>}},
    {u"FlickPercent(%)", u"闪烁百分比(%)", u"閃爍百分比(%)", u"%.1f", {ReadField<&S::fPF>}},
    {u"FlickExponent", u"闪烁指数", u"閃爍指數", u"%.3f", {ReadField<&S::FI>}},
    {u"DutyCycle(%)", u"占空比(%)", nullptr, u"%.1f", {ReadField<&S::Ec2>}},
    {u"FlickCycle(ms)", u"闪烁周期(ms)", nullptr, u"%.2f", {ReadField<&S::Ec3>}},
}};

}  // namespace SheetRuns
