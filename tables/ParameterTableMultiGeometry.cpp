#include "tables/ParameterTableMultiGeometry.h"

#include "tables/ParameterRowGroups.h"

using namespace RowGroups;

namespace {

bool LuminanceMode(const CSpectDataInfo& record) { return record.TestType == 1; }

bool FluxMode(const CSpectDataInfo& record) { return record.TestType == 2; }

bool IntensityMode(const CSpectDataInfo& record) { return record.TestType == 3; }

// Any mode other than 1, 2 and 3 measures illuminance.
bool IlluminanceMode(const CSpectDataInfo& record)
{
    return !LuminanceMode(record) && !FluxMode(record) && !IntensityMode(record);
}

bool IlluminanceOrIntensityMode(const CSpectDataInfo& record) { return !LuminanceMode(record) && !FluxMode(record); }

// Exactly one row of each position is present for any mode. The Traditional
// Chinese luminance label has a "c" before the square metre.
constexpr std::array<ParameterRow, 7> PhotometricRows{{
    {u"L(cd/㎡)", u"亮度L(cd/㎡)", u"亮度L(cd/c㎡)", u"%.2f", ReadField<&S::L>, LuminanceMode},
    {u"Ф(lm)", u"光通量(lm)", u"光通量(lm)", u"%.2f", ReadField<&S::Flux>, FluxMode},
    {u"E(lx)", u"照度E(lx)", u"照度E(lx)", u"%.2f", ReadField<&S::Lx>, IlluminanceOrIntensityMode},
    {u"FootLamber(fl)", u"英尺朗伯(fl)", u"英尺朗伯(fl)", u"%.2f", ReadField<&S::Fl>, LuminanceMode},
    {u"η(lm/W)", u"光效(lm/W)", u"光效(lm/W)", u"%.2f", ReadField<&S::Efficiency>, FluxMode},
    {u"I(cd)", u"光强(cd)", u"光強(cd)", u"%.2f", ReadField<&S::Intensity>, IntensityMode},
    {u"Candle E(fc)", u"烛光E(fc)", u"燭光E(fc)", u"%.2f", ReadField<&S::Efc>, IlluminanceMode},
}};

constexpr std::array<ParameterRow, 4> RadiometricRows{{
    {u"Le(mW/cm²/sr)", u"辐亮度Le(mW/cm²/sr)", u"輻亮度Le(mW/cm²/sr)", u"%.3f", ReadField<&S::Le>, LuminanceMode},
    {u"Фe(mW)", u"辐射通量(mW)", u"輻射通量(mW)", u"%.3f", ReadField<&S::RadiaFlux>, FluxMode},
    {u"Ie(mW/sr)", u"辐射强度(mW/sr)", u"輻射強度(mW/sr)", u"%.3f", ReadField<&S::RadiaIntensity>, IntensityMode},
    {u"Ee(mW/cm²)", u"辐照度Ee(mW/cm²)", u"輻照度Ee(mW/cm²)", u"%.3f", ReadField<&S::Ee>, IlluminanceMode},
}};

// The record's own electrical values, apart from the common electrical
// section. The Traditional Chinese current label says amperes although the
// value is the same as in the other two languages.
constexpr std::array<ParameterRow, 4> ElectricalRows{{
    {u"Voltage(V)", u"电压(V)", u"電壓(V)", u"%.3f", ReadField<&S::Voltage>},
    {u"Current(mA)", u"电流(mA)", u"電流(A)", u"%.3f", ReadField<&S::Current>},
    {u"Power(W)", u"功率(W)", u"功率(W)", u"%.3f", ReadField<&S::Power>},
    {u"Power Factor", u"功率因数", u"功率因數", u"%.3f", ReadField<&S::Pf>},
}};

constexpr auto MultiGeometryRows =
    JoinRows(TestTimeRow, PhotometricRows, ChromaticityRows, SdcmRow, RenderingRows(u"%.0f"), RadiometricRows,
             SpectralRows, TristimulusRows, TlciRow, SignalRows, ElectricalRows, TestDateRow);

}  // namespace

constinit const ParameterTable MultiGeometryTable{MultiGeometryRows};

int BuildParameterTableMultiGeometry(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                     int withValues, const CSpectDataInfo* record)
{
    return MultiGeometryTable.Build(language, rowNames, rowFormats, withValues, record);
}
