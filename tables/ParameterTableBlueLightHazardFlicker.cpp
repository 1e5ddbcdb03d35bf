/*
 * Joins the shared flicker, light and colour groups with hazard rows of its own precision into one
 * constant table. The exposure pair comes from the blue-light hazard header, but under the
 * condition defined here.
 */
#include "tables/ParameterTableBlueLightHazardFlicker.h"

#include "tables/ParameterRowGroups.h"
#include "tables/ParameterTableBlueLightHazard.h"

using namespace RowGroups;

namespace {

// Firmware 1210 to 1219 leaves the exposure pair out.
bool ExposureShown(const CSpectDataInfo& record) { return record.Ver < 1210 || record.Ver >= 1220; }

constexpr std::array<ParameterRow, 2> HazardRows{{
    {u"Ebh(mW/cm²)", u"蓝光危害辐照mW/cm²", u"藍光危害輻照mW/cm²", u"%.5f", ReadField<&S::Ebh>},
    {u"Bek(uW/lm)", u"Bek(uW/lm)", u"Bek(uW/lm)", u"%.2f", ReadField<&S::Bek>, FirmwareAtLeast<1120>},
}};

// The exposure pair has one position here, so a single condition covers both firmware ranges: Ver
// 1209 and 1220 show it, 1215 does not.
constexpr auto BlueLightHazardFlickerRows = JoinRows(
    TestTimeRow, FlickerRows, IlluminanceRows, ChromaticityRows, SdcmRow, RenderingRows(u"%.0f"), IrradianceRow,
    HazardRows, ExposureRows(ExposureShown), SpectralRows, TristimulusRows, TlciRow, SignalRows, TestDateRow);

}  // namespace

constinit const ParameterTable BlueLightHazardFlickerTable{BlueLightHazardFlickerRows};

int BuildParameterTableBlueLightHazardFlicker(int language, std::vector<CString>& rowNames,
                                              std::vector<CString>& rowFormats, int withValues,
                                              const CSpectDataInfo* record)
{
    return BlueLightHazardFlickerTable.Build(language, rowNames, rowFormats, withValues, record);
}
