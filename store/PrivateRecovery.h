#pragma once
// A database file as SQLite would recover it after a crash, without SQLite
// ever seeing the file or what lies beside it. The file, its rollback journal
// ("-journal") and its write-ahead log ("-wal") are copied byte for byte into
// a private folder of the program in the profiles folder (never the log's
// index "-shm", which SQLite rebuilds from the log). There SQLite opens a
// copy of those copies and recovers it as it would the original, and the
// result is settled into one self-contained file (the log moved into it, in
// the rollback journal's format) that the caller may read or put in place.
// A copy SQLite opens only to read (its header asks for a newer SQLite to
// write it) it cannot settle so: it writes what it reads of it into a new file.
//
// SQLite never follows a super-journal record of the copied journal (it would
// delete the file the record names): a journal that has one is not played.
//
// The private folder is named as a pending file's temporary file is
// (".recovery.XXXXXX.kolm-tmp"). It and the files to be made in it are
// recorded (TemporaryRecord) once it is made, before anything is made in it,
// so that the next start removes what a crash leaves of them; this object
// removes them with it.
#include <iterator>
#include <string>

#include "platform/CString.h"
#include "platform/DatabaseSideFiles.h"
#include "platform/ReplaceFile.h"

class PrivateRecovery {
public:
    enum class Copied {
        Yes,
        Nothing,  // neither the file nor a side file of it exists
        InUse,    // another program kept changing them
        Failed,
    };

    explicit PrivateRecovery(const CString& profilesFolder, const ReplaceFileCalls& calls = SystemReplaceFileCalls());
    ~PrivateRecovery();
    PrivateRecovery(const PrivateRecovery&) = delete;
    PrivateRecovery& operator=(const PrivateRecovery&) = delete;

    // Copies the database at `path` with its journal and log, each whichever
    // exists. A copy counts when the files look the same before and after it
    // (size, time of modification and inode of each) and, read again, still
    // hold the bytes copied; otherwise it is taken again for about 2 s, then
    // refused as InUse. Failed leaves errno as the failing copy set it
    // (ENOSPC: no room for the copies). A copy holds the data of the file,
    // its holes left holes: it costs no more room than that data.
    Copied Copy(const CString& path);
    // The copy of the file (suffix "") or of a side file ("-journal", "-wal")
    // as it was found; empty when there was none. SQLite never opens these.
    std::string Original(const char* suffix) const;
    // SQLite recovers a fresh copy of the copies, with the journal and the
    // log or without either, into File(); false when it cannot (also for a
    // journal that names a super-journal).
    bool Recover(bool withJournal, bool withLog);
    // Whether a recovery of these copies failed for want of room on the disk
    // (a copy or the flush refused with ENOSPC, or SQLite's own full-disk
    // error as it opened, checkpointed or settled the copy): what was judged
    // of them since Copy is not proven either way.
    bool NoRoom() const { return m_noRoom; }
    // The frames of the log SQLite proved and applied in the last recovery.
    int ProvenFrames() const { return m_provenFrames; }
    // The recovered file, flushed to the disk: to be read, or renamed into place.
    const std::string& File() const { return m_file; }

private:
    bool CopyInto(const std::string& source, const std::string& target);
    // Makes the empty file at `path` (failing when it exists).
    bool MakeEmpty(const std::string& path);
    void Remove(const char* name, const char* suffix);

    const ReplaceFileCalls& m_calls;
    std::string m_folder;  // ends with '/'; empty when it could not be made
    bool m_copied[std::size(kDatabaseAndAppliedFiles)] = {};
    int m_provenFrames = 0;
    bool m_noRoom = false;
    std::string m_file;
};
