#pragma once
// The record SQLite writes at the end of a rollback journal whose transaction
// spans several database files: the name of a super-journal that lists their
// journals. When SQLite finds one in a hot journal it looks the named file
// up, plays the journal back only when that file exists, and then deletes the
// named file: a record that names some other file deletes that file.
#include <string>

// Whether the journal file at `path` ends with such a record, found by the
// rule SQLite reads it by (its length, checksum and closing magic number).
bool HasSuperJournalRecord(const std::string& path);
