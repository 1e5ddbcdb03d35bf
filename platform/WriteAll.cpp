#include "WriteAll.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace {

// The blocks a copy leaves as holes where they hold nothing but zeros.
constexpr std::size_t kBlock = 4096;

// Writes all `size` bytes through `write` (a system write of `n` bytes from
// `from`, the `done` bytes before them written), again where a signal cut
// one short.
template <class Write>
bool WriteEvery(const char* bytes, std::size_t size, const Write& write)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(bytes + done, size - done, done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

bool WriteAllAt(int fd, const char* bytes, std::size_t size, off_t offset)
{
    return WriteEvery(bytes, size, [fd, offset](const char* from, std::size_t n, std::size_t done) {
        return ::pwrite(fd, from, n, offset + off_t(done));
    });
}

// Writes the blocks of `bytes` (read from `offset`) that hold anything but zeros.
bool WriteDataBlocks(int fd, const char* bytes, std::size_t size, off_t offset)
{
    const auto zero = [](const char* from, const char* to) {
        return std::all_of(from, to, [](char b) { return b == 0; });
    };
    for (std::size_t at = 0; at < size;) {
        // A run of blocks with data, written at once.
        std::size_t end = at;
        while (end < size && !zero(bytes + end, bytes + std::min(size, end + kBlock)))
            end = std::min(size, end + kBlock);
        if (end > at && !WriteAllAt(fd, bytes + at, end - at, offset + off_t(at)))
            return false;
        at = std::min(size, end + kBlock);
    }
    return true;
}

}  // namespace

bool WriteAll(int fd, const void* data, std::size_t size)
{
    return WriteEvery(static_cast<const char*>(data), size,
                      [fd](const char* from, std::size_t n, std::size_t) { return ::write(fd, from, n); });
}

off_t NextData(int fd, off_t from, off_t size)
{
    const off_t data = ::lseek(fd, from, SEEK_DATA);
    if (data >= 0)
        return std::min(data, size);
    // ENXIO: nothing but a hole up to the end. Elsewhere the file system
    // cannot tell: all of it counts as data.
    return errno == ENXIO ? size : from;
}

off_t DataEnd(int fd, off_t from, off_t size)
{
    const off_t hole = ::lseek(fd, from, SEEK_HOLE);
    return hole >= 0 ? std::min(hole, size) : size;
}

bool CopyAll(int from, int to)
{
    struct stat st {};
    if (::fstat(from, &st) != 0)
        return false;
    const off_t size = st.st_size;
    char buffer[1 << 16];
    // Copies from `at` up to `end` or the end of the file, `at` left where it stopped.
    const auto copyUpTo = [&](off_t& at, off_t end) {
        while (at < end) {
            const ssize_t n = ::pread(from, buffer, std::size_t(std::min<off_t>(sizeof buffer, end - at)), at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n == 0;
            if (!WriteDataBlocks(to, buffer, std::size_t(n), at))
                return false;
            at += n;
        }
        return true;
    };
    for (off_t at = NextData(from, 0, size); at < size; at = NextData(from, at, size)) {
        const off_t end = DataEnd(from, at, size);
        if (!copyUpTo(at, end))
            return false;
        // The file is shorter than it was: copied up to its end.
        if (at < end)
            return ::ftruncate(to, at) == 0;
    }
    // Past its size: what a file that grew meanwhile holds, or one whose size
    // tells nothing (the system's own files). Then the holes up to its end.
    off_t end = size;
    return copyUpTo(end, std::numeric_limits<off_t>::max()) && ::ftruncate(to, end) == 0;
}
