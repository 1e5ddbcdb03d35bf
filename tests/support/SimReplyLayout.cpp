/*
 * Lists, for a type code and firmware, the quantities of a measurement reply in order. Short runs
 * shared by many kinds are joined into longer ones, and SimReplyRows picks the sequence for the
 * type code. A row may carry firmware limits, which stay in the returned list for the caller to
 * apply; a few kinds choose by firmware here instead. The runs are built at start-up from top to
 * bottom, so a run must stand below those it uses, and no other file's static initializer may rely
 * on them.
 */
#include "tests/support/SimReplyLayout.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace {

using Q = DemoQuantity;
using Rows = std::vector<SimRow>;

// The oldest firmware with a layout: 1020 itself has one, 1019 gets an empty list.
constexpr int kFirstFirmware = 1020;

// Rows made here name only the quantity, so their firmware limits are SimRow's defaults.
Rows All(std::initializer_list<Q> quantities)
{
    Rows rows;
    for (Q q : quantities)
        rows.push_back({q});
    return rows;
}

SimRow From(Q q, int firmware) { return {q, firmware}; }
SimRow Below(Q q, int firmware) { return {q, 0, firmware}; }
// No lower or upper limit applies, only the gap: with 1210 and 1220 the quantity is there at 1209,
// gone from 1210 to 1219 and back at 1220.
SimRow Outside(Q q, int gapFrom, int gapBelow) { return {q, 0, INT_MAX, gapFrom, gapBelow}; }

// Order is kept and repeats are not merged, since a quantity may stand at more than one place in a
// reply.
Rows Join(std::initializer_list<Rows> parts)
{
    Rows rows;
    for (const Rows& part : parts)
        rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

bool Among(int typeCode, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), typeCode) != codes.end();
}

// The runs that most kinds share.
const Rows kChromaticity = All({Q::CCT, Q::Duv, Q::x, Q::y, Q::u, Q::v, Q::u2, Q::v2, Q::Sdcm});
const Rows kRendering = All({Q::Ra, Q::Ri});
const Rows kWavelengthsAndRatios = All({Q::SP, Q::DominantWave, Q::Purity, Q::HalfWidth, Q::PeakWave, Q::CentreWave,
                                        Q::CentroidWave, Q::RRatio, Q::GRatio, Q::BRatio});
const Rows kSpectralShape = Join({kWavelengthsAndRatios, All({Q::fX, Q::fY, Q::fZ})});
// The limit travels with the row, so each sequence that joins this run gains the TLCI at 1210
// without a check of its own.
const Rows kTlci = {From(Q::fTlci, 1210)};
const Rows kStatus = All({Q::IntegTime, Q::VPeak, Q::VDark, Q::VDarkDAC});
const Rows kElectrical = All({Q::Voltage, Q::Current, Q::Power, Q::Pf});
const Rows kStamp = All({Q::DateText, Q::TimeText});
const Rows kSpectrumTail = All({Q::Spectrum, Q::WaveStart, Q::WaveEnd});
// The waveform stands between the spectrum and the wavelength limits, so it cannot be appended to
// kSpectrumTail.
const Rows kWaveformTail = All({Q::Spectrum, Q::FlickerWave, Q::WaveStart, Q::WaveEnd});
const Rows kFlickerHead = All({Q::Freq, Q::MD, Q::fPF, Q::FI});
// Unlike kFlickerHead it has no MD, and Ec2 and Ec3 follow directly.
const Rows kShortFlicker = All({Q::Freq, Q::fPF, Q::FI, Q::Ec2, Q::Ec3});
const Rows kColourOfLight = Join({All({Q::Lx, Q::Efc}), kChromaticity, kRendering});
// Ends in the tail without a waveform. Kinds that send one, or that put electrical values after
// the status, must join the parts themselves.
const Rows kStatusToEnd = Join({kStatus, kStamp, kSpectrumTail});
const Rows kFourWavelengths = All({Q::HalfWidth, Q::PeakWave, Q::CentreWave, Q::CentroidWave});

// The plain illuminance meter's sequence, also the tail of several other kinds.
const Rows kIlluminance = Join({kColourOfLight, All({Q::Ee}), kSpectralShape, kTlci, kStatusToEnd});

