/*
 * Assembles the ordered row list of a luminous-flux record at compile time and hands it to one
 * constant table. Rows particular to this kind are joined with shared groups from RowGroups, and
 * the build function passes the caller's vectors and record on to that table. Each local row ties
 * three language labels and a printf format to the record field it reads.
 */
#include "tables/ParameterTableLuminousFlux.h"

#include "tables/ParameterRowGroups.h"

using namespace RowGroups;

namespace {

constexpr std::array<ParameterRow, 2> FluxRows{{
    {u"Ф(lm)", u"光通量(lm)", u"光通量(lm)", u"%.2f", ReadField<&S::Flux>},
    {u"η(lm/W)", u"光效(lm/W)", u"光效(lm/W)", u"%.2f", ReadField<&S::Efficiency>},
}};

// Three decimals here against two for the flux: 0.1234 prints as 0.123, where "%.2f" would leave
// 0.12.
constexpr std::array<ParameterRow, 1> RadiantFluxRow{{
    {u"Фe(W)", u"辐射通量(W)", u"輻射通量(W)", u"%.3f", ReadField<&S::RadiaFlux>},
}};

// The record's own electrical values, whether the instrument or an external
// meter gave them; apart from the common electrical section.
constexpr std::array<ParameterRow, 4> ElectricalRows{{
    {u"Voltage(V)", u"电压(V)", u"電壓(V)", u"%.3f", ReadField<&S::Voltage>},
    {u"Current(A)", u"电流(A)", u"電流(A)", u"%.3f", ReadField<&S::Current>},
    {u"Power(W)", u"功率(W)", u"功率(W)", u"%.3f", ReadField<&S::Power>},
    {u"Power Factor", u"功率因数", u"功率因數", u"%.3f", ReadField<&S::Pf>},
}};

constexpr auto LuminousFluxRows =
    JoinRows(TestTimeRow, FluxRows, ChromaticityRows, SdcmRow, RenderingRows(u"%.0f"), RadiantFluxRow, SpectralRows,
             TristimulusRows, TlciRow, SignalRows, ElectricalRows, TestDateRow);

}  // namespace

constinit const ParameterTable LuminousFluxTable{LuminousFluxRows};

int BuildParameterTableLuminousFlux(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                    int withValues, const CSpectDataInfo* record)
{
    return LuminousFluxTable.Build(language, rowNames, rowFormats, withValues, record);
}
