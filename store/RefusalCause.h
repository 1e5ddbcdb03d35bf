#pragma once
// Why the working database, or a file of the profiles folder, refused what
// the program asked of it: one cause, told the same way by every box that
// says so (a start that cannot go on, tests not archived, readings not
// stored), each with what the operator can do about it.
#include <cerrno>

#include "platform/CString.h"

struct RefusalCause {
    enum Kind {
        NoRoom,         // the disk that holds the profiles folder has no room
        KeepsChanging,  // another program kept changing the file or what lies beside it
        InUse,          // another program holds the file
        NotWritable,    // the program may not write to the folder or to the file
        Failed,         // anything else: `error` tells what, when a system call did
    };
    // Any kind converts, so that a cause is written as its kind.
    RefusalCause(Kind why = Failed, int systemError = 0) : kind(why), error(why == Failed ? systemError : 0) {}

    Kind kind;
    // The system's error number of a failure, 0 when none told it.
    int error;

    // The same cause, whatever the error number of a failure.
    friend bool operator==(const RefusalCause& one, const RefusalCause& other) { return one.kind == other.kind; }
};

// The cause of a step that failed with `error` (errno): no room, a folder or
// file the program may not write to, or a failure of its own.
RefusalCause RefusalOf(int error);

// The cause as a log line says it: " (in use by another program)", ...
CString RefusalLogText(const RefusalCause& cause);
