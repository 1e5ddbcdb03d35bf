#include "platform/ProgramFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/ReplaceFile.h"

namespace {

// An open never waits for a peer (a named pipe without a writer, a device
// without a carrier), nor makes a terminal the program's own.
constexpr int kOpenFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
// Another copy may make the file between the look and the making.
constexpr int kMakeAttempts = 3;

// Whether the name holds something other than a plain file (links followed).
bool HoldsOtherThanAFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool IsLink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

ProgramFolderLock::ProgramFolderLock()
    : m_open([](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }),
      m_lock([](int fd, int operation) { return ::flock(fd, operation); })
{
}

int ProgramFolderLock::Refuse(Refusal::Step step, int error)
{
    m_refusal = {step, error};
    return -1;
}

int ProgramFolderLock::OpenLockFile(const CString& folder)
{
    const char* path = m_path.c_str();
    for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
        if (HoldsOtherThanAFile(m_path))
            return Refuse(Refusal::NotAFile, 0);
        int fd = m_open(path, O_RDWR | kOpenFlags, 0);
        if (fd < 0 && errno != ENOENT) {
            // A lock file the program may only read locks as well.
            fd = m_open(path, O_RDONLY | kOpenFlags, 0);
            if (fd < 0 && errno != ENOENT)
                return Refuse(Refusal::Open, errno);
        }
        if (fd >= 0)
            return fd;
        // No file of that name. One is made, but never through a link to
        // none: that would make a file wherever the link points.
        if (IsLink(m_path))
            return Refuse(Refusal::LinkToNothing, ENOENT);
        fd = m_open(path, O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0644);
        if (fd < 0 && errno == ENOENT) {
            // A folder named for the first time (KOLM_HOME) is made, as the
            // profiles folder in it would be.
            MakeFolderDurably(folder);
            fd = m_open(path, O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0644);
        }
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            return Refuse(Refusal::Open, errno);
    }
    return Refuse(Refusal::Open, EEXIST);
}

bool ProgramFolderLock::Acquire(const CString& folder, int waitMs)
{
    Release();
    m_refusal = {};
    m_path = (folder + u"kolm.lock").ToUtf8();
    const int fd = OpenLockFile(folder);
    if (fd < 0)
        return false;
    // What lay under the name may have changed since the look before the open.
    struct stat st {};
    const bool told = ::fstat(fd, &st) == 0;
    if (!told || !S_ISREG(st.st_mode)) {
        Refuse(told ? Refusal::NotAFile : Refusal::Open, told ? 0 : errno);
        ::close(fd);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (m_lock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            // The file system gives no lock (or none on a file opened to
            // read): no wait makes one, and no other copy is told of.
            Refuse(Refusal::Lock, error);
            ::close(fd);
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_fd = fd;
    return true;
}

void ProgramFolderLock::Release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
