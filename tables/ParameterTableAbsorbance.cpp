/*
 * Defines the parameter table of the absorbance kind by joining shared row groups with groups of
 * its own. The joined array is fixed at compile time, AbsorbanceTable refers to it, and the build
 * function only forwards to that table.
 */
#include "tables/ParameterTableAbsorbance.h"

#include "tables/ParameterRowGroups.h"
#include "tables/ParameterTableColour.h"
#include "tables/ParameterTableTransmittanceColour.h"

using namespace RowGroups;

namespace {

// Four decimals, where the custom transmittance below has one: an absorbance of 0.0458 would print
// as 0.0 with %.1f.
constexpr std::array<ParameterRow, 1> TotalAbsorbanceRow{{
    {u"Absorbance", u"总吸光度", u"總吸光度", u"%.4f", ReadField<&S::Absorptivity>},
}};

// Both Chinese sets write the custom band's transmittance with the
// traditional 過.
constexpr std::array<ParameterRow, 2> CustomBandRows{{
    {u"CustomTanrs.(%)", u"自定波段透過率(%)", u"自定波段透過率(%)", u"%.1f", ReadField<&S::CustomTransmittance>},
    {u"CustomAbsorp.", u"自定波段吸光度", u"自定波段吸光度", u"%.4f", ReadField<&S::CustomAbsorptivity>},
}};

constexpr std::array<ParameterRow, 1> CutOffRow{{
    {u"CutOffWave(nm)", u"截至波长(nm)", u"截至波長(nm)", u"%.1f", ReadField<&S::CutOffWave>},
}};

// The English status and date labels of this kind have no blanks.
constexpr std::array<ParameterRow, 5> CompactSignalAndDateRows{{
    {u"IntegralTime(ms)", u"积分时间(ms)", u"積分時間(ms)", u"%.0f", ReadField<&S::IntegTime>},
    {u"PeakSignal", u"峰值信号", u"峰值信號", u"%.0f", ReadField<&S::VPeak>},
    {u"DarkSignal", u"暗信号", u"暗信號", u"%.0f", ReadField<&S::VDark>},
    {u"CompensateLevel", u"补偿电平", u"補償電平", u"%.0f", ReadField<&S::VDarkDAC>},
    {u"TestDate", u"测试日期", u"測試日期", u"%s", ReadField<&S::TestDate>},
}};

// The argument order is the order of the printed rows. Formats are matched to cells by position,
// so names, formats and cells all move together when a group moves.
constexpr auto AbsorbanceRows = JoinRows(TestTimeRow, TotalTransmittanceRow, TotalAbsorbanceRow, TransmittanceBandRows,
                                         CustomBandRows, LabRgbRows, CutOffRow, CompactSignalAndDateRows);

}  // namespace

// The table stores a span and not a copy, so the rows need static storage, which the
// namespace-scope constant gives. With constinit the build fails unless the table is initialized
// at compile time, so it is ready before any start-up code runs.
constinit const ParameterTable AbsorbanceTable{AbsorbanceRows};

int BuildParameterTableAbsorbance(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                  int withValues, const CSpectDataInfo* record)
{
    return AbsorbanceTable.Build(language, rowNames, rowFormats, withValues, record);
}