Rows Flicker()
{
    return Join({kFlickerHead, kColourOfLight, All({Q::Ee, Q::B_Tmax, Q::B_Rg}), kSpectralShape, kTlci, kStatus, kStamp,
                 kWaveformTail});
}

Rows BlueLightHazard()
{
    // At 1205 Ebi and Aop are present with B_Tmax and B_Rg on both sides of them; from 1210 only
    // the later pair remains.
    return Join({kColourOfLight,
                 {{Q::Ee},
                  {Q::Ebh},
                  From(Q::Bek, 1120),
                  Below(Q::B_Tmax, 1210),
                  Below(Q::B_Rg, 1210),
                  From(Q::Ebi, 1203),
                  From(Q::Aop, 1203),
                  {Q::B_Tmax},
                  {Q::B_Rg}},
                 kSpectralShape,
                 kTlci,
                 kStatusToEnd});
}

// At 1215 only Ebh and Bek are left of this run; at 1220 all four are present.
const Rows kHazardWithFlicker = {
    {Q::Ebh}, From(Q::Bek, 1120), Outside(Q::B_Tmax, 1210, 1220), Outside(Q::B_Rg, 1210, 1220)};

Rows BlueLightHazardFlicker()
{
    return Join({kFlickerHead, kColourOfLight, All({Q::Ee}), kHazardWithFlicker, kSpectralShape, kTlci, kStatus, kStamp,
                 kWaveformTail});
}

const Rows kUvBands = All({Q::ESuv, Q::Euvc, Q::Euvb, Q::Euva, Q::Euv, Q::Eb, Q::Eg});

Rows UvIrradiance(int typeCode)
{
    // These two send the whole illuminance sequence after the bands. It brings its own Ee, so none
    // is added here, while the other UV kinds need the one below.
    if (Among(typeCode, {8, 108}))
        return Join({kUvBands, All({Q::Er, Q::Eir}), kIlluminance});
    return Join({kUvBands, All({Q::Ee}), kFourWavelengths, kStatusToEnd});
}

// The photon flux bands the plant kinds share.
const Rows kPhotonBands = {From(Q::PPFD_UV, 1120), From(Q::PPFD_B, 1120),  From(Q::PPFD_G, 1120), From(Q::PPFD_R, 1120),
                           From(Q::PPFD_FR, 1210), From(Q::PPFD_IR, 1120), From(Q::Kppfv, 1120)};

Rows PlantLighting()
{
    // The plant quantities come first and the unchanged illuminance sequence follows, so a change
    // to kIlluminance moves this kind too.
    return Join({All({Q::PAR, Q::PPFD}),
                 kPhotonBands,
                 {{Q::YPFD},
                  From(Q::EchA, 1203),
                  From(Q::EchB, 1203),
                  {Q::Ep},
                  {Q::Eb},
                  {Q::Ey},
                  {Q::Er},
                  From(Q::Euv, 1210),
                  From(Q::Efr, 1210),
                  From(Q::Ec, 1210),
                  {Q::ErbRatio}},
                 kIlluminance});
}

// The plant block of the TM-30 plant kinds, after the TLCI.
const Rows kPlantTm30Block = Join({{{Q::Eb},
                                    {Q::Ey},
                                    {Q::Er},
                                    From(Q::Euv, 1210),
                                    From(Q::Efr, 1210),
                                    From(Q::Eir, 1210),
                                    From(Q::Ec, 1210),
                                    {Q::ErbRatio},
                                    {Q::PAR},
                                    From(Q::EchA, 1210),
                                    From(Q::EchB, 1210),
                                    {Q::PPFD}},
                                   kPhotonBands,
                                   All({Q::YPFD, Q::Ep})});
// Rf and Rg stand between Sdcm and Ra, inside what kColourOfLight joins, so that run cannot be
// used here.
const Rows kColourWithTm30 = Join({All({Q::Lx, Q::Efc}), kChromaticity, All({Q::Rf, Q::Rg}), kRendering});

Rows PlantTm30() { return Join({kColourWithTm30, All({Q::Ee}), kSpectralShape, kTlci, kPlantTm30Block, kStatusToEnd}); }

Rows PlantTm30Flicker()
{
    // The flicker values follow the TLCI here, whereas the other flicker kinds begin with them.
    return Join({kColourWithTm30, All({Q::Ee}), kHazardWithFlicker, kSpectralShape, kTlci, kFlickerHead,
                 kPlantTm30Block, kStatus, kStamp, kWaveformTail});
}

