/*
 * Holds the field sequences of the plain spectral meters and passes them to the generic reply
 * decoder and file serializer. Three sequences serve four layouts: the full illuminance one, one
 * without TLCI, and one with luminance values in place of the illuminance ones. The wrappers only
 * choose a layout; order, firmware limits and the unit of the integration time all come from the
 * tables. Each layout uses one sequence for both reply and file, so the two change together.
 */
#include "records/KindLayoutIlluminance.h"

#include <array>

#include "records/LayoutRowRuns.h"
#include "records/SpectDataInfo.h"

namespace {

using R = CSpectDataInfo;

constexpr std::array kLuminanceHead = {Row<&R::L>(), Row<&R::Fl>()};
constexpr std::array kRadianceRow = {Row<&R::Le>()};

constexpr auto kIlluminanceRows = JoinRows(kIlluminanceHead, kChromaticityRows, kRenderingRows, kIrradianceRow,
                                           kSpectralShapeRows, kTlciRow, kStatusRows, kWaveRangeRows);
// Must stay a separate sequence: where firmware sends TLCI, reading one of these bodies with
// kIlluminanceRows would take the first status value for TLCI and shift what follows.
constexpr auto kNoTlciRows = JoinRows(kIlluminanceHead, kChromaticityRows, kRenderingRows, kIrradianceRow,
                                      kSpectralShapeRows, kStatusRows, kWaveRangeRows);
constexpr auto kLuminanceRows = JoinRows(kLuminanceHead, kChromaticityRows, kRenderingRows, kRadianceRow,
                                         kSpectralShapeRows, kTlciRow, kStatusRows, kWaveRangeRows);

constexpr int kBodyFromVer = 1020;
constexpr std::array kType500 = {500};

}  // namespace

// These four definitions stand outside the unnamed namespace, and the extern declarations in the
// header give them external linkage. Without that header a namespace-scope const would be private
// to this source file.
const KindLayout kIlluminanceLayout{kIlluminanceRows, kIlluminanceRows, kBodyFromVer, kBodyFromVer, {}};
// Differs from kIlluminanceLayout only in the list of type codes that send milliseconds; rows and
// firmware limits are equal.
const KindLayout kIlluminanceIntegerRiLayout{kIlluminanceRows, kIlluminanceRows, kBodyFromVer, kBodyFromVer, kType500};
const KindLayout kIlluminanceNoTlciLayout{kNoTlciRows, kNoTlciRows, kBodyFromVer, kBodyFromVer, {}};
const KindLayout kLuminanceLayout{kLuminanceRows, kLuminanceRows, kBodyFromVer, kBodyFromVer, {}};

bool DecodeKindBodyIlluminance(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(kIlluminanceLayout, reply, pos, record, points);
}

bool DecodeKindBodyIlluminanceIntegerRi(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record,
                                        int points)
{
    return DecodeKindBody(kIlluminanceIntegerRiLayout, reply, pos, record, points);
}

bool DecodeKindBodyIlluminanceNoTlci(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(kIlluminanceNoTlciLayout, reply, pos, record, points);
}

bool DecodeKindBodyLuminance(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(kLuminanceLayout, reply, pos, record, points);
}

void SerializeKindBodyIlluminance(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kIlluminanceLayout, ar, record, points);
}

void SerializeKindBodyIlluminanceNoTlci(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kIlluminanceNoTlciLayout, ar, record, points);
}

void SerializeKindBodyLuminance(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kLuminanceLayout, ar, record, points);
}
