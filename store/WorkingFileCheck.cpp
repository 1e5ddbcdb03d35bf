#include "store/WorkingFileCheck.h"

#include <sys/stat.h>

#include <mutex>
#include <optional>
#include <utility>

#include "platform/CodePage.h"
#include "platform/Log.h"
#include "store/DbConnection.h"
#include "store/DbReader.h"

namespace {

struct BegunCheck {
    CString path;
    dev_t device;
    ino_t inode;
    std::future<bool> intact;
};

std::mutex g_mutex;
std::optional<BegunCheck> g_begun;

bool Identify(const CString& path, dev_t& device, ino_t& inode)
{
    struct stat info {};
    if (stat(CStringToUtf8(path).c_str(), &info) != 0)
        return false;
    device = info.st_dev;
    inode = info.st_ino;
    return true;
}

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
    dev_t device{};
    ino_t inode{};
    if (!Identify(path, device, inode))
        return;
    std::lock_guard lock(g_mutex);
    g_begun.emplace(BegunCheck{path, device, inode, std::async(std::launch::async, CheckFile, path)});
}

std::future<bool> TakeWorkingFileCheck(const CString& path)
{
    std::optional<BegunCheck> begun;
    {
        std::lock_guard lock(g_mutex);
        begun.swap(g_begun);
    }
    dev_t device{};
    ino_t inode{};
    if (begun && begun->path == path && Identify(path, device, inode) && device == begun->device &&
        inode == begun->inode)
        return std::move(begun->intact);
    // A check of another file, or of one since replaced, waits for its end
    // with `begun` here; the file now at the path is checked anew.
    return std::async(std::launch::async, CheckFile, path);
}
