/*
 * Holds the refused working files in one set under a mutex and mirrors its size in an atomic, so
 * the check takes no lock while the set is empty.
 */
#include "store/UnjudgedWorkingFiles.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

namespace {

std::mutex g_mutex;
std::set<std::string> g_unjudged;
// Read without the lock on every connection: almost always no file is refused.
std::atomic<int> g_count{0};

// Normalised as text, without asking the disk: "a/./b" and "a/b" give one key.
std::string Key(const CString& path) { return std::filesystem::path(path.ToUtf8()).lexically_normal().string(); }

}  // namespace

void MarkUnjudged(const CString& workingFile)
{
    std::lock_guard lock(g_mutex);
    g_unjudged.insert(Key(workingFile));
    // Taken from the set, since marking a file twice adds nothing.
    g_count = int(g_unjudged.size());
}

void MarkJudged(const CString& workingFile)
{
    std::lock_guard lock(g_mutex);
    g_unjudged.erase(Key(workingFile));
    g_count = int(g_unjudged.size());
}

bool IsUnjudged(const CString& workingFile)
{
    if (g_count == 0)
        return false;
    std::lock_guard lock(g_mutex);
    return g_unjudged.count(Key(workingFile)) != 0;
}
