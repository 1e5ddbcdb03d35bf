// Sheets of the kinds that print the illuminance colour set: illuminance and
// its variants, luminance, luminous flux, multi-point illuminance and the
// basic illuminance meters.
#include "tables/GetPrintParamList.h"
#include "tables/PrintSheet.h"
#include "tables/PrintSheetRuns.h"

using namespace SheetRuns;

namespace {

// Spells out the two ends of SpectralToSignal, since that run has the TLCI row in its middle and
// cannot be used whole.
constexpr auto NoTlciRows =
    Join(PhotometricHead, PairRows, SdcmRow, RaRow, IrradianceRow, SpectralToTristimulus, SignalRows);

// Matches the illuminance sheet except for the pair rows, whose English labels start with "CIE".
constexpr auto IntegerRiRows = Join(PhotometricHead, CiePairRows, SdcmRow, RaRow, IrradianceRow, SpectralToSignal);

// Takes the place of the illuminance rows at the top of PhotometricHead; the sheet then adds
// ColourTemperatureRows itself to keep CCT and Duv.
constexpr std::array<PrintSheetRow, 2> LuminanceHead{{
    {u"L(cd/㎡)", u"亮度L(cd/㎡)", u"亮度L(cd/㎡)", u"%.2f", {ReadField<&S::L>}},
    {u"Footlamber (fl)", u"英尺朗伯(fl)", u"英呎朗伯(fl)", u"%.2f", {ReadField<&S::Fl>}},
}};
constexpr std::array<PrintSheetRow, 1> RadianceRow{{
    {u"Le(mW/cm²/sr)", u"辐亮度Le(mW/cm²/sr)", u"輻亮度Le(mW/cm²/sr)", u"%.3f", {ReadField<&S::Le>}},
}};
// RadianceRow sits where the illuminance sheet has its irradiance row; from S/P onward the two
// sheets share the same run.
constexpr auto LuminanceRows =
    Join(LuminanceHead, ColourTemperatureRows, CiePairRows, SdcmRow, RaRow, RadianceRow, SpectralToSignal);

constexpr std::array<PrintSheetRow, 2> FluxHead{{
    {u"Ф(lm)", u"光通量(lm)", u"光通量(lm)", u"%.2f", {ReadField<&S::Flux>}},
    {u"η(lm/W)", u"光效(lm/W)", u"光效(lm/W)", u"%.2f", {ReadField<&S::Efficiency>}},
}};
constexpr std::array<PrintSheetRow, 1> RadiantFluxRow{{
    {u"Фe(W)", u"辐射通量(W)", u"輻射通量(W)", u"%.3f", {ReadField<&S::RadiaFlux>}},
}};
// The electrical readings come last, after the signal rows. ElectricalRows takes the current's
// label as arguments because that text is the sheet's own choice, while the other three labels are
// fixed.
constexpr auto LuminousFluxRows = Join(FluxHead, ColourTemperatureRows, CiePairRows, SdcmRow, RaRow, RadiantFluxRow,
                                       SpectralToSignal, ElectricalRows(u"Current(A)", u"电流(A)", u"電流(A)"));

// Builds one row for a float field given as template argument, with the same label in every
// language and two decimals.
template <float CSpectDataInfo::*Point>
constexpr PrintSheetRow PointRow(const char16_t* label)
{
    return {label, label, label, u"%.2f", {ReadField<Point>}};
}

// Twelve single points and four summary rows make up the 16. The size has to follow the list: with
// fewer entries than the size the code still compiles, but the remaining rows have null labels and
// formats.
constexpr std::array<PrintSheetRow, 16> PointRows{{
    PointRow<&S::Lux1>(u"Lux1(lx)"),
    PointRow<&S::Lux2>(u"Lux2(lx)"),
    PointRow<&S::Lux3>(u"Lux3(lx)"),
    PointRow<&S::Lux4>(u"Lux4(lx)"),
    PointRow<&S::Lux5>(u"Lux5(lx)"),
    PointRow<&S::Lux6>(u"Lux6(lx)"),
    PointRow<&S::Lux7>(u"Lux7(lx)"),
    PointRow<&S::Lux8>(u"Lux8(lx)"),
    PointRow<&S::Lux9>(u"Lux9(lx)"),
    PointRow<&S::Lux10>(u"Lux10(lx)"),
    PointRow<&S::Lux11>(u"Lux11(lx)"),
    PointRow<&S::Lux12>(u"Lux12(lx)"),
    PointRow<&S::LuxMax>(u"Lux1-13 Max(lx)"),
    PointRow<&S::LuxMin>(u"Lux1-13 Min(lx)"),
    PointRow<&S::LuxAvg12>(u"Lux1-12 Avg(lx)"),
    PointRow<&S::LuxAvg13>(u"Lux1-13 Avg(lx)"),
}};
// The point rows go in front of the complete illuminance sheet, so a change to
// IlluminanceSheetRows shows up here too.
constexpr auto MultiPointRows = Join(PointRows, IlluminanceSheetRows);

// Basic illuminance: no irradiance, tristimulus or TLCI rows; only the
// colour tolerance's decimals tell the two type codes apart.
constexpr std::array<PrintSheetRow, 1> SdcmOneDecimal{{
    {u"SDCM", u"色容差", u"色容差", u"%.1f", {ReadField<&S::Sdcm>}},
}};
// Joins SpectralRows and ColourRatioRow directly, because SpectralToTristimulus would bring in the
// tristimulus rows.
constexpr auto Basic504Rows = Join(PhotometricHead, PairRows, SdcmRow, RaRow, SpectralRows, ColourRatioRow, SignalRows);
// Keep the run order equal to Basic504Rows; only the tolerance run is swapped for the one-decimal
// version.
constexpr auto Basic600Rows =
    Join(PhotometricHead, PairRows, SdcmOneDecimal, RaRow, SpectralRows, ColourRatioRow, SignalRows);

// Each sheet refers to its row array without copying it, so the arrays must stay namespace-scope
// constants.
constinit const PrintSheet IlluminanceSheet{IlluminanceSheetRows};
constinit const PrintSheet NoTlciSheet{NoTlciRows};
constinit const PrintSheet IntegerRiSheet{IntegerRiRows};
constinit const PrintSheet LuminanceSheet{LuminanceRows};
constinit const PrintSheet LuminousFluxSheet{LuminousFluxRows};
constinit const PrintSheet MultiPointSheet{MultiPointRows};
constinit const PrintSheet Basic504Sheet{Basic504Rows};
constinit const PrintSheet Basic600Sheet{Basic600Rows};

}  // namespace

