#include "store/WorkingFileCheck.h"

#include <mutex>
#include <optional>
#include <utility>

#include "platform/Log.h"
#include "store/DbConnection.h"
#include "store/FileIdentity.h"
#include "store/TestTableColumns.h"

namespace {

struct BegunCheck {
    CString path;
    std::pair<unsigned long, unsigned long> file;  // device and inode
    std::future<bool> intact;
};

std::mutex g_mutex;
std::optional<BegunCheck> g_begun;

bool CheckFile(const CString& path)
{
    DbConnection file;
    const bool ok = file.Connect(path, CString(), false) && PassesQuickCheck(file);
    if (!ok)
        WriteLog(3, u"working database damaged: %s", path);
    return ok;
}

}  // namespace

void BeginWorkingFileCheck(const CString& path)
{
    const auto file = FileIdentity(path);
    if (file == decltype(file){})
        return;
    for (const char16_t* side : {u"-journal", u"-wal", u"-shm"})
        if (FileIdentity(path + CString(side)) != decltype(file){})
            return;
    std::lock_guard lock(g_mutex);
    g_begun.emplace(BegunCheck{path, file, std::async(std::launch::async, CheckFile, path)});
}

std::future<bool> TakeWorkingFileCheck(const CString& path)
{
    std::optional<BegunCheck> begun;
    {
        std::lock_guard lock(g_mutex);
        begun.swap(g_begun);
    }
    if (begun && begun->path == path && FileIdentity(path) == begun->file)
        return std::move(begun->intact);
    // A check of another file, or of one since replaced, waits for its end
    // with `begun` here; the file now at the path is checked anew.
    return std::async(std::launch::async, CheckFile, path);
}

void EndWorkingFileCheck()
{
    std::optional<BegunCheck> begun;
    {
        std::lock_guard lock(g_mutex);
        begun.swap(g_begun);
    }
    if (begun)
        begun->intact.wait();
}
