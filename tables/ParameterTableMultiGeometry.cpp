#include "tables/ParameterTableMultiGeometry.h"

#include "tables/ParameterRowGroups.h"

using namespace RowGroups;

namespace {

using namespace MultiGeometryRowGroups;

// The record's own electrical values, apart from the common electrical
// section. The Traditional Chinese current label says amperes although the
// value is the same as in the other two languages.
constexpr std::array<ParameterRow, 4> ElectricalRows{{
    {u"Voltage(V)", u"电压(V)", u"電壓(V)", u"%.3f", ReadField<&S::Voltage>},
    {u"Current(mA)", u"电流(mA)", u"電流(A)", u"%.3f", ReadField<&S::Current>},
    {u"Power(W)", u"功率(W)", u"功率(W)", u"%.3f", ReadField<&S::Power>},
    {u"Power Factor", u"功率因数", u"功率因數", u"%.3f", ReadField<&S::Pf>},
}};

constexpr auto MultiGeometryRows =
    JoinRows(TestTimeRow, PhotometricRows, ChromaticityRows, SdcmRow, RenderingRows(u"%.0f"), RadiometricRows,
             SpectralRows, TristimulusRows, TlciRow, SignalRows, ElectricalRows, TestDateRow);

}  // namespace

constinit const ParameterTable MultiGeometryTable{MultiGeometryRows};

int BuildParameterTableMultiGeometry(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                     int withValues, const CSpectDataInfo* record)
{
    return MultiGeometryTable.Build(language, rowNames, rowFormats, withValues, record);
}
