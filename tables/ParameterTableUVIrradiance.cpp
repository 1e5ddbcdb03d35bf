/*
 * Builds one fixed table of UV irradiance rows in which a condition on a row, not a second table,
 * tells the instruments apart. Rows for the full meters carry a predicate that reads the type
 * code, and for TLCI also the firmware version. The shared row groups are copied and given that
 * predicate while compiling, so their originals stay as they are for other tables.
 */
#include "tables/ParameterTableUVIrradiance.h"

#include "tables/ParameterRowGroups.h"

using namespace RowGroups;

namespace {

bool FullMeter(const CSpectDataInfo& record) { return record.TypeCode == 8 || record.TypeCode == 108; }

// Type code 8 gets the TLCI row at version 1210 but not at 1209; a type code other than 8 and 108
// does not get it at any version.
bool FullMeterWithTlci(const CSpectDataInfo& record) { return FullMeter(record) && record.Ver >= 1210; }

// The rows of a group, each present only on the full meters.
template <std::size_t N>
constexpr std::array<ParameterRow, N> OnFullMeter(std::array<ParameterRow, N> rows)
{
    // The parameter is a copy, so the shared group passed in is not changed. The assignment
    // replaces any condition a row already had, so rows with a narrower one must not pass through
    // here.
    for (ParameterRow& row : rows)
        row.presentWhen = FullMeter;
    return rows;
}

// The band units read "mW/c㎡" with U+33A1, unlike the "cm²" of Ee. The
// Chinese UV hazard labels end in 辐照/輻照 where the other bands have 辐照度.
constexpr std::array<ParameterRow, 9> BandRows{{
    {u"ESuv(mW/c㎡)", u"紫外危害辐照mW/c㎡", u"紫外危害輻照mW/c㎡", u"%.4f", ReadField<&S::ESuv>},
    {u"Euvc(mW/c㎡)", u"UVC辐照度mW/c㎡", u"UVC輻照度mW/c㎡", u"%.4f", ReadField<&S::Euvc>},
    {u"Euvb(mW/c㎡)", u"UVB辐照度mW/c㎡", u"UVB輻照度mW/c㎡", u"%.4f", ReadField<&S::Euvb>},
    {u"Euva(mW/c㎡)", u"UVA辐照度mW/c㎡", u"UVA輻照度mW/c㎡", u"%.4f", ReadField<&S::Euva>},
    {u"Euv(mW/c㎡)", u"Euv辐照度mW/c㎡", u"Euv輻照度mW/c㎡", u"%.4f", ReadField<&S::Euv>},
    {u"Eb(mW/c㎡)", u"Eb蓝光辐照度mW/c㎡", u"Eb藍光輻照度mW/c㎡", u"%.4f", ReadField<&S::Eb>},
    {u"Eg(mW/c㎡)", u"Eg绿光辐照度mW/c㎡", u"Eg綠光輻照度mW/c㎡", u"%.4f", ReadField<&S::Eg>},
    {u"Er(mW/c㎡)", u"Er红光辐照度mW/c㎡", u"Er紅光輻照度mW/c㎡", u"%.4f", ReadField<&S::Er>, FullMeter},
    {u"Eir(mW/c㎡)", u"Eir红外辐照度mW/c㎡", u"Eir紅外輻照度mW/c㎡", u"%.4f", ReadField<&S::Eir>, FullMeter},
}};

constexpr std::array<ParameterRow, 1> FineIrradianceRow{{
    {u"Ee(mW/cm²)", u"辐照度Ee(mW/cm²)", u"輻照度Ee(mW/cm²)", u"%.5f", ReadField<&S::Ee>},
}};

// SpectralRows is cut in three because only its middle part, the wavelengths, is shown for every
// type code. The pieces are picked by index (0 to 2, 3 to 6, 7 to 9), so reordering that group
// means adjusting them here.
constexpr std::array<ParameterRow, 3> ColourWaveRows{{SpectralRows[0], SpectralRows[1], SpectralRows[2]}};
constexpr std::array<ParameterRow, 4> WavelengthRows{
    {SpectralRows[3], SpectralRows[4], SpectralRows[5], SpectralRows[6]}};
constexpr std::array<ParameterRow, 3> ColourRatioRows{{SpectralRows[7], SpectralRows[8], SpectralRows[9]}};

constexpr std::array<ParameterRow, 1> UVTlciRow{{
    {u"TLCI-2012", u"TLCI-2012", u"TLCI-2012", u"%.0f", ReadField<&S::fTlci>, FullMeterWithTlci},
}};

// BandRows and UVTlciRow stay outside OnFullMeter: it would put FullMeter on all nine bands,
// hiding the first seven from other meters, and would drop the version test of the TLCI row.
constexpr auto UVIrradianceRows =
    JoinRows(TestTimeRow, BandRows, OnFullMeter(IlluminanceRows), OnFullMeter(ChromaticityRows), OnFullMeter(SdcmRow),
             OnFullMeter(RenderingRows(u"%.0f")), FineIrradianceRow, OnFullMeter(ColourWaveRows), WavelengthRows,
             OnFullMeter(ColourRatioRows), OnFullMeter(TristimulusRows), UVTlciRow, SignalRows, TestDateRow);

}  // namespace

// The extern declaration in the header gives this const object external linkage; without it the
// table would be local to this file.
constinit const ParameterTable UVIrradianceTable{UVIrradianceRows};

int BuildParameterTableUVIrradiance(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                    int withValues, const CSpectDataInfo* record)
{
    return UVIrradianceTable.Build(language, rowNames, rowFormats, withValues, record);
}
