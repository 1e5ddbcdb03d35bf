/*
 * Keeps the instrument behind a mutex and copies it whole in and out, so a reader never sees a
 * half-written value; the flags are separate atomics.
 */
#include "records/RecordGlobals.h"

#include <mutex>

std::atomic<int> g_barcodeMode{0};
std::atomic<int> g_loadingFile{0};

namespace {

std::mutex g_connectedMutex;
ConnectedInstrument g_connected;

}  // namespace

ConnectedInstrument TheConnectedInstrument()
{
    std::lock_guard lock(g_connectedMutex);
    return g_connected;
}

void SetConnectedInstrument(const ConnectedInstrument& instrument)
{
    std::lock_guard lock(g_connectedMutex);
    g_connected = instrument;
}
