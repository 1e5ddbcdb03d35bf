#include "ReplaceFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "DatabaseSideFiles.h"
#include "Log.h"
#include "PendingFile.h"
#include "RenameRecord.h"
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

// The file a name holds, as the system tells it apart (no link followed).
bool SameFile(const std::string& one, const std::string& other)
{
    struct stat a {};
    struct stat b {};
    return ::lstat(one.c_str(), &a) == 0 && ::lstat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Whether the file at the path (no link followed) is the process's own,
// which the system's protection of links never refuses a second name.
bool OwnFile(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && st.st_uid == ::geteuid();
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
        .renameNoReplace =
            [](const std::string& from, const std::string& to) {
                return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
            },
        .link = [](const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()) == 0; },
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

bool RenameNoReplace(const std::string& from, const std::string& to, const ReplaceFileCalls& calls,
                     const RenameRecord* record)
{
    if (calls.renameNoReplace(from, to))
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (record && !record->Begin(from, to, calls))
        return false;
    // A hard link fails on an existing name too.
    if (!calls.link(from, to)) {
        // A file system that gives no second name either (the link refused
        // as such, not for the file's owner under protected links) cannot
        // rename without the risk of replacing a file: told as such.
        const int error = errno;
        errno = error == EOPNOTSUPP || error == ENOSYS || (error == EPERM && OwnFile(from)) ? EOPNOTSUPP : error;
        return false;
    }
    // The second name on the disk before the first goes: a file system may
    // otherwise keep the removal and lose the link, and the file with it.
    if (!calls.syncFolder(FolderOfPath(to))) {
        const int error = errno;
        calls.remove(to);
        errno = error;
        return false;
    }
    calls.remove(from);
    if (!SameFile(from, to))
        return true;
    // The old name stays: the file is not to be left under two names.
    const int error = errno;
    calls.remove(to);
    errno = error;
    return false;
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

bool SyncFoldersOfMove(const std::string& from, const std::string& to, const ReplaceFileCalls& calls)
{
    const std::string left = FolderOfPath(from);
    const std::string entered = FolderOfPath(to);
    const bool enteredSynced = calls.syncFolder(entered);
    return (left == entered || calls.syncFolder(left)) && enteredSynced;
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

bool IsLeftoverTemporaryName(std::string_view name)
{
    if (IsReplacementTemporaryName(name))
        return true;
    for (const std::string_view side : kDatabaseSideFiles)
        if (name.ends_with(side) && IsReplacementTemporaryName(name.substr(0, name.size() - side.size())))
            return true;
    return false;
}
