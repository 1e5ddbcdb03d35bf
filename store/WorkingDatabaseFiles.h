#pragma once
// The files of the working database: the file itself and the side files
// SQLite keeps beside it under names made from its own (the rollback journal,
// the write-ahead log and the log's index). While the program runs they are
// SQLite's alone: POSIX locks belong to the process, so closing any other
// descriptor of one of them would drop the locks SQLite holds on it, and a
// file written over one of them, or a journal made under such a name, would be
// taken for the database's own.

#include "platform/CString.h"

enum class WorkingDatabaseFile {
    None,      // no file of the working database
    Database,  // the working file itself
    SideFile,  // its journal, log or log index, whether it exists or not
};

// Which of the working database's files `path` names, decided without
// opening anything: a path that exists is compared by device and inode (a link
// followed, another name of the same file caught), one that does not yet by
// its folder and name. `workingFile` is the working file's path.
WorkingDatabaseFile FindWorkingDatabaseFile(const CString& path, const CString& workingFile);
// The same for the program's working file, "KOLM_tmp.db" of the profiles folder.
WorkingDatabaseFile FindWorkingDatabaseFile(const CString& path);
