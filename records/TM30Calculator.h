#pragma once

#include "records/GamutPoint.h"
#include "records/Tm30Tables.h"

#include <memory>
#include <vector>

// What tells one edition of the colour-rendition method from another: its sample
// set, the factor that turns the mean colour difference into fidelity, and the
// colour temperatures between which the reference illuminant blends from
// Planckian radiation into daylight.
struct Tm30Method {
    const double (*reflectances)[kTm30SampleCount];  // kTm30WavelengthCount rows
    double fidelityScale;
    double blendStartK;
    double blendEndK;
};

// IES TM-30-15, the edition the program reports.
const Tm30Method& Tm30_15Method();

// CIECAM02 constants of the fixed viewing conditions: adapting luminance
// 100 cd/m2, background 20 against a white of 100, average surround.
struct Tm30Viewing {
    double k;
    double FL;
    double n;
    double Nbb;
    double Ncb;
    double z;
};

// Fidelity index Rf, gamut index Rg and the colour vector graphic of a light
// source, from its spectrum and correlated colour temperature. The calculator
// holds its method, its viewing constants, and the samples' weights and the
// derived constants made from them once (shared by copies); each computation
// works in its own scratch space, so one calculator may serve several threads.
class CTM30Calculator {
public:
    // The method is referred to, not copied: it must outlive the calculator.
    explicit CTM30Calculator(const Tm30Method& method = Tm30_15Method());

    // spectrum: kTm30WavelengthCount values, 380-780 nm in 5 nm steps, any scale.
    // Writes rf and rg and appends one point per occupied hue bin, in ascending bin
    // order, to each list (the lists are not emptied first). Returns false and
    // touches none of the outputs when the spectrum has no luminance, the
    // temperature is not a finite value above zero, or the colours computed are
    // not finite numbers.
    bool Compute(const float* spectrum, float cct, float& rf, float& rg, std::vector<GamutPoint>& testPoints,
                 std::vector<GamutPoint>& referencePoints) const;

    // The reference illuminant for a colour temperature, on the 5 nm grid: the
    // Planckian part sums to 100 over the grid, daylight keeps the scale of its
    // tabulated components, and inside the blend range both parts are brought to
    // the same luminance before they are mixed. False for a temperature without a
    // usable reference.
    bool ReferenceSpectrum(double cct, double* out) const;

    const Tm30Viewing& Viewing() const { return m_viewing; }

    // Hue bin 1 to 16 of a reference-side hue angle in radians, 0 <= theta <= 2 pi;
    // bin 1 starts at 0, each bin spans 22.5 degrees.
    static int HueBin(double theta);

private:
    struct Work;
    struct Prepared;

    bool ComputeSampleColours(Work& work) const;
    void ComputeHueBins(Work& work) const;
    void ComputeBinPoints(Work& work) const;

    const Tm30Method* m_method;
    Tm30Viewing m_viewing;
    std::shared_ptr<const Prepared> m_prepared;
};

// Rf and Rg are kept with one decimal, the fraction beyond it dropped (toward zero).
float TruncateToTenth(float value);
