#include "records/KindLayoutPlant.h"

#include <array>

#include "records/KindLayout.h"
#include "records/SpectDataInfo.h"

namespace {

using R = CSpectDataInfo;

constexpr std::array kIlluminanceHead = {Row<&R::Lx>(), Row<&R::Efc>()};
constexpr std::array kIrradianceRow = {Row<&R::Ee>()};
constexpr std::array kTlciRow = {Row<&R::fTlci>(FromVer(1210))};
constexpr std::array kTm30Rows = {Row<&R::Rf>(), Row<&R::Rg>()};
constexpr std::array kFlickerValueRows = {Row<&R::Freq>(), Row<&R::MD>(), Row<&R::fPF>(), Row<&R::FI>()};
constexpr std::array kWaveformRow = {Row<&R::FlickerData>()};

// PPFD_IR and Kppfv: in replies from firmware 1120 on, in every PlantLighting file.
constexpr std::array kInfraredPpfdRows = {Row<&R::PPFD_IR>(FromVer(1120)), Row<&R::Kppfv>(FromVer(1120))};
constexpr std::array kFileInfraredPpfdRows = {Row<&R::PPFD_IR>(), Row<&R::Kppfv>()};

// PlantLighting: the plant block comes before the illuminance sequence.
constexpr std::array kPhotosynthesisHead = {Row<&R::PAR>(), Row<&R::PPFD>()};
constexpr std::array kPpfdBandRows = {
    Row<&R::PPFD_UV>(FromVer(1120)), Row<&R::PPFD_B>(FromVer(1120)),  Row<&R::PPFD_G>(FromVer(1120)),
    Row<&R::PPFD_R>(FromVer(1120)),  Row<&R::PPFD_FR>(FromVer(1210)),
};
constexpr std::array kPlantLightingBandRows = {
    Row<&R::YPFD>(),
    Row<&R::EchA>(FromVer(1203)),
    Row<&R::EchB>(FromVer(1203)),
    Row<&R::Ep>(),
    Row<&R::Eb>(),
    Row<&R::Ey>(),
    Row<&R::Er>(),
    Row<&R::Euv>(FromVer(1210)),
    Row<&R::Efr>(FromVer(1210)),
    Row<&R::Ec>(FromVer(1210)),
    Row<&R::ErbRatio>(),
};
constexpr auto kPlantLightingReplyRows = JoinRows(
    kPhotosynthesisHead, kPpfdBandRows, kInfraredPpfdRows, kPlantLightingBandRows, kIlluminanceHead, kChromaticityRows,
    kRenderingRows, kIrradianceRow, kSpectralShapeRows, kTlciRow, kStatusRows, kWaveRangeRows);
constexpr auto kPlantLightingFileRows = JoinRows(
    kPhotosynthesisHead, kPpfdBandRows, kFileInfraredPpfdRows, kPlantLightingBandRows, kIlluminanceHead,
    kChromaticityRows, kRenderingRows, kIrradianceRow, kSpectralShapeRows, kTlciRow, kStatusRows, kWaveRangeRows);

// The TM-30 kinds: the plant block after TLCI (and the flicker values). The
// reply sends PPFD_FR between PPFD_R and PPFD_IR, the file keeps it after Kppfv.
constexpr std::array kTm30BandRows = {
    Row<&R::Eb>(),
    Row<&R::Ey>(),
    Row<&R::Er>(),
    Row<&R::Euv>(FromVer(1210)),
    Row<&R::Efr>(FromVer(1210)),
    Row<&R::Eir>(FromVer(1210)),
    Row<&R::Ec>(FromVer(1210)),
    Row<&R::ErbRatio>(),
    Row<&R::PAR>(),
    Row<&R::EchA>(FromVer(1210)),
    Row<&R::EchB>(FromVer(1210)),
    Row<&R::PPFD>(),
    Row<&R::PPFD_UV>(FromVer(1120)),
    Row<&R::PPFD_B>(FromVer(1120)),
    Row<&R::PPFD_G>(FromVer(1120)),
    Row<&R::PPFD_R>(FromVer(1120)),
};
constexpr std::array kFarRedPpfdRow = {Row<&R::PPFD_FR>(FromVer(1210))};
constexpr std::array kYieldRows = {Row<&R::YPFD>(), Row<&R::Ep>()};
constexpr auto kTm30ReplyPlantRows = JoinRows(kTm30BandRows, kFarRedPpfdRow, kInfraredPpfdRows, kYieldRows);
constexpr auto kTm30FilePlantRows = JoinRows(kTm30BandRows, kInfraredPpfdRows, kFarRedPpfdRow, kYieldRows);

constexpr std::array kHazardRows = {Row<&R::Ebh>(), Row<&R::Bek>(FromVer(1120)),
                                    Row<&R::B_Tmax>(OutsideVer(1210, 1220)), Row<&R::B_Rg>(OutsideVer(1210, 1220))};

constexpr auto kPlantTm30ReplyRows =
    JoinRows(kIlluminanceHead, kChromaticityRows, kTm30Rows, kRenderingRows, kIrradianceRow, kSpectralShapeRows,
             kTlciRow, kTm30ReplyPlantRows, kStatusRows, kWaveRangeRows);
constexpr auto kPlantTm30FileRows =
    JoinRows(kIlluminanceHead, kChromaticityRows, kTm30Rows, kRenderingRows, kIrradianceRow, kSpectralShapeRows,
             kTlciRow, kTm30FilePlantRows, kStatusRows, kWaveRangeRows);
constexpr auto kPlantTm30FlickerReplyRows = JoinRows(
    kIlluminanceHead, kChromaticityRows, kTm30Rows, kRenderingRows, kIrradianceRow, kHazardRows, kSpectralShapeRows,
    kTlciRow, kFlickerValueRows, kTm30ReplyPlantRows, kStatusRows, kWaveformRow, kWaveRangeRows);
constexpr auto kPlantTm30FlickerFileRows = JoinRows(
    kIlluminanceHead, kChromaticityRows, kTm30Rows, kRenderingRows, kIrradianceRow, kHazardRows, kSpectralShapeRows,
    kTlciRow, kFlickerValueRows, kTm30FilePlantRows, kStatusRows, kWaveformRow, kWaveRangeRows);

constexpr int kBodyFromVer = 1020;

constexpr KindLayout kPlantLightingLayout{
    kPlantLightingReplyRows, kPlantLightingFileRows, kBodyFromVer, kBodyFromVer, {}};
constexpr KindLayout kPlantTm30Layout{kPlantTm30ReplyRows, kPlantTm30FileRows, kBodyFromVer, kBodyFromVer, {}};
constexpr KindLayout kPlantTm30FlickerLayout{
    kPlantTm30FlickerReplyRows, kPlantTm30FlickerFileRows, kBodyFromVer, kBodyFromVer, {}};

}  // namespace

bool DecodeKindBodyPlantLighting(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(kPlantLightingLayout, reply, pos, record, points);
}

bool DecodeKindBodyPlantTm30(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(kPlantTm30Layout, reply, pos, record, points);
}

bool DecodeKindBodyPlantTm30Flicker(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(kPlantTm30FlickerLayout, reply, pos, record, points);
}

void SerializeKindBodyPlantLighting(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kPlantLightingLayout, ar, record, points);
}

void SerializeKindBodyPlantTm30(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kPlantTm30Layout, ar, record, points);
}

void SerializeKindBodyPlantTm30Flicker(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kPlantTm30FlickerLayout, ar, record, points);
}
