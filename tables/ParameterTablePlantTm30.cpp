/*
 * Joins the TM-30 and plant rows from its own header with the shared illuminance groups. The plant
 * TM-30 flicker table uses the same two header arrays, so an edit to them changes both tables.
 */
#include "tables/ParameterTablePlantTm30.h"

#include "tables/ParameterRowGroups.h"

using namespace RowGroups;

namespace {

constexpr auto PlantTm30TableRows =
    JoinRows(TestTimeRow, IlluminanceRows, ChromaticityRows, SdcmRow, Tm30Rows, RenderingRows(u"%.0f"), IrradianceRow,
             SpectralRows, TristimulusRows, TlciRow, PlantTm30Rows, SignalRows, TestDateRow);

}  // namespace

constinit const ParameterTable PlantTm30Table{PlantTm30TableRows};

int BuildParameterTablePlantTm30(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                 int withValues, const CSpectDataInfo* record)
{
    return PlantTm30Table.Build(language, rowNames, rowFormats, withValues, record);
}
