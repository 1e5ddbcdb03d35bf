#include "platform/ProgramFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/ReplaceFile.h"

ProgramFolderLock::ProgramFolderLock()
    : m_open([](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); })
{
}

int ProgramFolderLock::OpenLockFile(const CString& folder) const
{
    const std::string path = (folder + u"kolm.lock").ToUtf8();
    int fd = m_open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ENOENT) {
        // A folder named for the first time (KOLM_HOME) is made, as the
        // profiles folder in it would be.
        MakeFolderDurably(folder);
        fd = m_open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    }
    if (fd >= 0)
        return fd;
    // A lock file the program may only read locks as well.
    const int writeError = errno;
    fd = m_open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0 && errno == ENOENT)
        errno = writeError;  // there is none, and none may be made: the first refusal says why
    return fd;
}

bool ProgramFolderLock::Acquire(const CString& folder, int waitMs)
{
    Release();
    m_unlockable = 0;
    const int fd = OpenLockFile(folder);
    if (fd < 0) {
        m_unlockable = errno;
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            // The file system gives no lock (or none on a file opened to read).
            m_unlockable = error;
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