Rows MultiGeometry()
{
    // The lamp's electrical values come between the status and the date, which is why kStatusToEnd
    // is taken apart.
    return Join({kColourOfLight, All({Q::Ee}), kSpectralShape, kTlci, kStatus, kElectrical, kStamp, kSpectrumTail});
}

Rows MultiFunction(int firmware)
{
    // SP is left to the callers' lists, because Rf and Rg separate it from DominantWave and
    // kSpectralShape has them adjacent.
    const Rows shapeAfterSp = All({Q::Rf, Q::Rg, Q::DominantWave, Q::Purity, Q::HalfWidth, Q::PeakWave, Q::CentreWave,
                                   Q::CentroidWave, Q::RRatio, Q::GRatio, Q::BRatio, Q::fX, Q::fY, Q::fZ});
    const Rows tail = Join({kStatus, kElectrical, kStamp, kWaveformTail});
    // The two layouts differ in order as well as content, so the firmware is tested here and the
    // rows need no limits. At 1209 B_Tmax and B_Rg are sent and the TLCI is not; at 1210 it is the
    // reverse.
    if (firmware >= 1210)
        return Join({kColourOfLight, All({Q::Ee, Q::Ebh, Q::Bek, Q::SP}), shapeAfterSp, All({Q::fTlci}), kFlickerHead,
                     All({Q::Eb,     Q::Ey,       Q::Er,      Q::Euv,     Q::Efr,   Q::Eir,  Q::Ec1,     Q::Ec2,
                          Q::Ec3,    Q::ErbRatio, Q::PAR,     Q::EchA,    Q::EchB,  Q::PPFD, Q::PPFD_UV, Q::PPFD_B,
                          Q::PPFD_G, Q::PPFD_R,   Q::PPFD_FR, Q::PPFD_IR, Q::Kppfv, Q::YPFD, Q::Ep}),
                     tail});
    return Join({kColourOfLight, All({Q::Ee, Q::Ebh, Q::Bek, Q::B_Tmax, Q::B_Rg, Q::SP}), shapeAfterSp, kFlickerHead,
                 All({Q::Eb, Q::Ey, Q::Er, Q::ErbRatio, Q::PAR, Q::PPFD, Q::PPFD_UV, Q::PPFD_B, Q::PPFD_G, Q::PPFD_R,
                      Q::PPFD_IR, Q::Kppfv, Q::YPFD, Q::Ep}),
                 tail});
}

Rows Flash()
{
    // The chromaticity is written out because y0 and dy come between v2 and Sdcm.
    return Join({kFlickerHead,
                 All({Q::EffectiveLux, Q::PeakLux, Q::LuxIntegral, Q::FlashTime, Q::Lx, Q::Efc, Q::CCT, Q::Duv, Q::x,
                      Q::y, Q::u, Q::v, Q::u2, Q::v2, Q::y0, Q::dy, Q::Sdcm}),
                 kRendering, All({Q::Ee, Q::Ebh, Q::Ec, Q::Gp}), kSpectralShape, kTlci, kStatus, kStamp,
                 kWaveformTail});
}

const Rows kSampleColour = All({Q::CIE_L, Q::CIE_a, Q::CIE_b, Q::CIE_C, Q::CIE_H, Q::Red, Q::Green, Q::Blue});
const Rows kTransmittanceBands = All({Q::T_UV, Q::T_B, Q::T_G, Q::T_R, Q::T_IR, Q::CustomTransmittance});

// Firmware up to 1222 sends the transmittance block only; later firmware adds
// the colour of the light (the last fTlci always present at these versions).
Rows Transmittance(int firmware)
{
    if (firmware <= 1222)
        return Join({All({Q::Transmittance, Q::Absorptivity}), kTransmittanceBands, All({Q::CustomAbsorptivity}),
                     kSampleColour, All({Q::CutOffWave}), kStatusToEnd});
    // x, y, fX, fY and fZ each occur twice in this layout, first after CutOffWave and again in the
    // shared runs, so a search by quantity alone finds the earlier place.
    return Join({All({Q::Transmittance, Q::VisibleTransmittance, Q::Absorptivity}), kTransmittanceBands,
                 All({Q::CustomAbsorptivity}), kSampleColour,
                 All({Q::CutOffWave, Q::fX, Q::fY, Q::fZ, Q::x, Q::y, Q::B660, Q::Kv660, Q::Kn660, Q::K660,
                      Q::Reserve2_660, Q::Reserve3_660}),
                 kColourOfLight, All({Q::Ee}), kSpectralShape, All({Q::fTlci}), kStatusToEnd});
}

