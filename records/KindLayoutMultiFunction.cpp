/*
 * Maps the multi-function meter's reply and file onto the record, with separate row sequences
 * because the two orders differ. After the rows, a second table handles the slots whose meaning
 * depends on TestType, linking Lx, Efc and Ee to the luminous-flux fields. Decoder and serializer
 * take both tables, so each new flux field needs a carry as well as a slot.
 */
#include "records/KindLayoutMultiFunction.h"

#include <array>

#include "records/KindLayout.h"
#include "records/LayoutRowRuns.h"
#include "records/SpectDataInfo.h"

namespace {

using R = CSpectDataInfo;

// Firmware before 1210 also sends the exposure time and risk group.
constexpr std::array kIrradianceHazardExposureRows = {
    Row<&R::Ee>(), Row<&R::Ebh>(), Row<&R::Bek>(), Row<&R::B_Tmax>(BelowVer(1210)), Row<&R::B_Rg>(BelowVer(1210)),
    Row<&R::SP>()};
// Below firmware 1210 this run has 14 rows and PAR is followed directly by PPFD. From 1210 it has
// 22: six bands enter after Er, and EchA and EchB after PAR.
constexpr std::array kFlickerBandRows = {
    Row<&R::Freq>(),
    Row<&R::MD>(),
    Row<&R::fPF>(),
    Row<&R::FI>(),
    Row<&R::Eb>(),
    Row<&R::Ey>(),
    Row<&R::Er>(),
    Row<&R::Euv>(FromVer(1210)),
    Row<&R::Efr>(FromVer(1210)),
    Row<&R::Eir>(FromVer(1210)),
    Row<&R::Ec1>(FromVer(1210)),
    Row<&R::Ec2>(FromVer(1210)),
    Row<&R::Ec3>(FromVer(1210)),
    Row<&R::ErbRatio>(),
    Row<&R::PAR>(),
    Row<&R::EchA>(FromVer(1210)),
    Row<&R::EchB>(FromVer(1210)),
    Row<&R::PPFD>(),
    Row<&R::PPFD_UV>(),
    Row<&R::PPFD_B>(),
    Row<&R::PPFD_G>(),
    Row<&R::PPFD_R>(),
};

constexpr auto kReplyRows =
    JoinRows(kIlluminanceHead, kChromaticityRows, kRenderingRows, kIrradianceHazardExposureRows, kTm30Rows,
             kDominantToTlciRows, kFlickerBandRows, kFarRedPpfdRow, kInfraredPpfdRows, kYieldRows,
             kStatusElectricalRows, kWaveformRow, kWaveRangeRows);
// Must name the same fields as kReplyRows; a run added to one alone is either never stored or
// never received.
constexpr auto kFileRows = JoinRows(kIlluminanceHead, kChromaticityRows, kRenderingRows, kIrradianceHazardExposureRows,
                                    kGamutFirstTm30Rows, kDominantToTlciRows, kFlickerBandRows, kInfraredPpfdRows,
                                    kFarRedPpfdRow, kYieldRows, kStatusElectricalRows, kWaveformRow, kWaveRangeRows);

constexpr int kBodyFromVer = 1020;
constexpr KindLayout kLayout{kReplyRows, kFileRows, kBodyFromVer, kBodyFromVer, {}};

constexpr std::array kFlux = {Carry<&R::Lx, &R::Flux>(), Carry<&R::Efc, &R::Efficiency>(),
                              Carry<&R::Ee, &R::RadiaFlux>()};
// TestType 1 means flux here, but luminance in the multi-geometry layout, so the two slot tables
// are not interchangeable.
constexpr std::array kTestTypeFlux = {1, 2};
constexpr std::array kSlots = {TestTypeSlots{kTestTypeFlux, kFlux}};

}  // namespace

bool DecodeKindBodyMultiFunction(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBodyInSlots(kLayout, kSlots, reply, pos, record, points);
}

void SerializeKindBodyMultiFunction(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBodyInSlots(kLayout, kSlots, ar, record, points);
}
