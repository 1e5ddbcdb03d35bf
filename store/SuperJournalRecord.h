#pragma once
// The record SQLite writes at the end of a rollback journal whose transaction
// spans several database files: the name of a super-journal that lists their
// journals. When SQLite finds one in a hot journal it looks the named file
// up, plays the journal back only when that file exists, and then deletes the
// named file: a record that names some other file deletes that file.
#include <cstdint>
#include <optional>
#include <string>

struct SuperJournalRecord {
    std::uint64_t offset = 0;  // where the record begins: the journal without it ends here
    std::string name;          // the named file (empty: SQLite plays the journal back as if none)
};

// The record at the end of the journal file at `path`, found by the rule
// SQLite reads it by (its length, checksum and closing magic number).
std::optional<SuperJournalRecord> FindSuperJournalRecord(const std::string& path);
