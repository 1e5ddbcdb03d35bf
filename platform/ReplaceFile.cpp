#include "ReplaceFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>

#include "Log.h"
#include "WriteAll.h"

namespace {

constexpr std::string_view kTempEnd = ".kolm-tmp";
constexpr std::size_t kRandomChars = 6;
// Room for the name's other parts within a file name's 255 bytes.
constexpr std::size_t kMaxTempBase = 200;
constexpr int kMaxNameAttempts = 100;
// Links followed before giving up, as the system does (ELOOP).
constexpr int kMaxLinks = 40;

constexpr std::string_view kNameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsNameChar(char c) { return kNameChars.find(c) != std::string_view::npos; }

// The temporary file's path for the target, its random part filled in.
std::string TempPath(const std::string& target)
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kNameChars.size() - 1);
    std::string path = FolderOf(target);
    path += "/.";
    path.append(NameOf(target), 0, kMaxTempBase);
    path += '.';
    for (std::size_t i = 0; i < kRandomChars; ++i)
        path += kNameChars[pick(random)];
    path += kTempEnd;
    return path;
}

}  // namespace

std::string FinalLinkTarget(std::string path)
{
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0 || std::size_t(n) >= target.size())
            return {};
        target.resize(std::size_t(n));
        path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
    }
    return {};
}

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
        .syncFolder = SyncFolder,
        .remove = [](const std::string& path) { ::unlink(path.c_str()); },
        .makeFolder = [](const std::string& folder) { return ::mkdir(folder.c_str(), 0777) == 0; },
    };
    return calls;
}

bool ReplaceFileWith(const CString& file, const ReplaceFileWriter& write, mode_t newFileMode,
                     const ReplaceFileCalls& calls)
{
    const std::string path = FinalLinkTarget(file.ToUtf8());
    if (path.empty())
        return false;
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < kMaxNameAttempts && fd < 0; ++attempt) {
        temp = TempPath(path);
        fd = calls.createFile(temp, exists ? mode_t(0600) : newFileMode);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = !exists || calls.setMode(fd, st.st_mode & 07777);
    ok = ok && write(fd, temp);
    ok = ok && calls.syncFile(fd);
    ok = calls.closeFile(fd) && ok;
    ok = ok && calls.rename(temp, path);
    if (!ok) {
        calls.remove(temp);
        return false;
    }
    if (!calls.syncFolder(FolderOf(path)))
        WriteLog(2, u"saved, but the folder could not be flushed to the disk: %s", CString::FromUtf8(path));
    return true;
}

bool ReplaceFile(const CString& file, std::string_view bytes, mode_t newFileMode)
{
    return ReplaceFileWith(
        file, [bytes](int fd, const std::string&) { return WriteAll(fd, bytes.data(), bytes.size()); }, newFileMode);
}

bool ReplaceFileWithCopy(const CString& file, const CString& source)
{
    const int in = ::open(source.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const bool copied = ReplaceFileWith(file, [in](int fd, const std::string&) {
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n == 0;
            if (!WriteAll(fd, buffer, std::size_t(n)))
                return false;
        }
    });
    ::close(in);
    return copied;
}

bool SyncFolderOf(const CString& path, const ReplaceFileCalls& calls)
{
    return calls.syncFolder(FolderOf(path.ToUtf8()));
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
        if (made && !calls.syncFolder(FolderOf(level)))
            WriteLog(2, u"folder made, but its name could not be flushed to the disk: %s", CString::FromUtf8(level));
    }
    return made;
}

bool IsReplacementTemporaryName(std::string_view name)
{
    // "." name "." six letters or digits ".kolm-tmp", the name not empty.
    const std::size_t fixed = 1 + 1 + kRandomChars + kTempEnd.size();
    if (name.size() <= fixed || name.front() != '.' || !name.ends_with(kTempEnd))
        return false;
    const std::string_view random = name.substr(name.size() - kTempEnd.size() - kRandomChars, kRandomChars);
    return name[name.size() - kTempEnd.size() - kRandomChars - 1] == '.' && std::ranges::all_of(random, IsNameChar);
}

int RemoveLeftoverTemporaries(const CString& folder, const ReplaceFileCalls& calls)
{
    std::string path = folder.ToUtf8();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    DIR* dir = path.empty() ? nullptr : ::opendir(path.c_str());
    if (dir == nullptr)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string file = path + "/" + entry->d_name;
        struct stat st {};
        // Only plain files: a folder or a link of that name is someone else's.
        if (!IsReplacementTemporaryName(entry->d_name) || ::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        calls.remove(file);
        ++removed;
    }
    ::closedir(dir);
    if (removed > 0)
        calls.syncFolder(path);
    return removed;
}
