#include "records/KindLayoutIlluminance.h"

#include <array>

#include "records/SpectDataInfo.h"

namespace {

using R = CSpectDataInfo;

// Chromaticity and colour rendering, after the two photometric values.
constexpr std::array kColourRows = {
    Row<&R::CCT>(), Row<&R::Duv>(), Row<&R::x>(),    Row<&R::y>(),  Row<&R::u>(),  Row<&R::v>(),
    Row<&R::u2>(),  Row<&R::v2>(),  Row<&R::Sdcm>(), Row<&R::Ra>(), Row<&R::Ri>(),
};

// Spectral shape and tristimulus values, after the irradiance or radiance.
constexpr std::array kSpectralRows = {
    Row<&R::SP>(),         Row<&R::DominantWave>(), Row<&R::Purity>(), Row<&R::HalfWidth>(), Row<&R::PeakWave>(),
    Row<&R::CentreWave>(), Row<&R::CentroidWave>(), Row<&R::RRatio>(), Row<&R::GRatio>(),    Row<&R::BRatio>(),
    Row<&R::fX>(),         Row<&R::fY>(),           Row<&R::fZ>(),
};

constexpr std::array kTlciRow = {Row<&R::fTlci>(FromVer(1210))};

constexpr std::array kIlluminanceHead = {Row<&R::Lx>(), Row<&R::Efc>()};
constexpr std::array kIrradianceRow = {Row<&R::Ee>()};
constexpr std::array kLuminanceHead = {Row<&R::L>(), Row<&R::Fl>()};
constexpr std::array kRadianceRow = {Row<&R::Le>()};

constexpr auto kIlluminanceRows =
    JoinRows(kIlluminanceHead, kColourRows, kIrradianceRow, kSpectralRows, kTlciRow, kStatusRows, kWaveRangeRows);
constexpr auto kNoTlciRows =
    JoinRows(kIlluminanceHead, kColourRows, kIrradianceRow, kSpectralRows, kStatusRows, kWaveRangeRows);
constexpr auto kLuminanceRows =
    JoinRows(kLuminanceHead, kColourRows, kRadianceRow, kSpectralRows, kTlciRow, kStatusRows, kWaveRangeRows);

constexpr int kBodyFromVer = 1020;
constexpr std::array kType500 = {500};

}  // namespace

const KindLayout kIlluminanceLayout{kIlluminanceRows, kIlluminanceRows, kBodyFromVer, kBodyFromVer, {}};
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
