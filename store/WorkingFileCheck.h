#pragma once
// The whole-file check of the working database (SQLite's quick_check reads
// every page of it). The program begins it as the very first thing, so that
// it runs beside the toolkit's start; the start-up takes its result.

#include <future>
#include <optional>

#include "platform/CString.h"
#include "store/RefusalCause.h"

// What the check found: the file damaged or not, unless it could not be read
// for a cause that says nothing of the file (`unread`: another program held
// it past the wait; no room on the disk, or no leave in its folder, for what
// SQLite makes to read it).
struct FileCheck {
    bool damaged = false;
    std::optional<RefusalCause> unread;
};

// Begins the check of the file at `path` on a thread of its own, when the
// file exists with nothing beside it: a journal or log is judged first,
// before any connection applies it. The check's connection reads the file
// as it is (SQLite's "immutable"), taking no lock and making no file beside it.
void BeginWorkingFileCheck(const CString& path);
// What the check of the file at `path` found: the check begun for that very
// file when the file is still as it was once that check ended, else a check
// of the file now at the path.
std::future<FileCheck> TakeWorkingFileCheck(const CString& path);
// Waits for a check begun and drops it: its connection is closed after this.
void EndWorkingFileCheck();
