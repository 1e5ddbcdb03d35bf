#include "store/WorkingFileCheck.h"

#include <sqlite3.h>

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

// A URI of the file that SQLite reads as it is, taking no lock and making no
// side file: only sound while nothing else writes the file.
std::string ImmutableUri(const CString& path)
{
    std::string uri = "file:";
    for (const unsigned char c : path.ToUtf8()) {
        if (c == '?' || c == '#' || c == '%') {
            static const char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += char(c);
        }
    }
    return uri + "?immutable=1";
}

// The check begun at the start, before anything judged what lies beside
// the file: its connection opens the file as it is and makes nothing (a
// file left in the log's format would otherwise get a log and its index).
FileCheck CheckAsItIs(const CString& path)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(ImmutableUri(path).c_str(), &db,
                              SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    sqlite3_stmt* stmt = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "pragma quick_check(1)", -1, &stmt, nullptr) == SQLITE_OK &&
         sqlite3_step(stmt) == SQLITE_ROW &&
         std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
    sqlite3_finalize(stmt);
    sqlite3_close(db);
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
