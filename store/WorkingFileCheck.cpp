#include "store/WorkingFileCheck.h"

#include <mutex>
#include <optional>
#include <utility>

#include "platform/Log.h"
#include "store/DbConnection.h"
#include "store/DbReader.h"
#include "store/FileIdentity.h"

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
    DbReader check;
    CString result;
    const bool ok = file.Connect(path, CString(), false) && check.Open(file, u"pragma quick_check(1)") &&
                    check.Read() && check.GetTextAt(0, &result) && result == CString(u"ok");
    if (!ok)
        WriteLog(3, u"working database damaged: %s", result);
    return ok;
}

}  // namespace

void BeginWorkingFileCheck(const CString& path)
{
    const auto file = FileIdentity(path);
    if (file == decltype(file){})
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
