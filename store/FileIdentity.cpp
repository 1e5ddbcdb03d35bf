#include "store/FileIdentity.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

#include "platform/CodePage.h"
#include "platform/DatabaseSideFiles.h"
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

bool SameFileBytes(const std::string& one, const std::string& other)
{
    const int a = ::open(one.c_str(), O_RDONLY | O_CLOEXEC);
    const int b = a < 0 ? -1 : ::open(other.c_str(), O_RDONLY | O_CLOEXEC);
    bool same = a >= 0 && b >= 0;
    char x[1 << 14];
    char y[1 << 14];
    while (same) {
        const ssize_t left = ::read(a, x, sizeof x);
        // The other file is read to the same length, a short read at a time.
        ssize_t right = 0;
        while (left > 0 && right < left) {
            const ssize_t got = ::read(b, y + right, std::size_t(left - right));
            if (got <= 0)
                break;
            right += got;
        }
        if (left < 0 || right != std::max<ssize_t>(left, 0) || !std::equal(x, x + right, y)) {
            same = false;
        } else if (left == 0) {
            // Both at their end: the other has no byte more.
            same = ::read(b, y, 1) == 0;
            break;
        }
    }
    if (a >= 0)
        ::close(a);
    if (b >= 0)
        ::close(b);
    return same;
}
