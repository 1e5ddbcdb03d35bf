/*
 * Handles meters that measure one photometric geometry at a time and send it in the illuminance
 * meter's places. One row sequence serves every TestType; the slot table then links Lx, Efc and Ee
 * to the fields of the geometry measured.
 */
#include "records/KindLayoutMultiGeometry.h"

#include <array>

#include "records/KindLayout.h"
#include "records/LayoutRowRuns.h"
#include "records/SpectDataInfo.h"

namespace {

using R = CSpectDataInfo;

// Every geometry sends its values in the illuminance meter's slots.
constexpr auto kRows = JoinRows(kIlluminanceHead, kChromaticityRows, kRenderingRows, kIrradianceRow, kSpectralShapeRows,
                                kTlciRow, kStatusElectricalRows, kWaveRangeRows);

constexpr int kBodyFromVer = 1020;
constexpr KindLayout kLayout{kRows, kRows, kBodyFromVer, kBodyFromVer, {}};

// The reply leaves the first value in Lx for every geometry.
constexpr std::array kLuminance = {Carry<&R::Lx, &R::L>(true), Carry<&R::Efc, &R::Fl>(), Carry<&R::Ee, &R::Le>()};
constexpr std::array kFlux = {Carry<&R::Lx, &R::Flux>(true), Carry<&R::Efc, &R::Efficiency>(),
                              Carry<&R::Ee, &R::RadiaFlux>()};
// Has no carry for Lx, so with TestType 3 the first value stays in Lx in the file as well as in
// the reply.
constexpr std::array kIntensity = {Carry<&R::Efc, &R::Intensity>(), Carry<&R::Ee, &R::RadiaIntensity>()};

constexpr std::array kTestTypeLuminance = {1};
constexpr std::array kTestTypeFlux = {2};
constexpr std::array kTestTypeIntensity = {3};
// A TestType outside 1 to 3 matches no entry, and the values remain plain illuminance in Lx, Efc
// and Ee.
constexpr std::array kSlots = {TestTypeSlots{kTestTypeLuminance, kLuminance}, TestTypeSlots{kTestTypeFlux, kFlux},
                               TestTypeSlots{kTestTypeIntensity, kIntensity}};

}  // namespace

bool DecodeKindBodyMultiGeometry(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBodyInSlots(kLayout, kSlots, reply, pos, record, points);
}

void SerializeKindBodyMultiGeometry(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBodyInSlots(kLayout, kSlots, ar, record, points);
}
