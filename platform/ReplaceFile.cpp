#include "ReplaceFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Log.h"
#include "PendingFile.h"
#include "WriteAll.h"

namespace {

int CreateFile(const std::string& path, mode_t mode)
{
    // Readable too: a writer may check what it wrote (a PDF its end).
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // EINVAL: a file system that keeps its folders without a flush.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: a hard link fails on an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace

const ReplaceFileCalls& SystemReplaceFileCalls()
{
    static const ReplaceFileCalls calls{
        .createFile = CreateFile,
        .setMode = [](int fd, mode_t mode) { return ::fchmod(fd, mode) == 0; },
        .syncFile = [](int fd) { return ::fsync(fd) == 0; },
        .closeFile = [](int fd) { return ::close(fd) == 0; },
        .rename = [](const std::string& from,
                     const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; },
        .renameNoReplace = RenameNoReplace,
        .exchange =
            [](const std::string& one, const std::string& other) {
                return ::renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0;
            },
        .syncFolder = SyncFolder,
        .remove = [](const std::string& path) { ::unlink(path.c_str()); },
        .makeFolder = [](const std::string& folder) { return ::mkdir(folder.c_str(), 0777) == 0; },
    };
    return calls;
}

bool ReplaceFileWith(const CString& file, const ReplaceFileWriter& write, mode_t newFileMode,
                     const ReplaceFileCalls& calls)
{
    PendingFile pending(file, newFileMode, calls);
    return pending.IsOpen() && write(pending.Fd(), pending.TempPath()) && pending.Replace();
}

bool ReplaceFile(const CString& file, std::string_view bytes, mode_t newFileMode)
{
    return ReplaceFileWith(
        file, [bytes](int fd, const std::string&) { return WriteAll(fd, bytes.data(), bytes.size()); }, newFileMode);
}

bool CopyFileAsNew(const CString& target, const CString& source, const ReplaceFileCalls& calls)
{
    const int in = ::open(source.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    PendingFile pending(target, 0666, calls);
    const bool copied = pending.IsOpen() && CopyAll(in, pending.Fd());
    ::close(in);
    return copied && pending.PlaceAsNew(pending.Place());
}

std::string FolderOfPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncFolderOf(const CString& path, const ReplaceFileCalls& calls)
{
    return calls.syncFolder(FolderOfPath(path.ToUtf8()));
}

bool MakeFolderDurably(const CString& folder, const ReplaceFileCalls& calls)
{
    std::string path = folder.ToUtf8();
    if (path.empty())
        return false;
    if (path.back() != '/')
        path += '/';
    bool made = false;
    // Every level from the top; those that exist fail harmlessly.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string level = path.substr(0, slash);
        made = calls.makeFolder(level);
        if (made && !calls.syncFolder(FolderOfPath(level)))
            WriteLog(2, u"folder made, but its name could not be flushed to the disk: %s", CString::FromUtf8(level));
    }
    return made;
}

namespace {

// SQLite's side files of a database under a temporary name: the journal a
// copy's writes leave beside it, the log and its index of a private recovery.
constexpr std::string_view kDatabaseSideFiles[] = {"-journal", "-wal", "-shm"};

bool AnyName(std::string_view) { return true; }

// Removes the plain files of the folder whose names pass `leftover`; the number removed.
int RemovePlainFiles(const std::string& path, const ReplaceFileCalls& calls, bool (*leftover)(std::string_view))
{
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string file = path + "/" + entry->d_name;
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0)
            continue;
        // A private folder of the program (a recovery's) goes with its files;
        // a link of such a name, or anything else in it, is someone else's.
        if (S_ISDIR(st.st_mode) && IsReplacementTemporaryName(entry->d_name)) {
            RemovePlainFiles(file, calls, AnyName);
            if (::rmdir(file.c_str()) == 0)
                ++removed;
        } else if (S_ISREG(st.st_mode) && leftover(std::string_view(entry->d_name))) {
            calls.remove(file);
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

}  // namespace

bool IsLeftoverTemporaryName(std::string_view name)
{
    if (IsReplacementTemporaryName(name))
        return true;
    for (const std::string_view side : kDatabaseSideFiles)
        if (name.ends_with(side) && IsReplacementTemporaryName(name.substr(0, name.size() - side.size())))
            return true;
    return false;
}

int RemoveLeftoverTemporaries(const CString& folder, const ReplaceFileCalls& calls)
{
    std::string path = folder.ToUtf8();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty())
        return 0;
    const int removed = RemovePlainFiles(path, calls, IsLeftoverTemporaryName);
    if (removed > 0)
        calls.syncFolder(path);
    return removed;
}
