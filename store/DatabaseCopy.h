#pragma once
// A database copied through SQLite into a fresh file beside the place it is
// to take, or in a folder of the program's own (SQLite's journal of the
// copying goes there too): one self-contained rollback-journal file whatever
// else reads the source meanwhile, marked with an identity of its own
// (DatabaseMark), checked to hold every test of the source, flushed, and only
// then put in place by one rename. Until then it is a pending file, removed
// with this object (or, after a crash, by the next start's clean-up).
#include <cstdint>
#include <string>

#include "platform/CString.h"
#include "platform/PendingFile.h"
#include "store/RefusalCause.h"

class DbConnection;

// SQLite writes the tables of the source's main database into the empty (or
// missing) file at `path`: one self-contained file in the rollback journal's
// format, also from a source it opens only to read.
bool VacuumInto(DbConnection& source, const std::string& path);

class DatabaseCopy {
public:
    // `tempFolder`: where the copy is made; empty for the place's folder.
    DatabaseCopy(const CString& place, const ReplaceFileCalls& calls, const CString& tempFolder = CString());

    // Copies the database of the connection (no transaction of its own may
    // be pending); false when it cannot be written or does not hold every
    // test of the source.
    bool Make(DbConnection& source);
    // Why the copy could not be made: no room where the pending file's
    // making was refused so, or SQLite met a full disk as it wrote the copy.
    const RefusalCause& Failure() const { return m_failure; }
    // The file the copy is to replace (links followed).
    const std::string& Place() const { return m_file.Place(); }
    // The number of tests the copy holds.
    int Rows() const { return m_rows; }
    // The copy's own identity (DatabaseMark).
    std::uint32_t Identity() const { return m_identity; }
    // Puts the copy over the place, replacing a file there.
    bool Replace() { return m_file.Replace(); }
    // Puts the copy at `path` (in the folder it was made in) while no file
    // has that name; false with errno EEXIST when one has, the copy kept.
    bool PlaceAsNew(const std::string& path) { return m_file.PlaceAsNew(path); }

private:
    PendingFile m_file;
    RefusalCause m_failure;
    int m_rows = 0;
    std::uint32_t m_identity = 0;
};
