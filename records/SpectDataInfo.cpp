#include "records/SpectDataInfo.h"

#include "records/RecordFields.h"

#include <algorithm>
#include <cstring>

namespace {

// Largest element of the spectrum over the record's range, starting from
// element 0 and never past the array; 1.0 when that is 0, so that it can
// always divide.
float ComputeSpectPeak(const CSpectDataInfo& r)
{
    float peak = r.Spect1nmData[0];
    const long long last = std::min<long long>(static_cast<long long>(r.WaveEnd) - r.WaveStart, kSpect1nmSize - 1);
    for (long long i = 0; i <= last; ++i) {
        peak = std::max(peak, r.Spect1nmData[i]);
    }
    return peak == 0.0f ? 1.0f : peak;
}

// The photon spectrum is copied for the wavelengths 300..950 nm inside the
// record's range; elements outside the array are never touched.
void CopyPhotonWindow(CSpectDataInfo& dst, const CSpectDataInfo& src)
{
    const long long start = dst.WaveStart;
    const long long first = std::max(300LL, start) - start;
    const long long last = std::min({950LL, static_cast<long long>(dst.WaveEnd), start + kSpect1nmSize - 1}) - start;
    if (first <= last)
        dst.PhotonSpectrum.CopyRange(src.PhotonSpectrum, std::size_t(first), std::size_t(last) + 1);
}

bool CopiedWithTest(FieldGroup group)
{
    return group == FieldGroup::Identity || group == FieldGroup::Test || group == FieldGroup::State ||
           group == FieldGroup::Options;
}

}  // namespace

void CSpectDataInfo::CopyRecord(CSpectDataInfo& destination, const CSpectDataInfo& source)
{
    if (&destination != &source) {
        for (const RecordField& field : RecordFields()) {
            if (CopiedWithTest(field.group)) {
                CopyField(field, destination, source);
            }
        }
        CopyPhotonWindow(destination, source);
    }
    destination.SpectPeak = ComputeSpectPeak(destination);
}

void CSpectDataInfo::CopyRecordIdentity(CSpectDataInfo& destination, const CSpectDataInfo& source)
{
    destination.TypeCode = source.TypeCode;
    std::memcpy(destination.ModelBytes, source.ModelBytes, 10);
    destination.SysType = source.SysType;
    destination.Ver = source.Ver;
    destination.TestType = source.TestType;
    destination.SN = source.SN;
    destination.SpectPeak = source.SpectPeak == 0.0f ? 1.0f : source.SpectPeak;
    destination.ID = source.ID;
    destination.WaveStart = source.WaveStart;
    destination.WaveEnd = source.WaveEnd;
}

void CSpectDataInfo::ClearGamutPolygons()
{
    GamutTest.clear();
    GamutRef.clear();
}
