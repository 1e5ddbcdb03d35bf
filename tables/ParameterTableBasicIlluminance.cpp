/*
 * Builds two tables that share their row groups and differ in the SDCM row, then picks one by type
 * code for each call. Both lists are written out in full, so a row added to one must be added to
 * the other to keep them in step.
 */
#include "tables/ParameterTableBasicIlluminance.h"

#include "tables/ParameterRowGroups.h"
#include "tables/SixHundredRowGroups.h"

using namespace RowGroups;

namespace {

constexpr auto BasicIlluminance504Rows = JoinRows(TestTimeRow, IlluminanceRows, ChromaticityRows, SdcmRow,
                                                  RenderingRows(u"%.1f"), SpectralRows, FineSignalRows, TestDateRow);

constexpr auto BasicIlluminance600Rows = JoinRows(TestTimeRow, IlluminanceRows, ChromaticityRows, SdcmOneDecimalRow,
                                                  RenderingRows(u"%.1f"), SpectralRows, FineSignalRows, TestDateRow);

}  // namespace

constinit const ParameterTable BasicIlluminance504Table{BasicIlluminance504Rows};
constinit const ParameterTable BasicIlluminance600Table{BasicIlluminance600Rows};

// Only 600 is tested for, so an unexpected code such as 601 gets the 504 table instead of an
// error.
const ParameterTable& BasicIlluminanceTable(InstrumentType typeCode)
{
    return typeCode == 600 ? BasicIlluminance600Table : BasicIlluminance504Table;
}

int BuildParameterTableBasicIlluminance(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                        int withValues, const CSpectDataInfo* record, InstrumentType typeCode)
{
    return BasicIlluminanceTable(typeCode).Build(language, rowNames, rowFormats, withValues, record);
}
