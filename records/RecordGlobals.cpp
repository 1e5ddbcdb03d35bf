#include "records/RecordGlobals.h"

#include <mutex>

std::atomic<int> g_instrumentType{0};
std::atomic<int> g_firmwareVersion{1200};
std::atomic<int> g_spectrumPointCount{671};
std::atomic<int> g_transmittanceOption{0};
std::atomic<int> g_reflectanceOption{0};
std::atomic<int> g_sampleModeOption{0};
std::atomic<int> g_loadingFile{0};
std::atomic<int> g_barcodeMode{0};

namespace {

// Held by every commit and snapshot; readers of a single value do without it.
std::mutex g_instrumentValuesMutex;

bool Store(std::atomic<int>& target, const std::optional<int>& value)
{
    return value && target.exchange(*value) != *value;
}

}  // namespace

bool CommitInstrumentValues(const InstrumentValues& values)
{
    std::lock_guard lock(g_instrumentValuesMutex);
    bool changed = Store(g_instrumentType, values.instrumentType);
    changed = Store(g_firmwareVersion, values.firmwareVersion) || changed;
    changed = Store(g_spectrumPointCount, values.spectrumPointCount) || changed;
    changed = Store(g_transmittanceOption, values.transmittanceOption) || changed;
    changed = Store(g_reflectanceOption, values.reflectanceOption) || changed;
    changed = Store(g_sampleModeOption, values.sampleModeOption) || changed;
    return changed;
}

InstrumentSnapshot TakeInstrumentSnapshot()
{
    std::lock_guard lock(g_instrumentValuesMutex);
    return {g_instrumentType,      g_firmwareVersion,   g_spectrumPointCount,
            g_transmittanceOption, g_reflectanceOption, g_sampleModeOption};
}
