#include "records/RecordGlobals.h"

std::atomic<int> g_instrumentType{0};
std::atomic<int> g_firmwareVersion{1200};
std::atomic<int> g_spectrumPointCount{671};
std::atomic<int> g_transmittanceOption{0};
std::atomic<int> g_reflectanceOption{0};
std::atomic<int> g_sampleModeOption{0};
std::atomic<int> g_loadingFile{0};
std::atomic<int> g_barcodeMode{0};
