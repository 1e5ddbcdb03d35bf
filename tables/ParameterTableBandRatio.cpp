/*
 * Lays out the rows of the band-ratio table at compile time and leaves filling the output vectors
 * to Build. The record's TestType picks between two label sets: FluxMode accepts the value 2 and
 * Not<FluxMode> takes the rest, so paired rows never both apply to one record. Either mode reads
 * the same fields without converting them here; only the label and its unit change. A new band is
 * entered once in Bands, with the array size raised to match, and reaches both label sets.
 */
#include "tables/ParameterTableBandRatio.h"

#include "tables/ModeRowGroups.h"

using namespace RowGroups;

namespace {

// Unlike the multi-function kind, mode 1 measures irradiance here.
bool FluxMode(const CSpectDataInfo& record) { return record.TestType == 2; }

// The radiant flux or the irradiance, then the hazard in mW or per area, all
// to three decimals.
constexpr auto RadiometricRows = JoinRows(
    RadiantFluxRows<FluxMode>, PresentWhen(IrradianceRow, Not<FluxMode>),
    std::array<ParameterRow, 2>{{
        {u"Ebh(mW)", u"蓝光危害辐通量mW", u"藍光危害輻通量mW", u"%.3f", ReadField<&S::Ebh>, FluxMode},
        {u"Ebh(mW/㎡)", u"蓝光危害辐照mW/㎡", u"藍光危害輻照mW/㎡", u"%.3f", ReadField<&S::Ebh>, Not<FluxMode>},
    }});

// Each band label reads the same in every language. The infrared bands end at
// 1400 nm per area and at 1700 nm in flux mode, over the same values.
constexpr std::array<ModeBandRow, 19> Bands{{
    {SameInEveryLanguage(u"Фec1(mW)"), SameInEveryLanguage(u"Ec1(mW/cm²)"), u"%.3f", ReadField<&S::Ec1>},
    {SameInEveryLanguage(u"Фec2(mW)"), SameInEveryLanguage(u"Ec2(mW/cm²)"), u"%.3f", ReadField<&S::Ec2>},
    {SameInEveryLanguage(u"Фb435-465(mW)"), SameInEveryLanguage(u"Eb435-465(mW/cm²)"), u"%.3f", ReadField<&S::Eb>},
    {SameInEveryLanguage(u"Фg515-545(mW)"), SameInEveryLanguage(u"Eg515-545(mW/cm²)"), u"%.3f", ReadField<&S::Ey>},
    {SameInEveryLanguage(u"Фr630-660(mW)"), SameInEveryLanguage(u"Er630-660(mW/cm²)"), u"%.3f", ReadField<&S::Er>},
    {SameInEveryLanguage(u"Фeuv(mW)"), SameInEveryLanguage(u"Euv(mW/cm²)"), u"%.3f", ReadField<&S::Euv>},
    {SameInEveryLanguage(u"Фefr(mW)"), SameInEveryLanguage(u"Efr(mW/cm²)"), u"%.3f", ReadField<&S::Efr>},
    {SameInEveryLanguage(u"Фe760-1700(mW)"), SameInEveryLanguage(u"E760-1400(mW/cm²)"), u"%.3f", ReadField<&S::Eir>},
    {SameInEveryLanguage(u"Фe760-950(mW)"), SameInEveryLanguage(u"E760-950(mW/cm²)"), u"%.3f", ReadField<&S::Eir1>},
    {SameInEveryLanguage(u"Фe950-1700(mW)"), SameInEveryLanguage(u"E950-1400(mW/cm²)"), u"%.3f", ReadField<&S::Eir2>},
    {SameInEveryLanguage(u"Фe300-1700(mW)"), SameInEveryLanguage(u"E300-1400(mW/cm²)"), u"%.3f", ReadField<&S::Ese>},
    {SameInEveryLanguage(u"Фerc(mW)"), SameInEveryLanguage(u"Erc(mW/cm²)"), u"%.3f", ReadField<&S::Erc>},
    {SameInEveryLanguage(u"Фebi(mW)"), SameInEveryLanguage(u"Ebi(mW/cm²)"), u"%.3f", ReadField<&S::Ebi>},
    {SameInEveryLanguage(u"ФErc/ФEe(mW)"), SameInEveryLanguage(u"Erc/Ee(mW/cm²)"), u"%.3f", ReadField<&S::Erce>},
    {SameInEveryLanguage(u"Фec1/Фec2(mW)"), SameInEveryLanguage(u"Ec1/Ec2(mW/cm²)"), u"%.3f", ReadField<&S::Ec12>},
    {SameInEveryLanguage(u"Фerb Ratio"), SameInEveryLanguage(u"Erb Ratio"), u"%.3f", ReadField<&S::ErbRatio>},
    {SameInEveryLanguage(u"ФEr/ФEg"), SameInEveryLanguage(u"Er/Eg"), u"%.3f", ReadField<&S::Erg>},
    {SameInEveryLanguage(u"ФEb/ФEg"), SameInEveryLanguage(u"Eb/Eg"), u"%.3f", ReadField<&S::Ebg>},
    {SameInEveryLanguage(u"ФIrcp"), SameInEveryLanguage(u"EIrcp"), u"%.3f", ReadField<&S::Ircp>},
}};

// Bands is expanded twice, giving 38 rows whose conditions let 19 apply to a given record. In each
// expansion the condition and the label member must agree, or values in mW would appear under
// per-area labels. With Eir at 0.5, TestType 2 gives "Фe760-1700(mW)" and 0.500, while TestType 1
// gives "E760-1400(mW/cm²)" and the same 0.500. The two expansions are adjacent, so the bands
// follow the TLCI row in either mode.
constexpr auto BandRatioRows =
    JoinRows(TestTimeRow, FluxHeadRows<FluxMode>, ChromaticityRows, SdcmRow, RenderingRows(u"%.0f"), RadiometricRows,
             BekRow, SpTm30SpectralRows, TristimulusRows, TlciRow, BandRowsInMode<FluxMode>(Bands, &ModeBandRow::flux),
             BandRowsInMode<Not<FluxMode>>(Bands, &ModeBandRow::irradiance), SignalRows, TestDateRow);

}  // namespace

// constinit makes the build fail if the rows stop being constant expressions, so the table is
// ready before any dynamic initialiser could use it.
constinit const ParameterTable BandRatioTable{BandRatioRows};

int BuildParameterTableBandRatio(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                 int withValues, const CSpectDataInfo* record)
{
    return BandRatioTable.Build(language, rowNames, rowFormats, withValues, record);
}
