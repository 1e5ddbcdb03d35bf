/*
 * Maps a column of the spectrum plot to a wavelength and the record's values there, and formats
 * such a point as the read-out line. PeakCurvePoint reuses MakeCurvePoint with a plot as many
 * pixels wide as the record has nanometres, so its column number is an offset from WaveStart. A
 * point holds the value as stored; scaling for display happens in SpectrumReadoutText.
 */
#include "CurvePoint.h"

#include <cmath>

bool IsFractionSpectrum(const CSpectDataInfo& record)
{
    return record.TypeCode == 401 || record.TypeCode == 402 || record.Type25Sample();
}

CurvePoint MakeCurvePoint(const CSpectDataInfo& record, int plotLeft, int W, int rangeStart, int span, int i,
                          int showPpfRqe)
{
    CurvePoint p;
    p.column = plotLeft + i;
    // The product is widened to 64 bits before the division, which drops the fraction; W must not
    // be 0. With rangeStart 380, span 401 and W 800, column 400 gives 380 + 200 = 580 nm.
    const int lambda = rangeStart + int((long long)i * span / W);
    p.wavelength = float(lambda);
    const long long n = (long long)lambda - record.WaveStart;
    // The last test keeps n inside Spect1nmData even when the record states a longer range.
    if (lambda >= record.WaveStart && lambda <= record.WaveEnd && n < kSpect1nmSize) {
        p.value = record.Spect1nmData[n];
        if (showPpfRqe)
            p.ppf = float(lambda) * p.value / kPhotonConstant / 1000.0f;
    }
    p.relative = record.SpectPeak != 0.0f ? std::fabs(p.value / record.SpectPeak) : 0.0f;
    p.ppf = showPpfRqe ? std::fabs(p.ppf) : 0.0f;
    return p;
}

CurvePoint PeakCurvePoint(const CSpectDataInfo& record, int showPpfRqe)
{
    const int span = record.WaveEnd - record.WaveStart + 1;
    if (span < 1)
        return CurvePoint{};
    const float peak = record.PeakWave;
    const bool inRange = peak >= float(record.WaveStart) && peak < float(record.WaveEnd + 1);
    // A NaN peak fails both comparisons and takes the fallback: for 380 to 780 nm, span / 5 is 80,
    // so the point lies at 460 nm.
    const int i = inRange ? int(peak) - record.WaveStart : span / 5;
    return MakeCurvePoint(record, 0, span, record.WaveStart, span, i, showPpfRqe);
}

CString SpectrumReadoutText(const CSpectDataInfo& record, const CurvePoint* point, int showRelative, int showPpfRqe)
{
    double w = 0, n = 0, absorbance = 0, f = 0;
    CString unit, photonUnit;
    if (point) {
        w = point->wavelength;
        if (showRelative) {
            n = point->relative;
        } else if (record.Ver < 1203) {
            n = point->value;
            unit = u"uW/cm\u00B2/nm   ";
        } else if (IsFractionSpectrum(record)) {
            n = double(point->value) * 100;
            // n is already a percentage: a value of 0.1 gives n = 10 and an absorbance of
            // log10(10) = 1.
            absorbance = std::log10(100 / n);
            unit = u"%";
        } else {
            n = point->value / 10;
            unit = u"uW/cm\u00B2/nm  ";
            if (showPpfRqe) {
                f = point->ppf;
                photonUnit = u"umol/m\u00B2/s";
            }
        }
    }
    CString text;
    const int type = record.TypeCode;
    if (type == 402 || record.Type25Sample())
        text.Format(u"Wave: %.1fnm T: %.1f%s A: %.4f ", w, n, unit, absorbance);
    else if (type == 401)
        text.Format(u"Wave: %.1fnm T: %.1f%s", w, n, unit);
    else if (showPpfRqe)
        text.Format(u"Wave: %.1fnm Value: %.3f%s PPFD(nm): %.4f%s", w, n, unit, f, photonUnit);
    else
        text.Format(u"Wave: %.1fnm Value: %.3f%s", w, n, unit);
    return text;
}
