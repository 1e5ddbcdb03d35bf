/*
 * Describes the UV irradiance body as two row tables and lets the record's TypeCode choose between
 * them, for replies and files alike. Both entry points go through the same variant list, so a
 * record is stored and read back in one layout as long as its TypeCode is set before the call.
 */
#include "records/KindLayoutUv.h"

#include <array>

#include "records/KindLayout.h"
#include "records/LayoutRowRuns.h"
#include "records/SpectDataInfo.h"

namespace {

using R = CSpectDataInfo;

// Full layout: the UV bands, red and infrared, then the illuminance sequence.
constexpr std::array kRedInfraredRows = {Row<&R::Er>(), Row<&R::Eir>()};
// The TLCI row applies from firmware 1210 on, so an older body has one value less before the
// status run.
constexpr auto kFullRows = JoinRows(kUvBandRows, kRedInfraredRows, kIlluminanceHead, kChromaticityRows, kRenderingRows,
                                    kIrradianceRow, kSpectralShapeRows, kTlciRow, kStatusRows, kWaveRangeRows);

// Short layout: no photometric or colour values, at any firmware.
constexpr auto kShortRows = JoinRows(kUvBandRows, kIrradianceRow, kLineShapeRows, kStatusRows, kWaveRangeRows);

constexpr int kBodyFromVer = 1020;
constexpr KindLayout kFullLayout{kFullRows, kFullRows, kBodyFromVer, kBodyFromVer, {}};
constexpr KindLayout kShortLayout{kShortRows, kShortRows, kBodyFromVer, kBodyFromVer, {}};

constexpr std::array kFullCodes = {8, 108};
// The entry without codes takes the remaining types: 108 gets the full layout, 208 the short one.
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
