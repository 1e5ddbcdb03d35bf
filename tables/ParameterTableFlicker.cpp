/*
 * Joins the shared flicker, light and colour groups into one constant table, borrowing the
 * exposure pair and the flicker rows from the headers of the hazard kinds.
 */
#include "tables/ParameterTableFlicker.h"

#include "tables/ParameterRowGroups.h"
#include "tables/ParameterTableBlueLightHazard.h"
#include "tables/ParameterTableBlueLightHazardFlicker.h"

using namespace RowGroups;

namespace {

// The exposure pair needs firmware 1220 or later: Ver 1219 lacks it, and so does 1209, unlike in
// the flicker hazard kind.
constexpr auto FlickerTableRows = JoinRows(TestTimeRow, FlickerRows, IlluminanceRows, ChromaticityRows, SdcmRow,
                                           RenderingRows(u"%.0f"), IrradianceRow, ExposureRows(FirmwareAtLeast<1220>),
                                           SpectralRows, TristimulusRows, TlciRow, SignalRows, TestDateRow);

}  // namespace

constinit const ParameterTable FlickerTable{FlickerTableRows};

int BuildParameterTableFlicker(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                               int withValues, const CSpectDataInfo* record)
{
    return FlickerTable.Build(language, rowNames, rowFormats, withValues, record);
}
