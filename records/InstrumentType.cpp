/*
 * Turns an instrument's model name into a numeric type code, and type codes into instrument kinds.
 * The name is compared with an ordered catalogue whose first matching row gives the code. A second
 * table lists the codes of each kind: going from code to kind searches it, while going from kind
 * to codes or name indexes it directly. The two tables are linked only by the code values, so a
 * new model needs a catalogue row and, if its code is new, a place in a kind's list.
 */
#include "records/InstrumentType.h"

#include <array>
#include <cstddef>
#include <string>

namespace {

// How much of a reported name a row has to match. The looser rules accept suffixes: the First9 row
// VENK-470M takes "VENK-470M2" as well, while "VENK-470MF" gives 26 because its Whole row stands
// earlier.
enum class Match {
    Whole,   // the whole name equals the row's name, letter case ignored
    First9,  // the first nine characters equal the row's nine, letter case ignored
    Begins,  // the name starts with the row's name, letter case significant
};

// One model name and the code it gives. The name of a First9 row must be exactly nine characters
// long, since it is compared with nine characters of the reported name and a different length
// never matches. A row that is a special case of a broader one has to stand before it: VENK470UVP
// gives 8 only because its row precedes the First9 row VENK470UV, which would give 23.
struct CatalogueRow {
    std::u16string_view name;
    InstrumentType code;
    Match match;
};

constexpr Match W = Match::Whole;
constexpr Match F9 = Match::First9;
constexpr Match B = Match::Begins;

// Match order matters: the first matching row wins, so some names are caught
// by an earlier, broader row (VENK470UVS gives 23 through the VENK470UV row).
constexpr CatalogueRow kCatalogue[] = {
    {u"VENK-470C", 4, W},    {u"VENK-470P", 1, W},     {u"VENK-470S", 2, W},     {u"ZQ-LM-07IR", 2, W},
    {u"VENK-470F", 3, W},    {u"ZQ-LM09", 3, W},       {u"VENK-470FA", 26, W},   {u"VENK-470FL", 26, W},
    {u"WBT570340", 26, W},   {u"VENK-470MF", 26, W},   {u"VENK-470L", 5, W},     {u"TWRL-470L", 5, W},
    {u"VENK-470SF", 6, W},   {u"VENK-470B", 7, W},     {u"VENK-470UV", 8, W},    {u"VENK470UVP", 8, W},
    {u"QM-470UVPS", 8, W},   {u"VENK-470BL", 8, W},    {u"VENK-470BF", 9, W},    {u"RAVQ006", 9, W},
    {u"VENK-470Z", 10, W},   {u"QMC-7000U", 10, W},    {u"VENK-470A", 11, W},    {u"VENK-470M", 23, F9},
    {u"VENK470MU", 23, F9},  {u"VENK470UV", 23, F9},   {u"VENK-470I", 12, W},    {u"VENK-470", 0, W},
    {u"ZQ-LM-07", 0, W},     {u"VENK-470IR", 0, W},    {u"VENK-470PW", 14, W},   {u"VENK-470SW", 15, W},
    {u"VENK-470FW", 16, W},  {u"VENK-470LW", 18, W},   {u"VENK-470SFW", 19, W},  {u"VENK-470BW", 20, W},
    {u"VENK-470UVW", 21, W}, {u"VENK180UVS", 27, W},   {u"VENK-470UVS", 27, W},  {u"VENK-180UVS", 27, W},
    {u"QZT-180", 27, W},     {u"VENK-470BFW", 22, W},  {u"VENK-470W", 13, W},    {u"VENK470MY", 31, W},
    {u"KOLM-4816", 28, W},   {u"VENK-180C", 104, W},   {u"VENK-180P", 101, W},   {u"VENK-180S", 102, W},
    {u"VENK-180F", 103, W},  {u"VENK-180L", 105, W},   {u"VENK-180SF", 106, W},  {u"VENK-180B", 107, W},
    {u"VENK-180UV", 108, W}, {u"VENK-180BF", 109, W},  {u"VENK-180Z", 110, B},   {u"VENK-180A", 111, B},
    {u"VENK-180I", 112, W},  {u"VENK470IRS", 30, B},   {u"VENK470IR", 29, B},    {u"VENK-180W", 113, W},
    {u"VENK-180", 100, W},   {u"RDX-9000C", 204, W},   {u"RDX-9000P", 201, W},   {u"RDX-9000S", 202, W},
    {u"RDX-9000F", 203, W},  {u"RDX-9000L", 205, W},   {u"RDX-9000SF", 206, W},  {u"RDX-9000B", 207, W},
    {u"RDX-9000UV", 208, W}, {u"RDX-9000BF", 209, W},  {u"RDX-9000Z", 210, B},   {u"RDX-9000A", 211, B},
    {u"RDX_9000I", 212, W},  {u"RDX_9000W", 213, W},   {u"RDX_9000PW", 214, W},  {u"RDX_9000SW", 215, W},
    {u"RDX_9000FW", 216, W}, {u"RDX_9000CW", 217, W},  {u"RDX_9000LW", 218, W},  {u"RDX_9000SFW", 219, W},
    {u"RDX_9000BW", 220, W}, {u"RDX_9000UVW", 221, W}, {u"RDX_9000BFW", 222, W}, {u"RDX_9000M", 223, W},
    {u"RDX-9000", 200, W},   {u"DVO-SP7C", 304, W},    {u"DVO-SP7P", 301, W},    {u"DVO-SP7S", 302, W},
    {u"DVO-SP7F", 303, W},   {u"DVO-SP7L", 305, W},    {u"DVO-SP7SF", 306, W},   {u"DVO-SP7B", 307, W},
    {u"DVO-SP7UV", 308, W},  {u"DVO-SP7BF", 309, W},   {u"DVO-SP7", 300, W},     {u"DVO-SP7Z", 310, B},
    {u"DVO-SP7A", 311, B},   {u"VENK-750", 400, W},    {u"VENK-750T", 401, W},   {u"VENK-760T", 25, W},
    {u"VENK-760", 25, W},    {u"VENK-470T", 25, W},    {u"VENK-770T", 25, W},    {u"RDX-9600", 25, W},
    {u"VENK-600", 500, W},   {u"VENK-600P", 501, W},   {u"EKOLM-600P", 501, W},  {u"KOLM-600P", 501, W},
    {u"VENK-600I", 500, W},  {u"KOLM-600I", 500, W},   {u"KOLM-600", 500, W},    {u"VENK-600F", 503, W},
    {u"KOLM-620", 504, W},   {u"KOLM620CV", 505, W},   {u"KOLM-630", 600, W},    {u"KOLM-610", 600, W},
    {u"KOLM-630C", 601, W},  {u"KOLM-610C", 601, W},   {u"KOLM-630P", 602, W},   {u"KOLM-610P", 602, W},
    {u"KOLM-630UV", 603, W}, {u"KOLM-610UV", 603, W},  {u"KOLM-630PR", 604, W},  {u"KOLM-610PR", 604, W},
    {u"KOLM-630IR", 605, W}, {u"KOLM-610IR", 605, W},
};

// Folds only a to z, for example 'c' (0x63) to 'C' (0x43); every other character is compared
// exactly, whatever the locale.
char16_t FoldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool EqualNoCase(std::u16string_view a, std::u16string_view b)
{
    // Different lengths are rejected first, so "VENK-470" does not match "VENK-470C" and the loop
    // can index both views with one counter.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Applies the row's own rule. Case matters only for Begins rows: "venk-470c" still gives 4, but
// "venk-180z" does not match the row VENK-180Z.
bool RowMatches(const CatalogueRow& row, std::u16string_view name)
{
    switch (row.match) {
    case Match::Whole:
        return EqualNoCase(name, row.name);
    case Match::First9:
        return name.size() >= 9 && EqualNoCase(name.substr(0, 9), row.name);
    case Match::Begins:
        return name.starts_with(row.name);
    }
    return false;
}

// One kind with its name and type codes. The span only refers to one of the constant arrays below,
// which last as long as the program, so it can be handed to callers without a copy.
struct KindCodes {
    InstrumentKind kind;
    std::string_view name;
    std::span<const InstrumentType> codes;
};

// No code stands in two of these lists. If one did, KindOfType would return the kind whose row
// comes first in kKinds, while TypeCodesOfKind would report the code for both.
constexpr InstrumentType kIlluminance[] = {0, 13, 100, 113, 200, 300};
constexpr InstrumentType kPlantLighting[] = {1, 14, 101, 201, 301, 501};
constexpr InstrumentType kPlantTm30[] = {2, 15, 102, 202, 302};
constexpr InstrumentType kFlicker[] = {3, 16, 103, 203, 303, 503};
constexpr InstrumentType kIlluminanceNoTlci[] = {4, 104, 204};
constexpr InstrumentType kLuminance[] = {5, 18, 105, 205, 305};
constexpr InstrumentType kPlantTm30Flicker[] = {6, 19, 106, 206, 306};
constexpr InstrumentType kBlueLightHazard[] = {7, 20, 107, 207, 307};
// The hyphen in a name can decide the kind: "VENK-470UVS" gives 27 and belongs here, while
// "VENK470UVS" gives 23 and so belongs to kMultiFunction.
constexpr InstrumentType kUVIrradiance[] = {8, 21, 27, 108, 208, 308};
constexpr InstrumentType kBlueLightHazardFlicker[] = {9, 22, 109, 209, 309};
constexpr InstrumentType kMultiGeometry[] = {10, 110, 210, 310};
constexpr InstrumentType kLuminousFlux[] = {11, 111, 211, 311};
constexpr InstrumentType kIlluminanceIntegerRi[] = {12, 112, 212, 500};
constexpr InstrumentType kMultiFunction[] = {23, 223};
constexpr InstrumentType kTransmittanceReflectance[] = {25};
constexpr InstrumentType kFlash[] = {26};
constexpr InstrumentType kMultiPointIlluminance[] = {28};
constexpr InstrumentType kInfraredBands[] = {29};
constexpr InstrumentType kInfraredCustomBand[] = {30};
constexpr InstrumentType kBandRatio[] = {31};
constexpr InstrumentType kColour[] = {400};
constexpr InstrumentType kTransmittanceColour[] = {401};
constexpr InstrumentType kAbsorbance[] = {402};
constexpr InstrumentType kBasicIlluminance[] = {504, 600};
constexpr InstrumentType kCLuxFlicker[] = {601};
constexpr InstrumentType kPlantDli[] = {602};
constexpr InstrumentType kUVEnergy[] = {603};
constexpr InstrumentType kMelanopic[] = {604};
constexpr InstrumentType kInfraredFlicker[] = {605};

using K = InstrumentKind;
// Indexed by the enum value minus one.
constexpr std::array<KindCodes, kInstrumentKindCount> kKinds = {{
    {K::Illuminance, "Illuminance", kIlluminance},
    {K::PlantLighting, "PlantLighting", kPlantLighting},
    {K::PlantTm30, "PlantTm30", kPlantTm30},
    {K::Flicker, "Flicker", kFlicker},
    {K::IlluminanceNoTlci, "IlluminanceNoTlci", kIlluminanceNoTlci},
    {K::Luminance, "Luminance", kLuminance},
    {K::PlantTm30Flicker, "PlantTm30Flicker", kPlantTm30Flicker},
    {K::BlueLightHazard, "BlueLightHazard", kBlueLightHazard},
    {K::UVIrradiance, "UVIrradiance", kUVIrradiance},
    {K::BlueLightHazardFlicker, "BlueLightHazardFlicker", kBlueLightHazardFlicker},
    {K::MultiGeometry, "MultiGeometry", kMultiGeometry},
    {K::LuminousFlux, "LuminousFlux", kLuminousFlux},
    {K::IlluminanceIntegerRi, "IlluminanceIntegerRi", kIlluminanceIntegerRi},
    {K::MultiFunction, "MultiFunction", kMultiFunction},
    {K::TransmittanceReflectance, "TransmittanceReflectance", kTransmittanceReflectance},
    {K::Flash, "Flash", kFlash},
    {K::MultiPointIlluminance, "MultiPointIlluminance", kMultiPointIlluminance},
    {K::InfraredBands, "InfraredBands", kInfraredBands},
    {K::InfraredCustomBand, "InfraredCustomBand", kInfraredCustomBand},
    {K::BandRatio, "BandRatio", kBandRatio},
    {K::Colour, "Colour", kColour},
    {K::TransmittanceColour, "TransmittanceColour", kTransmittanceColour},
    {K::Absorbance, "Absorbance", kAbsorbance},
    {K::BasicIlluminance, "BasicIlluminance", kBasicIlluminance},
    {K::CLuxFlicker, "CLuxFlicker", kCLuxFlicker},
    {K::PlantDli, "PlantDli", kPlantDli},
    {K::UVEnergy, "UVEnergy", kUVEnergy},
    {K::Melanopic, "Melanopic", kMelanopic},
    {K::InfraredFlicker, "InfraredFlicker", kInfraredFlicker},
}};

// Checks at compile time that row i holds the kind with value i + 1, on which the direct indexing
// in TypeCodesOfKind and KindName relies. A row left out at the end is caught too, because the
// array then ends in an element whose kind is zero.
constexpr bool KindTableInEnumOrder()
{
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        if (static_cast<std::size_t>(kKinds[i].kind) != i + 1) {
            return false;
        }
    }
    return true;
}
static_assert(KindTableInEnumOrder(), "kind table must follow the enum order");

}  // namespace

