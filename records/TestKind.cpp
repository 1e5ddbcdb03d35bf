#include "records/TestKind.h"

#include "records/SpectDataInfo.h"

TestKind TestKind::Of(const CSpectDataInfo& record)
{
    // Options a test of another type may carry over from a record it was
    // copied from change nothing of how it is shown.
    if (record.TypeCode != 25)
        return TestKind{.typeCode = record.TypeCode};
    return TestKind{.typeCode = 25,
                    .transmittanceOption = record.TransmittanceOption,
                    .reflectanceOption = record.ReflectanceOption,
                    .sampleModeOption = record.SampleModeOption};
}
