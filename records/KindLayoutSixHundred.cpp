/*
 * Gives six kinds their field sequences, covering basic illuminance, C_LUX, plant DLI, UV energy,
 * melanopic and infrared flicker. Five of them end their measured values with the same short
 * flicker run; basic illuminance has none. Apart from what the shared runs bring, the rows carry
 * no firmware limits, and reply and file use the same sequence. The two differ only in the
 * firmware from which the kind part is present. All six layouts also share one list of type codes
 * whose integration time arrives in milliseconds.
 */
#include "records/KindLayoutSixHundred.h"

#include <array>

#include "records/KindLayout.h"
#include "records/LayoutRowRuns.h"
#include "records/SpectDataInfo.h"

namespace {

using R = CSpectDataInfo;

// Frequency, flicker percent, flicker index, duty cycle and cycle: these
// kinds send no fluctuation depth.
constexpr std::array kShortFlickerRows = {Row<&R::Freq>(), Row<&R::fPF>(), Row<&R::FI>(), Row<&R::Ec2>(),
                                          Row<&R::Ec3>()};

// The illuminance and colour values from the illuminance to the colour ratios.
constexpr auto kColourSetRows =
    JoinRows(kIlluminanceHead, kChromaticityRows, kRenderingRows, kIrradianceRow, kColourShapeRows);

constexpr std::array kCLuxRows = {Row<&R::C_LUX>(),  Row<&R::CPFD>(),   Row<&R::CPFD_UV>(),
                                  Row<&R::CPFD_B>(), Row<&R::CPFD_G>(), Row<&R::CPFD_R>()};

// Used by both the plant DLI and the melanopic sequence, so an edit changes two formats. PPFD_FR
// stands before PPFD_IR in the file too, unlike the TM-30 plant kinds, whose files put it after
// Kppfv.
constexpr std::array kDliPlantRows = {
    Row<&R::PAR>(),    Row<&R::PPFD>(),    Row<&R::PPFD_UV>(), Row<&R::PPFD_B>(), Row<&R::PPFD_G>(),
    Row<&R::PPFD_R>(), Row<&R::PPFD_FR>(), Row<&R::PPFD_IR>(), Row<&R::Kppfv>(),  Row<&R::ErbRatio>(),
    Row<&R::YPFD>(),   Row<&R::EchA>(),    Row<&R::EchB>(),    Row<&R::DLI>(),    Row<&R::CLI>(),
};

// Melanopic: x10 and y10 between y and u.
constexpr std::array kMelanopicChromaticityRows = {
    Row<&R::CCT>(), Row<&R::Duv>(), Row<&R::x>(),  Row<&R::y>(),  Row<&R::x10>(),  Row<&R::y10>(),
    Row<&R::u>(),   Row<&R::v>(),   Row<&R::u2>(), Row<&R::v2>(), Row<&R::Sdcm>(),
};
// TLCI at every firmware, unlike the other kinds.
constexpr std::array kMelanopicRows = {
    Row<&R::Ebh>(),   Row<&R::Bek>(), Row<&R::Ebi>(), Row<&R::EML>(), Row<&R::Eeml>(),  Row<&R::EmlRatio>(),
    Row<&R::EdiLx>(), Row<&R::CQS>(), Row<&R::Rf>(),  Row<&R::Rg>(),  Row<&R::fTlci>(), Row<&R::SSI>(),
};
constexpr std::array kBandIrradianceRows = {Row<&R::Eb>(), Row<&R::Eg>(), Row<&R::Er>(), Row<&R::Efr>(),
                                            Row<&R::Eir>()};

// The UV energy kind keeps this value in Ec1, a field the multi-function layout fills among its
// band values. Code that reads Ec1, or Ec2 and Ec3 from the short flicker run, must therefore
// check the record's kind first.
constexpr std::array kUvEnergyRow = {Row<&R::Ec1>()};
// Eir comes before Er, the reverse of their order in kBandIrradianceRows, so that run cannot be
// cut down to serve here.
constexpr std::array kInfraredRedRows = {Row<&R::Eir>(), Row<&R::Er>()};

// Spelled out instead of using kColourSetRows because this kind has no irradiance row: the
// rendering values are followed directly by the colour shape run.
constexpr auto kBasicIlluminanceRows =
    JoinRows(kIlluminanceHead, kChromaticityRows, kRenderingRows, kColourShapeRows, kStatusRows, kWaveRangeRows);
constexpr auto kCLuxFlickerRows = JoinRows(kCLuxRows, kColourSetRows, kShortFlickerRows, kStatusRows, kWaveRangeRows);
constexpr auto kPlantDliRows = JoinRows(kDliPlantRows, kColourSetRows, kShortFlickerRows, kStatusRows, kWaveRangeRows);
// Purely radiometric: the UV bands take the place of the illuminance, chromaticity and rendering
// runs, and line shape replaces colour shape.
constexpr auto kUVEnergyRows =
    JoinRows(kUvBandRows, kIrradianceRow, kUvEnergyRow, kLineShapeRows, kShortFlickerRows, kStatusRows, kWaveRangeRows);
// Cannot use kColourSetRows either, since x10 and y10 sit inside the chromaticity run. Its TLCI is
// in kMelanopicRows, so adding kTlciRow as the other kinds do would place the value twice.
constexpr auto kMelanopicLayoutRows =
    JoinRows(kIlluminanceHead, kMelanopicChromaticityRows, kRenderingRows, kIrradianceRow, kColourShapeRows,
             kMelanopicRows, kShortFlickerRows, kDliPlantRows, kBandIrradianceRows, kStatusRows, kWaveRangeRows);
constexpr auto kInfraredFlickerRows =
    JoinRows(kInfraredRedRows, kIrradianceRow, kLineShapeRows, kShortFlickerRows, kStatusRows, kWaveRangeRows);

constexpr int kReplyFromVer = 1020;
// Lower than the reply limit, so a file written for firmware 1010 holds the kind part although a
// reply of that firmware does not. Using one constant for both, as the other layouts do, would
// misread such files.
constexpr int kFileFromVer = 1000;
// 504 divides its integration time by 1000, as most other kinds do; these
// codes send milliseconds.
constexpr std::array kMilliseconds = {600, 601, 602, 603, 604, 605};

// The list goes by type code, not by layout, so all six can share it. A code left out, such as
// 504, has its integration time divided by 1000; a new code that sends milliseconds must be added
// to the list.
constexpr KindLayout kBasicIlluminanceLayout{kBasicIlluminanceRows, kBasicIlluminanceRows, kReplyFromVer, kFileFromVer,
                                             kMilliseconds};
constexpr KindLayout kCLuxFlickerLayout{kCLuxFlickerRows, kCLuxFlickerRows, kReplyFromVer, kFileFromVer, kMilliseconds};
constexpr KindLayout kPlantDliLayout{kPlantDliRows, kPlantDliRows, kReplyFromVer, kFileFromVer, kMilliseconds};
constexpr KindLayout kUVEnergyLayout{kUVEnergyRows, kUVEnergyRows, kReplyFromVer, kFileFromVer, kMilliseconds};
constexpr KindLayout kMelanopicLayout{kMelanopicLayoutRows, kMelanopicLayoutRows, kReplyFromVer, kFileFromVer,
                                      kMilliseconds};
constexpr KindLayout kInfraredFlickerLayout{kInfraredFlickerRows, kInfraredFlickerRows, kReplyFromVer, kFileFromVer,
                                            kMilliseconds};

}  // namespace

