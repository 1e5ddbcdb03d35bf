#pragma once
// Why the working database, or a file of the profiles folder, refused what
// the program asked of it: one cause, told the same way by every box that
// says so (a start that cannot go on, tests not archived, readings not
// stored), each with what the operator can do about it. Also why no lock
// keeps a second copy of the program off its folder.
#include <cerrno>
#include <string>

#include "platform/CString.h"

class ProgramFolderLock;
enum class DiskRoom;

struct RefusalCause {
    enum Kind {
        NoRoom,         // the disk that holds the profiles folder has no room
        KeepsChanging,  // another program kept changing the file or what lies beside it
        InUse,          // another program holds the file
        NotWritable,    // the program may not write to the folder or to the file
        NoSecondNames,  // the file system neither renames with flags nor gives a file a second name
        // The lock file of the program folder:
        LinkLoop,      // a symbolic link that leads round in a loop
        DanglingLink,  // a symbolic link to no file
        NotAFile,      // a named pipe, a device, a socket or a folder
        NoLocks,       // the file system gives no lock: `error` tells what the system said
        Failed,        // anything else: `error` tells what, when a system call did
    };
    // What the disk told of a cause, where it changes what the operator can do.
    enum Detail {
        Plain,
        NoInode,       // NoRoom: no room for a new file (no free inode), whatever the free blocks
        ReadOnlyDisk,  // NotWritable: the disk is mounted read-only
    };
    // Any kind converts, so that a cause is written as its kind.
    RefusalCause(Kind why = Failed, int systemError = 0)
        : kind(why), error(why == Failed || why == NoLocks ? systemError : 0)
    {
    }
    RefusalCause(Kind why, Detail more) : kind(why), error(0), detail(more) {}

    Kind kind;
    // The system's error number of a failure, 0 when none told it.
    int error;
    Detail detail = Plain;

    // The same cause, whatever the error number of a failure or what the
    // disk told more.
    friend bool operator==(const RefusalCause& one, const RefusalCause& other) { return one.kind == other.kind; }
};

// The cause of a step that failed with `error` (errno): no room (the disk
// holding `folder`, the program folder when empty, asked whether it lacks
// room for a new file), a folder or file the program may not write to (a
// read-only disk told as such), a file system that gives no second name
// (EOPNOTSUPP, as RenameNoReplace tells it), or a failure of its own.
RefusalCause RefusalOf(int error, const std::string& folder = {});

// What a disk that was asked tells as a cause: no room (an inode named as
// such), a read-only disk; a failure of no named cause where it has room or
// cannot say.
RefusalCause RefusalOfDisk(DiskRoom room);

// Why the lock of the program folder could not be taken at all
// (ProgramFolderLock::Unlockable).
RefusalCause RefusalOf(const ProgramFolderLock& lock);

// The cause as a log line says it: " (in use by another program)", ...
CString RefusalLogText(const RefusalCause& cause);