// Walks the catalogue from the top and returns the code of the first matching row. A name that
// matches no row, the empty name included, gives kUnknownModelType.
InstrumentType GetInstrumentType(const CString& modelName)
{
    const std::u16string_view name = modelName.str();
    InstrumentType code = kUnknownModelType;
    for (const CatalogueRow& row : kCatalogue) {
        if (RowMatches(row, name)) {
            code = row.code;
            // Stopping here is what makes the row order count: "VENK470IRS" matches the row for 30
            // and then also the shorter VENK470IR, which would overwrite the result with 29.
            break;
        }
    }
    return code;
}

// Searches the lists kind by kind; 27, for example, is found in the list of UVIrradiance. A code
// that stands in no list, such as 217, gives None, so callers must be ready for None even when the
// model name was recognised.
InstrumentKind KindOfType(InstrumentType typeCode)
{
    for (const KindCodes& k : kKinds) {
        for (InstrumentType c : k.codes) {
            if (c == typeCode) {
                return k.kind;
            }
        }
    }
    return InstrumentKind::None;
}

std::span<const InstrumentType> TypeCodesOfKind(InstrumentKind kind)
{
    // None has no row in kKinds, so it is answered before the table is indexed. Any other argument
    // must be a declared kind, because the index is not checked: Illuminance, with value 1, reads
    // row 0.
    if (kind == InstrumentKind::None) {
        return {};
    }
    return kKinds[static_cast<std::size_t>(kind) - 1].codes;
}

// Indexes the table as TypeCodesOfKind does, with the same precondition. The returned view refers
// to a string literal and stays valid for the whole run.
std::string_view KindName(InstrumentKind kind)
{
    if (kind == InstrumentKind::None) {
        return "None";
    }
    return kKinds[static_cast<std::size_t>(kind) - 1].name;
}
