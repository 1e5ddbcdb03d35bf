/*
 * Supplies constant runs of parameter rows and the means to join them into the flat array that a
 * ParameterTable walks. A kind's table lists the groups it wants as arguments of JoinRows, and
 * their order becomes the order of names, formats and cells. Each row carries a reader made from a
 * member pointer by ReadField or from an index by ReadRi, so no record is touched until a table is
 * walked. A row without a sixth entry has a null condition and is present for every record.
 */
#pragma once

#include <array>
#include <cstddef>

#include "tables/ParameterRow.h"

// Runs of rows that many kinds' tables share, each with its labels in the
// three languages, its format, its value and its condition.
namespace RowGroups {

using S = CSpectDataInfo;

// The format %s needs a field of type CString, for which ReadField delivers a text pointer. A
// row's own format is the fallback when a supplied one does not fit and is not checked itself, so
// it must suit the field's type.
inline constexpr std::array<ParameterRow, 1> TestTimeRow{{
    {u"Test time", u"测试时间", u"測試時間", u"%s", ReadField<&S::TestTime>},
}};

// FluxHeadRows reuses these two rows under a condition of its own, so a change here also reaches
// the tables built from that group.
inline constexpr std::array<ParameterRow, 2> IlluminanceRows{{
    {u"E(lx)", u"照度E(lx)", u"照度E(lx)", u"%.2f", ReadField<&S::Lx>},
    {u"Candle E(fc)", u"烛光E(fc)", u"燭光E(fc)", u"%.2f", ReadField<&S::Efc>},
}};

// Duv has one decimal more than the coordinates: 0.00123 prints in full with %.5f but would shrink
// to 0.0012 with %.4f.
inline constexpr std::array<ParameterRow, 8> ChromaticityRows{{
    {u"CCT(K)", u"相关色温(K)", u"相關色溫(K)", u"%.0f", ReadField<&S::CCT>},
    {u"Duv", u"黑体偏离Duv", u"黑體偏離Duv", u"%.5f", ReadField<&S::Duv>},
    {u"x", u"坐标x", u"座標x", u"%.4f", ReadField<&S::x>},
    {u"y", u"坐标y", u"座標y", u"%.4f", ReadField<&S::y>},
    {u"u", u"坐标u", u"座標u", u"%.4f", ReadField<&S::u>},
    {u"v", u"坐标v", u"座標v", u"%.4f", ReadField<&S::v>},
    {u"u'", u"坐标u'", u"座標u'", u"%.4f", ReadField<&S::u2>},
    {u"v'", u"坐标v'", u"座標v'", u"%.4f", ReadField<&S::v2>},
}};

inline constexpr std::array<ParameterRow, 1> SdcmRow{{
    {u"SDCM", u"色容差", u"色容差", u"%.2f", ReadField<&S::Sdcm>},
}};

// Ra and R1 to R15; the kind chooses the format of R1 to R15.
constexpr std::array<ParameterRow, 16> RenderingRows(const char16_t* rFormat)
{
    // The pointer rFormat is stored in fifteen rows and not copied, so it must outlive them, as a
    // string literal does. ReadRi counts from 1 while the array counts from 0, so R9 reads Ri[8].
    return {{
        {u"Ra", u"显色指数Ra", u"顯色指數Ra", u"%.1f", ReadField<&S::Ra>},
        {u"R1", u"R1", u"R1", rFormat, ReadRi<1>},
        {u"R2", u"R2", u"R2", rFormat, ReadRi<2>},
        {u"R3", u"R3", u"R3", rFormat, ReadRi<3>},
        {u"R4", u"R4", u"R4", rFormat, ReadRi<4>},
        {u"R5", u"R5", u"R5", rFormat, ReadRi<5>},
        {u"R6", u"R6", u"R6", rFormat, ReadRi<6>},
        {u"R7", u"R7", u"R7", rFormat, ReadRi<7>},
        {u"R8", u"R8", u"R8", rFormat, ReadRi<8>},
        {u"R9", u"R9", u"R9", rFormat, ReadRi<9>},
        {u"R10", u"R10", u"R10", rFormat, ReadRi<10>},
        {u"R11", u"R11", u"R11", rFormat, ReadRi<11>},
        {u"R12", u"R12", u"R12", rFormat, ReadRi<12>},
        {u"R13", u"R13", u"R13", rFormat, ReadRi<13>},
        {u"R14", u"R14", u"R14", rFormat, ReadRi<14>},
        {u"R15", u"R15", u"R15", rFormat, ReadRi<15>},
    }};
}

inline constexpr std::array<ParameterRow, 1> IrradianceRow{{
    {u"Ee(mW/cm²)", u"辐照度Ee(mW/cm²)", u"輻照度Ee(mW/cm²)", u"%.3f", ReadField<&S::Ee>},
}};

// The positions matter: SpTm30SpectralRows cuts this run by index, taking row 0 (S/P) first and
// rows 1 to 9 after the TM-30 rows. A row inserted or moved here shifts those slices.
inline constexpr std::array<ParameterRow, 10> SpectralRows{{
    {u"S/P", u"明暗视觉比S/P", u"明暗視覺比S/P", u"%.3f", ReadField<&S::SP>},
    {u"Dominant(nm)", u"主波长(nm)", u"主波長(nm)", u"%.2f", ReadField<&S::DominantWave>},
    {u"Purity(%)", u"色纯度(%)", u"色純度(%)", u"%.1f", ReadField<&S::Purity>},
    {u"HalfWidth(nm)", u"半宽度(nm)", u"半寬度(nm)", u"%.1f", ReadField<&S::HalfWidth>},
    {u"Peak(nm)", u"峰值波长(nm)", u"峰值波長(nm)", u"%.1f", ReadField<&S::PeakWave>},
    {u"Center(nm)", u"中心波长(nm)", u"中心波長(nm)", u"%.1f", ReadField<&S::CentreWave>},
    {u"Centroid(nm)", u"质心波长(nm)", u"質心波長(nm)", u"%.1f", ReadField<&S::CentroidWave>},
    {u"R ratio(%)", u"红色比(%)", u"紅色比(%)", u"%.1f", ReadField<&S::RRatio>},
    {u"G ratio(%)", u"绿色比(%)", u"綠色比(%)", u"%.1f", ReadField<&S::GRatio>},
    {u"B ratio(%)", u"蓝色比(%)", u"藍色比(%)", u"%.1f", ReadField<&S::BRatio>},
}};

inline constexpr std::array<ParameterRow, 3> TristimulusRows{{
    {u"CIE1931 X", u"CIE1931 X", u"CIE1931 X", u"%.3f", ReadField<&S::fX>},
    {u"CIE1931 Y", u"CIE1931 Y", u"CIE1931 Y", u"%.3f", ReadField<&S::fY>},
    {u"CIE1931 Z", u"CIE1931 Z", u"CIE1931 Z", u"%.3f", ReadField<&S::fZ>},
}};

// TLCI is measured from firmware 1210 on.
inline constexpr std::array<ParameterRow, 1> TlciRow{{
    {u"TLCI-2012", u"TLCI-2012", u"TLCI-2012", u"%.0f", ReadField<&S::fTlci>, FirmwareAtLeast<1210>},
}};

inline constexpr std::array<ParameterRow, 4> SignalRows{{
    {u"Integral Time(ms)", u"积分时间(ms)", u"積分時間(ms)", u"%.0f", ReadField<&S::IntegTime>},
    {u"Peak Signal", u"峰值信号", u"峰值信號", u"%.0f", ReadField<&S::VPeak>},
    {u"Dark Signal", u"暗信号", u"暗信號", u"%.0f", ReadField<&S::VDark>},
    {u"Compensate level", u"补偿电平", u"補償電平", u"%.0f", ReadField<&S::VDarkDAC>},
}};

inline constexpr std::array<ParameterRow, 1> TestDateRow{{
    {u"Test date", u"测试日期", u"測試日期", u"%s", ReadField<&S::TestDate>},
}};

// Concatenates row groups into one flat table, in argument order.
template <std::size_t... N>
constexpr std::array<ParameterRow, (N + ...)> JoinRows(const std::array<ParameterRow, N>&... groups)
{
    // The size is the sum of the group sizes, so groups of 1, 2 and 8 rows give 11 and start at
    // indices 0, 1 and 3. At least one group is required, because a fold over + has no value for
    // an empty pack.
    std::array<ParameterRow, (N + ...)> table{};
    std::size_t next = 0;
    // The parameter is generic because groups of different lengths are different array types. The
    // comma fold below calls this from left to right, which keeps the argument order.
    auto append = [&](const auto& group) {
        for (const ParameterRow& row : group)
            table[next++] = row;
    };
    (append(groups), ...);
    return table;
}

}  // namespace RowGroups
