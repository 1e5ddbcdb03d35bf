// Sheets of the blue-light hazard, flicker and flash kinds.
#include "tables/GetPrintParamList.h"
#include "tables/PrintSheet.h"
#include "tables/PrintSheetRuns.h"

using namespace SheetRuns;

namespace {

// Illuminance rows 8 to 10: SDCM, Ra and Ee with three decimals.
constexpr auto SdcmToIrradiance = Join(SdcmRow, RaRow, IrradianceRow);

// Both Chinese labels are kept here once because HazardRow is called for three tables, and all of
// them have to print the same text.
constexpr const char16_t* kHazardChinese = u"蓝光危害辐照mW/cm²";
constexpr const char16_t* kHazardTraditional = u"藍光危害輻照mW/cm²";

// Builds the Ebh row with the number format as its only choice: the hazard sheet asks for four
// decimals, the hazard flicker sheet for two and the flash sheet for three. A value of 0.5 thus
// prints as 0.5000, 0.50 or 0.500.
constexpr PrintSheetRow HazardRow(const char16_t* format)
{
    return {u"Ebh(mW/cm²)", kHazardChinese, kHazardTraditional, format, {ReadField<&S::Ebh>}};
}

// Shared by HazardHead and HazardFlickerRows, so a change of label or format here reaches both
// sheets.
constexpr PrintSheetRow BekRow{u"Bek(uW/lm)", u"Bek(uW/lm)", u"Bek(uW/lm)", u"%.2f", {ReadField<&S::Bek>}};

// The hazard sheet measures Ee and Ebh to four decimals; the exposure pair
// moves with the firmware (before Ebi and Aop below 1210, after them from
// 1220, absent in between).
constexpr std::array<PrintSheetRow, 3> HazardHead{{
    {u"Ee(mW/cm²)", u"辐照度Ee(mW/cm²)", u"輻照度Ee(mW/cm²)", u"%.4f", {ReadField<&S::Ee>}},
    HazardRow(u"%.4f"),
    BekRow,
}};
// These two rows carry their own firmware condition, separate from the exposure pair's. At 1202
// the hazard sheet has the exposure pair but neither of these; at 1205 it has both pairs.
constexpr std::array<PrintSheetRow, 2> BilirubinRows{{
    {u"Ebi(mW/cm²)",
     u"胆红素总辐照度Ebi(mW/cm²)",
     u"膽紅素縂輻照度(mW/cm²)",
     u"%.2f",
     {ReadField<&S::Ebi>},
     FirmwareAtLeast<1203>},
    {u"Aop(uW/cm²/nm)",
     u"平均光功率Aop(uW/cm²/nm)",
     u"平均光功率(uW/cm²/nm)",
     u"%.2f",
     {ReadField<&S::Aop>},
     FirmwareAtLeast<1203>},
}};
// Takes the place of the first shared signal row, which is why the hazard sheet picks its
// remaining signal rows from index 1 on.
constexpr std::array<PrintSheetRow, 1> MicrosecondIntegrationRow{{
    {u"Integrat.Time(us)", u"积分时间(us)", u"積分時間(us)", u"%.0f", {ReadField<&S::IntegTime>}},
}};
// Row order is fixed at compile time, so a pair that changes place with the firmware is listed
// twice under conditions that exclude each other. If the two ranges ever overlapped, the pair
// would print twice for the same record.
constexpr auto BlueLightHazardRows =
    Join(PhotometricHead, CiePairRows, SdcmRow, RaRow, HazardHead, ExposureRows(FirmwareBelow<1210>), BilirubinRows,
         ExposureRows(FirmwareAtLeast<1220>), SpectralToTristimulus, TlciRow, MicrosecondIntegrationRow,
         RowsOf<1, 3>(SignalRows));

// Ee is left out here, unlike in HazardHead, because SdcmToIrradiance already supplies it just
// before these rows.
constexpr std::array<PrintSheetRow, 2> HazardFlickerRows{{HazardRow(u"%.2f"), BekRow}};
constexpr auto BlueLightHazardFlickerRows =
    Join(FlickerRows, PhotometricHead, CiePairRows, SdcmToIrradiance, HazardFlickerRows,
         ExposureRows(FirmwareBelow<1210>), ExposureRows(FirmwareAtLeast<1220>), SpectralToSignal);

// The exposure pair has only its later range here, so firmware below 1210 gets none, while the
// hazard flicker sheet prints it there.
constexpr auto FlickerSheetRows = Join(FlickerRows, PhotometricHead, CiePairRows, SdcmToIrradiance,
                                       ExposureRows(FirmwareAtLeast<1220>), SpectralToSignal);

constexpr std::array<PrintSheetRow, 4> FlashHead{{
    {u"EffectiveLux(lx)", u"有效照度(lx)", u"有效照度(lx)", u"%.1f", {ReadField<&S::EffectiveLux>}},
    {u"PeakLux(lx)", u"峰值照度(lx)", u"峰值照度(lx)", u"%.1f", {ReadField<&S::PeakLux>}},
    {u"LuxIntgarl(lx.s)", u"照度积分(lx.s)", u"照度積分(lx.s)", u"%.1f", {ReadField<&S::LuxIntegral>}},
    {u"FlashTime(us)", u"闪烁时间(us)", u"閃爍時間(us)", u"%.0f", {ReadField<&S::FlashTime>}},
}};
// One row prints two numbers: the format needs one conversion for each reader, in the same order.
// With y0 = 0.35 and dy = 0.001 the text is 0.3500,0.0010.
constexpr std::array<PrintSheetRow, 1> FlashDuvRow{{
    {u"Duv y0,dy", u"坐标y0,dy", u"座標y0,dy", u"%.4f,%.4f", {ReadField<&S::y0>, ReadField<&S::dy>}},
}};
constexpr std::array<PrintSheetRow, 3> FlashBandRows{{
    HazardRow(u"%.3f"),
    {u"Ec(mW/cm²)", u"Ec(mW/cm²)", u"Ec(mW/cm²)", u"%.3f", {ReadField<&S::Ec>}},
    {u"Gp(%)", u"色域Gp(%)", u"色域Gp(%)", u"%.3f", {ReadField<&S::Gp>}},
}};
constexpr auto FlashRows = Join(FlickerRows, FlashHead, PhotometricHead, CiePairRows, FlashDuvRow, SdcmToIrradiance,
                                FlashBandRows, SpectralToSignal);

// With constinit the sheets are built at compile time, so they are ready even when another file's
// static initialiser calls one of the functions below.
constinit const PrintSheet BlueLightHazardSheet{BlueLightHazardRows};
constinit const PrintSheet BlueLightHazardFlickerSheet{BlueLightHazardFlickerRows};
constinit const PrintSheet FlickerSheet{FlickerSheetRows};
constinit const PrintSheet FlashSheet{FlashRows};

}  // namespace

int GetPrintParamListBlueLightHazard(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return BlueLightHazardSheet.Append(r, l, n, v);
}

int GetPrintParamListBlueLightHazardFlicker(const CSpectDataInfo& r, int l, std::vector<CString>& n,
                                            std::vector<CString>& v)
{
    return BlueLightHazardFlickerSheet.Append(r, l, n, v);
}

int GetPrintParamListFlicker(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return FlickerSheet.Append(r, l, n, v);
}

int GetPrintParamListFlash(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return FlashSheet.Append(r, l, n, v);
}
