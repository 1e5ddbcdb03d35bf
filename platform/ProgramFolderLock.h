#pragma once
// One program instance per program folder: an exclusive lock on the file
// "kolm.lock" of the folder. The system drops the lock when the process ends,
// however it ends, so a crashed copy never blocks the next one. A lock needs
// no leave to write: a lock file the program may only read (its mode, or
// another user's after a run under sudo) still keeps a second copy off.
// Whatever lies under the name, opening it never waits (a named pipe with no
// writer, a device), and only a plain file is locked.
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/CString.h"

class ProgramFolderLock {
public:
    // open(2) of the lock file; tests put in one that refuses what a file's
    // mode or owner refuses another user (they run as root).
    using OpenFile = std::function<int(const char* path, int flags, mode_t mode)>;
    // flock(2) of the open lock file; tests put in one of a file system that
    // gives no lock.
    using LockFile = std::function<int(int fd, int operation)>;

    // Why no lock could be taken at all.
    struct Refusal {
        enum Step {
            None,           // the lock was taken, or another process keeps it
            Open,           // the file can be neither made nor opened: `error`
            LinkToNothing,  // the name is a symbolic link to no file, through which nothing is made
            NotAFile,       // the name holds a named pipe, a device, a socket or a folder
            Lock,           // the system refuses the lock itself (the file system gives none): `error`
        };
        Step step = None;
        int error = 0;
    };

    ProgramFolderLock();
    ~ProgramFolderLock() { Release(); }
    ProgramFolderLock(const ProgramFolderLock&) = delete;
    ProgramFolderLock& operator=(const ProgramFolderLock&) = delete;

    // Takes the lock of `folder` (ending with '/'), making the folder and the
    // file when needed, and waits up to `waitMs` for a copy that is still
    // ending (a restart). False when another process keeps it, or at once
    // when no lock can be taken at all (Unlockable tells why). Nothing is
    // written in the folder but the lock file.
    bool Acquire(const CString& folder, int waitMs);
    void Release();
    void SetOpenFile(OpenFile open) { m_open = std::move(open); }
    void SetLockFile(LockFile lock) { m_lock = std::move(lock); }
    bool Held() const { return m_fd >= 0; }
    // Why the last Acquire could take no lock; step None when the lock was
    // taken or another process keeps it.
    const Refusal& Unlockable() const { return m_refusal; }
    // The lock file of the last Acquire.
    const std::string& File() const { return m_path; }

private:
    // The lock file, opened to write or else to read; -1 with m_refusal set.
    int OpenLockFile(const CString& folder);
    int Refuse(Refusal::Step step, int error);

    OpenFile m_open;
    LockFile m_lock;
    std::string m_path;
    int m_fd = -1;
    Refusal m_refusal;
};
