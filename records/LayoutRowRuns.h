#pragma once
// Runs of layout rows that several kinds carry alike. A kind's row table
// joins these runs with its own rows, so each shared run is written once.

#include <array>

#include "records/KindLayout.h"
#include "records/SpectDataInfo.h"

// The run that ends every kind part: instrument status, date and time texts
// and the spectrum. Kinds with a flicker waveform put it between this run and
// the wavelength range.
inline constexpr std::array kStatusRows = {
    Row<&CSpectDataInfo::IntegTime>(),
    Row<&CSpectDataInfo::VPeak>(),
    Row<&CSpectDataInfo::VDark>(),
    Row<&CSpectDataInfo::VDarkDAC>(),
    Row<&CSpectDataInfo::DateText>(),
    Row<&CSpectDataInfo::TimeText>(),
    SpectrumRow(),
};
// The same run for kinds that also report the electrical values of the
// lamp under test, between the detector values and the date.
inline constexpr std::array kStatusElectricalRows = {
    Row<&CSpectDataInfo::IntegTime>(),
    Row<&CSpectDataInfo::VPeak>(),
    Row<&CSpectDataInfo::VDark>(),
    Row<&CSpectDataInfo::VDarkDAC>(),
    Row<&CSpectDataInfo::Voltage>(),
    Row<&CSpectDataInfo::Current>(),
    Row<&CSpectDataInfo::Power>(),
    Row<&CSpectDataInfo::Pf>(),
    Row<&CSpectDataInfo::DateText>(),
    Row<&CSpectDataInfo::TimeText>(),
    SpectrumRow(),
};
inline constexpr std::array kWaveRangeRows = {Row<&CSpectDataInfo::WaveStartF>(), Row<&CSpectDataInfo::WaveEndF>()};

// The photometric pair of the illuminance meters and the irradiance that
// follows their colour rendering indices.
inline constexpr std::array kIlluminanceHead = {Row<&CSpectDataInfo::Lx>(), Row<&CSpectDataInfo::Efc>()};
inline constexpr std::array kIrradianceRow = {Row<&CSpectDataInfo::Ee>()};

// The chromaticity values after the two photometric values, and the colour
// rendering indices.
inline constexpr std::array kChromaticityRows = {
    Row<&CSpectDataInfo::CCT>(), Row<&CSpectDataInfo::Duv>(), Row<&CSpectDataInfo::x>(),
    Row<&CSpectDataInfo::y>(),   Row<&CSpectDataInfo::u>(),   Row<&CSpectDataInfo::v>(),
    Row<&CSpectDataInfo::u2>(),  Row<&CSpectDataInfo::v2>(),  Row<&CSpectDataInfo::Sdcm>(),
};
inline constexpr std::array kRenderingRows = {Row<&CSpectDataInfo::Ra>(), Row<&CSpectDataInfo::Ri>()};

// The spectral shape: dominant wavelength and purity, the four wavelengths of
// the spectrum's line, the colour ratios and the tristimulus values.
inline constexpr std::array kDominantRows = {Row<&CSpectDataInfo::DominantWave>(), Row<&CSpectDataInfo::Purity>()};
inline constexpr std::array kLineShapeRows = {Row<&CSpectDataInfo::HalfWidth>(), Row<&CSpectDataInfo::PeakWave>(),
                                              Row<&CSpectDataInfo::CentreWave>(), Row<&CSpectDataInfo::CentroidWave>()};
inline constexpr std::array kColourRatioRows = {Row<&CSpectDataInfo::RRatio>(), Row<&CSpectDataInfo::GRatio>(),
                                                Row<&CSpectDataInfo::BRatio>()};
inline constexpr std::array kTristimulusRows = {Row<&CSpectDataInfo::fX>(), Row<&CSpectDataInfo::fY>(),
                                                Row<&CSpectDataInfo::fZ>()};
