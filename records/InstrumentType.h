#pragma once
// Instrument type codes, the model catalogue that maps model names to them,
// and the grouping of type codes into instrument kinds.

#include "platform/CString.h"

#include <span>
#include <string_view>

// Integer type code of an instrument model. For the four hand-held lines it is
// line * 100 + suffix kind (lines 0..3); other groups use 25..31, 400..402,
// 500..505 and 600..605. Everything that differs between models dispatches on it.
using InstrumentType = int;

// The code a model name gets when no catalogue row matches it.
inline constexpr InstrumentType kUnknownModelType = 4;

// Maps a model name to its type code through the model catalogue. Names not in
// the catalogue give 4. A pure look-up: the decode, load or identification
// that asks keeps the code where it needs it.
InstrumentType GetInstrumentType(const CString& modelName);

// Type codes grouped by what they share: one parameter table, one result-row
// formatter, one print sheet and (mostly) one record layout.
enum class InstrumentKind {
    None,  // the type code belongs to no kind: header only, no parameter rows
    Illuminance,
    PlantLighting,
    PlantTm30,
    Flicker,
    IlluminanceNoTlci,
    Luminance,
    PlantTm30Flicker,
    BlueLightHazard,
    UVIrradiance,
    BlueLightHazardFlicker,
    MultiGeometry,
    LuminousFlux,
    IlluminanceIntegerRi,
    MultiFunction,
    TransmittanceReflectance,
    Flash,
    MultiPointIlluminance,
    InfraredBands,
    InfraredCustomBand,
    BandRatio,
    Colour,
    TransmittanceColour,
    Absorbance,
    BasicIlluminance,
    CLuxFlicker,
    PlantDli,
    UVEnergy,
    Melanopic,
    InfraredFlicker,
};

inline constexpr int kInstrumentKindCount = 29;  // kinds other than None

// The kind of a type code, or InstrumentKind::None (for example 17, 213..222,
// 304, 505 and every code outside the scheme). This is the one place that
// groups type codes; decoders, tables, row cells and print sheets dispatch on it.
InstrumentKind KindOfType(InstrumentType typeCode);

// The type codes of a kind in ascending order; empty for None.
std::span<const InstrumentType> TypeCodesOfKind(InstrumentKind kind);

// The kind's name as written in code ("Illuminance", "PlantTm30", ...); "None" for None.
std::string_view KindName(InstrumentKind kind);
