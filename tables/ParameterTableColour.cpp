/*
 * Joins the two colour groups of its own header with the shared time, signal and date rows;
 * changing those header groups also affects other kinds using them.
 */
#include "tables/ParameterTableColour.h"

#include "tables/ParameterRowGroups.h"

using namespace RowGroups;

namespace {

constexpr auto ColourRows = JoinRows(TestTimeRow, LabRgbRows, ColourCoordinateRows, SignalRows, TestDateRow);

}  // namespace

constinit const ParameterTable ColourTable{ColourRows};

int BuildParameterTableColour(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                              int withValues, const CSpectDataInfo* record)
{
    return ColourTable.Build(language, rowNames, rowFormats, withValues, record);
}
