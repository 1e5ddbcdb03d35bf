#pragma once

#include <array>
#include <cstddef>

#include "tables/ParameterRow.h"
#include "tables/ParameterRowGroups.h"
#include "tables/ParameterTablePlantTm30.h"
#include "tables/RadiantFluxUnit.h"

// Row groups of the kinds whose records measure either a whole source (flux
// mode) or the light on an area (irradiance mode): the multi-function and
// band-ratio kinds. Each kind tells its flux mode by its own test of the
// record, passed in as FluxMode; every other mode is irradiance mode.
namespace RowGroups {

template <RowCondition A, RowCondition B>
bool Both(const CSpectDataInfo& record)
{
    return A(record) && B(record);
}

template <RowCondition A>
bool Not(const CSpectDataInfo& record)
{
    return !A(record);
}

// The rows of a group, each present only under the condition.
// Luminous flux and efficacy in flux mode, illuminance otherwise.
template <RowCondition FluxMode>
inline constexpr auto FluxHeadRows =
    JoinRows(std::array<ParameterRow, 2>{{
                 {u"Ф(lm)", u"光通量(lm)", u"光通量(lm)", u"%.2f", ReadField<&S::Flux>, FluxMode},
                 {u"η(lm/W)", u"光效(lm/W)", u"光效(lm/W)", u"%.2f", ReadField<&S::Efficiency>, FluxMode},
             }},
             PresentWhen(IlluminanceRows, Not<FluxMode>));

// The radiant flux of a flux-mode record, labelled in the unit its instrument
// reports (see RadiantFluxInMilliwatts); the value is the same either way.
template <RowCondition FluxMode>
inline constexpr std::array<ParameterRow, 2> RadiantFluxRows{{
    {u"Фe(mW)", u"辐射通量(mW)", u"輻射通量(mW)", u"%.3f", ReadField<&S::RadiaFlux>,
     Both<FluxMode, RadiantFluxInMilliwatts>},
    {u"Фe(W)", u"辐射通量(W)", u"輻射通量(W)", u"%.3f", ReadField<&S::RadiaFlux>,
     Both<FluxMode, Not<RadiantFluxInMilliwatts>>},
}};

inline constexpr std::array<ParameterRow, 1> BekRow{{
    {u"Bek(uW/lm)", u"Bek(uW/lm)", u"Bek(uW/lm)", u"%.2f", ReadField<&S::Bek>, FirmwareAtLeast<1120>},
}};

// S/P, the TM-30 indices, then the wavelengths and colour ratios.
inline constexpr auto SpTm30SpectralRows = JoinRows(RowsOf<0, 1>(SpectralRows), Tm30Rows, RowsOf<1, 9>(SpectralRows));

struct RowLabels {
    const char16_t* english;
    const char16_t* simplified;
    const char16_t* traditional;
};

// A label that reads the same in every language.
constexpr RowLabels SameInEveryLanguage(const char16_t* label) { return {label, label, label}; }

// One row of a band group: the label follows the mode, while the format, the
// value and the firmware condition are the same in both modes.
struct ModeBandRow {
    RowLabels flux;
    RowLabels irradiance;
    const char16_t* format;
    RowValueReader value;
    bool from1210 = false;
};

// The band group as the rows of one mode, taking that mode's labels; Mode is
// the test of that mode.
template <RowCondition Mode, std::size_t N>
constexpr std::array<ParameterRow, N> BandRowsInMode(const std::array<ModeBandRow, N>& bands,
                                                     RowLabels ModeBandRow::*labels)
{
    std::array<ParameterRow, N> rows{};
    for (std::size_t i = 0; i < N; ++i) {
        const ModeBandRow& band = bands[i];
        const RowLabels& label = band.*labels;
        rows[i] = {label.english, label.simplified, label.traditional,
                   band.format,   band.value,       band.from1210 ? Both<Mode, FirmwareAtLeast<1210>> : Mode};
    }
    return rows;
}

}  // namespace RowGroups
