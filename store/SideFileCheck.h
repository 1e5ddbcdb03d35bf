#pragma once
// What lies beside a database file before any connection opens it: the
// rollback journal ("-journal") and the write-ahead log ("-wal") that SQLite
// applies to the file as it opens it, whatever file they came from. A log or
// journal is applied only when it is the file's own and replays whole;
// anything else is kept aside unread by SQLite, never applied or deleted.
//
// Belonging is shown by the file's mark (DatabaseMark): the header pages in
// the log, or the header page's old image in the journal, must carry the
// file's identity. Replaying whole: every frame SQLite would apply is intact
// and no committed frame lies past a damaged one (SQLite would stop at the
// damage and drop what follows); every page of the journal is intact.
//
// Reads the files with descriptors of its own: only while no connection of
// the program has the database open (a closed descriptor drops the
// process's locks on it).
#include <string>

#include "platform/CString.h"

enum class SideFileVerdict {
    None,      // nothing SQLite would apply (no file, an empty one, a finished one)
    Applies,   // the file's own, whole: SQLite may apply it
    Unproven,  // not shown to be the file's own, or damaged: keep aside
};

struct SideFileCheck {
    SideFileVerdict verdict = SideFileVerdict::None;
    std::string reason;  // for the log, when unproven
};

// A log or journal beside no database file is never shown to belong.
// `markRequired`: one beside a file without the program's mark cannot be
// shown to belong to it either; otherwise such a file's log is taken when it
// replays whole, as any SQLite program would.
SideFileCheck CheckSideFiles(const CString& database, bool markRequired);
