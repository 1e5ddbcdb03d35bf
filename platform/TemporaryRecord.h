#pragma once
// The record of the temporary files and private folders the program makes.
// Each one's whole path is appended to a list in the program folder and
// flushed to the disk before it is made, so that the next start removes
// exactly what a crash or a power cut left of them: the recorded paths that
// still exist, never a file found by the form of its name, never a folder
// listed, never a file another program (or another copy of this one) made.
// Every line carries a checksum, so that a line a power cut tore is never
// taken for a path. A name whose making fails (another process took it
// between the choice and the making) is struck before another is tried.
//
// A record is kept only once the program asks for one, by the process that
// holds the program folder; tests and tools that keep none record nothing.
#include <string>
#include <vector>

#include "CString.h"
#include "ReplaceFile.h"

// The side files SQLite may make beside a database; those of a recorded
// file are removed with it.
inline constexpr const char* kDatabaseSideFiles[] = {"-journal", "-wal", "-shm"};

struct Temporary {
    enum class Kind : char {
        File = 'F',    // removed with SQLite's side files of its name
        Folder = 'D',  // removed when nothing but recorded files were in it
    };
    Kind kind;
    std::string path;
};

// What the record at `recordFile` lists, in the order it was recorded: the
// struck paths left out, and a line a power cut tore or damaged skipped.
std::vector<Temporary> RecordedTemporaries(const CString& recordFile);
// Removes what the record at `recordFile` lists that is still there (a file
// only when it is a plain file, a folder only when it is empty once the
// recorded files are gone), flushes the folders it removed from, then
// removes the record. Only for the holder of the program folder, before it
// keeps a record of its own. The number of files and folders removed.
int RemoveRecordedTemporaries(const CString& recordFile, const ReplaceFileCalls& calls = SystemReplaceFileCalls());
// From now on every temporary is recorded in a new, empty record at
// `recordFile` before it is made. False, keeping none, when the file
// cannot be made.
bool KeepTemporaryRecord(const CString& recordFile);
// Keeps no record from now on and removes the one kept, once the folders of
// this run's temporaries are flushed: only once no temporary of the program
// is left (at a normal end).
void EndTemporaryRecord();

// Appends the temporaries to the record and flushes it (through
// `calls.syncFile`). True when they are recorded or no record is kept;
// false when they could not be, and then they must not be made.
bool RecordTemporaries(const std::vector<Temporary>& made, const ReplaceFileCalls& calls);
// Strikes recorded paths that were never made (another process has the
// name), flushed before the caller goes on: the next start leaves them.
void StrikeTemporaries(const std::vector<Temporary>& notMade, const ReplaceFileCalls& calls);
