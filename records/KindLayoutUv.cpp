#include "records/KindLayoutUv.h"

#include <array>

#include "records/KindLayout.h"
#include "records/SpectDataInfo.h"

namespace {

using R = CSpectDataInfo;

constexpr std::array kUvBandRows = {Row<&R::ESuv>(), Row<&R::Euvc>(), Row<&R::Euvb>(), Row<&R::Euva>(),
                                    Row<&R::Euv>(),  Row<&R::Eb>(),   Row<&R::Eg>()};

// Full layout: the UV bands, red and infrared, then the illuminance sequence.
constexpr std::array kFullHead = {Row<&R::Er>(), Row<&R::Eir>(), Row<&R::Lx>(), Row<&R::Efc>()};
constexpr std::array kIrradianceRow = {Row<&R::Ee>()};
constexpr std::array kTlciRow = {Row<&R::fTlci>(FromVer(1210))};
constexpr auto kFullRows = JoinRows(kUvBandRows, kFullHead, kChromaticityRows, kRenderingRows, kIrradianceRow,
                                    kSpectralShapeRows, kTlciRow, kStatusRows, kWaveRangeRows);

// Short layout: no photometric or colour values, at any firmware.
constexpr std::array kWavelengthRows = {Row<&R::Ee>(), Row<&R::HalfWidth>(), Row<&R::PeakWave>(), Row<&R::CentreWave>(),
                                        Row<&R::CentroidWave>()};
constexpr auto kShortRows = JoinRows(kUvBandRows, kWavelengthRows, kStatusRows, kWaveRangeRows);

constexpr int kBodyFromVer = 1020;
constexpr KindLayout kFullLayout{kFullRows, kFullRows, kBodyFromVer, kBodyFromVer, {}};
constexpr KindLayout kShortLayout{kShortRows, kShortRows, kBodyFromVer, kBodyFromVer, {}};

constexpr std::array kFullCodes = {8, 108};
constexpr std::array kVariants = {LayoutVariant{kFullCodes, &kFullLayout}, LayoutVariant{{}, &kShortLayout}};

}  // namespace

bool DecodeKindBodyUVIrradiance(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(LayoutOfType(kVariants, record.TypeCode), reply, pos, record, points);
}

void SerializeKindBodyUVIrradiance(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(LayoutOfType(kVariants, record.TypeCode), ar, record, points);
}
