// Sheets whose labels follow the record's measuring mode: multi-geometry,
// multi-function and band ratio.
#include "tables/GetPrintParamList.h"
#include "tables/ParameterTableMultiGeometry.h"
#include "tables/PrintSheet.h"
#include "tables/PrintSheetRuns.h"
#include "tables/RadiantFluxUnit.h"

using namespace SheetRuns;

namespace {

// The photometric and radiometric runs are converted from the multi-geometry parameter table
// instead of being retyped, so an edit to those groups shows up in this sheet too.
constexpr auto MultiGeometryRows = Join(FromTable(MultiGeometryRowGroups::PhotometricRows), ColourTemperatureRows,
                                        CiePairRows, SdcmRow, RaRow, FromTable(MultiGeometryRowGroups::RadiometricRows),
                                        SpectralToSignal, ElectricalRows(u"Current(mA)", u"电流(mA)", u"電流(A)"));

// A band row whose label follows the mode; the value is the same in both.
struct ModeLabels {
    // Each label is used for all three languages, since ModeRows copies the one pointer into every
    // label slot.
    const char16_t* flux;
    const char16_t* irradiance;
    // One reader serves both labels: the mode changes the name and unit that are printed, not the
    // field that is read.
    RowValueReader value;
    const char16_t* format = u"%.3f";
    // When true, the band takes the pair of conditions that also test the firmware. It follows
    // format in the struct, so an entry that sets it has to spell out its format as well, even the
    // default one.
    bool from1210 = false;
};

using ModeTest = bool (*)(const CSpectDataInfo&);

// Each band becomes two rows with exclusive conditions, so the row count
// never depends on the mode.
template <std::size_t N>
constexpr std::array<PrintSheetRow, 2 * N> ModeRows(const std::array<ModeLabels, N>& bands, ModeTest flux,
                                                    ModeTest irradiance, ModeTest fluxFrom1210,
                                                    ModeTest irradianceFrom1210)
{
    // The rows start out as defaults and the loop then fills every slot: band i writes 2i and 2i +
    // 1, so N bands cover 0 to 2N - 1 without a gap.
    std::array<PrintSheetRow, 2 * N> rows{};
    for (std::size_t i = 0; i < N; ++i) {
        const ModeLabels& b = bands[i];
        // The flux row takes the even index and its irradiance twin the odd one, which keeps the
        // band order whichever of them prints. In the multi-function table, Euv is band 3: it
        // fills rows 6 and 7 and, with from1210 set, gets the two firmware conditions.
        rows[2 * i] = {b.flux, b.flux, b.flux, b.format, {b.value}, b.from1210 ? fluxFrom1210 : flux};
        rows[2 * i + 1] = {b.irradiance, b.irradiance, b.irradiance,
                           b.format,     {b.value},    b.from1210 ? irradianceFrom1210 : irradiance};
    }
    return rows;
}

// Multi-function: modes 1 and 2 measure flux, every other mode irradiance.
bool MfFlux(const CSpectDataInfo& r) { return r.TestType == 1 || r.TestType == 2; }
// Written as the negation of MfFlux so that exactly one of the two holds for any TestType, even an
// unexpected one: 0 or 9 counts as irradiance.
bool MfIrradiance(const CSpectDataInfo& r) { return !MfFlux(r); }
// Below 1210 this test and its irradiance twin are both false, so a band that depends on them
// prints nothing at all; from 1210 on exactly one is true.
bool MfFluxFrom1210(const CSpectDataInfo& r) { return MfFlux(r) && r.Ver >= 1210; }
bool MfIrradianceFrom1210(const CSpectDataInfo& r) { return MfIrradiance(r) && r.Ver >= 1210; }

// The unit matters only in flux mode. There one of this test and the next holds, so a single flux
// row prints; in irradiance mode both are false.
bool MfFluxInMilliwatts(const CSpectDataInfo& r) { return MfFlux(r) && RadiantFluxInMilliwatts(r); }
bool MfFluxInWatts(const CSpectDataInfo& r) { return MfFlux(r) && !RadiantFluxInMilliwatts(r); }

// Two of the four rows print for a record: flux and efficacy in modes 1 and 2, illuminance and
// foot-candles otherwise.
constexpr std::array<PrintSheetRow, 4> MfPhotometricHead{{
    {u"Ф(lm)", u"光通量(lm)", u"光通量(lm)", u"%.2f", {ReadField<&S::Flux>}, MfFlux},
    {u"E(lx)", u"照度E(lx)", u"照度E(lx)", u"%.2f", {ReadField<&S::Lx>}, MfIrradiance},
    {u"η(lm/W)", u"光效(lm/W)", u"光效(lm/W)", u"%.2f", {ReadField<&S::Efficiency>}, MfFlux},
    {u"Candle E(fc)", u"烛光E(fc)", u"燭光E(fc)", u"%.2f", {ReadField<&S::Efc>}, MfIrradiance},
}};

// Both flux rows print RadiaFlux as stored, and RadiantFluxInMilliwatts only picks the matching
// label. Bek has no condition, so it appears in either mode. A record thus gets three of the six
// rows: in mode 1 one flux row, Ebh(mW) and Bek.
constexpr std::array<PrintSheetRow, 6> MfRadiometricRows{{
    {u"Фe(mW)", u"辐射通量(mW)", u"輻射通量(mW)", u"%.3f", {ReadField<&S::RadiaFlux>}, MfFluxInMilliwatts},
    {u"Фe(W)", u"辐射通量(W)", u"輻射通量(W)", u"%.3f", {ReadField<&S::RadiaFlux>}, MfFluxInWatts},
    {u"Ee(mW/cm²)", u"辐照度Ee(mW/cm²)", u"輻照度Ee(mW/cm²)", u"%.3f", {ReadField<&S::Ee>}, MfIrradiance},
    {u"Ebh(mW)", u"蓝光危害辐照mW", u"藍光危害輻照mW", u"%.2f", {ReadField<&S::Ebh>}, MfFlux},
    {u"Ebh(mW/㎡)", u"蓝光危害辐照mW/㎡", u"藍光危害輻照mW/㎡", u"%.2f", {ReadField<&S::Ebh>}, MfIrradiance},
    {u"Bek(uW/lm)", u"Bek(uW/lm)", u"Bek(uW/lm)", u"%.2f", {ReadField<&S::Bek>}},
}};

// The first spectral row stands alone so that the TM-30 indices can follow it;
// DominantToTristimulus then resumes at index 1. Changing one without the other would repeat or
// drop a row.
constexpr std::array<PrintSheetRow, 1> SpRow{{FromTable(RowGroups::SpectralRows[0])}};
constexpr std::array<PrintSheetRow, 2> Tm30IndexRows{{
    {u"TM-30 Rf", u"逼真度Rf", u"逼真度Rf", u"%.2f", {ReadField<&S::Rf>}},
    {u"TM-30 Rg", u"色域指数Rg", u"色域指數Rg", u"%.2f", {ReadField<&S::Rg>}},
}};
// Dominant wavelength to the colour ratio, then the tristimulus values.
constexpr auto DominantToTristimulus = Join(RowsOf<1, 6>(SpectralRows), ColourRatioRow, TristimulusRows);

// Some bands have the same label on both sides, but they still need both entries, because each of
// the two rows made from a band covers one mode only. The 23 bands become 46 rows. Nine of them
// set from1210, so a record prints 14 bands below 1210 and all 23 from there on.
constexpr std::array<ModeLabels, 23> MfBandLabels{{
    {u"Фeb(mW)", u"Eb(mW/cm²)", ReadField<&S::Eb>},
    {u"Фeg(mW)", u"Eg(mW/cm²)", ReadField<&S::Ey>},
    {u"Фer(mW)", u"Er(mW/cm²)", ReadField<&S::Er>},
    {u"Фeuv(mW)", u"Euv(mW/cm²)", ReadField<&S::Euv>, u"%.3f", true},
    {u"Фefr(mW)", u"Efr(mW/cm²)", ReadField<&S::Efr>, u"%.3f", true},
    {u"Фeir(mW)", u"Eir(mW/cm²)", ReadField<&S::Eir>, u"%.3f", true},
    {u"辐照度占比1(%)", u"辐照度占比1(%)", ReadField<&S::Ec1>, u"%.1f", true},
    {u"辐照度占比2(%)", u"辐照度占比2(%)", ReadField<&S::Ec2>, u"%.1f", true},
    {u"辐照度cEe(mW/cm²)", u"辐照度cEe(mW/cm²)", ReadField<&S::Ec3>, u"%.3f", true},
    {u"Фerb Ratio", u"Erb Ratio", ReadField<&S::ErbRatio>},
    {u"PAR(mW)", u"PAR(mW/cm²)", ReadField<&S::PAR>},
    {u"辐照自定1(mW/cm²)", u"辐照自定1(mW/cm²)", ReadField<&S::EchA>, u"%.3f", true},
    {u"辐照自定2(mW/cm²)", u"辐照自定2(mW/cm²)", ReadField<&S::EchB>, u"%.3f", true},
    {u"PPF(umol/s)", u"PPFD(umol/㎡/s)", ReadField<&S::PPFD>},
    {u"PPF_UV(umol/s)", u"PPFD_UV(umol/㎡/s)", ReadField<&S::PPFD_UV>},
    {u"PPF_B(umol/s)", u"PPFD_B(umol/㎡/s)", ReadField<&S::PPFD_B>},
    {u"PPF_G(umol/s)", u"PPFD_G(umol/㎡/s)", ReadField<&S::PPFD_G>},
    {u"PPF_R(umol/s)", u"PPFD_R(umol/㎡/s)", ReadField<&S::PPFD_R>},
    {u"PPF_FR(umol/s)", u"PPFD_FR(umol/㎡/s)", ReadField<&S::PPFD_FR>, u"%.3f", true},
    {u"PPF_IR(umol/s)", u"PPFD_IR(umol/㎡/s)", ReadField<&S::PPFD_IR>},
    {u"Kppfv(umol/s/klm)", u"Kppfv(umol/s/klm)", ReadField<&S::Kppfv>},
    {u"YPF(umol/s)", u"YPFD(umol/㎡/s)", ReadField<&S::YPFD>},
    {u"Фep(mW)", u"Ep(mW/cm²)", ReadField<&S::Ep>},
}};

// This sheet takes only the first signal row, whereas the band ratio sheet joins the whole signal
// run.
constexpr std::array<PrintSheetRow, 1> MfIntegrationRow{{FromTable(RowGroups::SignalRows[0])}};

// The mode is tested row by row when a record is printed, so this one table serves every TestType.
// A row added for one mode needs its counterpart for the other, or it simply goes missing there.
constexpr auto MultiFunctionRows =
    Join(MfPhotometricHead, ColourTemperatureRows, ChromaticityPairRows, SdcmRow, RaRow, MfRadiometricRows,
         ExposureRows(FirmwareBelow<1210>), SpRow, Tm30IndexRows, DominantToTristimulus, TlciRow, FlickerRows,
         ModeRows(MfBandLabels, MfFlux, MfIrradiance, MfFluxFrom1210, MfIrradianceFrom1210), MfIntegrationRow,
         ElectricalRows(u"Current(mA)", u"电流(mA)", u"電流(A)"));

// Band ratio: mode 2 measures flux, every other mode irradiance.
bool BrFlux(const CSpectDataInfo& r) { return r.TestType == 2; }
// Any TestType but 2 lands here, including mode 1, which the multi-function sheet treats as flux.
bool BrIrradiance(const CSpectDataInfo& r) { return !BrFlux(r); }

// With the radiant flux in milliwatts, values above 1000 mW print in watts so
// the label always names the unit of the printed number.
bool BrFluxInWatts(const CSpectDataInfo& r) { return BrFlux(r) && !RadiantFluxInMilliwatts(r); }
// The limit itself is excluded: a flux of exactly 1000 mW still prints in milliwatts, and only
// larger values go to the watt row.
bool BrFluxOverThousand(const CSpectDataInfo& r)
{
    return BrFlux(r) && RadiantFluxInMilliwatts(r) && r.RadiaFlux > 1000.0f;
}
// Negating the comparison, rather than writing <=, makes this the exact complement within the
// milliwatt case. A NaN flux fails every comparison, so it lands here and keeps its row instead of
// losing it. In flux mode exactly one of the three unit tests is therefore true.
bool BrFluxUpToThousand(const CSpectDataInfo& r)
{
    return BrFlux(r) && RadiantFluxInMilliwatts(r) && !(r.RadiaFlux > 1000.0f);
}

// Converts milliwatts to watts and divides in double, so 1500 becomes 1.5 and prints as 1.500 with
// the row's format. It fits only rows under BrFluxOverThousand; a value already in watts would
// come out a thousand times too small.
RowValue RadiantFluxInWatts(const CSpectDataInfo& r) { return {nullptr, static_cast<double>(r.RadiaFlux) / 1000.0}; }

constexpr std::array<PrintSheetRow, 4> BrPhotometricHead{{
    {u"Ф(lm)", u"光通量(lm)", u"光通量(lm)", u"%.2f", {ReadField<&S::Flux>}, BrFlux},
    {u"E(lx)", u"照度E(lx)", u"照度E(lx)", u"%.2f", {ReadField<&S::Lx>}, BrIrradiance},
    {u"η(lm/W)", u"光效(lm/W)", u"光效(lm/W)", u"%.2f", {ReadField<&S::Efficiency>}, BrFlux},
    {u"Candle E(fc)", u"烛光E(fc)", u"燭光E(fc)", u"%.2f", {ReadField<&S::Efc>}, BrIrradiance},
}};

// The first two rows have the same label but different readers: the first prints a value stored in
// watts, the second converts one stored in milliwatts. In mode 2 with milliwatts, 1500 prints as
// 1.500 under Фe(W) and 800 as 800.000 under Фe(mW).
constexpr std::array<PrintSheetRow, 4> BrRadiometricRows{{
    {u"Фe(W)", u"辐射通量(W)", u"輻射通量(W)", u"%.3f", {ReadField<&S::RadiaFlux>}, BrFluxInWatts},
    {u"Фe(W)", u"辐射通量(W)", u"輻射通量(W)", u"%.3f", {RadiantFluxInWatts}, BrFluxOverThousand},
    {u"Фe(mW)", u"辐射通量(mW)", u"輻射通量(mW)", u"%.3f", {ReadField<&S::RadiaFlux>}, BrFluxUpToThousand},
    {u"Ee(mW/cm²)", u"辐照度Ee(mW/cm²)", u"輻照度Ee(mW/cm²)", u"%.3f", {ReadField<&S::Ee>}, BrIrradiance},
}};

// Both Ebh rows read the same field and exclude each other, so with Bek a record gets two of these
// three rows.
constexpr std::array<PrintSheetRow, 3> BrHazardRows{{
    {u"Ebh(mW)", u"蓝光危害辐通量mW", nullptr, u"%.3f", {ReadField<&S::Ebh>}, BrFlux},
    {u"Ebh(mW/㎡)", u"蓝光危害辐照mW/㎡", u"藍光危害輻照mW/㎡", u"%.3f", {ReadField<&S::Ebh>}, BrIrradiance},
    {u"Bek(uW/lm)", u"Bek(uW/lm)", u"Bek(uW/lm)", u"%.2f", {ReadField<&S::Bek>}},
}};

// No band sets a format or the firmware flag, so all 19 use the default three decimals and print
// at every firmware, one row each out of the 38 generated.
constexpr std::array<ModeLabels, 19> BrBandLabels{{
    {u"Фec1(mW)", u"Ec1(mW/cm²)", ReadField<&S::Ec1>},
    {u"Фec2(mW)", u"Ec2(mW/cm²)", ReadField<&S::Ec2>},
    {u"Фb435-465(mW)", u"Eb435-465(mW/cm²)", ReadField<&S::Eb>},
    {u"Фg515-545(mW)", u"Eg515-545(mW/cm²)", ReadField<&S::Ey>},
    {u"Фr630-660(mW)", u"Er630-660(mW/cm²)", ReadField<&S::Er>},
    {u"Фeuv(mW)", u"Euv(mW/cm²)", ReadField<&S::Euv>},
    {u"Фefr(mW)", u"Efr(mW/cm²)", ReadField<&S::Efr>},
    {u"Фe760-1700(mW)", u"E760-1400(mW/cm²)", ReadField<&S::Eir>},
    {u"Фe760-950(mW)", u"E760-950(mW/cm²)", ReadField<&S::Eir1>},
    {u"Фe950-1700(mW)", u"E950-1400(mW/cm²)", ReadField<&S::Eir2>},
    {u"Фe300-1700(mW)", u"E300-1400(mW/cm²)", ReadField<&S::Ese>},
    {u"Фerc(mW)", u"Erc(mW/cm²)", ReadField<&S::Erc>},
    {u"Фebi(mW)", u"Ebi(mW/cm²)", ReadField<&S::Ebi>},
    {u"ФErc/ФEe(mW)", u"Erc/Ee(mW/cm²)", ReadField<&S::Erce>},
    {u"Фec1/Фec2(mW)", u"Ec1/Ec2(mW/cm²)", ReadField<&S::Ec12>},
    {u"Фerb Ratio", u"Erb Ratio", ReadField<&S::ErbRatio>},
    {u"ФEr/ФEg", u"Er/Eg", ReadField<&S::Erg>},
    {u"ФEb/ФEg", u"Eb/Eg", ReadField<&S::Ebg>},
    {u"ФIrcp", u"EIrcp", ReadField<&S::Ircp>},
}};

// The plain mode tests are passed again in the firmware slots because no band here asks for them.
// Setting from1210 in BrBandLabels would have no effect until real firmware tests are passed in
// their place.
constexpr auto BandRatioRows =
    Join(BrPhotometricHead, ColourTemperatureRows, ChromaticityPairRows, SdcmRow, RaRow, BrRadiometricRows,
         BrHazardRows, SpRow, Tm30IndexRows, DominantToTristimulus, TlciRow,
         ModeRows(BrBandLabels, BrFlux, BrIrradiance, BrFlux, BrIrradiance), SignalRows);

constinit const PrintSheet MultiGeometrySheet{MultiGeometryRows};
constinit const PrintSheet MultiFunctionSheet{MultiFunctionRows};
constinit const PrintSheet BandRatioSheet{BandRatioRows};

}  // namespace

// The mode is not looked at here: the row conditions inside the sheet read it from the record
// during Append.
int GetPrintParamListMultiGeometry(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return MultiGeometrySheet.Append(r, l, n, v);
}

int GetPrintParamListMultiFunction(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return MultiFunctionSheet.Append(r, l, n, v);
}

int GetPrintParamListBandRatio(const CSpectDataInfo& r, int l, std::vector<CString>& n, std::vector<CString>& v)
{
    return BandRatioSheet.Append(r, l, n, v);
}
