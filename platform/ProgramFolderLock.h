#pragma once
// One program instance per program folder: an exclusive lock on the file
// "kolm.lock" of the folder. The system drops the lock when the process ends,
// however it ends, so a crashed copy never blocks the next one.

#include "platform/CString.h"

class ProgramFolderLock {
public:
    ProgramFolderLock() = default;
    ~ProgramFolderLock() { Release(); }
    ProgramFolderLock(const ProgramFolderLock&) = delete;
    ProgramFolderLock& operator=(const ProgramFolderLock&) = delete;

    // Takes the lock of `folder` (ending with '/'), creating the file when
    // needed, and waits up to `waitMs` for a copy that is still ending (a
    // restart). False when another process keeps it. A folder where the file
    // cannot be made (read-only) is not locked; that is logged, not refused.
    bool Acquire(const CString& folder, int waitMs);
    void Release();
    // Whether this object holds the lock (not so for a folder not locked).
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
