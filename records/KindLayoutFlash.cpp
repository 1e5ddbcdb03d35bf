/*
 * Describes the flash kind as one row list that serves both replies and files, walked by the
 * shared functions without slots. The two directions differ in the firmware version from which
 * they apply.
 */
#include "records/KindLayoutFlash.h"

#include <array>

#include "records/KindLayout.h"
#include "records/LayoutRowRuns.h"
#include "records/SpectDataInfo.h"

namespace {

using R = CSpectDataInfo;

constexpr std::array kFlashRows = {Row<&R::EffectiveLux>(), Row<&R::PeakLux>(), Row<&R::LuxIntegral>(),
                                   Row<&R::FlashTime>()};
// The chromaticity values with y0 and dy before the SDCM.
constexpr std::array kFlashChromaticityRows = {
    Row<&R::CCT>(), Row<&R::Duv>(), Row<&R::x>(),  Row<&R::y>(),  Row<&R::u>(),    Row<&R::v>(),
    Row<&R::u2>(),  Row<&R::v2>(),  Row<&R::y0>(), Row<&R::dy>(), Row<&R::Sdcm>(),
};
constexpr std::array kIrradianceRows = {Row<&R::Ee>(), Row<&R::Ebh>(), Row<&R::Ec>(), Row<&R::Gp>()};

// The order is the byte order of both formats, so moving a run would misread existing files as
// well as replies.
constexpr auto kRows =
    JoinRows(kFlickerValueRows, kFlashRows, kIlluminanceHead, kFlashChromaticityRows, kRenderingRows, kIrradianceRows,
             kSpectralShapeRows, kTlciRow, kStatusRows, kWaveformRow, kWaveRangeRows);

// Files of any firmware hold the body; replies only from 1020.
constexpr KindLayout kLayout{kRows, kRows, 1020, 0, {}};

}  // namespace

// Below 1020 this returns true with pos and the record unchanged, so success does not mean that
// values were read.
bool DecodeKindBodyFlash(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(kLayout, reply, pos, record, points);
}

void SerializeKindBodyFlash(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kLayout, ar, record, points);
}
