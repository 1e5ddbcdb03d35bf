#pragma once
// A record in which every float field holds its own value, so a row's value
// text tells which field the row shows.

#include <string_view>

#include "records/RecordFields.h"
#include "records/SpectDataInfo.h"

// The type-25 options every tagged record is made with (a test that sets
// them puts them back).
struct TaggedOptions {
    int sampleMode = 0;
    int transmittance = 0;
    int reflectance = 0;
};
inline TaggedOptions g_taggedOptions;

// Plain float fields hold 100 + their registry position, all integers so that
// every format tells them apart; Rk of Ri holds 2000 + k.
inline CSpectDataInfo TaggedRecord()
{
    CSpectDataInfo record;
    int position = 0;
    for (const RecordField& field : RecordFields()) {
        ++position;
        if (field.type == FieldType::Float)
            *std::get<float*>(field.Ref(record)) = static_cast<float>(100 + position);
    }
    for (int k = 1; k <= kRiCount; ++k)
        record.Ri[k - 1] = static_cast<float>(2000 + k);
    record.TestTime = u"09:30:05";
    record.TestDate = u"2024-05-17";
    record.BarCode = u"BC-0001";
    record.SampleModeOption = g_taggedOptions.sampleMode;
    record.TransmittanceOption = g_taggedOptions.transmittance;
    record.ReflectanceOption = g_taggedOptions.reflectance;
    return record;
}

// A tagged record of the code, firmware and measuring mode.
inline CSpectDataInfo TaggedRecordOf(int typeCode, int firmware, int testType = 0)
{
    CSpectDataInfo record = TaggedRecord();
    record.TypeCode = typeCode;
    record.Ver = firmware;
    record.TestType = testType;
    return record;
}

// The tagged value of a float field named as the table columns name it;
// "Ri3" is the third special index.
inline double TaggedValue(const CSpectDataInfo& record, std::string_view name)
{
    if (name.starts_with("Ri") && name.size() > 2)
        return record.Ri[std::stoi(std::string(name.substr(2))) - 1];
    const RecordField* field = FindRecordField(name);
    return field != nullptr ? *std::get<const float*>(field->Ref(record)) : -1.0;
}
