/*
 * Lists the individual point illuminances and their statistics ahead of the ordinary illuminance,
 * colour and spectral rows, all joined at compile time into one constant table. The statistics are
 * read from their own record fields like any other value; no averaging or search for extremes
 * happens here. The build function only forwards its arguments to the table.
 */
#include "tables/ParameterTableMultiPointIlluminance.h"

#include "tables/ParameterRowGroups.h"

using namespace RowGroups;

namespace {

// The statistics are shown as the record holds them. Maximum, minimum and the
// second average are labelled over points 1 to 13 although only twelve points
// are shown.
constexpr std::array<ParameterRow, 16> PointRows{{
    {u"Lux1(lx)", u"Lux1(lx)", u"Lux1(lx)", u"%.2f", ReadField<&S::Lux1>},
    {u"Lux2(lx)", u"Lux2(lx)", u"Lux2(lx)", u"%.2f", ReadField<&S::Lux2>},
    {u"Lux3(lx)", u"Lux3(lx)", u"Lux3(lx)", u"%.2f", ReadField<&S::Lux3>},
    {u"Lux4(lx)", u"Lux4(lx)", u"Lux4(lx)", u"%.2f", ReadField<&S::Lux4>},
    {u"Lux5(lx)", u"Lux5(lx)", u"Lux5(lx)", u"%.2f", ReadField<&S::Lux5>},
    {u"Lux6(lx)", u"Lux6(lx)", u"Lux6(lx)", u"%.2f", ReadField<&S::Lux6>},
    {u"Lux7(lx)", u"Lux7(lx)", u"Lux7(lx)", u"%.2f", ReadField<&S::Lux7>},
    {u"Lux8(lx)", u"Lux8(lx)", u"Lux8(lx)", u"%.2f", ReadField<&S::Lux8>},
    {u"Lux9(lx)", u"Lux9(lx)", u"Lux9(lx)", u"%.2f", ReadField<&S::Lux9>},
    {u"Lux10(lx)", u"Lux10(lx)", u"Lux10(lx)", u"%.2f", ReadField<&S::Lux10>},
    {u"Lux11(lx)", u"Lux11(lx)", u"Lux11(lx)", u"%.2f", ReadField<&S::Lux11>},
    {u"Lux12(lx)", u"Lux12(lx)", u"Lux12(lx)", u"%.2f", ReadField<&S::Lux12>},
    {u"Lux1-13 Max(lx)", u"Lux1-13 Max(lx)", u"Lux1-13 Max(lx)", u"%.2f", ReadField<&S::LuxMax>},
    {u"Lux1-13 Min(lx)", u"Lux1-13 Min(lx)", u"Lux1-13 Min(lx)", u"%.2f", ReadField<&S::LuxMin>},
    {u"Lux1-12 Avg(lx)", u"Lux1-12 Avg(lx)", u"Lux1-12 Avg(lx)", u"%.2f", ReadField<&S::LuxAvg12>},
    {u"Lux1-13 Avg(lx)", u"Lux1-13 Avg(lx)", u"Lux1-13 Avg(lx)", u"%.2f", ReadField<&S::LuxAvg13>},
}};

// The integration time keeps one decimal here.
constexpr std::array<ParameterRow, 4> PointSignalRows{{
    {u"Integral Time(ms)", u"积分时间(ms)", u"積分時間(ms)", u"%.1f", ReadField<&S::IntegTime>},
    SignalRows[1],
    SignalRows[2],
    SignalRows[3],
}};

// PointSignalRows stands in for the shared SignalRows. It replaces element 0 with its own
// integration-time row and copies elements 1 to 3, so it relies on the shared group keeping that
// time first; another order there would repeat one row and lose another.
constexpr auto MultiPointIlluminanceRows =
    JoinRows(TestTimeRow, PointRows, IlluminanceRows, ChromaticityRows, SdcmRow, RenderingRows(u"%.1f"), IrradianceRow,
             SpectralRows, TristimulusRows, TlciRow, PointSignalRows, TestDateRow);

}  // namespace

// A const object at namespace scope is normally local to its source file; the extern declaration
// in the included header is what makes this table visible to others.
constinit const ParameterTable MultiPointIlluminanceTable{MultiPointIlluminanceRows};

int BuildParameterTableMultiPointIlluminance(int language, std::vector<CString>& rowNames,
                                             std::vector<CString>& rowFormats, int withValues,
                                             const CSpectDataInfo* record)
{
    return MultiPointIlluminanceTable.Build(language, rowNames, rowFormats, withValues, record);
}
