/*
 * Joins total, banded and custom-band transmittance with colour and signal rows into one
 * compile-time table, to which the build function delegates.
 */
#include "tables/ParameterTableTransmittanceColour.h"

#include "tables/ParameterRowGroups.h"
#include "tables/ParameterTableColour.h"

using namespace RowGroups;

namespace {

// A one-row array, because JoinRows is given groups; this lets the custom band follow the shared
// transmittance bands without changing that group.
constexpr std::array<ParameterRow, 1> CustomBandRow{{
    {u"Custom", u"自定波段", u"自定波段", u"%.1f", ReadField<&S::CustomTransmittance>},
}};

constexpr auto TransmittanceColourRows =
    JoinRows(TestTimeRow, TotalTransmittanceRow, TransmittanceBandRows, CustomBandRow, LabRgbRows, ColourCoordinateRows,
             SignalRows, TestDateRow);

}  // namespace

constinit const ParameterTable TransmittanceColourTable{TransmittanceColourRows};

int BuildParameterTableTransmittanceColour(int language, std::vector<CString>& rowNames,
                                           std::vector<CString>& rowFormats, int withValues,
                                           const CSpectDataInfo* record)
{
    return TransmittanceColourTable.Build(language, rowNames, rowFormats, withValues, record);
}
