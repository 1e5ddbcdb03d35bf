#pragma once
// What lies beside a database file that SQLite applies as it opens it (the
// rollback journal "-journal" and the write-ahead log "-wal"), judged on
// private copies of the files (PrivateRecovery) by what SQLite itself proves
// there; the program's own reading of SQLite's file formats answers only
// what SQLite cannot tell. SQLite never sees the originals for this.
//
// The write-ahead log. SQLite's recovery of the copy proves the frames it
// applies: intact ones from the start, up to the last that commits. What it
// cannot tell:
// - whether anything past its stop could be acknowledged work. Only the
//   transaction being flushed when a crash came can be torn (every earlier
//   commit reached the disk before the next transaction began), so the
//   frames past the stop that carry the log header's salts may hold at most
//   one commit frame, and none may follow it; frames with other salts are
//   an older generation of the log and do not count;
// - a header SQLite rejects (magic number, version, checksum) while whole
//   frames follow: SQLite applies nothing of such a log, and drops it;
// - whether the log is the file's own: every transaction of the program
//   carries the header page with the file's identity (DatabaseMark), so each
//   transaction SQLite applies must, and the recovered copy's identity must
//   be the file's.
//
// The rollback journal. SQLite plays a hot journal back (its first byte is
// not 0) and stops silently at the first header or page it cannot use,
// leaving the file half way through a transaction; so a journal is rolled
// back only when SQLite can use it whole. Its first part has the magic
// number, a page count other than 0, and a valid sector and page size, the
// page size the file's; every counted page is whole, its checksum right and
// its number neither 0 nor the lock page's; every later part is sound in the
// same way, where a later part of count 0 holds no page and the reading goes
// on past it. A part whose header is not written yet (magic and count still
// 0) ends the journal: SQLite counts a part before it writes the file for
// it, so the file was not written for that part's pages. A journal whose
// first part is not counted yet (its first bytes 0) is nothing SQLite plays
// back. No super-journal record (SQLite would follow it), and the header
// page's image carries the file's identity.
#include <string>

#include "platform/CString.h"

class PrivateRecovery;

enum class SideFileVerdict {
    None,         // nothing SQLite would apply (no file, an empty one, a finished one)
    Applies,      // the file's own: SQLite applies it whole, or drops only a torn last transaction
    LogInPart,    // the file's own log, of which SQLite proves only a part: keep it aside; the part may be used
    LogNotOwn,    // a log not shown to be the file's own: keep it aside; the file alone may be used
    NothingUsed,  // a journal SQLite cannot use whole, or anything beside no database: keep aside, use nothing
};

struct SideFileCheck {
    SideFileVerdict verdict = SideFileVerdict::None;
    bool journalApplies = false;  // the journal is the file's own and whole: it is rolled back
    std::string reason;           // for the log, unless it applies
};

// Judges the side files of the database whose files `copy` holds (Copy
// done), recovering the copy as far as the judgment needs it. `markRequired`:
// side files beside a file without the program's mark are not shown to
// belong to it either; otherwise such a file's side files are taken as any
// SQLite program takes them.
SideFileCheck JudgeSideFiles(PrivateRecovery& copy, bool markRequired);
// The same for the database at `path`, copied for it into the program's
// profiles folder; a log SQLite proves only in part counts as NothingUsed.
SideFileCheck CheckSideFiles(const CString& database, bool markRequired);
