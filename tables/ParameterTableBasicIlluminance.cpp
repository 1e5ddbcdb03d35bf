#include "tables/ParameterTableBasicIlluminance.h"

#include "tables/ParameterRowGroups.h"

using namespace RowGroups;

namespace {

constexpr std::array<ParameterRow, 1> SdcmOneDecimalRow{{
    {u"SDCM", u"色容差", u"色容差", u"%.1f", ReadField<&S::Sdcm>},
}};

// The signal rows with the integration time to one decimal.
constexpr std::array<ParameterRow, 4> BasicSignalRows{{
    {u"Integral Time(ms)", u"积分时间(ms)", u"積分時間(ms)", u"%.1f", ReadField<&S::IntegTime>},
    SignalRows[1],
    SignalRows[2],
    SignalRows[3],
}};

constexpr auto BasicIlluminance504Rows = JoinRows(TestTimeRow, IlluminanceRows, ChromaticityRows, SdcmRow,
                                                  RenderingRows(u"%.1f"), SpectralRows, BasicSignalRows, TestDateRow);

constexpr auto BasicIlluminance600Rows = JoinRows(TestTimeRow, IlluminanceRows, ChromaticityRows, SdcmOneDecimalRow,
                                                  RenderingRows(u"%.1f"), SpectralRows, BasicSignalRows, TestDateRow);

}  // namespace

constinit const ParameterTable BasicIlluminance504Table{BasicIlluminance504Rows};
constinit const ParameterTable BasicIlluminance600Table{BasicIlluminance600Rows};

const ParameterTable& BasicIlluminanceTable(InstrumentType typeCode)
{
    return typeCode == 600 ? BasicIlluminance600Table : BasicIlluminance504Table;
}

int BuildParameterTableBasicIlluminance(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                        int withValues, const CSpectDataInfo* record, InstrumentType typeCode)
{
    return BasicIlluminanceTable(typeCode).Build(language, rowNames, rowFormats, withValues, record);
}
