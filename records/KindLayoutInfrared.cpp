/*
 * Supplies the two infrared kinds with their field sequences for replies and files. Both are built
 * from the same custom-band run, status run and wave range, so the first kind is simply the second
 * with four fixed bands in front. The wrappers pass the matching layout to the shared decoder or
 * serializer.
 */
#include "records/KindLayoutInfrared.h"

#include <array>

#include "records/KindLayout.h"
#include "records/LayoutRowRuns.h"
#include "records/SpectDataInfo.h"

namespace {

using R = CSpectDataInfo;

constexpr std::array kFixedBandRows = {Row<&R::Eg>(), Row<&R::Er>(), Row<&R::Efr>(), Row<&R::Eir>()};
constexpr std::array kCustomBandRow = {Row<&R::Ec>()};
// Shared by both kinds, so a row added here enters both formats at once, in replies and in files.
constexpr auto kCustomBandRows = JoinRows(kCustomBandRow, kIrradianceRow, kLineShapeRows);
// Eg, Er, Efr and Eir must come first; only after them does the sequence match kCustomRows.
constexpr auto kBandsRows = JoinRows(kFixedBandRows, kCustomBandRows, kStatusRows, kWaveRangeRows);
constexpr auto kCustomRows = JoinRows(kCustomBandRows, kStatusRows, kWaveRangeRows);

constexpr int kBodyFromVer = 1020;
constexpr KindLayout kBandsLayout{kBandsRows, kBandsRows, kBodyFromVer, kBodyFromVer, {}};
constexpr KindLayout kCustomLayout{kCustomRows, kCustomRows, kBodyFromVer, kBodyFromVer, {}};

}  // namespace

bool DecodeKindBodyInfraredBands(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(kBandsLayout, reply, pos, record, points);
}

bool DecodeKindBodyInfraredCustomBand(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(kCustomLayout, reply, pos, record, points);
}

void SerializeKindBodyInfraredBands(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kBandsLayout, ar, record, points);
}

void SerializeKindBodyInfraredCustomBand(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kCustomLayout, ar, record, points);
}
