#pragma once

#include <array>
#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterRow.h"
#include "tables/ParameterTable.h"

// Kind PlantTm30: the illuminance rows with the TM-30 indices ahead of the
// rendering rows, then the plant-lighting rows ahead of the signal rows.
extern const ParameterTable PlantTm30Table;

int BuildParameterTablePlantTm30(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                 int withValues, const CSpectDataInfo* record);

// TM-30 fidelity and gamut, as the TM-30 kinds show them after the SDCM.
inline constexpr std::array<ParameterRow, 2> Tm30Rows{{
    {u"TM-30 Rf", u"逼真度Rf", u"逼真度Rf", u"%.2f", ReadField<&CSpectDataInfo::Rf>},
    {u"TM-30 Rg", u"色域指数Rg", u"色域指數Rg", u"%.2f", ReadField<&CSpectDataInfo::Rg>},
}};

// The plant-lighting rows of the TM-30 plant kinds. Unlike the plain plant
// kind they add Eir, start with the band irradiances and show the
// chlorophyll values only from firmware 1210. The PPFD bands and Kppfv come
// with 1120; far red, Euv, Efr, Eir and Ec with 1210.
inline constexpr std::array<ParameterRow, 21> PlantTm30Rows{{
    {u"Eb(mW/cm²)", u"Eb(mW/cm²)", u"Eb(mW/cm²)", u"%.3f", ReadField<&CSpectDataInfo::Eb>},
    {u"Ey(mW/cm²)", u"Ey(mW/cm²)", u"Ey(mW/cm²)", u"%.3f", ReadField<&CSpectDataInfo::Ey>},
    {u"Er(mW/cm²)", u"Er(mW/cm²)", u"Er(mW/cm²)", u"%.3f", ReadField<&CSpectDataInfo::Er>},
    {u"Euv(mW/cm²)", u"Euv(mW/cm²)", u"Euv(mW/cm²)", u"%.3f", ReadField<&CSpectDataInfo::Euv>, FirmwareAtLeast<1210>},
    {u"Efr(mW/cm²)", u"Efr(mW/cm²)", u"Efr(mW/cm²)", u"%.3f", ReadField<&CSpectDataInfo::Efr>, FirmwareAtLeast<1210>},
    {u"Eir(mW/cm²)", u"Eir(mW/cm²)", u"Eir(mW/cm²)", u"%.3f", ReadField<&CSpectDataInfo::Eir>, FirmwareAtLeast<1210>},
    {u"Ec(mW/cm²)", u"Ec(mW/cm²)", u"Ec(mW/cm²)", u"%.3f", ReadField<&CSpectDataInfo::Ec>, FirmwareAtLeast<1210>},
    {u"Erb Ratio", u"Erb Ratio", u"Erb Ratio", u"%.3f", ReadField<&CSpectDataInfo::ErbRatio>},
    {u"PAR(mW/cm²)", u"PAR(mW/cm²)", u"PAR(mW/cm²)", u"%.3f", ReadField<&CSpectDataInfo::PAR>},
    {u"EchA(mW/cm²)", u"叶绿素A(mW/cm²)", u"葉綠素A(mW/cm²)", u"%.3f", ReadField<&CSpectDataInfo::EchA>,
     FirmwareAtLeast<1210>},
    {u"EchB(mW/cm²)", u"叶绿素B(mW/cm²)", u"葉綠素B(mW/cm²)", u"%.3f", ReadField<&CSpectDataInfo::EchB>,
     FirmwareAtLeast<1210>},
    {u"PPFD(umol/㎡/s)", u"PPFD(umol/㎡/s)", u"PPFD(umol/㎡/s)", u"%.3f", ReadField<&CSpectDataInfo::PPFD>},
    {u"PPFD_UV(umol/㎡/s)", u"PPFD_UV(umol/㎡/s)", u"PPFD_UV(umol/㎡/s)", u"%.3f", ReadField<&CSpectDataInfo::PPFD_UV>,
     FirmwareAtLeast<1120>},
    {u"PPFD_B(umol/㎡/s)", u"PPFD_B(umol/㎡/s)", u"PPFD_B(umol/㎡/s)", u"%.3f", ReadField<&CSpectDataInfo::PPFD_B>,
     FirmwareAtLeast<1120>},
    {u"PPFD_G(umol/㎡/s)", u"PPFD_G(umol/㎡/s)", u"PPFD_G(umol/㎡/s)", u"%.3f", ReadField<&CSpectDataInfo::PPFD_G>,
     FirmwareAtLeast<1120>},
    {u"PPFD_R(umol/㎡/s)", u"PPFD_R(umol/㎡/s)", u"PPFD_R(umol/㎡/s)", u"%.3f", ReadField<&CSpectDataInfo::PPFD_R>,
     FirmwareAtLeast<1120>},
    {u"PPFD_FR(umol/㎡/s)", u"PPFD_FR(umol/㎡/s)", u"PPFD_FR(umol/㎡/s)", u"%.3f", ReadField<&CSpectDataInfo::PPFD_FR>,
     FirmwareAtLeast<1210>},
    {u"PPFD_IR(umol/㎡/s)", u"PPFD_IR(umol/㎡/s)", u"PPFD_IR(umol/㎡/s)", u"%.3f", ReadField<&CSpectDataInfo::PPFD_IR>,
     FirmwareAtLeast<1120>},
    {u"Kppfv(umol/s/klm)", u"Kppfv(umol/s/klm)", u"Kppfv(umol/s/klm)", u"%.3f", ReadField<&CSpectDataInfo::Kppfv>,
     FirmwareAtLeast<1120>},
    {u"YPFD(umol/㎡/s)", u"YPFD(umol/㎡/s)", u"YPFD(umol/㎡/s)", u"%.3f", ReadField<&CSpectDataInfo::YPFD>},
    {u"Ep(mW/cm²)", u"Ep(mW/cm²)", u"Ep(mW/cm²)", u"%.3f", ReadField<&CSpectDataInfo::Ep>},
}};