// Stands alone for type 400 and follows the transmittance bands for type 401, so a change here
// reaches both.
const Rows kColourMeter =
    Join({kSampleColour, All({Q::x, Q::y, Q::u, Q::v, Q::u2, Q::v2, Q::fX, Q::fY, Q::fZ}), kStatusToEnd});

Rows BandRatio()
{
    // Apart from the TLCI, no row here depends on the firmware.
    return Join({kColourOfLight,
                 All({Q::Ee, Q::Ebh, Q::Bek, Q::SP, Q::Rf, Q::Rg, Q::DominantWave, Q::Purity, Q::HalfWidth, Q::PeakWave,
                      Q::CentreWave, Q::CentroidWave, Q::RRatio, Q::GRatio, Q::BRatio, Q::fX, Q::fY, Q::fZ}),
                 kTlci,
                 All({Q::Ec1, Q::Ec2, Q::Eb, Q::Ey, Q::Er, Q::Euv, Q::Efr, Q::Eir, Q::Eir1, Q::Eir2, Q::Ese, Q::Erc,
                      Q::Ebi, Q::Erce, Q::Ec12, Q::ErbRatio, Q::Erg, Q::Ebg, Q::Ircp}),
                 kStatus, kStamp, kWaveformTail});
}

const Rows kPlantDliBlock = All({Q::PAR, Q::PPFD, Q::PPFD_UV, Q::PPFD_B, Q::PPFD_G, Q::PPFD_R, Q::PPFD_FR, Q::PPFD_IR,
                                 Q::Kppfv, Q::ErbRatio, Q::YPFD, Q::EchA, Q::EchB, Q::DLI, Q::CLI});

Rows SixHundred(int typeCode)
{
    // None of these rows has a firmware limit, so each layout is the same at every version from
    // 1020 on. They use kWavelengthsAndRatios rather than kSpectralShape, as fX, fY and fZ are not
    // sent.
    switch (typeCode) {
    case 601:
        return Join({All({Q::C_LUX, Q::CPFD, Q::CPFD_UV, Q::CPFD_B, Q::CPFD_G, Q::CPFD_R}), kColourOfLight,
                     All({Q::Ee}), kWavelengthsAndRatios, kShortFlicker, kStatusToEnd});
    case 602:
        return Join({kPlantDliBlock, kColourOfLight, All({Q::Ee}), kWavelengthsAndRatios, kShortFlicker, kStatusToEnd});
    case 603:
        return Join({kUvBands, All({Q::Ee, Q::Ec1}), kFourWavelengths, kShortFlicker, kStatusToEnd});
    case 604:
        return Join(
            {All({Q::Lx, Q::Efc, Q::CCT, Q::Duv, Q::x, Q::y, Q::x10, Q::y10, Q::u, Q::v, Q::u2, Q::v2, Q::Sdcm}),
             kRendering, All({Q::Ee}), kWavelengthsAndRatios,
             All({Q::Ebh, Q::Bek, Q::Ebi, Q::EML, Q::Eeml, Q::EmlRatio, Q::EdiLx, Q::CQS, Q::Rf, Q::Rg, Q::fTlci,
                  Q::SSI}),
             kShortFlicker, kPlantDliBlock, All({Q::Eb, Q::Eg, Q::Er, Q::Efr, Q::Eir}), kStatusToEnd});
    case 605:
        return Join({All({Q::Eir, Q::Er, Q::Ee}), kFourWavelengths, kShortFlicker, kStatusToEnd});
    default:  // 504 and 600
        return Join({kColourOfLight, kWavelengthsAndRatios, kStatusToEnd});
    }
}

}  // namespace

