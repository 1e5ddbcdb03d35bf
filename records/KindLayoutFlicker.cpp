/*
 * Reads instrument replies and loads or stores file bodies for three kinds of record (flicker,
 * blue-light hazard, and both together) from row tables rather than from separate code per field.
 * Each row names one record field and, where needed, the firmware range that carries it. JoinRows
 * strings shared and local runs into one sequence per kind. A field is known only by its position,
 * so the order of runs and rows is the format itself. Decoder and serializer of a kind take the
 * same KindLayout, so an edit to its rows changes reply and file together.
 */
#include "records/KindLayoutFlicker.h"

#include <array>

#include "records/KindLayout.h"
#include "records/LayoutRowRuns.h"
#include "records/SpectDataInfo.h"

namespace {

using R = CSpectDataInfo;

constexpr std::array kExposureRows = {Row<&R::B_Tmax>(), Row<&R::B_Rg>()};

// Firmware before 1210 sends the exposure time and risk group twice; both
// copies go to the same fields, so the second one is what the record keeps.
constexpr std::array kHazardRows = {
    Row<&R::Ebh>(),
    Row<&R::Bek>(FromVer(1120)),
    Row<&R::B_Tmax>(BelowVer(1210)),
    Row<&R::B_Rg>(BelowVer(1210)),
    Row<&R::Ebi>(FromVer(1203)),
    Row<&R::Aop>(FromVer(1203)),
    Row<&R::B_Tmax>(),
    Row<&R::B_Rg>(),
};

constexpr auto kFlickerRows =
    JoinRows(kFlickerValueRows, kIlluminanceHead, kChromaticityRows, kRenderingRows, kIrradianceRow, kExposureRows,
             kSpectralShapeRows, kTlciRow, kStatusRows, kWaveformRow, kWaveRangeRows);
// Firmware decides the length of the hazard run. At 1100 it is Ebh and two B_Tmax/B_Rg pairs, 5
// rows; at 1205 Bek, Ebi and Aop join them, 8 rows; at 1210 the first pair drops out, leaving 6.
constexpr auto kBlueLightHazardRows = JoinRows(kIlluminanceHead, kChromaticityRows, kRenderingRows, kIrradianceRow,
                                               kHazardRows, kSpectralShapeRows, kTlciRow, kStatusRows, kWaveRangeRows);
// The hazard run here is the shared kFlickerHazardRows, not kHazardRows above, so an edit to
// kHazardRows does not reach this kind.
constexpr auto kBlueLightHazardFlickerRows =
    JoinRows(kFlickerValueRows, kIlluminanceHead, kChromaticityRows, kRenderingRows, kIrradianceRow, kFlickerHazardRows,
             kSpectralShapeRows, kTlciRow, kStatusRows, kWaveformRow, kWaveRangeRows);

constexpr int kBodyFromVer = 1020;

constexpr KindLayout kFlickerLayout{kFlickerRows, kFlickerRows, kBodyFromVer, kBodyFromVer, {}};
constexpr KindLayout kBlueLightHazardLayout{kBlueLightHazardRows, kBlueLightHazardRows, kBodyFromVer, kBodyFromVer, {}};
constexpr KindLayout kBlueLightHazardFlickerLayout{
    kBlueLightHazardFlickerRows, kBlueLightHazardFlickerRows, kBodyFromVer, kBodyFromVer, {}};

}  // namespace

bool DecodeKindBodyFlicker(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(kFlickerLayout, reply, pos, record, points);
}

bool DecodeKindBodyBlueLightHazard(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points)
{
    return DecodeKindBody(kBlueLightHazardLayout, reply, pos, record, points);
}

bool DecodeKindBodyBlueLightHazardFlicker(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record,
                                          int points)
{
    return DecodeKindBody(kBlueLightHazardFlickerLayout, reply, pos, record, points);
}

void SerializeKindBodyFlicker(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kFlickerLayout, ar, record, points);
}

void SerializeKindBodyBlueLightHazard(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kBlueLightHazardLayout, ar, record, points);
}

void SerializeKindBodyBlueLightHazardFlicker(CArchive& ar, CSpectDataInfo& record, int points)
{
    SerializeKindBody(kBlueLightHazardFlickerLayout, ar, record, points);
}
