/*
 * Reads and stores the multi-point illuminance record as one run of point values followed by the
 * usual illuminance sequence. A single layout drives both directions of the file and the reply, so
 * all three agree on the order.
 */
#include "records/KindLayoutMultiPoint.h"

#include <array>

#include "records/KindLayout.h"
#include "records/LayoutRowRuns.h"
#include "records/SpectDataInfo.h"

namespace {

using R = CSpectDataInfo;

// The statistics are stored as sent, never recomputed from the points.
constexpr std::array kPointRows = {
    Row<&R::Lux1>(),   Row<&R::Lux2>(),   Row<&R::Lux3>(),     Row<&R::Lux4>(),     Row<&R::Lux5>(),  Row<&R::Lux6>(),
    Row<&R::Lux7>(),   Row<&R::Lux8>(),   Row<&R::Lux9>(),     Row<&R::Lux10>(),    Row<&R::Lux11>(), Row<&R::Lux12>(),
    Row<&R::LuxMax>(), Row<&R::LuxMin>(), Row<&R::LuxAvg12>(), Row<&R::LuxAvg13>(),
};
// The 16 point rows (12 points, then maximum, minimum and two averages) have no firmware limit, so
// the illuminance head always starts 16 fields into the sequence.
constexpr auto kRows = JoinRows(kPointRows, kIlluminanceHead, kChromaticityRows, kRenderingRows, kIrradianceRow,
                                kSpectralShapeRows, kTlciRow, kStatusRows, kWaveRangeRows);

constexpr int kBodyFromVer = 1020;
constexpr KindLayout kLayout{kRows, kRows, kBodyFromVer, kBodyFromVer, {}};

}  // namespace

bool DecodeKindBodyMultiPointIlluminance(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record,
                                         int points)
{
    return DecodeKindBody(kLayout, reply, pos, record, points);
}

void SerializeKindBodyMultiPointIlluminance(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kLayout, ar, record, points);
}
