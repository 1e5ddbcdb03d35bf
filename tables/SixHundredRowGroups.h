#pragma once
// Runs of rows that the tables of the six-hundred-series kinds (type codes
// 504 and 600 to 605) share among themselves.

#include <array>
#include <cstddef>

#include "tables/ParameterRowGroups.h"

namespace RowGroups {

inline constexpr std::array<ParameterRow, 1> SdcmOneDecimalRow{{
    {u"SDCM", u"色容差", u"色容差", u"%.1f", ReadField<&S::Sdcm>},
}};

// The signal rows with the integration time to one decimal.
inline constexpr std::array<ParameterRow, 4> FineSignalRows{{
    {u"Integral Time(ms)", u"积分时间(ms)", u"積分時間(ms)", u"%.1f", ReadField<&S::IntegTime>},
    SignalRows[1],
    SignalRows[2],
    SignalRows[3],
}};

// The flicker values of these kinds, without the fluctuation depth: Ec2
// carries the duty cycle and Ec3 the flicker cycle. Their Traditional Chinese
// labels are the Simplified ones.
inline constexpr std::array<ParameterRow, 5> ShortFlickerRows{{
    {u"Freq(Hz)", u"闪烁频率(Hz)", u"闪烁频率(Hz)", u"%.2f", ReadField<&S::Freq>},
    {u"FlickPercent(%)", u"闪烁百分比(%)", u"闪烁百分比(%)", u"%.1f", ReadField<&S::fPF>},
    {u"FlickExponent", u"闪烁指数", u"闪烁指数", u"%.3f", ReadField<&S::FI>},
    {u"DutyCycle(%)", u"占空比(%)", u"占空比(%)", u"%.1f", ReadField<&S::Ec2>},
    {u"FlickCycle(ms)", u"闪烁周期(ms)", u"闪烁周期(ms)", u"%.2f", ReadField<&S::Ec3>},
}};

// The irradiance as the plant-lighting and melanopic kinds label it, in
// Simplified characters for both Chinese languages.
inline constexpr std::array<ParameterRow, 1> PlainIrradianceRow{{
    {u"Ee(mW/cm²)", u"辐照度(mW/cm²)", u"辐照度(mW/cm²)", u"%.3f", ReadField<&S::Ee>},
}};

// Half width and the peak, centre and centroid wavelengths.
inline constexpr std::array<ParameterRow, 4> LineShapeRows{
    {SpectralRows[3], SpectralRows[4], SpectralRows[5], SpectralRows[6]}};

// The illuminance and colour rows with the flicker and signal rows, from the
// illuminance to the test date, as the C-LUX and DLI meters show them after
// their own rows; they label the irradiance each in its own way.
constexpr auto ColourFlickerRows(const std::array<ParameterRow, 1>& irradianceRow)
{
    return JoinRows(IlluminanceRows, ChromaticityRows, SdcmOneDecimalRow, RenderingRows(u"%.1f"), irradianceRow,
                    SpectralRows, ShortFlickerRows, FineSignalRows, TestDateRow);
}

// The plant-lighting rows of the DLI and melanopic meters, the same in every
// language but for the English chlorophyll labels.
constexpr std::array<ParameterRow, 15> DliPlantRows(const char16_t* chlorophyllA, const char16_t* chlorophyllB)
{
    return {{
        {u"PAR(mW/cm²)", u"PAR(mW/cm²)", u"PAR(mW/cm²)", u"%.3f", ReadField<&S::PAR>},
        {u"PPFD(umol/㎡/s)", u"PPFD(umol/㎡/s)", u"PPFD(umol/㎡/s)", u"%.3f", ReadField<&S::PPFD>},
        {u"PPFD_UV(umol/㎡/s)", u"PPFD_UV(umol/㎡/s)", u"PPFD_UV(umol/㎡/s)", u"%.3f", ReadField<&S::PPFD_UV>},
        {u"PPFD_B(umol/㎡/s)", u"PPFD_B(umol/㎡/s)", u"PPFD_B(umol/㎡/s)", u"%.3f", ReadField<&S::PPFD_B>},
        {u"PPFD_G(umol/㎡/s)", u"PPFD_G(umol/㎡/s)", u"PPFD_G(umol/㎡/s)", u"%.3f", ReadField<&S::PPFD_G>},
        {u"PPFD_R(umol/㎡/s)", u"PPFD_R(umol/㎡/s)", u"PPFD_R(umol/㎡/s)", u"%.3f", ReadField<&S::PPFD_R>},
        {u"PPFD_FR(umol/㎡/s)", u"PPFD_FR(umol/㎡/s)", u"PPFD_FR(umol/㎡/s)", u"%.3f", ReadField<&S::PPFD_FR>},
        {u"PPFD_IR(umol/㎡/s)", u"PPFD_IR(umol/㎡/s)", u"PPFD_IR(umol/㎡/s)", u"%.3f", ReadField<&S::PPFD_IR>},
        {u"Kppfv(umol/s/klm)", u"Kppfv(umol/s/klm)", u"Kppfv(umol/s/klm)", u"%.3f", ReadField<&S::Kppfv>},
        {u"Erb Ratio", u"Erb Ratio", u"Erb Ratio", u"%.3f", ReadField<&S::ErbRatio>},
        {u"YPFD(umol/㎡/s)", u"YPFD(umol/㎡/s)", u"YPFD(umol/㎡/s)", u"%.3f", ReadField<&S::YPFD>},
        {chlorophyllA, u"叶绿素A(mW/cm²)", u"叶绿素A(mW/cm²)", u"%.3f", ReadField<&S::EchA>},
        {chlorophyllB, u"叶绿素B(mW/cm²)", u"叶绿素B(mW/cm²)", u"%.3f", ReadField<&S::EchB>},
        {u"DLI(mol/m2/d)", u"DLI(mol/m2/d)", u"DLI(mol/m2/d)", u"%.3f", ReadField<&S::DLI>},
        {u"CLI(mol/m2)", u"CLI(mol/m2)", u"CLI(mol/m2)", u"%.3f", ReadField<&S::CLI>},
    }};
}

// The rows with the Simplified Chinese labels in the Traditional column, for
// the kinds whose language 2 shows the language-0 labels.
template <std::size_t N>
constexpr std::array<ParameterRow, N> SimplifiedForTraditional(std::array<ParameterRow, N> rows)
{
    for (ParameterRow& row : rows)
        row.traditional = row.simplified;
    return rows;
}

}  // namespace RowGroups
