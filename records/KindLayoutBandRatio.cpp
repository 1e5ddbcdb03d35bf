/*
 * Describes the band-ratio kind as one row list for replies and one for files, and passes both to
 * the slot-aware walkers. The lists share most of their runs, so a change to a shared run alters
 * both formats at once. The record's TestType decides whether three of the fields stand for
 * themselves or carry flux quantities.
 */
#include "records/KindLayoutBandRatio.h"

#include <array>

#include "records/KindLayout.h"
#include "records/LayoutRowRuns.h"
#include "records/SpectDataInfo.h"

namespace {

using R = CSpectDataInfo;

constexpr std::array kIrradianceHazardRows = {Row<&R::Ee>(), Row<&R::Ebh>(), Row<&R::Bek>(), Row<&R::SP>()};
constexpr std::array kBandRows = {Row<&R::Ec1>(), Row<&R::Ec2>(), Row<&R::Eb>(),  Row<&R::Ey>(),   Row<&R::Er>(),
                                  Row<&R::Euv>(), Row<&R::Efr>(), Row<&R::Eir>(), Row<&R::Eir1>(), Row<&R::Eir2>()};
constexpr std::array kReplySeRow = {Row<&R::Ese>()};
// The file keeps a second copy of the irradiance where the reply has Ese.
constexpr std::array kFileSeRow = {Row<&R::Ee>()};
constexpr std::array kRatioRows = {Row<&R::Erc>(),      Row<&R::Ebi>(), Row<&R::Erce>(), Row<&R::Ec12>(),
                                   Row<&R::ErbRatio>(), Row<&R::Erg>(), Row<&R::Ebg>(),  Row<&R::Ircp>()};

constexpr auto kReplyRows =
    JoinRows(kIlluminanceHead, kChromaticityRows, kRenderingRows, kIrradianceHazardRows, kTm30Rows, kDominantToTlciRows,
             kBandRows, kReplySeRow, kRatioRows, kStatusRows, kWaveformRow, kWaveRangeRows);
// Ee occurs twice here, so on loading the second value replaces the first. For test type 2 both
// places hold the radiant flux, because Ee is then its slot.
constexpr auto kFileRows = JoinRows(kIlluminanceHead, kChromaticityRows, kRenderingRows, kIrradianceHazardRows,
                                    kGamutFirstTm30Rows, kDominantToTlciRows, kBandRows, kFileSeRow, kRatioRows,
                                    kStatusElectricalRows, kWaveformRow, kWaveRangeRows);

// Below this version a decode succeeds without moving pos, and the file body is empty.
constexpr int kBodyFromVer = 1020;
constexpr KindLayout kLayout{kReplyRows, kFileRows, kBodyFromVer, kBodyFromVer, {}};

// Only test type 2 measures flux with this kind.
constexpr std::array kFlux = {Carry<&R::Lx, &R::Flux>(), Carry<&R::Efc, &R::Efficiency>(),
                              Carry<&R::Ee, &R::RadiaFlux>()};
constexpr std::array kTestTypeFlux = {2};
// Other test types match no entry and use Lx, Efc and Ee directly. For type 2, decoding puts the
// earlier slot values back, while storing leaves the copied quantities in the slots.
constexpr std::array kSlots = {TestTypeSlots{kTestTypeFlux, kFlux}};

}  // namespace

bool DecodeKindBodyBandRatio(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBodyInSlots(kLayout, kSlots, reply, pos, record, points);
}

void SerializeKindBodyBandRatio(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBodyInSlots(kLayout, kSlots, ar, record, points);
}
