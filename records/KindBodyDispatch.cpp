/*
 * Picks the functions that handle the kind-specific part of a record, and the spectrum point count
 * they are called with. A type code is first reduced to a kind by KindOfType; one constant table
 * then gives the reply decoder or the file body through a shared search. Nothing here reads data
 * or keeps state: the answer is a status with a function pointer. Callers must look at the status
 * before they call the handler, because a HeaderOnly answer carries a null pointer.
 */
#include "records/KindBodyDispatch.h"

#include <array>

#include "records/KindLayoutBandRatio.h"
#include "records/KindLayoutColour.h"
#include "records/KindLayoutFlash.h"
#include "records/KindLayoutFlicker.h"
#include "records/KindLayoutIlluminance.h"
#include "records/KindLayoutInfrared.h"
#include "records/KindLayoutMultiFunction.h"
#include "records/KindLayoutMultiGeometry.h"
#include "records/KindLayoutMultiPoint.h"
#include "records/KindLayoutPlant.h"
#include "records/KindLayoutSixHundred.h"
#include "records/KindLayoutTransmittance.h"
#include "records/KindLayoutUv.h"

namespace {

// The reply decoder and the file body of each kind.
struct KindBodies {
    InstrumentKind kind;
    KindDecoder decoder;
    KindFileBody fileBody;
};

// Row order does not matter, since the search compares kinds and never indexes. Some functions
// serve two kinds: MultiGeometry and LuminousFlux share both columns, TransmittanceReflectance and
// Absorbance share a decoder but not a file body, and Illuminance and IlluminanceIntegerRi share a
// file body but not a decoder. A change to a shared function therefore reaches both of its kinds.
constexpr std::array kKindBodies = {
    KindBodies{InstrumentKind::Illuminance, &DecodeKindBodyIlluminance, &SerializeKindBodyIlluminance},
    KindBodies{InstrumentKind::IlluminanceIntegerRi, &DecodeKindBodyIlluminanceIntegerRi,
               &SerializeKindBodyIlluminance},
    KindBodies{InstrumentKind::IlluminanceNoTlci, &DecodeKindBodyIlluminanceNoTlci,
               &SerializeKindBodyIlluminanceNoTlci},
    KindBodies{InstrumentKind::Luminance, &DecodeKindBodyLuminance, &SerializeKindBodyLuminance},
    KindBodies{InstrumentKind::PlantLighting, &DecodeKindBodyPlantLighting, &SerializeKindBodyPlantLighting},
    KindBodies{InstrumentKind::PlantTm30, &DecodeKindBodyPlantTm30, &SerializeKindBodyPlantTm30},
    KindBodies{InstrumentKind::Flicker, &DecodeKindBodyFlicker, &SerializeKindBodyFlicker},
    KindBodies{InstrumentKind::PlantTm30Flicker, &DecodeKindBodyPlantTm30Flicker, &SerializeKindBodyPlantTm30Flicker},
    KindBodies{InstrumentKind::BlueLightHazard, &DecodeKindBodyBlueLightHazard, &SerializeKindBodyBlueLightHazard},
    KindBodies{InstrumentKind::UVIrradiance, &DecodeKindBodyUVIrradiance, &SerializeKindBodyUVIrradiance},
    KindBodies{InstrumentKind::BlueLightHazardFlicker, &DecodeKindBodyBlueLightHazardFlicker,
               &SerializeKindBodyBlueLightHazardFlicker},
    KindBodies{InstrumentKind::MultiGeometry, &DecodeKindBodyMultiGeometry, &SerializeKindBodyMultiGeometry},
    KindBodies{InstrumentKind::LuminousFlux, &DecodeKindBodyMultiGeometry, &SerializeKindBodyMultiGeometry},
    KindBodies{InstrumentKind::MultiFunction, &DecodeKindBodyMultiFunction, &SerializeKindBodyMultiFunction},
    KindBodies{InstrumentKind::TransmittanceReflectance, &DecodeKindBodyTransmittanceOfFirmware,
               &SerializeKindBodyTransmittanceReflectance},
    KindBodies{InstrumentKind::Flash, &DecodeKindBodyFlash, &SerializeKindBodyFlash},
    KindBodies{InstrumentKind::MultiPointIlluminance, &DecodeKindBodyMultiPointIlluminance,
               &SerializeKindBodyMultiPointIlluminance},
    KindBodies{InstrumentKind::InfraredBands, &DecodeKindBodyInfraredBands, &SerializeKindBodyInfraredBands},
    KindBodies{InstrumentKind::InfraredCustomBand, &DecodeKindBodyInfraredCustomBand,
               &SerializeKindBodyInfraredCustomBand},
    KindBodies{InstrumentKind::BandRatio, &DecodeKindBodyBandRatio, &SerializeKindBodyBandRatio},
    KindBodies{InstrumentKind::Colour, &DecodeKindBodyColour, &SerializeKindBodyColour},
    KindBodies{InstrumentKind::TransmittanceColour, &DecodeKindBodyTransmittanceColour,
               &SerializeKindBodyTransmittanceColour},
    KindBodies{InstrumentKind::Absorbance, &DecodeKindBodyTransmittanceOfFirmware, &SerializeKindBodyAbsorbance},
    KindBodies{InstrumentKind::BasicIlluminance, &DecodeKindBodyBasicIlluminance, &SerializeKindBodyBasicIlluminance},
    KindBodies{InstrumentKind::CLuxFlicker, &DecodeKindBodyCLuxFlicker, &SerializeKindBodyCLuxFlicker},
    KindBodies{InstrumentKind::PlantDli, &DecodeKindBodyPlantDli, &SerializeKindBodyPlantDli},
    KindBodies{InstrumentKind::UVEnergy, &DecodeKindBodyUVEnergy, &SerializeKindBodyUVEnergy},
    KindBodies{InstrumentKind::Melanopic, &DecodeKindBodyMelanopic, &SerializeKindBodyMelanopic},
    KindBodies{InstrumentKind::InfraredFlicker, &DecodeKindBodyInfraredFlicker, &SerializeKindBodyInfraredFlicker},
};
// Compares the number of rows only, and None is not counted. A new kind needs its own single row
// here together with a raised kInstrumentKindCount, otherwise the build stops.
static_assert(kKindBodies.size() == kInstrumentKindCount, "every kind has its bodies");

// The pointer to member selects the table column, and Handler is deduced from it, so the same
// search yields a KindDecoder for replies and a KindFileBody for files.
template <class Handler>
KindBodyChoice<Handler> Choice(InstrumentKind kind, Handler KindBodies::*direction)
{
    using Result = KindBodyChoice<Handler>;
    if (kind == InstrumentKind::None)
        return {};
    for (const KindBodies& bodies : kKindBodies)
        if (bodies.kind == kind)
            return {Result::Built, bodies.*direction};
    // A kind without a row gets the same answer as None: HeaderOnly with a null handler.
    return {};
}

}  // namespace

