/*
 * Follows the layout of the illuminance kinds, with luminance and radiance rows standing where
 * those have illuminance and irradiance.
 */
#include "tables/ParameterTableLuminance.h"

#include "tables/ParameterRowGroups.h"

using namespace RowGroups;

namespace {

// "Footlamber (fl)" is the stored label, spelled so in the exports.
constexpr std::array<ParameterRow, 2> LuminanceRows{{
    {u"L(cd/㎡)", u"亮度L(cd/㎡)", u"亮度L(cd/㎡)", u"%.2f", ReadField<&S::L>},
    {u"Footlamber (fl)", u"英尺朗伯(fl)", u"英呎朗伯(fl)", u"%.2f", ReadField<&S::Fl>},
}};

constexpr std::array<ParameterRow, 1> RadianceRow{{
    {u"Le(mW/cm²/sr)", u"辐亮度Le(mW/cm²/sr)", u"輻亮度Le(mW/cm²/sr)", u"%.3f", ReadField<&S::Le>},
}};

// RadianceRow sits between the rendering and spectral rows, the place IrradianceRow has in other
// kinds. The rendering indices are shown as whole numbers, so 85.46 reads 85.
constexpr auto LuminanceTableRows =
    JoinRows(TestTimeRow, LuminanceRows, ChromaticityRows, SdcmRow, RenderingRows(u"%.0f"), RadianceRow, SpectralRows,
             TristimulusRows, TlciRow, SignalRows, TestDateRow);

}  // namespace

constinit const ParameterTable LuminanceTable{LuminanceTableRows};

int BuildParameterTableLuminance(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                 int withValues, const CSpectDataInfo* record)
{
    return LuminanceTable.Build(language, rowNames, rowFormats, withValues, record);
}