inline constexpr std::array kSpRow = {Row<&CSpectDataInfo::SP>()};
// S/P to the colour ratios, as most photometric kinds send them after the
// irradiance, and the same run closed by the tristimulus values.
inline constexpr auto kColourShapeRows = JoinRows(kSpRow, kDominantRows, kLineShapeRows, kColourRatioRows);
inline constexpr auto kSpectralShapeRows = JoinRows(kColourShapeRows, kTristimulusRows);
// TLCI is measured from firmware 1210 on.
inline constexpr std::array kTlciRow = {Row<&CSpectDataInfo::fTlci>(FromVer(1210))};
// The spectral shape of the multi-function and band-ratio kinds, which send
// S/P earlier and TLCI right after the tristimulus values.
inline constexpr auto kDominantToTlciRows =
    JoinRows(kDominantRows, kLineShapeRows, kColourRatioRows, kTristimulusRows, kTlciRow);

// TM-30 fidelity and gamut; the multi-function and band-ratio files store
// them the other way round.
inline constexpr std::array kTm30Rows = {Row<&CSpectDataInfo::Rf>(), Row<&CSpectDataInfo::Rg>()};
inline constexpr std::array kGamutFirstTm30Rows = {Row<&CSpectDataInfo::Rg>(), Row<&CSpectDataInfo::Rf>()};

// Frequency, fluctuation depth, flicker percent and flicker index, and the
// flicker waveform that follows the instrument status.
inline constexpr std::array kFlickerValueRows = {Row<&CSpectDataInfo::Freq>(), Row<&CSpectDataInfo::MD>(),
                                                 Row<&CSpectDataInfo::fPF>(), Row<&CSpectDataInfo::FI>()};
inline constexpr std::array kWaveformRow = {Row<&CSpectDataInfo::FlickerData>()};

// The blue-light hazard values of the flicker-measuring hazard kinds, whose
// firmware 1210 to 1219 sends no exposure time or risk group.
inline constexpr std::array kFlickerHazardRows = {
    Row<&CSpectDataInfo::Ebh>(),
    Row<&CSpectDataInfo::Bek>(FromVer(1120)),
    Row<&CSpectDataInfo::B_Tmax>(OutsideVer(1210, 1220)),
    Row<&CSpectDataInfo::B_Rg>(OutsideVer(1210, 1220)),
};

// Plant-lighting runs: the far-red and infrared photon flux densities with
// Kppfv, and the yield values.
inline constexpr std::array kFarRedPpfdRow = {Row<&CSpectDataInfo::PPFD_FR>(FromVer(1210))};
inline constexpr std::array kInfraredPpfdRows = {Row<&CSpectDataInfo::PPFD_IR>(), Row<&CSpectDataInfo::Kppfv>()};
inline constexpr std::array kYieldRows = {Row<&CSpectDataInfo::YPFD>(), Row<&CSpectDataInfo::Ep>()};

// The UV band irradiances with the blue and green ones.
inline constexpr std::array kUvBandRows = {
    Row<&CSpectDataInfo::ESuv>(), Row<&CSpectDataInfo::Euvc>(), Row<&CSpectDataInfo::Euvb>(),
    Row<&CSpectDataInfo::Euva>(), Row<&CSpectDataInfo::Euv>(),  Row<&CSpectDataInfo::Eb>(),
    Row<&CSpectDataInfo::Eg>(),
};

// CIE L*a*b* with chroma and hue, and the sRGB components.
inline constexpr std::array kLabRgbRows = {
    Row<&CSpectDataInfo::CIE_L>(), Row<&CSpectDataInfo::CIE_a>(), Row<&CSpectDataInfo::CIE_b>(),
    Row<&CSpectDataInfo::CIE_C>(), Row<&CSpectDataInfo::CIE_H>(), Row<&CSpectDataInfo::Red>(),
    Row<&CSpectDataInfo::Green>(), Row<&CSpectDataInfo::Blue>(),
};