bool DecodeKindBodyBasicIlluminance(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(kBasicIlluminanceLayout, reply, pos, record, points);
}

bool DecodeKindBodyCLuxFlicker(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(kCLuxFlickerLayout, reply, pos, record, points);
}

bool DecodeKindBodyPlantDli(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(kPlantDliLayout, reply, pos, record, points);
}

bool DecodeKindBodyUVEnergy(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(kUVEnergyLayout, reply, pos, record, points);
}

bool DecodeKindBodyMelanopic(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(kMelanopicLayout, reply, pos, record, points);
}

bool DecodeKindBodyInfraredFlicker(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(kInfraredFlickerLayout, reply, pos, record, points);
}

// Loading and storing both go through this one call, with the archive's mode setting the
// direction, so the two cannot drift apart in field order. The same holds for the five serializers
// below.
void SerializeKindBodyBasicIlluminance(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kBasicIlluminanceLayout, ar, record, points);
}

void SerializeKindBodyCLuxFlicker(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kCLuxFlickerLayout, ar, record, points);
}

void SerializeKindBodyPlantDli(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kPlantDliLayout, ar, record, points);
}

void SerializeKindBodyUVEnergy(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kUVEnergyLayout, ar, record, points);
}

void SerializeKindBodyMelanopic(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kMelanopicLayout, ar, record, points);
}

void SerializeKindBodyInfraredFlicker(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kInfraredFlickerLayout, ar, record, points);
}
