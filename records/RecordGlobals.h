#pragma once
// Process-wide values shared by the record code, the link, the tables and the
// application. Several threads read and write them, hence atomics.

#include <atomic>

// Type code of the last model name looked up, or set by the System Setting command.
extern std::atomic<int> g_instrumentType;
// Firmware version of the instrument, set by the System Setting command.
extern std::atomic<int> g_firmwareVersion;
// How many 1 nm spectrum points a reply or test file carries (671 or 901).
extern std::atomic<int> g_spectrumPointCount;
// The three options of the transmittance/reflectance instruments (1 = on).
extern std::atomic<int> g_transmittanceOption;
extern std::atomic<int> g_reflectanceOption;
extern std::atomic<int> g_sampleModeOption;
// 1 once the File Open command has read a test file; never cleared.
extern std::atomic<int> g_loadingFile;
// Bar-code test mode as loaded with the settings or changed by System Setting.
extern std::atomic<int> g_barcodeMode;
