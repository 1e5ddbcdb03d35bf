#include "ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "WriteAll.h"

namespace {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int CreateTemp(std::string& pathTemplate, mode_t mode)
{
    const int fd = ::mkostemp(pathTemplate.data(), O_CLOEXEC);
    if (fd >= 0 && ::fchmod(fd, mode) != 0) {
        ::close(fd);
        ::unlink(pathTemplate.c_str());
        return -1;
    }
    return fd;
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
        .createTemp = CreateTemp,
        .syncFile = [](int fd) { return ::fsync(fd) == 0; },
        .closeFile = [](int fd) { return ::close(fd) == 0; },
        .rename = [](const std::string& from,
                     const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; },
        .syncFolder = SyncFolder,
        .remove = [](const std::string& path) { ::unlink(path.c_str()); },
    };
    return calls;
}

bool ReplaceFileWith(const CString& file, const ReplaceFileWriter& write, mode_t newFileMode,
                     const ReplaceFileCalls& calls)
{
    const std::string path = file.ToUtf8();
    std::string temp = path + ".XXXXXX";
    struct stat st {};
    const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : newFileMode;
    const int fd = calls.createTemp(temp, mode);
    if (fd < 0)
        return false;
    bool ok = write(fd, temp);
    ok = ok && calls.syncFile(fd);
    ok = calls.closeFile(fd) && ok;
    ok = ok && calls.rename(temp, path);
    if (!ok) {
        calls.remove(temp);
        return false;
    }
    return calls.syncFolder(FolderOf(path));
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

bool SyncFolderOf(const CString& path) { return SyncFolder(FolderOf(path.ToUtf8())); }
