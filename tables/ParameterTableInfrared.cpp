/*
 * Builds two infrared tables from common pieces: the custom band, the irradiance and a tail of
 * wavelength, signal and date rows. The tail picks rows out of shared groups by index, so
 * reordering SpectralRows or SignalRows would silently change what is shown, while an index past
 * the end would not compile.
 */
#include "tables/ParameterTableInfrared.h"

#include "tables/ParameterRowGroups.h"

using namespace RowGroups;

namespace {

// The band labels read the same in every language.
constexpr std::array<ParameterRow, 4> FixedBandRows{{
    {u"Eg(mW/cm²)", u"Eg(mW/cm²)", u"Eg(mW/cm²)", u"%.3f", ReadField<&S::Eg>},
    {u"Er(mW/cm²)", u"Er(mW/cm²)", u"Er(mW/cm²)", u"%.3f", ReadField<&S::Er>},
    {u"Efr(mW/cm²)", u"Efr(mW/cm²)", u"Efr(mW/cm²)", u"%.3f", ReadField<&S::Efr>},
    {u"Eir(mW/cm²)", u"Eir(mW/cm²)", u"Eir(mW/cm²)", u"%.3f", ReadField<&S::Eir>},
}};

// Kept apart from the fixed bands because both tables use it, one after those bands and the other
// in their place.
constexpr std::array<ParameterRow, 1> CustomBandRow{{
    {u"Ec(mW/cm²)", u"Ec(mW/cm²)", u"Ec(mW/cm²)", u"%.3f", ReadField<&S::Ec>},
}};

// Half width, peak, centre and centroid wavelength, then the signal rows
// with the integration time to one decimal.
constexpr std::array<ParameterRow, 9> SpectrumAndSignalRows{{
    SpectralRows[3],
    SpectralRows[4],
    SpectralRows[5],
    SpectralRows[6],
    {u"Integral Time(ms)", u"积分时间(ms)", u"積分時間(ms)", u"%.1f", ReadField<&S::IntegTime>},
    SignalRows[1],
    SignalRows[2],
    SignalRows[3],
    TestDateRow[0],
}};

// SpectrumAndSignalRows already ends with the test date, so neither list joins TestDateRow again.
// This list has the four fixed bands more than the custom-band one and is otherwise in the same
// order.
constexpr auto InfraredBandsRows =
    JoinRows(TestTimeRow, FixedBandRows, CustomBandRow, IrradianceRow, SpectrumAndSignalRows);
constexpr auto InfraredCustomBandRows = JoinRows(TestTimeRow, CustomBandRow, IrradianceRow, SpectrumAndSignalRows);

}  // namespace

constinit const ParameterTable InfraredBandsTable{InfraredBandsRows};
constinit const ParameterTable InfraredCustomBandTable{InfraredCustomBandRows};

int BuildParameterTableInfraredBands(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                     int withValues, const CSpectDataInfo* record)
{
    return InfraredBandsTable.Build(language, rowNames, rowFormats, withValues, record);
}

int BuildParameterTableInfraredCustomBand(int language, std::vector<CString>& rowNames,
                                          std::vector<CString>& rowFormats, int withValues,
                                          const CSpectDataInfo* record)
{
    return InfraredCustomBandTable.Build(language, rowNames, rowFormats, withValues, record);
}
