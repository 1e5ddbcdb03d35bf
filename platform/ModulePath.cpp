/*
 * Works out the program's folders from KOLM_HOME and the executable's path, and searches them in
 * order for shipped files. The executable's path is cached under a mutex, while the environment
 * variable is read again on each call.
 */
#include "ModulePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "CodePage.h"

namespace {

std::mutex g_cacheMutex;
std::optional<CString> g_modulePath;

CString ReadModulePath()
{
    std::string buf(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    // readlink does not report a cut-off path, so a completely filled buffer counts as a failure.
    if (n <= 0 || std::size_t(n) >= buf.size())
        return CString();
    buf.resize(std::size_t(n));
    return CString::FromUtf8(buf);
}

}  // namespace

CString GetModulePath()
{
    // A lock where the original had none: tests and workers may ask at any time.
    std::lock_guard lock(g_cacheMutex);
    if (!g_modulePath)
        g_modulePath.emplace();
    // An empty path means the last read failed or none was made, so a failure is not cached and
    // the next call tries again.
    if (g_modulePath->IsEmpty())
        *g_modulePath = ReadModulePath();
    return *g_modulePath;
}

void DestroyModulePathCache()
{
    std::lock_guard lock(g_cacheMutex);
    g_modulePath.reset();
}

CString FolderOf(const CString& path)
{
    const int slash = path.ReverseFind(u'/');
    // The slash is kept: "/opt/a/run" has its last one at 6, and Left(7) gives "/opt/a/".
    return slash < 0 ? CString() : path.Left(slash + 1);
}

CString GetProgramFolder()
{
    const char* home = std::getenv("KOLM_HOME");
    if (home && *home) {
        CString folder = CString::FromUtf8(home);
        if (folder.Right(1) != CString(u"/"))
            folder += u'/';
        return folder;
    }
    return FolderOf(GetModulePath());
}

std::vector<CString> GetShippedFileFolders()
{
    std::vector<CString> folders{GetProgramFolder()};
    const CString beside = FolderOf(GetModulePath());
    // Without KOLM_HOME both folders are the same and one entry remains. An unreadable executable
    // path adds nothing.
    if (!beside.IsEmpty() && beside != folders.front())
        folders.push_back(beside);
    return folders;
}

CString FindFileIn(const std::vector<CString>& folders, const CString& name)
{
    for (const CString& folder : folders) {
        struct stat st {};
        const CString path = folder + name;
        // stat follows links, so a link to a regular file counts, while a directory of that name
        // is passed over.
        if (::stat(CStringToUtf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return path;
    }
    return CString();
}

CString FindShippedFile(const CString& name) { return FindFileIn(GetShippedFileFolders(), name); }

CString JoinFolders(const std::vector<CString>& folders)
{
    CString text;
    for (const CString& folder : folders)
        text += (text.IsEmpty() ? CString() : CString(u", ")) + folder;
    return text;
}

CString GetProfilesFolder() { return GetProgramFolder() + u"profiles/"; }
