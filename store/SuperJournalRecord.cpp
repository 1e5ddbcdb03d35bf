#include "store/SuperJournalRecord.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The magic number that opens every journal header and closes the record.
constexpr std::array<unsigned char, 8> kJournalMagic = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

std::uint32_t Big32(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

bool ReadAt(int fd, std::uint64_t offset, std::size_t n, unsigned char* out)
{
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, out + done, n - done, off_t(offset + done));
        if (got <= 0)
            return false;
        done += std::size_t(got);
    }
    return true;
}

}  // namespace

bool HasSuperJournalRecord(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool found = false;
    struct stat st {};
    // The last 16 bytes: the name's length, its checksum and the magic number.
    unsigned char tail[16];
    const std::uint64_t size = ::fstat(fd, &st) == 0 ? std::uint64_t(st.st_size) : 0;
    const std::uint32_t longest = std::uint32_t(sqlite3_vfs_find(nullptr)->mxPathname);
    if (size >= 16 && ReadAt(fd, size - 16, 16, tail) &&
        std::equal(kJournalMagic.begin(), kJournalMagic.end(), tail + 8)) {
        const std::uint32_t length = Big32(tail);
        std::vector<unsigned char> name(length);
        if (length != 0 && length <= longest && length <= size - 16 &&
            ReadAt(fd, size - 16 - length, length, name.data())) {
            // The sum of the name's bytes as SQLite adds them: as plain chars.
            std::uint32_t sum = Big32(tail + 4);
            for (const unsigned char c : name)
                sum -= std::uint32_t(static_cast<char>(c));
            found = sum == 0;
        }
    }
    ::close(fd);
    return found;
}
