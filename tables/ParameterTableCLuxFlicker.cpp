/*
 * Puts the C-LUX and CPFD rows between the test time and a shared colour and flicker block, and
 * serves the result as one constant table.
 */
#include "tables/ParameterTableCLuxFlicker.h"

#include "tables/ParameterRowGroups.h"
#include "tables/SixHundredRowGroups.h"

using namespace RowGroups;

namespace {

// Rows 1 to 6 read alike in every language.
constexpr std::array<ParameterRow, 6> CLuxRows{{
    {u"C-LUX(lx)", u"C-LUX(lx)", u"C-LUX(lx)", u"%.1f", ReadField<&S::C_LUX>},
    {u"CPFD(umol/㎡/s)", u"CPFD(umol/㎡/s)", u"CPFD(umol/㎡/s)", u"%.3f", ReadField<&S::CPFD>},
    {u"CPFD_UV(umol/㎡/s)", u"CPFD_UV(umol/㎡/s)", u"CPFD_UV(umol/㎡/s)", u"%.3f", ReadField<&S::CPFD_UV>},
    {u"CPFD_B(umol/㎡/s)", u"CPFD_B(umol/㎡/s)", u"CPFD_B(umol/㎡/s)", u"%.3f", ReadField<&S::CPFD_B>},
    {u"CPFD_G(umol/㎡/s)", u"CPFD_G(umol/㎡/s)", u"CPFD_G(umol/㎡/s)", u"%.3f", ReadField<&S::CPFD_G>},
    {u"CPFD_R(umol/㎡/s)", u"CPFD_R(umol/㎡/s)", u"CPFD_R(umol/㎡/s)", u"%.3f", ReadField<&S::CPFD_R>},
}};

// The irradiance row is handed to ColourFlickerRows as an argument, so that group decides where it
// stands. No signal or date row is joined here; what follows the CPFD rows is up to the shared
// group, and a change there alters this table too.
constexpr auto CLuxFlickerRows = JoinRows(TestTimeRow, CLuxRows, ColourFlickerRows(IrradianceRow));

}  // namespace

constinit const ParameterTable CLuxFlickerTable{CLuxFlickerRows};

int BuildParameterTableCLuxFlicker(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                   int withValues, const CSpectDataInfo* record)
{
    return CLuxFlickerTable.Build(language, rowNames, rowFormats, withValues, record);
}
