/*
 * Puts the plant rows straight after the test time and leaves the rest to a shared colour and
 * flicker group, which takes the irradiance row to use as its argument.
 */
#include "tables/ParameterTablePlantDli.h"

#include "tables/ParameterRowGroups.h"
#include "tables/SixHundredRowGroups.h"

using namespace RowGroups;

namespace {

constexpr auto PlantDliRows =
    JoinRows(TestTimeRow, DliPlantRows(u"EchA(mW/cm²)", u"EchB(mW/cm²)"), ColourFlickerRows(PlainIrradianceRow));

}  // namespace

constinit const ParameterTable PlantDliTable{PlantDliRows};

int BuildParameterTablePlantDli(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                int withValues, const CSpectDataInfo* record)
{
    return PlantDliTable.Build(language, rowNames, rowFormats, withValues, record);
}
