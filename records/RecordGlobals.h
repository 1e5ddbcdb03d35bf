#pragma once
// Process-wide instrument values shared by the record code, the link, the
// tables and the application, and their one owner.
//
// Readers read the atomics directly; a worker that needs several of them for a
// whole test takes them once with TakeInstrumentSnapshot. The instrument
// values are written only through CommitInstrumentValues, by the writer named
// at each value, and only once the decode, load or identification that
// computed them has succeeded: refused input changes none of them.

#include <atomic>
#include <optional>

// Type code of the instrument in use. Writers: the reply decoder and the test-
// file reader (the record's type), the legacy identify once a port answered,
// loading a row of the test-record database, the System Setting command.
extern std::atomic<int> g_instrumentType;
// Firmware version of the instrument. Writer: the System Setting command
// (from the current record).
extern std::atomic<int> g_firmwareVersion;
// How many 1 nm spectrum points a reply or test file carries (671 or 901).
// Writers: the reply decoder, the test-file reader and the test-file writer.
extern std::atomic<int> g_spectrumPointCount;
// The three options of the transmittance/reflectance instruments (1 = on).
// Writers: the legacy identify of a type-25 instrument (from its test
// settings, once read), the test-file reader and writer of a type-25 body, the
// working database before its restore question.
extern std::atomic<int> g_transmittanceOption;
extern std::atomic<int> g_reflectanceOption;
extern std::atomic<int> g_sampleModeOption;

// 1 once the File Open command has read a test file; never cleared.
extern std::atomic<int> g_loadingFile;
// Bar-code test mode as loaded with the settings or changed by System Setting.
extern std::atomic<int> g_barcodeMode;

// The instrument values a value left empty does not change.
struct InstrumentValues {
    std::optional<int> instrumentType{};
    std::optional<int> firmwareVersion{};
    std::optional<int> spectrumPointCount{};
    std::optional<int> transmittanceOption{};
    std::optional<int> reflectanceOption{};
    std::optional<int> sampleModeOption{};
};

// Writes the values given together, so that a snapshot sees all or none of
// them. True when any of them differed from the value it replaced.
bool CommitInstrumentValues(const InstrumentValues& values);

// The instrument values at one moment, for a worker that reads them through a
// whole test: a value the user-interface thread changes meanwhile does not
// reach that test halfway.
struct InstrumentSnapshot {
    int instrumentType;
    int firmwareVersion;
    int spectrumPointCount;
    int transmittanceOption;
    int reflectanceOption;
    int sampleModeOption;

    bool operator==(const InstrumentSnapshot&) const = default;
};

InstrumentSnapshot TakeInstrumentSnapshot();
