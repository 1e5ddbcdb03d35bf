/*
 * Joins flicker, flash, light, colour and hazard rows into one constant table for flash
 * measurements. The position of a group in the joined list sets where its rows appear, and the
 * rows defined here carry no firmware condition.
 */
#include "tables/ParameterTableFlash.h"

#include "tables/ParameterRowGroups.h"
#include "tables/ParameterTableBlueLightHazardFlicker.h"

using namespace RowGroups;

namespace {

constexpr std::array<ParameterRow, 4> FlashRows{{
    {u"EffectiveLux(lx)", u"有效照度(lx)", u"有效照度(lx)", u"%.1f", ReadField<&S::EffectiveLux>},
    {u"PeakLux(lx)", u"峰值照度(lx)", u"峰值照度(lx)", u"%.1f", ReadField<&S::PeakLux>},
    {u"LuxIntegral(lx.s)", u"照度积分(lx.s)", u"照度積分(lx.s)", u"%.1f", ReadField<&S::LuxIntegral>},
    {u"FlashTime(us)", u"闪烁时间(us)", u"閃爍時間(us)", u"%.0f", ReadField<&S::FlashTime>},
}};

constexpr std::array<ParameterRow, 2> FlashChromaticityRows{{
    {u"y0", u"坐标y0", u"座標y0", u"%.4f", ReadField<&S::y0>},
    {u"dy", u"坐标dy", u"座標dy", u"%.4f", ReadField<&S::dy>},
}};

// Ebh is shown to three decimals here, against five in the flicker hazard kind, so 0.0123456 reads
// 0.012 and not 0.01235.
constexpr std::array<ParameterRow, 3> FlashHazardRows{{
    {u"Ebh(mW/cm²)", u"蓝光危害辐照mW/cm²", u"藍光危害輻照mW/cm²", u"%.3f", ReadField<&S::Ebh>},
    {u"Ec(mW/cm²)", u"Ec(mW/cm²)", u"Ec(mW/cm²)", u"%.3f", ReadField<&S::Ec>},
    {u"Gp(%)", u"色域Gp(%)", u"色域Gp(%)", u"%.2f", ReadField<&S::Gp>},
}};

// The signal rows with the integration time to one decimal.
constexpr std::array<ParameterRow, 4> FlashSignalRows{{
    {u"Integral Time(ms)", u"积分时间(ms)", u"積分時間(ms)", u"%.1f", ReadField<&S::IntegTime>},
    SignalRows[1],
    SignalRows[2],
    SignalRows[3],
}};

// FlashChromaticityRows stands directly after the shared chromaticity rows so that y0 and dy
// extend that block. FlashSignalRows takes the place of SignalRows; joining both would show the
// integration time twice.
constexpr auto FlashTableRows =
    JoinRows(TestTimeRow, FlickerRows, FlashRows, IlluminanceRows, ChromaticityRows, FlashChromaticityRows, SdcmRow,
             RenderingRows(u"%.0f"), IrradianceRow, FlashHazardRows, SpectralRows, TristimulusRows, TlciRow,
             FlashSignalRows, TestDateRow);

}  // namespace

constinit const ParameterTable FlashTable{FlashTableRows};

int BuildParameterTableFlash(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                             int withValues, const CSpectDataInfo* record)
{
    return FlashTable.Build(language, rowNames, rowFormats, withValues, record);
}
