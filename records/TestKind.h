#pragma once
// What decides how a test is shown and which tests may share a working
// database: its instrument type and, for a type-25 instrument, the three
// options it was taken with (transmittance, reflectance, sample mode). The
// parameter table, the data list's columns, the print sheet and the CSV rows
// of a test all follow its kind; other types carry no options.

#include <compare>

class CSpectDataInfo;

struct TestKind {
    int typeCode = -1;  // -1: no test
    int transmittanceOption = 0;
    int reflectanceOption = 0;
    int sampleModeOption = 0;

    static TestKind Of(const CSpectDataInfo& record);

    auto operator<=>(const TestKind&) const = default;
};
