// Sheets of the plant-lighting kinds: plain plant lighting and the TM-30
// plant kinds with and without flicker.
#include "tables/GetPrintParamList.h"
#include "tables/ParameterTablePlantTm30.h"
#include "tables/PrintSheet.h"
#include "tables/PrintSheetRuns.h"

using namespace SheetRuns;

namespace {

// Plant values share one label in every language but for the chlorophyll rows.
template <float CSpectDataInfo::*Field>
constexpr PrintSheetRow PlantRow(const char16_t* label, RowCondition presentWhen = nullptr)
{
    // A row given no condition gets nullptr here, like the rows elsewhere that name none; the
    // firmware-dependent ones pass a test.
    return {label, label, label, u"%.3f", {ReadField<Field>}, presentWhen};
}

// Differs from PlantRow in taking a label for each language and in having no default condition, so
// each caller has to name the firmware from which the value exists.
template <float CSpectDataInfo::*Field>
constexpr PrintSheetRow ChlorophyllRow(const char16_t* english, const char16_t* simplified, const char16_t* traditional,
                                       RowCondition presentWhen)
{
    return {english, simplified, traditional, u"%.3f", {ReadField<Field>}, presentWhen};
}

// The conditions thin this run out on older firmware. Below 1203 a record prints 14 of the 20
// rows; from 1203 the two chlorophyll rows make it 16; from 1210 PPFD_FR, Euv, Efr and Ec complete
// the 20. The rest keep their order, so the position of a row on the printed sheet depends on the
// firmware.
constexpr std::array<PrintSheetRow, 20> PlantLightingHead{{
    PlantRow<&S::PAR>(u"PAR(mW/cm²)"),
    PlantRow<&S::PPFD>(u"PPFD(umol/㎡/s)"),
    PlantRow<&S::PPFD_UV>(u"PPFD_UV(umol/㎡/s)"),
    PlantRow<&S::PPFD_B>(u"PPFD_B(umol/㎡/s)"),
    PlantRow<&S::PPFD_G>(u"PPFD_G(umol/㎡/s)"),
    PlantRow<&S::PPFD_R>(u"PPFD_R(umol/㎡/s)"),
    PlantRow<&S::PPFD_FR>(u"PPFD_FR(umol/㎡/s)", FirmwareAtLeast<1210>),
    PlantRow<&S::PPFD_IR>(u"PPFD_IR(umol/㎡/s)"),
    PlantRow<&S::Kppfv>(u"Kppfv(umol/s/klm)"),
    PlantRow<&S::YPFD>(u"YPFD(umol/㎡/s)"),
    ChlorophyllRow<&S::EchA>(u"EchA(mW/cm²)", u"叶绿素A(mW/cm²)", u"葉綠素A(mW/cm²)", FirmwareAtLeast<1203>),
    ChlorophyllRow<&S::EchB>(u"EchB(mW/cm²)", u"叶绿素B(mW/cm²)", u"葉綠素B(mW/cm²)", FirmwareAtLeast<1203>),
    PlantRow<&S::Ep>(u"Ep(mW/cm²)"),
    PlantRow<&S::Eb>(u"Eb(mW/cm²)"),
    PlantRow<&S::Ey>(u"Ey(mW/cm²)"),
    PlantRow<&S::Er>(u"Er(mW/cm²)"),
    PlantRow<&S::Euv>(u"Euv(mW/cm²)", FirmwareAtLeast<1210>),
    PlantRow<&S::Efr>(u"Efr(mW/cm²)", FirmwareAtLeast<1210>),
    PlantRow<&S::Ec>(u"Ec(mW/cm²)", FirmwareAtLeast<1210>),
    PlantRow<&S::ErbRatio>(u"Erb Ratio"),
}};
// The plant values come first on this sheet, ahead of the photometric head; the TM-30 sheets put
// them near the end instead.
constexpr auto PlantLightingRows =
    Join(PlantLightingHead, PhotometricHead, CiePairRows, SdcmRow, RaRow, IrradianceRow, SpectralToSignal);

// The TM-30 colour run: chromaticity, SDCM, the TM-30 indices, Ra and Ee.
constexpr auto Tm30ColourRows = Join(CiePairRows, SdcmRow, FromTable(Tm30Rows), RaRow, IrradianceRow);

// The plant run of the TM-30 kinds: unlike the parameter table, the PPFD
// bands and Kppfv print at every firmware.
constexpr std::array<PrintSheetRow, 21> Tm30PlantRows{{
    PlantRow<&S::Eb>(u"Eb(mW/cm²)"),
    PlantRow<&S::Ey>(u"Ey(mW/cm²)"),
    PlantRow<&S::Er>(u"Er(mW/cm²)"),
    PlantRow<&S::Euv>(u"Euv(mW/cm²)", FirmwareAtLeast<1210>),
    PlantRow<&S::Efr>(u"Efr(mW/cm²)", FirmwareAtLeast<1210>),
    PlantRow<&S::Eir>(u"Eir(mW/cm²)", FirmwareAtLeast<1210>),
    PlantRow<&S::Ec>(u"Ec(mW/cm²)", FirmwareAtLeast<1210>),
    PlantRow<&S::ErbRatio>(u"Erb Ratio"),
    PlantRow<&S::PAR>(u"PAR(mW/cm²)"),
    ChlorophyllRow<&S::EchA>(u"EchA(mW/cm²)", u"叶绿素A(mW/cm²)", u"葉綠素A(mW/cm²)", FirmwareAtLeast<1210>),
    ChlorophyllRow<&S::EchB>(u"EchB(mW/cm²)", u"叶绿素B(mW/cm²)", u"葉綠素B(mW/cm²)", FirmwareAtLeast<1210>),
    PlantRow<&S::PPFD>(u"PPFD(umol/㎡/s)"),
    PlantRow<&S::PPFD_UV>(u"PPFD_UV(umol/㎡/s)"),
    PlantRow<&S::PPFD_B>(u"PPFD_B(umol/㎡/s)"),
    PlantRow<&S::PPFD_G>(u"PPFD_G(umol/㎡/s)"),
    PlantRow<&S::PPFD_R>(u"PPFD_R(umol/㎡/s)"),
    PlantRow<&S::PPFD_FR>(u"PPFD_FR(umol/㎡/s)", FirmwareAtLeast<1210>),
    PlantRow<&S::PPFD_IR>(u"PPFD_IR(umol/㎡/s)"),
    PlantRow<&S::Kppfv>(u"Kppfv(umol/s/klm)"),
    PlantRow<&S::YPFD>(u"YPFD(umol/㎡/s)"),
    PlantRow<&S::Ep>(u"Ep(mW/cm²)"),
}};

// The chlorophyll rows of Tm30PlantRows start at 1210, not at 1203 as in PlantLightingHead, so the
// two plant runs cannot simply be swapped. Of its 21 rows, 14 print below 1210 and all of them
// from there on.
constexpr auto PlantTm30Rows =
    Join(PhotometricHead, Tm30ColourRows, SpectralToTristimulus, TlciRow, Tm30PlantRows, SignalRows);

// The exposure pair is measured below 1210 and again from 1220.
bool ExposureMeasured(const CSpectDataInfo& record) { return record.Ver <= 1209 || record.Ver >= 1220; }

// Only the flicker variant joins these rows; the plain TM-30 sheet goes straight from the colour
// run to the spectral one.
constexpr std::array<PrintSheetRow, 2> Tm30HazardRows{{
    {u"Ebh(mW/㎡)", u"蓝光危害辐照mW/㎡", u"藍光危害輻照mW/㎡", u"%.2f", {ReadField<&S::Ebh>}},
    {u"Bek(uW/lm)", u"Bek(uW/lm)", u"Bek(uW/lm)", u"%.2f", {ReadField<&S::Bek>}},
}};

// The exposure pair keeps one position at every firmware that has it, so a single entry with the
// combined test is enough: 1209 and 1220 print it, 1210 to 1219 do not. A sheet where the pair
// changes place has to list it twice instead.
constexpr auto PlantTm30FlickerRows =
    Join(PhotometricHead, Tm30ColourRows, Tm30HazardRows, ExposureRows(ExposureMeasured), SpectralToTristimulus,
         TlciRow, FlickerRows, Tm30PlantRows, SignalRows);

// Every sheet is a constant that no call alters, so records of different firmware can go through
// the same sheet in any order.
constinit const PrintSheet PlantLightingSheet{PlantLightingRows};
constinit const PrintSheet PlantTm30Sheet{PlantTm30Rows};
constinit const PrintSheet PlantTm30FlickerSheet{PlantTm30FlickerRows};

}  // namespace

// Firmware needs no check here, since the row conditions test the record's Ver while the sheet is
// appended.
int GetPrintParamListPlantLighting(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return PlantLightingSheet.Append(r, l, n, v);
}

int GetPrintParamListPlantTm30(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return PlantTm30Sheet.Append(r, l, n, v);
}

// Kept apart from the plain TM-30 function because the two sheets differ in their rows, not just
// in conditions: this one adds the hazard, exposure and flicker runs.
int GetPrintParamListPlantTm30Flicker(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return PlantTm30FlickerSheet.Append(r, l, n, v);
}