std::vector<SimRow> SimReplyRows(int typeCode, int firmware)
{
    // An empty list means that there is no layout, either for this firmware or, at the end, for an
    // unknown type code. The code lists below do not overlap, so their order does not matter.
    if (firmware < kFirstFirmware)
        return {};
    if (Among(typeCode, {0, 13, 100, 113, 200, 300, 12, 112, 212, 500}))
        return kIlluminance;
    if (Among(typeCode, {4, 104, 204})) {
        // A copy, so that the shared sequence keeps its TLCI for the other kinds.
        Rows rows = kIlluminance;
        std::erase_if(rows, [](const SimRow& r) { return r.quantity == Q::fTlci; });
        return rows;
    }
    if (Among(typeCode, {5, 18, 105, 205, 305})) {
        Rows rows = kIlluminance;
        // Only the names change and each row keeps its place and limits: L stands where Lx was, Fl
        // for Efc and Le for Ee.
        for (SimRow& r : rows)
            r.quantity = r.quantity == Q::Lx    ? Q::L
                         : r.quantity == Q::Efc ? Q::Fl
                         : r.quantity == Q::Ee  ? Q::Le
                                                : r.quantity;
        return rows;
    }
    if (Among(typeCode, {3, 16, 103, 203, 303, 503}))
        return Flicker();
    if (Among(typeCode, {7, 20, 107, 207, 307}))
        return BlueLightHazard();
    if (Among(typeCode, {9, 22, 109, 209, 309}))
        return BlueLightHazardFlicker();
    if (Among(typeCode, {8, 21, 27, 108, 208, 308}))
        return UvIrradiance(typeCode);
    if (Among(typeCode, {1, 14, 101, 201, 301, 501}))
        return PlantLighting();
    if (Among(typeCode, {2, 15, 102, 202, 302}))
        return PlantTm30();
    if (Among(typeCode, {6, 19, 106, 206, 306}))
        return PlantTm30Flicker();
    if (Among(typeCode, {10, 11, 110, 111, 210, 211, 310, 311}))
        return MultiGeometry();
    if (Among(typeCode, {23, 223}))
        return MultiFunction(firmware);
    if (Among(typeCode, {25, 402}))
        return Transmittance(firmware);
    if (typeCode == 400)
        return kColourMeter;
    if (typeCode == 401)
        return Join({All({Q::Transmittance}), kTransmittanceBands, kColourMeter});
    if (typeCode == 26)
        return Flash();
    if (typeCode == 28)
        return Join({All({Q::LuxPoints, Q::LuxMax, Q::LuxMin, Q::LuxAvg12, Q::LuxAvg13}), kIlluminance});
    if (typeCode == 29)
        return Join({All({Q::Eg, Q::Er, Q::Efr, Q::Eir, Q::Ec, Q::Ee}), kFourWavelengths, kStatusToEnd});
    if (typeCode == 30)
        return Join({All({Q::Ec, Q::Ee}), kFourWavelengths, kStatusToEnd});
    if (typeCode == 31)
        return BandRatio();
    if (Among(typeCode, {504, 600, 601, 602, 603, 604, 605}))
        return SixHundred(typeCode);
    return {};
}

// The 600 group and 504 have 671 points at any firmware. For the others 1219 gives 671 and 1220
// gives 901. Unknown type codes get a count too, so whether a layout exists must be learned from
// SimReplyRows.
int SimSpectrumPoints(int typeCode, int firmware)
{
    if (Among(typeCode, {504, 600, 601, 602, 603, 604, 605}))
        return 671;
    return firmware < 1220 ? 671 : 901;
}

// This list is not the one SixHundred serves: 500 is in it although it has the plain illuminance
// rows, and 504 is not although it shares the rows of 600.
bool SimSendsMilliseconds(int typeCode) { return Among(typeCode, {500, 600, 601, 602, 603, 604, 605}); }

bool SimSendsTenths(DemoQuantity quantity, int typeCode, int firmware)
{
    if (firmware >= 1201)
        return false;
    // Eb and Er depend on the kind as well: at 1200 type 2 sends them in tenths and type 8 does
    // not. The quantities below are in tenths for every kind before 1201.
    if (quantity == Q::Eb || quantity == Q::Er)
        return !Among(typeCode, {8, 21, 108, 208, 308});
    constexpr Q kTenths[] = {Q::Ee, Q::PAR, Q::Le, Q::Ep, Q::Ey};
    return std::find(std::begin(kTenths), std::end(kTenths), quantity) != std::end(kTenths);
}
