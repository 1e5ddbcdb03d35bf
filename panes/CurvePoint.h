#pragma once
// One pixel column of the spectrum plot and the read-out values behind it.
#include "platform/CString.h"
#include "records/SpectDataInfo.h"

// Photons per energy in the units of the spectrum, single precision.
inline constexpr float kPhotonConstant = 2.99792458e17f * 6.6260688e-34f * 6.0221367e17f;

struct CurvePoint {
    int column = 0;           // x in the chart surface
    float wavelength = 0.0f;  // nm
    float relative = 0.0f;    // |value / SpectPeak|, 0 when SpectPeak is 0
    float value = 0.0f;       // spectral value, 0 outside the record's range
    float ppf = 0.0f;         // photon value when PPF is shown, else 0
};

// Column i of a plot starting at plotLeft, W + 1 columns over W pixels for the
// wavelengths rangeStart .. rangeStart + span (span = range end - start + 1).
CurvePoint MakeCurvePoint(const CSpectDataInfo& record, int plotLeft, int W, int rangeStart, int span, int i,
                          int showPpfRqe);

// The point at the record's peak wavelength, or a fifth into its range when
// the peak lies outside it: where the chart's cursor starts for a test, and
// what the printed chart reads out.
CurvePoint PeakCurvePoint(const CSpectDataInfo& record, int showPpfRqe);

// Spectra of these records are fractions (transmittance): 1.0 is the full scale.
bool IsFractionSpectrum(const CSpectDataInfo& record);

// The read-out line for a point (zeros and no units without one).
CString SpectrumReadoutText(const CSpectDataInfo& record, const CurvePoint* point, int showRelative, int showPpfRqe);
