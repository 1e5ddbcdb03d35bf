#include "store/WorkingFileCheck.h"

#include <mutex>
#include <optional>
#include <utility>

#include "platform/DatabaseSideFiles.h"
#include "platform/Log.h"
#include "store/DbConnection.h"
#include "store/FileIdentity.h"
#include "store/FileLook.h"
#include "store/TestTableColumns.h"
#include "store/WorkingConnection.h"

namespace {

struct BegunCheck {
    CString path;
    FileLook file;  // as it was when the check began
    std::future<FileCheck> found;
};

std::mutex g_mutex;
std::optional<BegunCheck> g_begun;

// The check begun at the start, before anything judged what lies beside
// the file: its connection opens the file as it is and makes nothing (a
// file left in the log's format would otherwise get a log and its index).
FileCheck CheckAsItIs(const CString& path)
{
    DbConnection file;
    const bool ok = file.ConnectAsItIs(path) && PassesQuickCheck(file);
    if (!ok)
        WriteLog(3, u"working database damaged: %s", path);
    return {!ok, std::nullopt};
}

FileCheck CheckFile(const CString& path)
{
    // Another program holding the file is waited for as briefly as anywhere.
    DbConnection file(kOtherProgramWaitMs);
    if (file.Connect(path, CString(), false) && PassesQuickCheck(file))
        return {};
    if (const std::optional<RefusalCause> why = file.CauseOutsideTheFile()) {
        WriteLog(3, u"working database not checked%s: %s", RefusalLogText(*why), path);
        return {false, why};
    }
    WriteLog(3, u"working database damaged: %s", path);
    return {true, std::nullopt};
}

}  // namespace

void BeginWorkingFileCheck(const CString& path)
{
    const std::optional<FileLook> file = LookAt(path.ToUtf8());
    if (!file)
        return;
    for (const char* side : kDatabaseSideFiles)
        if (FileExists(path + CString(side)))
            return;
    std::lock_guard lock(g_mutex);
    g_begun.emplace(BegunCheck{path, *file, std::async(std::launch::async, CheckAsItIs, path)});
}

std::future<FileCheck> TakeWorkingFileCheck(const CString& path)
{
    std::optional<BegunCheck> begun;
    {
        std::lock_guard lock(g_mutex);
        begun.swap(g_begun);
    }
    if (!begun || begun->path != path)
        return std::async(std::launch::async, CheckFile, path);
    // The check read the file as it was: its result holds when the file is
    // still the same once it ended; else the file now there is checked anew.
    return std::async(std::launch::async, [begun = std::move(*begun)]() mutable {
        const FileCheck found = begun.found.get();
        return LookAt(begun.path.ToUtf8()) == begun.file ? found : CheckFile(begun.path);
    });
}

void EndWorkingFileCheck()
{
    std::optional<BegunCheck> begun;
    {
        std::lock_guard lock(g_mutex);
        begun.swap(g_begun);
    }
    if (begun)
        begun->found.wait();
}
