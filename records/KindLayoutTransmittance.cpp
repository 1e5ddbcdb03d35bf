/*
 * Builds the two row tables of the transmittance kinds and binds them to the layouts that the
 * reply decoders and the file bodies run on. Each table joins shared runs with rows of its own,
 * and the joined order is the order of the values in the data, so moving a run changes what can
 * still be read. Two decoders use a fixed layout; the third picks one by the record's Ver, which
 * must therefore be set beforehand.
 */
#include "records/KindLayoutTransmittance.h"

#include <array>

#include "records/KindLayout.h"
#include "records/LayoutRowRuns.h"
#include "records/SpectDataInfo.h"

namespace {

using R = CSpectDataInfo;

// Both layouts join this run, so a row added or moved here changes the long and the short format
// together.
constexpr std::array kBandRows = {Row<&R::T_UV>(),
                                  Row<&R::T_B>(),
                                  Row<&R::T_G>(),
                                  Row<&R::T_R>(),
                                  Row<&R::T_IR>(),
                                  Row<&R::CustomTransmittance>(),
                                  Row<&R::CustomAbsorptivity>()};
constexpr std::array kCutOffRow = {Row<&R::CutOffWave>()};

// Long layout. fX, fY, fZ, x and y come twice; the later occurrence is the
// one the record keeps, and both are written from the same fields.
constexpr std::array kLongHead = {Row<&R::Transmittance>(), Row<&R::VisibleTransmittance>(), Row<&R::Absorptivity>()};
constexpr std::array kFirstChromaticityRows = {Row<&R::x>(), Row<&R::y>()};
// The Reserve rows hold their places in the sequence; without them every later row would be read
// from the wrong position.
constexpr std::array k660Rows = {Row<&R::B660>(), Row<&R::Kv660>(),        Row<&R::Kn660>(),
                                 Row<&R::K660>(), Row<&R::Reserve2_660>(), Row<&R::Reserve3_660>()};
// Matches kStatusRows except for the spectrum row, which turns negative points into 0 on load;
// joining the shared run instead would lose that.
constexpr std::array kLongStatusRows = {
    Row<&R::IntegTime>(), Row<&R::VPeak>(),    Row<&R::VDark>(),           Row<&R::VDarkDAC>(),
    Row<&R::DateText>(),  Row<&R::TimeText>(), SpectrumRowClampedOnLoad(),
};
// The second fX, fY and fZ come in through the end of kSpectralShapeRows, the second x and y
// through kChromaticityRows.
constexpr auto kLongRows = JoinRows(
    kLongHead, kBandRows, kLabRgbRows, kCutOffRow, kTristimulusRows, kFirstChromaticityRows, k660Rows, kIlluminanceHead,
    kChromaticityRows, kRenderingRows, kIrradianceRow, kSpectralShapeRows, kTlciRow, kLongStatusRows, kWaveRangeRows);

// Short layout: no VisibleTransmittance, no illuminance or colour set.
constexpr std::array kShortHead = {Row<&R::Transmittance>(), Row<&R::Absorptivity>()};
constexpr auto kShortRows = JoinRows(kShortHead, kBandRows, kLabRgbRows, kCutOffRow, kStatusRows, kWaveRangeRows);

// Either decoder reads at any firmware; the file bodies start at 1020.
constexpr int kBodyFromVer = 1020;
constexpr KindLayout kLongLayout{kLongRows, kLongRows, 0, kBodyFromVer, {}};
constexpr KindLayout kShortLayout{kShortRows, kShortRows, 0, kBodyFromVer, {}};
// The bound belongs to the long side: Ver 1222 gives the short layout, 1223 the long one.
constexpr FirmwareLayouts kReplyLayouts{1223, &kShortLayout, &kLongLayout};

}  // namespace

bool DecodeKindBodyTransmittanceIlluminance(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record,
                                            int points)
{
    return DecodeKindBody(kLongLayout, reply, pos, record, points);
}

bool DecodeKindBodyTransmittance(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(kShortLayout, reply, pos, record, points);
}

bool DecodeKindBodyTransmittanceOfFirmware(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record,
                                           int points)
{
    return DecodeKindBody(kReplyLayouts.Of(record.Ver), reply, pos, record, points);
}

void SerializeKindBodyTransmittanceReflectance(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kLongLayout, ar, record, points);
}

void SerializeKindBodyAbsorbance(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kShortLayout, ar, record, points);
}
