/*
 * Maps a type code to the parameter table of its instrument kind. Both public lookups go through
 * FindKind, which turns the code into a kind and searches the constant array Kinds; the entry
 * found then supplies the table through its function pointer. Most entries ignore the arguments of
 * that call and return one fixed table, while one chooses by type code and another by record. The
 * lookups hand out pointers to tables owned elsewhere, so callers must not delete them, and null
 * means that nothing matched.
 */
#include "tables/KindTables.h"

#include "tables/ParameterTableAbsorbance.h"
#include "tables/ParameterTableBandRatio.h"
#include "tables/ParameterTableBasicIlluminance.h"
#include "tables/ParameterTableBlueLightHazard.h"
#include "tables/ParameterTableBlueLightHazardFlicker.h"
#include "tables/ParameterTableCLuxFlicker.h"
#include "tables/ParameterTableColour.h"
#include "tables/ParameterTableFlash.h"
#include "tables/ParameterTableFlicker.h"
#include "tables/ParameterTableIlluminance.h"
#include "tables/ParameterTableInfrared.h"
#include "tables/ParameterTableInfraredFlicker.h"
#include "tables/ParameterTableLuminance.h"
#include "tables/ParameterTableLuminousFlux.h"
#include "tables/ParameterTableMelanopic.h"
#include "tables/ParameterTableMultiFunction.h"
#include "tables/ParameterTableMultiGeometry.h"
#include "tables/ParameterTableMultiPointIlluminance.h"
#include "tables/ParameterTablePlantDli.h"
#include "tables/ParameterTablePlantLighting.h"
#include "tables/ParameterTablePlantTm30.h"
#include "tables/ParameterTablePlantTm30Flicker.h"
#include "tables/ParameterTableTransmittanceColour.h"
#include "tables/ParameterTableTransmittanceReflectance.h"
#include "tables/ParameterTableUVEnergy.h"
#include "tables/ParameterTableUVIrradiance.h"

namespace {

// One entry per kind that has a table. A kind's row cells walk the rows of
// its table, so adding a kind here gives it names, formats, values and cells.
struct KindTables {
    // The search key. No kind occurs twice in Kinds, and a second entry for the same kind would
    // never be reached, because the search stops at the first match.
    InstrumentKind kind;
    // Returns the kind's table by reference. It is a function rather than a plain pointer because
    // some kinds need the type code or the record to choose among tables. The record may be null,
    // as FindParameterTable passes on whatever it is given, so an entry that reads the record has
    // to cope with that.
    const ParameterTable& (*table)(InstrumentType typeCode, const CSpectDataInfo* record);
    // Tells whether FindCellTable may hand out the table. It is true in every entry below, so both
    // lookups give the same table for the same code and record; false would keep the names and
    // formats available but withhold the cells.
    bool hasCells;
};

// The lambdas capture nothing, which lets them convert to the function pointer in a constant
// expression. Each spells out its reference return type: without it the lambda would return a copy
// of the table, and the conversion to the pointer type would not compile. The order of entries
// does not affect which one is found.
constexpr KindTables Kinds[] = {
    {InstrumentKind::Illuminance,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return IlluminanceTable; }, true},
    {InstrumentKind::IlluminanceNoTlci,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return IlluminanceNoTlciTable; }, true},
    {InstrumentKind::IlluminanceIntegerRi,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return IlluminanceIntegerRiTable; }, true},
    {InstrumentKind::BasicIlluminance,
     [](InstrumentType typeCode, const CSpectDataInfo*) -> const ParameterTable& {
         // The only entry that looks at the type code, since the codes of this kind do not all
         // have to share one table.
         return BasicIlluminanceTable(typeCode);
     },
     true},
    {InstrumentKind::LuminousFlux,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return LuminousFluxTable; }, true},
    {InstrumentKind::BlueLightHazard,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return BlueLightHazardTable; }, true},
    {InstrumentKind::BlueLightHazardFlicker,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return BlueLightHazardFlickerTable; }, true},
    {InstrumentKind::Flicker,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return FlickerTable; }, true},
    {InstrumentKind::Flash, [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return FlashTable; },
     true},
    {InstrumentKind::Luminance,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return LuminanceTable; }, true},
    {InstrumentKind::MultiGeometry,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return MultiGeometryTable; }, true},
    {InstrumentKind::MultiPointIlluminance,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return MultiPointIlluminanceTable; }, true},
    {InstrumentKind::Colour, [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return ColourTable; },
     true},
    {InstrumentKind::PlantLighting,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return PlantLightingTable; }, true},
    {InstrumentKind::PlantTm30,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return PlantTm30Table; }, true},
    {InstrumentKind::PlantTm30Flicker,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return PlantTm30FlickerTable; }, true},
    {InstrumentKind::UVIrradiance,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return UVIrradianceTable; }, true},
    {InstrumentKind::TransmittanceReflectance,
     [](InstrumentType, const CSpectDataInfo* record) -> const ParameterTable& {
         // The only entry that looks at the record. The pointer is passed on unchecked, so the
         // function called here must accept null, which it can receive through FindParameterTable
         // but not through FindCellTable.
         return TransmittanceReflectanceTable(record);
     },
     true},
    {InstrumentKind::MultiFunction,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return MultiFunctionTable; }, true},
    {InstrumentKind::BandRatio,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return BandRatioTable; }, true},
    {InstrumentKind::InfraredBands,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return InfraredBandsTable; }, true},
    {InstrumentKind::InfraredCustomBand,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return InfraredCustomBandTable; }, true},
    {InstrumentKind::TransmittanceColour,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return TransmittanceColourTable; }, true},
    {InstrumentKind::Absorbance,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return AbsorbanceTable; }, true},
    {InstrumentKind::CLuxFlicker,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return CLuxFlickerTable; }, true},
    {InstrumentKind::PlantDli,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return PlantDliTable; }, true},
    {InstrumentKind::UVEnergy,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return UVEnergyTable; }, true},
    {InstrumentKind::Melanopic,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return MelanopicTable; }, true},
    {InstrumentKind::InfraredFlicker,
     [](InstrumentType, const CSpectDataInfo*) -> const ParameterTable& { return InfraredFlickerTable; }, true},
};

// Finds the entry of the code's kind by a linear search. The pointer returned refers to the
// constant array, so it stays valid for the whole run of the program.
const KindTables* FindKind(InstrumentType typeCode)
{
    const InstrumentKind kind = KindOfType(typeCode);
    // No entry has the kind None, so a code without a kind is answered here without walking the
    // array.
    if (kind == InstrumentKind::None)
        return nullptr;
    for (const KindTables& entry : Kinds) {
        if (entry.kind == kind)
            return &entry;
    }
    // A kind that has no entry ends here as well, so callers see the same null for an unknown code
    // and for a kind without a table. Nothing at compile time checks that Kinds is complete.
    return nullptr;
}

}  // namespace

const ParameterTable* FindParameterTable(InstrumentType typeCode, const CSpectDataInfo* record)
{
    const KindTables* entry = FindKind(typeCode);
    // The entry must be tested before its function is called. The ampersand applies to the result
    // of the call, so this is the address of the table itself and not of the function pointer.
    return entry != nullptr ? &entry->table(typeCode, record) : nullptr;
}

const ParameterTable* FindCellTable(InstrumentType typeCode, const CSpectDataInfo& record)
{
    const KindTables* entry = FindKind(typeCode);
    // The conditions run from left to right, so hasCells is read only when an entry was found. The
    // record is a reference here, and its address is therefore never null for the entry's
    // function.
    return entry != nullptr && entry->hasCells ? &entry->table(typeCode, &record) : nullptr;
}