// The count fixes where the rows behind the spectrum begin: 671 floats take 2684 bytes and 901
// take 3604. A wrong count would shift every later field.
int SpectrumPointCount(int ver, InstrumentType typeCode)
{
    // The type test comes before the version test so that it wins: type 600 at version 1300 gives
    // 671, while type 0 at that version gives 901.
    if (typeCode == 504 || (typeCode >= 600 && typeCode <= 605))
        return 671;
    return ver < 1220 ? 671 : 901;
}

// Codes 17 and 304 get HeaderOnly here because their kind is None, although FileBodyOf gives them
// a body.
KindBodyChoice<KindDecoder> ReplyBodyOf(InstrumentType typeCode)
{
    return Choice(KindOfType(typeCode), &KindBodies::decoder);
}

// The two exceptional codes must be tested before the table is asked, because Choice would answer
// HeaderOnly for their kind.
KindBodyChoice<KindFileBody> FileBodyOf(InstrumentType typeCode)
{
    // Files of these two codes, which belong to no kind, use the body of the
    // illuminance kind without TLCI.
    if (typeCode == 17 || typeCode == 304)
        return {KindBodyChoice<KindFileBody>::Built, &SerializeKindBodyIlluminanceNoTlci};
    return Choice(KindOfType(typeCode), &KindBodies::fileBody);
}
