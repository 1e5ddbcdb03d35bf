/*
 * Turns a type code into a printed parameter sheet by choosing the builder that belongs to its
 * instrument kind. GetPrintParamList resets the caller's two lists, maps the code to a kind, and
 * either calls the basic illuminance builder directly or searches KindSheets for the matching
 * function pointer. The chosen builder fills the lists, and its result goes back to the caller
 * unchanged.
 */
#include "tables/GetPrintParamList.h"

namespace {

// Pairs a kind with a plain function pointer, so the whole lookup table is built at compile time
// and needs no start-up code.
struct KindSheet {
    InstrumentKind kind;
    PrintSheetBuilder builder;
};

// One builder per kind; the basic illuminance kind needs the type code and is
// dispatched on its own.
constexpr KindSheet KindSheets[] = {
    {InstrumentKind::Illuminance, GetPrintParamListIlluminance},
    {InstrumentKind::PlantLighting, GetPrintParamListPlantLighting},
    {InstrumentKind::PlantTm30, GetPrintParamListPlantTm30},
    {InstrumentKind::Flicker, GetPrintParamListFlicker},
    {InstrumentKind::IlluminanceNoTlci, GetPrintParamListIlluminanceNoTlci},
    {InstrumentKind::Luminance, GetPrintParamListLuminance},
    {InstrumentKind::PlantTm30Flicker, GetPrintParamListPlantTm30Flicker},
    {InstrumentKind::BlueLightHazard, GetPrintParamListBlueLightHazard},
    {InstrumentKind::UVIrradiance, GetPrintParamListUVIrradiance},
    {InstrumentKind::BlueLightHazardFlicker, GetPrintParamListBlueLightHazardFlicker},
    {InstrumentKind::MultiGeometry, GetPrintParamListMultiGeometry},
    {InstrumentKind::LuminousFlux, GetPrintParamListLuminousFlux},
    {InstrumentKind::IlluminanceIntegerRi, GetPrintParamListIlluminanceIntegerRi},
    {InstrumentKind::MultiFunction, GetPrintParamListMultiFunction},
    {InstrumentKind::TransmittanceReflectance, GetPrintParamListTransmittanceReflectance},
    {InstrumentKind::Flash, GetPrintParamListFlash},
    {InstrumentKind::MultiPointIlluminance, GetPrintParamListMultiPointIlluminance},
    {InstrumentKind::InfraredBands, GetPrintParamListInfraredBands},
    {InstrumentKind::InfraredCustomBand, GetPrintParamListInfraredCustomBand},
    {InstrumentKind::BandRatio, GetPrintParamListBandRatio},
    {InstrumentKind::Colour, GetPrintParamListColour},
    {InstrumentKind::TransmittanceColour, GetPrintParamListTransmittanceColour},
    {InstrumentKind::Absorbance, GetPrintParamListAbsorbance},
    {InstrumentKind::CLuxFlicker, GetPrintParamListCLuxFlicker},
    {InstrumentKind::PlantDli, GetPrintParamListPlantDli},
    {InstrumentKind::UVEnergy, GetPrintParamListUVEnergy},
    {InstrumentKind::Melanopic, GetPrintParamListMelanopic},
    {InstrumentKind::InfraredFlicker, GetPrintParamListInfraredFlicker},
};
// The one extra is BasicIlluminance, handled outside the table. The check compares counts only, so
// a new kind stops the build until a row is added, but it does not tell which kind each row names.
static_assert(std::size(KindSheets) + 1 == kInstrumentKindCount, "every kind other than BasicIlluminance");

}  // namespace

int GetPrintParamList(const CSpectDataInfo& record, InstrumentType typeCode, int language,
                      std::vector<CString>& printNames, std::vector<CString>& printValues)
{
    // The builders only append, so both lists must be emptied first. Otherwise the rows of an
    // earlier record would stay in front, and a return of 0 would leave old rows behind.
    printNames.clear();
    printValues.clear();
    const InstrumentKind kind = KindOfType(typeCode);
    // This builder takes the type code as an extra argument, so its address does not fit
    // PrintSheetBuilder and it cannot stand in the table.
    if (kind == InstrumentKind::BasicIlluminance)
        return GetPrintParamListBasicIlluminance(record, typeCode, language, printNames, printValues);
    for (const KindSheet& entry : KindSheets) {
        if (entry.kind == kind)
            return entry.builder(record, language, printNames, printValues);
    }
    // Reached when no entry carries the kind.
    return 0;
}
