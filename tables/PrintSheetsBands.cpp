// Sheets of the band-irradiance kinds: UV irradiance, the infrared bands and
// custom band, UV energy and infrared flicker.
#include "tables/GetPrintParamList.h"
#include "tables/PrintSheet.h"
#include "tables/PrintSheetRuns.h"

using namespace SheetRuns;

namespace {

// The UV hazard and band irradiances, ESuv to Eg; their units read "mW/c㎡".
constexpr std::array<PrintSheetRow, 7> UvBandRows(const char16_t* uvFormat, const char16_t* visibleFormat)
{
    // The four UV rows, ESuv to Euva, use the first format, while Euv, Eb and Eg use the second.
    // With "%.4f" and "%.2f", a value of 0.5 prints as 0.5000 in the former and 0.50 in the
    // latter.
    return {{
        {u"ESuv(mW/c㎡)", u"紫外危害辐照mW/c㎡", u"紫外危害輻照mW/c㎡", uvFormat, {ReadField<&S::ESuv>}},
        {u"Euvc(mW/c㎡)", u"UVC辐照度mW/c㎡", u"UVC輻照度mW/c㎡", uvFormat, {ReadField<&S::Euvc>}},
        {u"Euvb(mW/c㎡)", u"UVB辐照度mW/c㎡", u"UVB輻照度mW/c㎡", uvFormat, {ReadField<&S::Euvb>}},
        {u"Euva(mW/c㎡)", u"UVA辐照度mW/c㎡", u"UVA輻照度mW/c㎡", uvFormat, {ReadField<&S::Euva>}},
        {u"Euv(mW/c㎡)", u"Euv辐照度mW/c㎡", u"Euv輻照度mW/c㎡", visibleFormat, {ReadField<&S::Euv>}},
        {u"Eb(mW/c㎡)", u"Eb蓝光辐照度mW/c㎡", u"Eb藍光輻照度mW/c㎡", visibleFormat, {ReadField<&S::Eb>}},
        {u"Eg(mW/c㎡)", u"Eg绿光辐照度mW/c㎡", u"Eg綠光輻照度mW/c㎡", visibleFormat, {ReadField<&S::Eg>}},
    }};
}

// Only the full meters (type codes 8 and 108) measure the red and infrared
// bands and the photometric and colour quantities.
bool FullUvMeter(const CSpectDataInfo& record) { return record.TypeCode == 8 || record.TypeCode == 108; }

// A row has room for one condition only, so the type code and firmware tests are joined in a
// single predicate. Type code 108 passes at version 1210 and fails at 1209.
bool FullUvMeterWithTlci(const CSpectDataInfo& record) { return FullUvMeter(record) && record.Ver >= 1210; }

// These rows carry no condition themselves; UVIrradianceRows adds the full-meter test when it
// joins them.
constexpr std::array<PrintSheetRow, 2> UvRedInfraredRows{{
    {u"Er(mW/c㎡)", u"Er红光辐照度mW/c㎡", u"Er紅光輻照度mW/c㎡", u"%.2f", {ReadField<&S::Er>}},
    {u"Eir(mW/c㎡)", u"Eir红外辐照度mW/c㎡", u"Eir紅外輻照度mW/c㎡", u"%.2f", {ReadField<&S::Eir>}},
}};
// Five decimals, for the UV irradiance sheet alone; the other sheets here use the shared
// IrradianceRow.
constexpr std::array<PrintSheetRow, 1> FineIrradianceRow{{
    {u"Ee(mW/cm²)", u"辐照度Ee(mW/cm²)", u"輻照度Ee(mW/cm²)", u"%.5f", {ReadField<&S::Ee>}},
}};
constexpr std::array<PrintSheetRow, 1> TenthsIntegrationRow{{
    {u"Integral Time(ms)", u"积分时间(ms)", u"積分時間(ms)", u"%.1f", {ReadField<&S::IntegTime>}},
}};
// Each run that depends on the meter gets its condition separately, because rows shown for every
// type code, such as the fine irradiance and the wavelengths, lie between them. The integration
// time row stands in for the first of SignalRows, which is why that group is taken from index 1.
constexpr auto UVIrradianceRows =
    Join(UvBandRows(u"%.4f", u"%.2f"),
         PresentWhen(Join(UvRedInfraredRows, PhotometricHead, CiePairRows, SdcmRow, RaRow), FullUvMeter),
         FineIrradianceRow, PresentWhen(RowsOf<0, 3>(SpectralRows), FullUvMeter), WavelengthRows,
         PresentWhen(Join(ColourRatioRow, TristimulusRows), FullUvMeter), PresentWhen(TlciRow, FullUvMeterWithTlci),
         TenthsIntegrationRow, RowsOf<1, 3>(SignalRows));

// The field is a template argument, so each reader is a plain function fixed while compiling, and
// only a float member of the record is accepted. One label serves all three languages.
template <float CSpectDataInfo::*Field>
constexpr PrintSheetRow BandRow(const char16_t* label, const char16_t* format)
{
    return {label, label, label, format, {ReadField<Field>}};
}

constexpr std::array<PrintSheetRow, 4> InfraredBandRows{{
    BandRow<&S::Eg>(u"Eg(mW/cm²)", u"%.4f"),
    BandRow<&S::Er>(u"Er(mW/cm²)", u"%.4f"),
    BandRow<&S::Efr>(u"Efr(mW/cm²)", u"%.4f"),
    BandRow<&S::Eir>(u"Eir(mW/cm²)", u"%.4f"),
}};
constexpr std::array<PrintSheetRow, 1> CustomBandRow{{BandRow<&S::Ec>(u"Ec(mW/cm²)", u"%.4f")}};
// Serves both as a whole sheet and as the tail of InfraredBandsRows, so an edit here changes two
// sheets.
constexpr auto CustomBandRows = Join(CustomBandRow, IrradianceRow, WavelengthRows, SignalRows);
constexpr auto InfraredBandsRows = Join(InfraredBandRows, CustomBandRows);

// With no Traditional text, the row's Label falls back to the Simplified one for language 2.
constexpr std::array<PrintSheetRow, 1> UvEnergyRow{{
    {u"UV Energy(mJ/cm²)", u"UV 能量(mJ/cm²)", nullptr, u"%.3f", {ReadField<&S::Ec1>}},
}};
// Both format arguments are the same here, so all seven bands print with three decimals, unlike on
// the UV irradiance sheet.
constexpr auto UVEnergyRows =
    Join(UvBandRows(u"%.3f", u"%.3f"), IrradianceRow, UvEnergyRow, WavelengthRows, FlickerTimingRows, SignalRows);

// Eir comes before Er and both have three decimals, so these rows cannot be taken from
// InfraredBandRows, which has Er first and four decimals.
constexpr std::array<PrintSheetRow, 2> InfraredFlickerBandRows{{
    BandRow<&S::Eir>(u"Eir(mW/cm²)", u"%.3f"),
    BandRow<&S::Er>(u"Er(mW/cm²)", u"%.3f"),
}};
constexpr auto InfraredFlickerRows =
    Join(InfraredFlickerBandRows, IrradianceRow, WavelengthRows, FlickerTimingRows, SignalRows);

// A PrintSheet keeps only a span over its rows. The arrays therefore have to be objects with
// static lifetime, as the constants above are; a sheet built from a temporary Join result would
// point to dead storage.
constinit const PrintSheet UVIrradianceSheet{UVIrradianceRows};
constinit const PrintSheet InfraredBandsSheet{InfraredBandsRows};
constinit const PrintSheet InfraredCustomBandSheet{CustomBandRows};
constinit const PrintSheet UVEnergySheet{UVEnergyRows};
constinit const PrintSheet InfraredFlickerSheet{InfraredFlickerRows};

}  // namespace

// The result is that of Append: 1, or 0 for an unsupported language. Rows are added behind
// whatever the two lists already hold, as nothing here clears them.
int GetPrintParamListUVIrradiance(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return UVIrradianceSheet.Append(r, l, n, v);
}

int GetPrintParamListInfraredBands(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return InfraredBandsSheet.Append(r, l, n, v);
}

int GetPrintParamListInfraredCustomBand(const CSpectDataInfo& r, int l, std::vector<CString>& n,
                                        std::vector<CString>& v)
{
    // Prints the infrared bands sheet without its first four band rows.
    return InfraredCustomBandSheet.Append(r, l, n, v);
}

int GetPrintParamListUVEnergy(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return UVEnergySheet.Append(r, l, n, v);
}

int GetPrintParamListInfraredFlicker(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return InfraredFlickerSheet.Append(r, l, n, v);
}
