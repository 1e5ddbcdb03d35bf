#include "tables/ParameterTableUVEnergy.h"

#include "tables/ParameterRowGroups.h"
#include "tables/SixHundredRowGroups.h"

using namespace RowGroups;

namespace {

// The band units read "mW/c㎡" with U+33A1, unlike the "cm²" of Ee and the
// energy; the Chinese band labels carry the unit without parentheses.
constexpr std::array<ParameterRow, 7> UvBandRows{{
    {u"ESuv(mW/c㎡)", u"紫外危害辐照mW/c㎡", nullptr, u"%.4f", ReadField<&S::ESuv>},
    {u"Euvc(mW/c㎡)", u"UVC辐照度mW/c㎡", nullptr, u"%.4f", ReadField<&S::Euvc>},
    {u"Euvb(mW/c㎡)", u"UVB辐照度mW/c㎡", nullptr, u"%.4f", ReadField<&S::Euvb>},
    {u"Euva(mW/c㎡)", u"UVA辐照度mW/c㎡", nullptr, u"%.4f", ReadField<&S::Euva>},
    {u"Euv(mW/c㎡)", u"Euv辐照度mW/c㎡", nullptr, u"%.4f", ReadField<&S::Euv>},
    {u"Eb(mW/c㎡)", u"Eb蓝光辐照度mW/c㎡", nullptr, u"%.4f", ReadField<&S::Eb>},
    {u"Eg(mW/c㎡)", u"Eg绿光辐照度mW/c㎡", nullptr, u"%.4f", ReadField<&S::Eg>},
}};

constexpr std::array<ParameterRow, 2> IrradianceEnergyRows{{
    {u"Ee(mW/cm²)", u"辐照度Ee(mW/cm²)", nullptr, u"%.5f", ReadField<&S::Ee>},
    {u"UV Energy(mJ/cm²)", u"UV 能量(mJ/cm²)", nullptr, u"%.3f", ReadField<&S::Ec1>},
}};

// Language 2 shows the Simplified labels.
constexpr auto UVEnergyRows = SimplifiedForTraditional(JoinRows(
    TestTimeRow, UvBandRows, IrradianceEnergyRows, LineShapeRows, ShortFlickerRows, FineSignalRows, TestDateRow));

}  // namespace

constinit const ParameterTable UVEnergyTable{UVEnergyRows};

int BuildParameterTableUVEnergy(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                int withValues, const CSpectDataInfo* record)
{
    return UVEnergyTable.Build(language, rowNames, rowFormats, withValues, record);
}
