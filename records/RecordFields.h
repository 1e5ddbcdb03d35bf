#pragma once
// The field registry: every plain-data field of CSpectDataInfo once, in
// declaration order, under the name the database column and the rest of the
// program use. The database builds its columns from it, the record's copies
// and the tests walk it, so no field list is written twice.
//
// Not listed: the TM-30 state (Tm30Calc, GamutTest, GamutRef) and the photon
// spectrum drawn for the chart (PhotonSpectrum), which are not plain data.
// The product mark's six texts are listed under their column names.

#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <variant>

class CSpectDataInfo;

enum class FieldGroup {
    Identity,    // which instrument made the test: SN, SysType, TypeCode, ModelBytes, Ver, HeaderBytes, TestType
    Test,        // measured values and test data: date and time, spectra, waveform, range, bar code
    State,       // the record's place in the document: ID, HasData, Checked
    LoadResult,  // LoadAccepted: outcome of the last file load
    Derived,     // computed for charts and TM-30: SpectPeak, Spect5nmData
    Mark,        // the product mark: Model, Manu, Operator, Temperature, Humi, Remark
    Options,     // the type-25 options of the test: copied with it, kept in the database's side table
};

enum class FieldType { Int, Float, Text, FloatArray, Bytes };

// Where a field lives in one record. The alternatives follow FieldType's order.
using FieldRef = std::variant<int*, float*, CString*, std::span<float>, std::span<BYTE>>;
using ConstFieldRef =
    std::variant<const int*, const float*, const CString*, std::span<const float>, std::span<const BYTE>>;

struct RecordField {
    std::string_view name;
    FieldGroup group;
    FieldType type;
    std::size_t count;  // elements of an array (ModelBytes: the ten name bytes); 1 otherwise
    FieldRef (*ref)(CSpectDataInfo&);

    FieldRef Ref(CSpectDataInfo& record) const { return ref(record); }
    ConstFieldRef Ref(const CSpectDataInfo& record) const;
};

// All fields in declaration order.
std::span<const RecordField> RecordFields();

// The field of that name (exact case), or nullptr.
const RecordField* FindRecordField(std::string_view name);

void CopyField(const RecordField& field, CSpectDataInfo& destination, const CSpectDataInfo& source);

// Floats compare bit for bit, so a round trip must keep -0.0 and NaN payloads.
bool FieldEquals(const RecordField& field, const CSpectDataInfo& a, const CSpectDataInfo& b);
