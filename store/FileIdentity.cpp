#include "store/FileIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "platform/CodePage.h"
#include "platform/DatabaseSideFiles.h"
#include "platform/WriteAll.h"
#include "store/FileLook.h"

std::pair<unsigned long, unsigned long> FileIdentity(const CString& path)
{
    const std::optional<FileLook> look = LookAt(CStringToUtf8(path));
    if (!look)
        return {};
    return {static_cast<unsigned long>(look->device), static_cast<unsigned long>(look->inode)};
}

bool FileExists(const CString& path) { return FileIdentity(path) != std::pair<unsigned long, unsigned long>{}; }

bool HasAppliedSideFile(const CString& database)
{
    return std::any_of(std::begin(kAppliedSideFiles), std::end(kAppliedSideFiles),
                       [&database](const char* side) { return FileExists(database + CString(side)); });
}

namespace {

// `n` bytes of the file from `offset`; false when it has fewer.
bool ReadAt(int fd, char* bytes, std::size_t n, off_t offset)
{
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, bytes + done, n - done, offset + off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += std::size_t(got);
    }
    return true;
}

}  // namespace

bool SameFileBytes(const std::string& one, const std::string& other)
{
    // Files only: a pipe under either name would never end (nor its open return).
    const int a = ::open(one.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int b = a < 0 ? -1 : ::open(other.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat first {};
    struct stat second {};
    bool same = a >= 0 && b >= 0 && ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && S_ISREG(first.st_mode) &&
                S_ISREG(second.st_mode) && first.st_size == second.st_size;
    const off_t size = first.st_size;
    char x[1 << 15];
    char y[1 << 15];
    // Only what either file holds as data is read: where both have a hole,
    // both hold zeros.
    for (off_t at = 0; same && (at = std::min(NextData(a, at, size), NextData(b, at, size))) < size;) {
        const std::size_t n = std::size_t(std::min<off_t>(sizeof x, size - at));
        same = ReadAt(a, x, n, at) && ReadAt(b, y, n, at) && std::equal(x, x + n, y);
        at += off_t(n);
    }
    // Neither has a byte more than the size both had.
    same = same && ::pread(a, x, 1, size) == 0 && ::pread(b, y, 1, size) == 0;
    if (a >= 0)
        ::close(a);
    if (b >= 0)
        ::close(b);
    return same;
}
