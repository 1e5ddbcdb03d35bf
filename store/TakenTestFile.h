#pragma once
// The tests of a database file an operator chose, taken into a new file of
// the program's own: the program makes the test table and the side table,
// copies into them through SQLite, in one read of the chosen file, the tests
// of its kolm_test_data, each from its first row, with its id and its side
// values (as the loader reads them: StoredTestId, TestIdOrder), and then
// reads them all with the loader, as it reads every stored test: only the
// rows the loader lists are kept. Nothing else of the chosen file (its
// triggers, indexes, views or other tables) comes along. The new file is
// pending beside the place it is to take, marked (DatabaseMark), until it is
// put there; it gets the program's mode for new files, not the mode of the
// file it replaces.
#include "platform/CString.h"
#include "platform/PendingFile.h"

class DbConnection;

// What a database chosen to be taken in is found to be.
enum class ChosenDatabase {
    Ours,     // an intact database whose table kolm_test_data has our columns
    NotOurs,  // not a database, damaged, or without such a table
    InUse,    // another program held it past the wait
    NoRoom,   // the disk had no room for what SQLite makes to read it (a log's index)
};
// Opens the database at `path` (never making one) on `connection` and checks
// it: kolm_test_data a table with our columns, and the whole file intact by
// SQLite's integrity_check, which compares the indexes with their tables too.
ChosenDatabase OpenChosenDatabase(const CString& path, DbConnection& connection);

class TakenTestFile {
public:
    TakenTestFile(const CString& place, const ReplaceFileCalls& calls);

    enum class Made { Yes, InUse, Failed };
    // Takes the rows of the database open and checked on `chosen`. Failed
    // leaves errno ENOSPC where the disk had no room for the new file (its
    // making refused so, or SQLite's own full-disk error as it wrote it),
    // the error of its making where that was refused otherwise, else 0.
    Made Make(DbConnection& chosen);
    // The tests taken in, and the rows of the chosen table left out.
    int Tests() const { return m_tests; }
    int LeftOut() const { return m_leftOut; }
    // Puts the file over the place, replacing a file there.
    bool Replace() { return m_file.Replace(); }
    // Puts the file at `path` (in the place's folder) while no file has that
    // name; false with errno EEXIST when one has, the file kept.
    bool PlaceAsNew(const std::string& path) { return m_file.PlaceAsNew(path); }

private:
    PendingFile m_file;
    int m_tests = 0;
    int m_leftOut = 0;
};
