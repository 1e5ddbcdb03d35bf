#pragma once
// The record of the temporary files and private folders the program makes,
// so that the next start removes what a crash or a power cut left of them
// and nothing else: never a file found by the form of its name, never a
// folder listed, never a file another program (or another copy of this one)
// made, also under a name the program chose.
//
// A temporary is recorded once it is made, before anything is written into
// it: its whole path with what tells that very file from another of the same
// name (device, inode and, where the file system keeps one, its time of
// birth), appended to a list in the program folder and flushed to the disk.
// The next start removes a recorded path only while it is still that file or
// folder. A name whose making failed (another process had it) is never
// recorded; a temporary made but not yet recorded when a crash came stays
// where it is, which is safe: it may be another's as far as the start can
// tell. Every line carries a checksum, so that a line a power cut tore is
// never taken for a path.
//
// A record is kept only once the program asks for one, by the process that
// holds the program folder; tests and tools that keep none record nothing.
#include <string>
#include <vector>

#include "CString.h"
#include "ReplaceFile.h"

struct Temporary {
    enum class Kind : char {
        File = 'F',      // removed with SQLite's side files of its name while it is the file made
        Folder = 'D',    // removed once empty, while it is the folder made
        InFolder = 'I',  // a file the program makes in a recorded folder: removed (with SQLite's
                         // side files of its name) while that folder is the one made
    };
    Kind kind;
    std::string path;
};

// What the record at `recordFile` lists, in the order it was recorded; a
// line a power cut tore or damaged is skipped.
std::vector<Temporary> RecordedTemporaries(const CString& recordFile);
// Removes what the record at `recordFile` lists that is still what the
// program made (a file only when it is a plain file, a folder only when it is
// empty once the files recorded in it are gone), flushes the folders it
// removed from, then removes the record. Only for the holder of the program
// folder, before it keeps a record of its own. The number of files and
// folders removed.
int RemoveRecordedTemporaries(const CString& recordFile, const ReplaceFileCalls& calls = SystemReplaceFileCalls());
// From now on every temporary is recorded in a new, empty record at
// `recordFile` once it is made. False, keeping none, when the file cannot be
// made.
bool KeepTemporaryRecord(const CString& recordFile);
// Keeps no record from now on and removes the one kept, once the folders of
// this run's temporaries are flushed: only once no temporary of the program
// is left (at a normal end).
void EndTemporaryRecord();

// Records the file just made at `path`, open as `fd`, and flushes the record
// (through `calls.syncFile`). True when it is recorded or no record is kept;
// false when it could not be, and then the caller removes the file unused.
bool RecordMadeFile(int fd, const std::string& path, const ReplaceFileCalls& calls);
// Records the folder just made at `folder`, with the names of the files the
// program is to make in it, as RecordMadeFile does.
bool RecordMadeFolder(const std::string& folder, const std::vector<std::string>& files, const ReplaceFileCalls& calls);
