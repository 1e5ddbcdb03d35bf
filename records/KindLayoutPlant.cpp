/*
 * Defines the reply and file sequences of the three plant-lighting kinds and binds each pair into
 * a layout. The kinds share the illuminance runs but place the plant block differently:
 * PlantLighting puts it in front, the two TM-30 kinds after TLCI. Reply and file sequences are
 * kept apart because they differ in order or in firmware limits, so a new field usually has to be
 * added to both. The wrappers at the end only select a layout for the shared decoder or
 * serializer.
 */
#include "records/KindLayoutPlant.h"

#include <array>

#include "records/KindLayout.h"
#include "records/LayoutRowRuns.h"
#include "records/SpectDataInfo.h"

namespace {

using R = CSpectDataInfo;

// PPFD_IR and Kppfv: in replies from firmware 1120 on, in every PlantLighting file.
constexpr std::array kInfraredPpfdFrom1120Rows = {Row<&R::PPFD_IR>(FromVer(1120)), Row<&R::Kppfv>(FromVer(1120))};

// PlantLighting: the plant block comes before the illuminance sequence.
constexpr std::array kPhotosynthesisHead = {Row<&R::PAR>(), Row<&R::PPFD>()};
// Below firmware 1120 the run is empty; at 1150 it holds PPFD_UV, PPFD_B, PPFD_G and PPFD_R; from
// 1210 PPFD_FR follows them.
constexpr std::array kPpfdBandRows = {
    Row<&R::PPFD_UV>(FromVer(1120)), Row<&R::PPFD_B>(FromVer(1120)),  Row<&R::PPFD_G>(FromVer(1120)),
    Row<&R::PPFD_R>(FromVer(1120)),  Row<&R::PPFD_FR>(FromVer(1210)),
};
// EchA and EchB start at firmware 1203 here but at 1210 in the TM-30 run below, so the two runs
// cannot be merged. The length goes from 6 rows below 1203 to 8 at 1203 and 11 at 1210.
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
    kPhotosynthesisHead, kPpfdBandRows, kInfraredPpfdFrom1120Rows, kPlantLightingBandRows, kIlluminanceHead,
    kChromaticityRows, kRenderingRows, kIrradianceRow, kSpectralShapeRows, kTlciRow, kStatusRows, kWaveRangeRows);
// Takes kInfraredPpfdRows without the 1120 limit. For firmware 1100 a reply runs PAR, PPFD, YPFD,
// while the file runs PAR, PPFD, PPFD_IR, Kppfv, YPFD. Using the reply rows for such a file would
// read PPFD_IR as YPFD and shift the rest.
constexpr auto kPlantLightingFileRows = JoinRows(
    kPhotosynthesisHead, kPpfdBandRows, kInfraredPpfdRows, kPlantLightingBandRows, kIlluminanceHead, kChromaticityRows,
    kRenderingRows, kIrradianceRow, kSpectralShapeRows, kTlciRow, kStatusRows, kWaveRangeRows);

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
constexpr auto kTm30ReplyPlantRows = JoinRows(kTm30BandRows, kFarRedPpfdRow, kInfraredPpfdFrom1120Rows, kYieldRows);
// Keeps the 1120 limit on PPFD_IR and Kppfv, unlike PlantLighting's file, so below 1120 neither
// the reply nor the file of a TM-30 kind has them.
constexpr auto kTm30FilePlantRows = JoinRows(kTm30BandRows, kInfraredPpfdFrom1120Rows, kFarRedPpfdRow, kYieldRows);

constexpr auto kPlantTm30ReplyRows =
    JoinRows(kIlluminanceHead, kChromaticityRows, kTm30Rows, kRenderingRows, kIrradianceRow, kSpectralShapeRows,
             kTlciRow, kTm30ReplyPlantRows, kStatusRows, kWaveRangeRows);
constexpr auto kPlantTm30FileRows =
    JoinRows(kIlluminanceHead, kChromaticityRows, kTm30Rows, kRenderingRows, kIrradianceRow, kSpectralShapeRows,
             kTlciRow, kTm30FilePlantRows, kStatusRows, kWaveRangeRows);
// Three runs set this apart from kPlantTm30ReplyRows: the hazard rows after the irradiance, the
// flicker values between TLCI and the plant block, and the waveform between status and wave range.
// The file sequence below has them at the same places.
constexpr auto kPlantTm30FlickerReplyRows = JoinRows(
    kIlluminanceHead, kChromaticityRows, kTm30Rows, kRenderingRows, kIrradianceRow, kFlickerHazardRows,
    kSpectralShapeRows, kTlciRow, kFlickerValueRows, kTm30ReplyPlantRows, kStatusRows, kWaveformRow, kWaveRangeRows);
constexpr auto kPlantTm30FlickerFileRows = JoinRows(
    kIlluminanceHead, kChromaticityRows, kTm30Rows, kRenderingRows, kIrradianceRow, kFlickerHazardRows,
    kSpectralShapeRows, kTlciRow, kFlickerValueRows, kTm30FilePlantRows, kStatusRows, kWaveformRow, kWaveRangeRows);

constexpr int kBodyFromVer = 1020;

// The reply sequence comes first and the file sequence second. Both have the same type of role in
// the initializer, so swapping them could go unnoticed until a record is read back with shifted
// fields.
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
