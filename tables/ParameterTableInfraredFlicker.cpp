/*
 * Joins irradiance, line shape, flicker and signal rows into one constant table, whose Traditional
 * Chinese labels are replaced by the Simplified ones.
 */
#include "tables/ParameterTableInfraredFlicker.h"

#include "tables/ParameterRowGroups.h"
#include "tables/SixHundredRowGroups.h"

using namespace RowGroups;

namespace {

// The null Traditional labels rely on SimplifiedForTraditional being applied to the joined list.
// Using these rows in a table without that step would leave language 2 with null labels.
constexpr std::array<ParameterRow, 3> IrradianceRows{{
    {u"Eir(mW/c㎡)", u"Eir(mW/c㎡)", nullptr, u"%.3f", ReadField<&S::Eir>},
    {u"Er(mW/c㎡)", u"Er(mW/c㎡)", nullptr, u"%.3f", ReadField<&S::Er>},
    {u"Ee(mW/cm²)", u"Ee(mW/cm²)", nullptr, u"%.3f", ReadField<&S::Ee>},
}};

// Language 2 shows the Simplified labels.
constexpr auto InfraredFlickerRows = SimplifiedForTraditional(
    JoinRows(TestTimeRow, IrradianceRows, LineShapeRows, ShortFlickerRows, FineSignalRows, TestDateRow));

}  // namespace

constinit const ParameterTable InfraredFlickerTable{InfraredFlickerRows};

int BuildParameterTableInfraredFlicker(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                       int withValues, const CSpectDataInfo* record)
{
    return InfraredFlickerTable.Build(language, rowNames, rowFormats, withValues, record);
}
