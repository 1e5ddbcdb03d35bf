// Sheets of the light-quality kinds of the 600 series: C-LUX flicker, plant
// DLI and melanopic meters.
#include "tables/GetPrintParamList.h"
#include "tables/PrintSheet.h"
#include "tables/PrintSheetRuns.h"

using namespace SheetRuns;

namespace {

// The colour rows of these sheets: the tolerance has one decimal, and Ee has
// three decimals on the C-LUX sheet and two on the others.
constexpr std::array<PrintSheetRow, 1> SdcmOneDecimal{{
    {u"SDCM", u"色容差", u"色容差", u"%.1f", {ReadField<&S::Sdcm>}},
}};

// Returns an array of one row rather than a bare row, because ColourTail joins it with other
// arrays. The three opening braces stand for the std::array, the built-in array inside it and the
// row itself.
constexpr std::array<PrintSheetRow, 1> IrradianceRowWith(const char16_t* format)
{
    return {{{u"Ee(mW/cm²)", u"辐照度Ee(mW/cm²)", u"輻照度Ee(mW/cm²)", format, {ReadField<&S::Ee>}}}};
}

// Colour rows C1 to C5 and C6 to C18, split where the melanopic sheet
// inserts its 10-degree pair.
constexpr auto ColourHead = Join(PhotometricHead, RowsOf<0, 1>(PairRows));
// Continues PairRows at index 1, where ColourHead stopped after index 0. Both cuts have to move
// together, or a pair row would print twice or vanish. The template takes N from the irradiance
// array, so the caller decides the Ee format without a second copy of this run.
template <std::size_t N>
constexpr auto ColourTail(const std::array<PrintSheetRow, N>& irradiance)
{
    return Join(RowsOf<1, 2>(PairRows), SdcmOneDecimal, RaRow, irradiance, SpectralRows, ColourRatioRow);
}

// The field is a template argument because ReadField needs it at compile time, and only a float
// member is accepted. The one label fills all three language slots; rows that need a translation
// are written out in full instead.
template <float CSpectDataInfo::*Field>
constexpr PrintSheetRow SameLabel(const char16_t* label, const char16_t* format = u"%.3f")
{
    return {label, label, label, format, {ReadField<Field>}};
}

// The array size has to follow the list by hand. An extra entry fails to compile, but a missing
// one is accepted and leaves a default row at the end. The run opens the plant DLI sheet and comes
// late in the melanopic one, so an edit changes both.
constexpr std::array<PrintSheetRow, 15> PlantRows{{
    SameLabel<&S::PAR>(u"PAR(mW/cm²)"),
    SameLabel<&S::PPFD>(u"PPFD(umol/㎡/s)"),
    SameLabel<&S::PPFD_UV>(u"PPFD_UV(umol/㎡/s)"),
    SameLabel<&S::PPFD_B>(u"PPFD_B(umol/㎡/s)"),
    SameLabel<&S::PPFD_G>(u"PPFD_G(umol/㎡/s)"),
    SameLabel<&S::PPFD_R>(u"PPFD_R(umol/㎡/s)"),
    SameLabel<&S::PPFD_FR>(u"PPFD_FR(umol/㎡/s)"),
    SameLabel<&S::PPFD_IR>(u"PPFD_IR(umol/㎡/s)"),
    SameLabel<&S::Kppfv>(u"Kppfv(umol/s/klm)"),
    SameLabel<&S::ErbRatio>(u"Erb Ratio"),
    SameLabel<&S::YPFD>(u"YPFD(umol/㎡/s)"),
    SameLabel<&S::EchA>(u"EchA(mW/cm²)"),
    SameLabel<&S::EchB>(u"EchB(mW/cm²)"),
    SameLabel<&S::DLI>(u"DLI(mol/m2/d)"),
    SameLabel<&S::CLI>(u"CLI(mol/m2)"),
}};

// Only the first row overrides the default format: a C_LUX of 250 prints as 250.0, while a CPFD of
// 250 prints as 250.000.
constexpr std::array<PrintSheetRow, 6> CLuxRows{{
    SameLabel<&S::C_LUX>(u"C-LUX(lx)", u"%.1f"),
    SameLabel<&S::CPFD>(u"CPFD(umol/㎡/s)"),
    SameLabel<&S::CPFD_UV>(u"CPFD_UV(umol/㎡/s)"),
    SameLabel<&S::CPFD_B>(u"CPFD_B(umol/㎡/s)"),
    SameLabel<&S::CPFD_G>(u"CPFD_G(umol/㎡/s)"),
    SameLabel<&S::CPFD_R>(u"CPFD_R(umol/㎡/s)"),
}};

// Shares its order with the plant DLI sheet; the two differ in the leading run and in the Ee
// format passed to ColourTail.
constexpr auto CLuxFlickerRows =
    Join(CLuxRows, ColourHead, ColourTail(IrradianceRowWith(u"%.3f")), FlickerTimingRows, SignalRows);

constexpr auto PlantDliRows =
    Join(PlantRows, ColourHead, ColourTail(IrradianceRowWith(u"%.2f")), FlickerTimingRows, SignalRows);

// Needs a place between the first pair row and the rest of the colour run, which is the reason for
// splitting that run into ColourHead and ColourTail.
constexpr std::array<PrintSheetRow, 1> TenDegreePairRow{{
    {u"x10,y10", u"坐标x10,y10", u"座標x10,y10", u"%.4f,%.4f", {ReadField<&S::x10>, ReadField<&S::y10>}},
}};
// Five rows pass nullptr as their third label, having no Traditional Chinese text of their own;
// code that reads labels from this table must allow for that.
constexpr std::array<PrintSheetRow, 12> MelanopicRows{{
    {u"Be(mW/c㎡)", u"蓝光危害辐照mW/c㎡", u"藍光危害輻照mW/c㎡", u"%.3f", {ReadField<&S::Ebh>}},
    SameLabel<&S::Bek>(u"Bek(mW/lm)"),
    {u"Ebi(mW/c㎡)", u"胆红素辐照度(mW/c㎡)", nullptr, u"%.3f", {ReadField<&S::Ebi>}},
    {u"Eml(lx)", u"视黑素照度(lx)", nullptr, u"%.3f", {ReadField<&S::EML>}},
    {u"Eeml(lx)", u"生理等效照度(lx)", nullptr, u"%.3f", {ReadField<&S::Eeml>}},
    {u"Eml ratio", u"视黑素比", nullptr, u"%.3f", {ReadField<&S::EmlRatio>}},
    {u"EDI(lx)", u"视黑素EDI(lx)", nullptr, u"%.3f", {ReadField<&S::EdiLx>}},
    SameLabel<&S::CQS>(u"CQS"),
    {u"Rf", u"逼真度Rf", u"逼真度Rf", u"%.3f", {ReadField<&S::Rf>}},
    {u"Rg", u"色域指数Rg", u"色域指數Rg", u"%.3f", {ReadField<&S::Rg>}},
    SameLabel<&S::fTlci>(u"TLCI"),
    SameLabel<&S::SSI>(u"SSI"),
}};
constexpr std::array<PrintSheetRow, 5> MelanopicBandRows{{
    SameLabel<&S::Eb>(u"Eb(mW/cm²)"),
    SameLabel<&S::Eg>(u"Eg(mW/cm²)"),
    SameLabel<&S::Er>(u"Er(mW/cm²)"),
    SameLabel<&S::Efr>(u"Efr(mW/cm²)"),
    SameLabel<&S::Eir>(u"Eir(mW/cm²)"),
}};
// PlantRows and the band rows follow the flicker timing here, so the order differs from the plant
// DLI sheet although the plant rows are the same.
constexpr auto MelanopicSheetRows = Join(ColourHead, TenDegreePairRow, ColourTail(IrradianceRowWith(u"%.2f")),
                                         MelanopicRows, FlickerTimingRows, PlantRows, MelanopicBandRows, SignalRows);

// The three row arrays differ in length and therefore in type, yet each builds the same PrintSheet
// type, so the functions below can all call Append alike.
constinit const PrintSheet CLuxFlickerSheet{CLuxFlickerRows};
constinit const PrintSheet PlantDliSheet{PlantDliRows};
constinit const PrintSheet MelanopicSheet{MelanopicSheetRows};

}  // namespace

// Hands the record and both output vectors on to the sheet and returns the result of Append
// unchanged; the other two functions do the same with their own sheets.
int GetPrintParamListCLuxFlicker(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return CLuxFlickerSheet.Append(r, l, n, v);
}

int GetPrintParamListPlantDli(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return PlantDliSheet.Append(r, l, n, v);
}

int GetPrintParamListMelanopic(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return MelanopicSheet.Append(r, l, n, v);
}