// As with the other functions below, the rows are appended to the caller's lists and the 1 or 0
// from Append is passed on.
int GetPrintParamListIlluminance(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return IlluminanceSheet.Append(r, l, n, v);
}

int GetPrintParamListIlluminanceNoTlci(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return NoTlciSheet.Append(r, l, n, v);
}

int GetPrintParamListIlluminanceIntegerRi(const CSpectDataInfo& r, int l, std::vector<CString>& n,
                                          std::vector<CString>& v)
{
    return IntegerRiSheet.Append(r, l, n, v);
}

int GetPrintParamListLuminance(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return LuminanceSheet.Append(r, l, n, v);
}

int GetPrintParamListLuminousFlux(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return LuminousFluxSheet.Append(r, l, n, v);
}

int GetPrintParamListMultiPointIlluminance(const CSpectDataInfo& r, int l, std::vector<CString>& n,
                                           std::vector<CString>& v)
{
    return MultiPointSheet.Append(r, l, n, v);
}

int GetPrintParamListBasicIlluminance(const CSpectDataInfo& r, InstrumentType typeCode, int l, std::vector<CString>& n,
                                      std::vector<CString>& v)
{
    // Only 600 selects the one-decimal sheet; 504 and any other code get Basic504Sheet. The choice
    // rests on the typeCode argument, not on the record's own TypeCode, so the caller must pass
    // the code it wants printed. A tolerance of 2 prints as 2.0 for 600.
    return (typeCode == 600 ? Basic600Sheet : Basic504Sheet).Append(r, l, n, v);
}
