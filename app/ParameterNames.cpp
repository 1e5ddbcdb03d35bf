/*
 * Holds two parallel tables of parameter names and hands out the one for the chosen language as a
 * view. A position stands for the same parameter in both, so an index found with one list can be
 * used with the other.
 */
#include "ParameterNames.h"

namespace {

// The units differ between the lists at 11 (W / mW) and 65-73 (mW/m2 / mW/cm2); both are kept as they are.
constexpr const char* kEnglish[kParameterNameCount] = {
    "No", "BarCode", "Test Time", "E(lx)", "Candle E(fc)", "Ee(W/m2)", "L(cd/m2)", "Foot lambert(Fl)",
    "Le(W/m2/sr)", "Flux(lm)", "Efficiency(lm/W)", "Radiant Flux(W)", "Intensity(cd)", "Radiant Intensity(W/sr)",
    "CCT(K)", "CIE(x)", "CIE(y)", "CIE(u)", "CIE(v)", "CIE(u')", "CIE(v')", "Duv(y0)", "Duv(dy)", "SDCM", "S/P",
    "Voltage(V)", "Current(A)", "Power(W)", "Pf", "Dominant Wave(nm)", "Purity(%)", "Duv", "Ra", "Peak Wave(nm)",
    "Half Width(nm)", "Centre Wave(nm)", "Centroid Wave(nm)", "Ebh(mW/m2)", "Ebh(S)", "RiskLevel",
    "Integral Time(ms)", "VPeak", "VDark", "X", "Y", "Z", "TLCI-2012", "Bink Freq", "Fluctuate Depth",
    "Bink Percent", "Bink Exponent", "EffectiveLux(lx)", "PeakLux(lx)", "LuxIntegra(lx.s)", "FlashTime(us)",
    "PAR(W/m2)", "PPFD(umol/m2/s)", "YPFD(umol/m2/s)", "Ep(W/m2)", "Eb(W/m2)", "Ey(W/m2)", "Er(W/m2)",
    "Erb Ratio", "Rf", "Rg", "ESuv(mW/m2)", "Euvc(mW/m2)", "Euvb(mW/m2)", "Euva(mW/m2)", "Euv(mW/m2)",
    "Eb(mW/m2)", "Eg(mW/m2)", "Er(mW/m2)", "Eir(mW/m2)",
};

// Entry for entry in the order of kEnglish: index 14 is "CCT(K)" there and "色温(K)" here. Too many
// names do not compile, but too few do: a name left out moves the later ones up by one and leaves
// a null pointer at the end. Add or remove a name in both lists and in kParameterNameCount
// together.
constexpr const char* kChinese[kParameterNameCount] = {
    "编号", "条码", "测试时间", "照度(lx)", "烛光(fc)", "辐照度(W/m2)", "亮度(cd/m2)", "英尺朗伯",
    "辐亮度(W/m2/sr)", "光通量(lm)", "光效(lm/W)", "辐射通量(mW)", "光强(cd)", "辐射强度(W/sr)", "色温(K)",
    "CIE(x)", "CIE(y)", "CIE(u)", "CIE(v)", "CIE(u')", "CIE(v')", "Duv(y0)", "Duv(dy)", "色容差", "S/P",
    "电压(V)", "电流(A)", "功率(W)", "功率因数", "主波长(nm)", "色纯度(%)", "黑体偏离(Duv)", "显色指数",
    "峰值波长(nm)", "半宽度(nm)", "中心波长(nm)", "质心波长(nm)", "蓝光危害辐照度(mW/m2)", "允许照射时间(S)",
    "危险等级", "积分时间(ms)", "峰值", "暗电流", "X", "Y", "Z", "TLCI-2012", "闪烁频率", "波动深度",
    "闪烁百分比", "闪烁指数", "有效照度", "峰值照度", "照度积分", "闪烁时间", "PAR(W/m2)", "PPFD(umol/m2/s)",
    "YPFD(umol/m2/s)", "Ep(W/m2)", "Eb(W/m2)", "Ey(W/m2)", "Er(W/m2)", "Erb Ratio", "逼真度指数(Rf)",
    "色域指数(Rg)", "紫外危害辐照(mW/cm2)", "UVC紫外辐照度(mW/cm2)", "UVB紫外辐照度(mW/cm2)",
    "UVA紫外辐照度(mW/cm2)", "UV紫外辐照度(mW/cm2)", "Eb蓝光辐照度(mW/cm2)", "Eg绿光辐照度(mW/cm2)",
    "Er红光辐照度(mW/cm2)", "Eir红外辐照度(mW/cm2)",
};

} // namespace

// The view points at static arrays, so it stays valid after a change of language, though it then
// still shows the old one.
std::span<const char* const> ParameterNameList(bool english)
{
    return english ? std::span<const char* const>(kEnglish) : std::span<const char* const>(kChinese);
}
