/*
 * Builds a table whose content depends on the measuring mode and firmware of the record. Both
 * variants of a mode-dependent row sit in the one compile-time array, and a predicate on the
 * record decides which variant applies when the table is built. FluxMode and its negation are used
 * as a pair, so a quantity that differs by mode appears under one label set or the other. Row
 * positions therefore vary between records and should not be treated as fixed indices.
 */
#include "tables/ParameterTableMultiFunction.h"

#include "tables/ModeRowGroups.h"
#include "tables/ParameterTableBlueLightHazard.h"
#include "tables/ParameterTableBlueLightHazardFlicker.h"

using namespace RowGroups;

namespace {

// Modes 1 and 2 both count as flux here, unlike the function of the same name in
// MultiGeometryRowGroups, which accepts mode 2 alone and treats 1 as luminance. Do not exchange
// the two. Mode 0, 3 or any other value takes the per-area rows.
bool FluxMode(const CSpectDataInfo& record) { return record.TestType == 1 || record.TestType == 2; }

// Condition for the exposure rows: version 1209 meets it, 1210 does not. The plant TM-30 flicker
// table uses a different condition that also accepts 1220 and above.
bool FirmwareBelow1210(const CSpectDataInfo& record) { return record.Ver < 1210; }

// The hazard in mW in flux mode; the irradiance and the hazard per area
// otherwise. The English irradiance label reads W/M² over the same mW/cm²
// value the Chinese labels name.
constexpr std::array<ParameterRow, 3> HazardRows{{
    {u"Ebh(mW)", u"蓝光危害辐照mW", u"藍光危害輻照mW", u"%.2f", ReadField<&S::Ebh>, FluxMode},
    {u"Ee(W/M²)", u"辐照度Ee(mW/cm²)", u"輻照度Ee(mW/cm²)", u"%.3f", ReadField<&S::Ee>, Not<FluxMode>},
    {u"Ebh(mW/㎡)", u"蓝光危害辐照mW/㎡", u"藍光危害輻照mW/㎡", u"%.2f", ReadField<&S::Ebh>, Not<FluxMode>},
}};

// Each share is a ratio in percent, so its label does not change with the mode. Bands uses the
// constant for both the flux and the irradiance label, which keeps the two texts identical.
constexpr RowLabels IrradianceShare1 = SameInEveryLanguage(u"辐照度占比1(%)");
constexpr RowLabels IrradianceShare2 = SameInEveryLanguage(u"辐照度占比2(%)");

// The band group. The English labels per area write "cM²"; the irradiance
// shares keep their Chinese text in every language, and so do the custom
// irradiances of flux mode in both Chinese sets.
constexpr std::array<ModeBandRow, 23> Bands{{
    {SameInEveryLanguage(u"Фeb(mW)"), {u"Eb(mW/cM²)", u"Eb(mW/cm²)", u"Eb(mW/cm²)"}, u"%.3f", ReadField<&S::Eb>},
    {SameInEveryLanguage(u"Фeg(mW)"), {u"Ey(mW/cM²)", u"Ey(mW/cm²)", u"Ey(mW/cm²)"}, u"%.3f", ReadField<&S::Ey>},
    {SameInEveryLanguage(u"Фer(mW)"), {u"Er(mW/cM²)", u"Er(mW/cm²)", u"Er(mW/cm²)"}, u"%.3f", ReadField<&S::Er>},
    {SameInEveryLanguage(u"Фeuv(mW)"),
     {u"Euv(mW/cM²)", u"Euv(mW/cm²)", u"Euv(mW/cm²)"},
     u"%.3f",
     ReadField<&S::Euv>,
     true},
    {SameInEveryLanguage(u"Фefr(mW)"),
     {u"Efr(mW/cM²)", u"Efr(mW/cm²)", u"Efr(mW/cm²)"},
     u"%.3f",
     ReadField<&S::Efr>,
     true},
    {SameInEveryLanguage(u"Фeir(mW)"),
     {u"Eir(mW/cM²)", u"Eir(mW/cm²)", u"Eir(mW/cm²)"},
     u"%.3f",
     ReadField<&S::Eir>,
     true},
    {IrradianceShare1, IrradianceShare1, u"%.1f", ReadField<&S::Ec1>, true},
    {IrradianceShare2, IrradianceShare2, u"%.1f", ReadField<&S::Ec2>, true},
    {{u"辐照度cEe(mW)", u"辐照度cEe(mW/cm²)", u"辐照度cEe(mW/cm²)"},
     {u"Ec(mW/cM²)", u"Ec(mW/cm²)", u"Ec(mW/cm²)"},
     u"%.3f",
     ReadField<&S::Ec3>,
     true},
    {SameInEveryLanguage(u"Фerb Ratio"), SameInEveryLanguage(u"Erb Ratio"), u"%.3f", ReadField<&S::ErbRatio>},
    {SameInEveryLanguage(u"PAR(mW)"), {u"PAR(mW/cM²)", u"PAR(mW/cm²)", u"PAR(mW/cm²)"}, u"%.3f", ReadField<&S::PAR>},
    {{u"Ec1(mW/cm²)", u"辐照自定1(mW/cm²)", u"辐照自定1(mW/cm²)"},
     {u"EchA(mW/cM²)", u"叶绿素A(mW/cm²)", u"葉綠素A(mW/cm²)"},
     u"%.3f",
     ReadField<&S::EchA>,
     true},
    {{u"Ec2(mW/cm²)", u"辐照自定2(mW/cm²)", u"辐照自定2(mW/cm²)"},
     {u"EchB(mW/cM²)", u"叶绿素B(mW/cm²)", u"葉綠素B(mW/cm²)"},
     u"%.3f",
     ReadField<&S::EchB>,
     true},
    {SameInEveryLanguage(u"PPF(umol/s)"), SameInEveryLanguage(u"PPFD(umol/㎡/s)"), u"%.3f", ReadField<&S::PPFD>},
    {SameInEveryLanguage(u"PPF_UV(umol/s)"), SameInEveryLanguage(u"PPFD_UV(umol/㎡/s)"), u"%.3f",
     ReadField<&S::PPFD_UV>},
    {SameInEveryLanguage(u"PPF_B(umol/s)"), SameInEveryLanguage(u"PPFD_B(umol/㎡/s)"), u"%.3f", ReadField<&S::PPFD_B>},
    {SameInEveryLanguage(u"PPF_G(umol/s)"), SameInEveryLanguage(u"PPFD_G(umol/㎡/s)"), u"%.3f", ReadField<&S::PPFD_G>},
    {SameInEveryLanguage(u"PPF_R(umol/s)"), SameInEveryLanguage(u"PPFD_R(umol/㎡/s)"), u"%.3f", ReadField<&S::PPFD_R>},
    {SameInEveryLanguage(u"PPF_FR(umol/s)"), SameInEveryLanguage(u"PPFD_FR(umol/㎡/s)"), u"%.3f",
     ReadField<&S::PPFD_FR>, true},
    {SameInEveryLanguage(u"PPF_IR(umol/s)"), SameInEveryLanguage(u"PPFD_IR(umol/㎡/s)"), u"%.3f",
     ReadField<&S::PPFD_IR>},
    {SameInEveryLanguage(u"Kppfv(umol/s/klm)"), SameInEveryLanguage(u"Kppfv(umol/s/klm)"), u"%.3f",
     ReadField<&S::Kppfv>},
    {SameInEveryLanguage(u"YPF(umol/s)"), SameInEveryLanguage(u"YPFD(umol/㎡/s)"), u"%.3f", ReadField<&S::YPFD>},
    {SameInEveryLanguage(u"Фep(mW)"), {u"Ep(mW/cM²)", u"Ep(W/M²)", u"Ep(W/M²)"}, u"%.3f", ReadField<&S::Ep>},
}};

// The record's own electrical values, to three decimals, apart from the
// common electrical section.
constexpr std::array<ParameterRow, 4> ElectricalRows{{
    {u"Voltage(V)", u"电压(V)", u"電壓(V)", u"%.3f", ReadField<&S::Voltage>},
    {u"Current(A)", u"电流(A)", u"電流(A)", u"%.3f", ReadField<&S::Current>},
    {u"Power(W)", u"功率(W)", u"功率(W)", u"%.3f", ReadField<&S::Power>},
    {u"Power Factor", u"功率因数", u"功率因數", u"%.3f", ReadField<&S::Pf>},
}};

// Bands is passed twice, with its flux labels under FluxMode and its irradiance labels under the
// negation. Because the two conditions exclude each other, a record gets one set: with TestType 2
// the field Eb appears as "Фeb(mW)", with TestType 3 as an Eb label per area. Both calls read the
// same fields, so the mode changes the label and not the number. Dropping either call would leave
// the records of that mode without band rows.
constexpr auto MultiFunctionRows =
    JoinRows(TestTimeRow, FluxHeadRows<FluxMode>, ChromaticityRows, SdcmRow, RenderingRows(u"%.0f"),
             RadiantFluxRows<FluxMode>, HazardRows, BekRow, ExposureRows(FirmwareBelow1210), SpTm30SpectralRows,
             TristimulusRows, TlciRow, FlickerRows, BandRowsInMode<FluxMode>(Bands, &ModeBandRow::flux),
             BandRowsInMode<Not<FluxMode>>(Bands, &ModeBandRow::irradiance), SignalRows, ElectricalRows, TestDateRow);

}  // namespace

// With constinit the build fails unless the table can be initialised at compile time, so code
// running during static initialisation can use it regardless of the order of source files.
constinit const ParameterTable MultiFunctionTable{MultiFunctionRows};

int BuildParameterTableMultiFunction(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                     int withValues, const CSpectDataInfo* record)
{
    return MultiFunctionTable.Build(language, rowNames, rowFormats, withValues, record);
}
