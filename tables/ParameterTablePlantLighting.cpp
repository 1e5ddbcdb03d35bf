/*
 * Builds a table that grows with the firmware version of the record. The local plant rows carry
 * minimum versions where a value came later, and the shared illuminance, colour and signal groups
 * follow them. Everything is joined at compile time, while the version conditions depend on the
 * record given to the build function.
 */
#include "tables/ParameterTablePlantLighting.h"

#include "tables/ParameterRowGroups.h"

using namespace RowGroups;

namespace {

// Newer firmware measures more bands: the PPFD bands and Kppfv from 1120, the
// chlorophyll values from 1203, far red, Euv, Efr and Ec from 1210. The plant
// labels read the same in every language but for the chlorophyll rows.
constexpr std::array<ParameterRow, 20> PlantRows{{
    {u"PAR(mW/cm²)", u"PAR(mW/cm²)", u"PAR(mW/cm²)", u"%.3f", ReadField<&S::PAR>},
    {u"PPFD(umol/㎡/s)", u"PPFD(umol/㎡/s)", u"PPFD(umol/㎡/s)", u"%.3f", ReadField<&S::PPFD>},
    {u"PPFD_UV(umol/㎡/s)", u"PPFD_UV(umol/㎡/s)", u"PPFD_UV(umol/㎡/s)", u"%.3f", ReadField<&S::PPFD_UV>,
     FirmwareAtLeast<1120>},
    {u"PPFD_B(umol/㎡/s)", u"PPFD_B(umol/㎡/s)", u"PPFD_B(umol/㎡/s)", u"%.3f", ReadField<&S::PPFD_B>,
     FirmwareAtLeast<1120>},
    {u"PPFD_G(umol/㎡/s)", u"PPFD_G(umol/㎡/s)", u"PPFD_G(umol/㎡/s)", u"%.3f", ReadField<&S::PPFD_G>,
     FirmwareAtLeast<1120>},
    {u"PPFD_R(umol/㎡/s)", u"PPFD_R(umol/㎡/s)", u"PPFD_R(umol/㎡/s)", u"%.3f", ReadField<&S::PPFD_R>,
     FirmwareAtLeast<1120>},
    {u"PPFD_FR(umol/㎡/s)", u"PPFD_FR(umol/㎡/s)", u"PPFD_FR(umol/㎡/s)", u"%.3f", ReadField<&S::PPFD_FR>,
     FirmwareAtLeast<1210>},
    {u"PPFD_IR(umol/㎡/s)", u"PPFD_IR(umol/㎡/s)", u"PPFD_IR(umol/㎡/s)", u"%.3f", ReadField<&S::PPFD_IR>,
     FirmwareAtLeast<1120>},
    {u"Kppfv(umol/s/klm)", u"Kppfv(umol/s/klm)", u"Kppfv(umol/s/klm)", u"%.3f", ReadField<&S::Kppfv>,
     FirmwareAtLeast<1120>},
    {u"YPFD(umol/㎡/s)", u"YPFD(umol/㎡/s)", u"YPFD(umol/㎡/s)", u"%.3f", ReadField<&S::YPFD>},
    {u"EchA(mW/cm²)", u"叶绿素A(mW/cm²)", u"葉綠素A(mW/cm²)", u"%.3f", ReadField<&S::EchA>, FirmwareAtLeast<1203>},
    {u"EchB(mW/cm²)", u"叶绿素B(mW/cm²)", u"葉綠素B(mW/cm²)", u"%.3f", ReadField<&S::EchB>, FirmwareAtLeast<1203>},
    {u"Ep(mW/cm²)", u"Ep(mW/cm²)", u"Ep(mW/cm²)", u"%.3f", ReadField<&S::Ep>},
    {u"Eb(mW/cm²)", u"Eb(mW/cm²)", u"Eb(mW/cm²)", u"%.3f", ReadField<&S::Eb>},
    {u"Ey(mW/cm²)", u"Ey(mW/cm²)", u"Ey(mW/cm²)", u"%.3f", ReadField<&S::Ey>},
    {u"Er(mW/cm²)", u"Er(mW/cm²)", u"Er(mW/cm²)", u"%.3f", ReadField<&S::Er>},
    {u"Euv(mW/cm²)", u"Euv(mW/cm²)", u"Euv(mW/cm²)", u"%.3f", ReadField<&S::Euv>, FirmwareAtLeast<1210>},
    {u"Efr(mW/cm²)", u"Efr(mW/cm²)", u"Efr(mW/cm²)", u"%.3f", ReadField<&S::Efr>, FirmwareAtLeast<1210>},
    {u"Ec(mW/cm²)", u"Ec(mW/cm²)", u"Ec(mW/cm²)", u"%.3f", ReadField<&S::Ec>, FirmwareAtLeast<1210>},
    {u"Erb Ratio", u"Erb Ratio", u"Erb Ratio", u"%.3f", ReadField<&S::ErbRatio>},
}};

// Of the 20 plant rows, 8 have no version condition, 6 need 1120, 2 need 1203 and 4 need 1210. A
// record at version 1150 thus shows 14 of them, one at 1203 shows 16 and one at 1210 all 20. Since
// these rows come before the illuminance group, every later row moves down as the version rises.
constexpr auto PlantLightingRows =
    JoinRows(TestTimeRow, PlantRows, IlluminanceRows, ChromaticityRows, SdcmRow, RenderingRows(u"%.0f"), IrradianceRow,
             SpectralRows, TristimulusRows, TlciRow, SignalRows, TestDateRow);

}  // namespace

constinit const ParameterTable PlantLightingTable{PlantLightingRows};

// Names and formats describe the rows of this one record, so lists built for a record of older
// firmware should not be reused for a newer one.
int BuildParameterTablePlantLighting(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                     int withValues, const CSpectDataInfo* record)
{
    return PlantLightingTable.Build(language, rowNames, rowFormats, withValues, record);
}
