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
//   commit reached the disk before the next transaction began), so past the
//   stop lie that transaction's frames, whole or not, and then only what the
//   log held before (zeros, or frames of an older log, which carry neither of
//   this log's salts). The tail is taken for a torn transaction only when its
//   frames show one (OnlyATornTail), a frame standing for it only where its
//   whole header is proven (both salts, and sums that follow from the frame
//   before's): none follows a commit, one at most holds the header page, none
//   lies beyond the database size that page's image holds nor commits at
//   another size, where frames are lost those after them go on in the page
//   order of one commit's batch, and no more are lost after the last page
//   left than the pages above it within that size (zeros past an older log's
//   frame being that log's);
// - a header SQLite rejects (magic number, version, checksum) while whole
//   frames follow: SQLite applies nothing of such a log, and drops it;
// - whether the log is the file's own: every transaction of the program
//   carries the header page with the file's identity (DatabaseMark), so each
//   transaction SQLite applies must, and the recovered copy's identity must
//   be the file's. A log whose header-page images carry the mark beside a file
//   without it is another file's.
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
//
// A header of the file damaged in one byte: the journal's image of the
// header page (which SQLite writes back over it) or the log's images (which
// SQLite reads in its place) differ from it in that byte only. For a file
// taken in, the images stand for the header; the start keeps such a set
// aside, judging the side files against the header as it is.
#include <string>

class PrivateRecovery;

// Both side files together, as the start takes them.
enum class SideFileVerdict {
    None,         // nothing SQLite would apply (no file, an empty one, a finished one)
    Applies,      // the file's own: SQLite applies it whole, or drops only a torn last transaction
    LogInPart,    // the file's own log, of which SQLite proves only a part: keep it aside; the part may be used
    LogNotOwn,    // a log not shown to be the file's own: keep it aside; the file alone may be used
    NothingUsed,  // a journal SQLite cannot use whole, or anything beside no database: keep aside, use nothing
};

// The rollback journal, judged alone.
enum class JournalVerdict {
    None,     // nothing SQLite would play back
    Applies,  // the file's own and whole: SQLite rolls the file back with it
    InPart,   // refused: the file's own, damaged past its header page's image, so that SQLite plays its
              // pages up to the damage and leaves the file as it was at no time
    Refused,  // refused: damaged before it shows the file's own header page, another file's, or naming a
              // super-journal
};

// The write-ahead log, judged with the journal when that applies.
enum class LogVerdict {
    None,      // nothing SQLite would apply
    Applies,   // the file's own: SQLite applies it whole, or drops only a torn last transaction
    InPart,    // the file's own, of which SQLite proves only a part
    NotOwn,    // not shown to be the file's own
    Unusable,  // beside no database, or SQLite makes no database of the file with it
};

struct SideFileCheck {
    // A journal SQLite cannot use whole leaves the file in the middle of a
    // change, so then the start uses nothing.
    SideFileVerdict verdict = SideFileVerdict::None;
    // Each judged apart, as Open Database takes them.
    JournalVerdict journal = JournalVerdict::None;
    LogVerdict log = LogVerdict::None;
    // The file's header differs from a side file's image of it in one byte
    // only: damaged there.
    bool headerDamaged = false;
    std::string reason;  // what was found, unless everything applies
};

// Judges the side files of the database whose files `copy` holds (Copy
// done), recovering the copy as far as the judgment needs it.
// `markRequired` (the start's judgment of the working file): side files
// beside a file without the program's mark are not shown to belong to it
// either, and they are judged against the file's header as it is. Without it
// (a file taken in) such a file's side files are taken as any SQLite program
// takes them, and a header damaged in one byte gives way to the side file's
// images of it.
SideFileCheck JudgeSideFiles(PrivateRecovery& copy, bool markRequired);

// Brings `copy`, as JudgeSideFiles left it, to SQLite's recovery of the file
// with the journal and the log or without either: its File() then, unless
// SQLite makes no database of them (false).
bool RecoverJudged(PrivateRecovery& copy, const SideFileCheck& side, bool withJournal, bool withLog);
