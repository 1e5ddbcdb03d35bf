#pragma once
// The files SQLite keeps beside a database, named in one place: the rollback
// journal and the write-ahead log, which it applies to the database as it
// opens it, and the log's index, which it rebuilds from the log. Each list
// keeps the order its users walk it in.
inline constexpr const char* kJournalSuffix = "-journal";
inline constexpr const char* kLogSuffix = "-wal";
inline constexpr const char* kLogIndexSuffix = "-shm";

// Every file SQLite may make beside a database.
inline constexpr const char* kDatabaseSideFiles[] = {kJournalSuffix, kLogSuffix, kLogIndexSuffix};
// The database itself ("") first, then every file beside it.
inline constexpr const char* kDatabaseAndSideFiles[] = {"", kJournalSuffix, kLogSuffix, kLogIndexSuffix};
// What SQLite applies to a database as it opens it.
inline constexpr const char* kAppliedSideFiles[] = {kJournalSuffix, kLogSuffix};
// The database itself ("") first, then what SQLite applies to it.
inline constexpr const char* kDatabaseAndAppliedFiles[] = {"", kJournalSuffix, kLogSuffix};
