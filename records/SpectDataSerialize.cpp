#include "records/SpectDataSerialize.h"

#include <algorithm>
#include <cstring>

#include "platform/Archive.h"
#include "records/ArchiveQuestion.h"
#include "records/DecodeSteps.h"
#include "records/InstrumentType.h"
#include "records/KindBodyDispatch.h"
#include "records/OldFirmwareUnits.h"
#include "records/RecordGlobals.h"
#include "records/SpectDataInfo.h"

namespace {

constexpr int kModelNameBytes = 10;

bool CarriesTestTypeInModel(int typeCode)
{
    return typeCode == 10 || typeCode == 23 || typeCode == 31 || typeCode == 110 || typeCode == 210 ||
           typeCode == 223 || typeCode == 310;
}

bool IsLuminousFluxCode(int typeCode)
{
    return typeCode == 11 || typeCode == 111 || typeCode == 211 || typeCode == 311;
}

// A type-25 file keeps no options: it is shown as a reflectance reading,
// and as a sample once File Open was used (before that the sample mode of
// the record read into stays: off for the fresh record a file is opened
// into). Other kinds have no options.
void TakeFileOptions(CSpectDataInfo& record)
{
    if (record.TypeCode != 25) {
        record.TransmittanceOption = record.ReflectanceOption = record.SampleModeOption = 0;
        return;
    }
    record.TransmittanceOption = 0;
    record.ReflectanceOption = 1;
    if (g_loadingFile == 1)
        record.SampleModeOption = 1;
}

// Reads the rest of a test file once its ten model bytes are known. The file
// is read into a copy of the record, which replaces the record only when the
// whole body was read and its wavelength range is valid; a file that ends
// early throws and leaves the record as it was.
void LoadAfterModelBytes(CArchive& ar, CSpectDataInfo& record, char (&model)[kModelNameBytes + 1])
{
    int subType = 0;
    if (IsSubTypeByte(model[9])) {
        subType = static_cast<signed char>(model[9]);
        model[9] = 0;
    }
    const CString name = FixedWidthText(model, kModelNameBytes);
    const int typeCode = GetInstrumentType(name);

    if (record.HasData != 0 && typeCode != record.TypeCode && !UserAcceptsTypeChange()) {
        record.LoadAccepted = 0;
        return;
    }

    CSpectDataInfo loaded = record;
    std::memcpy(loaded.ModelBytes, model, sizeof loaded.ModelBytes);
    loaded.TestType = subType;
    loaded.TypeCode = typeCode;
    loaded.SysType = name;
    WORD ver = 0;
    ar >> ver;
    loaded.Ver = ver;
    for (BYTE& b : loaded.HeaderBytes)
        ar >> b;

    const int points = SpectrumPointCount(loaded.Ver, loaded.TypeCode);
    const KindFileBody body = FileBodyOf(typeCode).handler;
    ClearMeasuredValues(loaded);
    if (body)
        body(ar, loaded, points);
    if (loaded.Ver <= kLastTenthUnitFirmware)
        ApplyOldFirmwareUnits(loaded);
    if (!SetWaveRange(loaded))
        throw CArchiveException(CArchiveException::generic);
    loaded.TestDate = FixedWidthText(loaded.DateText, 10);
    loaded.TestTime = FixedWidthText(loaded.TimeText, 8);
    TakeFileOptions(loaded);
    loaded.LoadAccepted = 1;
    record = loaded;
}

void Store(CArchive& ar, CSpectDataInfo& record)
{
    const KindFileBody body = FileBodyOf(record.TypeCode).handler;
    StoreTestFileHeader(ar, record);
    const int points = SpectrumPointCount(record.Ver, record.TypeCode);
    if (body)
        body(ar, record, points);
}

}  // namespace

bool UserAcceptsTypeChange() { return AskToArchive(ArchiveQuestion::FileOfAnotherType); }

void StoreTestFileHeader(CArchive& ar, CSpectDataInfo& record)
{
    if (CarriesTestTypeInModel(record.TypeCode))
        record.ModelBytes[9] = record.TestType > 0 ? static_cast<char>(record.TestType & 0xFF) : 0;
    else if (IsLuminousFluxCode(record.TypeCode))
        record.ModelBytes[9] = 2;
    for (int i = 0; i < kModelNameBytes; ++i)
        ar << static_cast<BYTE>(record.ModelBytes[i]);
    ar << static_cast<WORD>(record.Ver & 0xFFFF);
    for (BYTE b : record.HeaderBytes)
        ar << b;
}

void CSpectDataInfo::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        Store(ar, *this);
        return;
    }
    char model[kModelNameBytes + 1] = {};
    for (int i = 0; i < kModelNameBytes; ++i) {
        BYTE b = 0;
        ar >> b;
        model[i] = static_cast<char>(b);
    }
    LoadAfterModelBytes(ar, *this, model);
}
