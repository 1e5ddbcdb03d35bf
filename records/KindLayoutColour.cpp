/*
 * Describes the two colour-meter kinds as row lists and leaves the reading and writing to the
 * shared walkers. Each kind passes a single list as both its reply and its file order, so an edit
 * to a list changes both formats together. Neither uses slots, so the test type has no effect on
 * where a value goes.
 */
#include "records/KindLayoutColour.h"

#include <array>

#include "records/KindLayout.h"
#include "records/LayoutRowRuns.h"
#include "records/SpectDataInfo.h"

namespace {

using R = CSpectDataInfo;

// These seven floats take 28 bytes, which moves each later row by that much compared with the
// Colour layout.
constexpr std::array kTransmittanceRows = {
    Row<&R::Transmittance>(),      Row<&R::T_UV>(), Row<&R::T_B>(), Row<&R::T_G>(), Row<&R::T_R>(), Row<&R::T_IR>(),
    Row<&R::CustomTransmittance>()};
constexpr std::array kCoordinateRows = {Row<&R::x>(), Row<&R::y>(),  Row<&R::u>(),
                                        Row<&R::v>(), Row<&R::u2>(), Row<&R::v2>()};
constexpr auto kColourLayoutRows =
    JoinRows(kLabRgbRows, kCoordinateRows, kTristimulusRows, kStatusRows, kWaveRangeRows);
constexpr auto kTransmittanceColourRows =
    JoinRows(kTransmittanceRows, kLabRgbRows, kCoordinateRows, kTristimulusRows, kStatusRows, kWaveRangeRows);

constexpr int kBodyFromVer = 1020;
// The empty last member exempts no type code, so a reply row flagged as integration time is
// divided by 1000.
constexpr KindLayout kColourLayout{kColourLayoutRows, kColourLayoutRows, kBodyFromVer, kBodyFromVer, {}};
constexpr KindLayout kTransmittanceColourLayout{
    kTransmittanceColourRows, kTransmittanceColourRows, kBodyFromVer, kBodyFromVer, {}};

}  // namespace

bool DecodeKindBodyColour(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(kColourLayout, reply, pos, record, points);
}

bool DecodeKindBodyTransmittanceColour(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record,
                                       int points)
{
    return DecodeKindBody(kTransmittanceColourLayout, reply, pos, record, points);
}

void SerializeKindBodyColour(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kColourLayout, ar, record, points);
}

void SerializeKindBodyTransmittanceColour(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kTransmittanceColourLayout, ar, record, points);
}
