/*
 * Defines three closely related illuminance tables and one build function for each. The variant is
 * fixed by which function is called, not by anything in the record. The lists are spelled out
 * separately, so a change meant for the whole family has to be made three times.
 */
#include "tables/ParameterTableIlluminance.h"

#include "tables/ParameterRowGroups.h"

using namespace RowGroups;

namespace {

constexpr auto IlluminanceRowList =
    JoinRows(TestTimeRow, IlluminanceRows, ChromaticityRows, SdcmRow, RenderingRows(u"%.1f"), IrradianceRow,
             SpectralRows, TristimulusRows, TlciRow, SignalRows, TestDateRow);

// Matches the first list except that the TLCI row is gone, so the signal rows move up to follow
// the tristimulus values directly.
constexpr auto IlluminanceNoTlciRowList =
    JoinRows(TestTimeRow, IlluminanceRows, ChromaticityRows, SdcmRow, RenderingRows(u"%.1f"), IrradianceRow,
             SpectralRows, TristimulusRows, SignalRows, TestDateRow);

constexpr auto IlluminanceIntegerRiRowList =
    JoinRows(TestTimeRow, IlluminanceRows, ChromaticityRows, SdcmRow, RenderingRows(u"%.0f"), IrradianceRow,
             SpectralRows, TristimulusRows, TlciRow, SignalRows, TestDateRow);

}  // namespace

constinit const ParameterTable IlluminanceTable{IlluminanceRowList};
constinit const ParameterTable IlluminanceNoTlciTable{IlluminanceNoTlciRowList};
constinit const ParameterTable IlluminanceIntegerRiTable{IlluminanceIntegerRiRowList};

int BuildParameterTableIlluminance(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                   int withValues, const CSpectDataInfo* record)
{
    return IlluminanceTable.Build(language, rowNames, rowFormats, withValues, record);
}

int BuildParameterTableIlluminanceNoTlci(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                         int withValues, const CSpectDataInfo* record)
{
    return IlluminanceNoTlciTable.Build(language, rowNames, rowFormats, withValues, record);
}

int BuildParameterTableIlluminanceIntegerRi(int language, std::vector<CString>& rowNames,
                                            std::vector<CString>& rowFormats, int withValues,
                                            const CSpectDataInfo* record)
{
    return IlluminanceIntegerRiTable.Build(language, rowNames, rowFormats, withValues, record);
}
