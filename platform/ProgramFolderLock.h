#pragma once
// One program instance per program folder: an exclusive lock on the file
// "kolm.lock" of the folder. The system drops the lock when the process ends,
// however it ends, so a crashed copy never blocks the next one. A lock needs
// no leave to write: a lock file the program may only read (its mode, or
// another user's after a run under sudo) still keeps a second copy off.
#include <sys/types.h>

#include <functional>
#include <utility>

#include "platform/CString.h"

class ProgramFolderLock {
public:
    // open(2) of the lock file; tests put in one that refuses what a file's
    // mode or owner refuses another user (they run as root).
    using OpenFile = std::function<int(const char* path, int flags, mode_t mode)>;

    ProgramFolderLock();
    ~ProgramFolderLock() { Release(); }
    ProgramFolderLock(const ProgramFolderLock&) = delete;
    ProgramFolderLock& operator=(const ProgramFolderLock&) = delete;

    // Takes the lock of `folder` (ending with '/'), making the folder and the
    // file when needed, and waits up to `waitMs` for a copy that is still
    // ending (a restart). False when another process keeps it, or when no
    // lock can be taken at all (Unlockable tells why). Nothing is written
    // in the folder but the lock file.
    bool Acquire(const CString& folder, int waitMs);
    void Release();
    void SetOpenFile(OpenFile open) { m_open = std::move(open); }
    bool Held() const { return m_fd >= 0; }
    // The system's error of the last Acquire that could take no lock (the
    // lock file can be neither made nor opened, the file system gives no
    // lock); 0 when the lock was taken or another process keeps it.
    int Unlockable() const { return m_unlockable; }

private:
    // The lock file, opened to write or else to read; -1 with errno set.
    int OpenLockFile(const CString& folder) const;

    OpenFile m_open;
    int m_fd = -1;
    int m_unlockable = 0;
};
