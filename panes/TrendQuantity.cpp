/*
 * Turns a parameter index into one value of a record by way of a table of member pointers, and
 * flags the quantities that count as whole.
 */
#include "panes/TrendQuantity.h"

namespace {

// The place in this table is the parameter index. Moving or inserting an entry therefore also
// means adjusting the literals 1, 25 and 26 in TrendQuantity, which pick out CCT, VPeak and VDark.
constexpr float CSpectDataInfo::*kValues[kTrendQuantityCount] = {
    &CSpectDataInfo::Lx,
    &CSpectDataInfo::CCT,
    &CSpectDataInfo::x,
    &CSpectDataInfo::y,
    &CSpectDataInfo::u,
    &CSpectDataInfo::v,
    &CSpectDataInfo::u2,
    &CSpectDataInfo::v2,
    &CSpectDataInfo::Sdcm,
    &CSpectDataInfo::Efc,
    &CSpectDataInfo::SP,
    &CSpectDataInfo::Voltage,
    &CSpectDataInfo::Current,
    &CSpectDataInfo::Power,
    &CSpectDataInfo::Pf,
    &CSpectDataInfo::DominantWave,
    &CSpectDataInfo::Purity,
    &CSpectDataInfo::Duv,
    &CSpectDataInfo::Ra,
    &CSpectDataInfo::PeakWave,
    &CSpectDataInfo::HalfWidth,
    &CSpectDataInfo::CentreWave,
    &CSpectDataInfo::CentroidWave,
    &CSpectDataInfo::Ee,
    &CSpectDataInfo::IntegTime,
    &CSpectDataInfo::VPeak,
    &CSpectDataInfo::VDark,
    &CSpectDataInfo::fX,
    &CSpectDataInfo::fY,
    &CSpectDataInfo::fZ,
    &CSpectDataInfo::Freq,
    &CSpectDataInfo::MD,
    &CSpectDataInfo::fPF,
    &CSpectDataInfo::FI,
    &CSpectDataInfo::PAR,
    &CSpectDataInfo::PPFD,
    &CSpectDataInfo::YPFD,
    &CSpectDataInfo::Ep,
    &CSpectDataInfo::Eb,
    &CSpectDataInfo::Ey,
    &CSpectDataInfo::Er,
    &CSpectDataInfo::ErbRatio,
    &CSpectDataInfo::Rf,
    &CSpectDataInfo::Rg,
};

}  // namespace

std::optional<TrendValue> TrendQuantity(const CSpectDataInfo& record, int index)
{
    // The check has to come before the lookup, since kValues has no entry for a negative index or
    // for 44 and above.
    if (index < 0 || index >= kTrendQuantityCount)
        return std::nullopt;
    return TrendValue{record.*kValues[index], index == 1 || index == 25 || index == 26};
}
