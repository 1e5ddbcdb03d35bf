#pragma once
// Database files as a crash leaves them, made by SQLite itself in a folder of
// the test: the file with its write-ahead log while the writer still has it
// open, or with its hot rollback journal in the middle of a transaction.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/RawSqlite.h"

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(in ? std::size_t(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A big-endian word of a log or a journal.
inline std::uint32_t LogWord(const std::string& bytes, std::size_t at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint8_t(bytes[at + 3]);
}

// The bytes of a database and of one side file of it.
struct CrashImage {
    std::string file;
    std::string side;
};

// A table t of `rows` rows, each written by a commit of its own into the log
// (nothing checkpointed): 2 frames of 4096-byte pages for the table, then one
// frame (page 2) for each row. Taken while the writer has the file open.
inline CrashImage CrashedWithLog(const std::string& path, int rows)
{
    RawSqlite raw(path);
    raw.Exec("pragma journal_mode=wal");
    raw.Exec("pragma wal_autocheckpoint=0");
    raw.Exec("create table t(id integer primary key, v)");
    for (int i = 1; i <= rows; ++i)
        raw.Exec("insert into t(v) values(" + std::to_string(i) + ")");
    return {ReadBytes(path), ReadBytes(path + "-wal")};
}

// A table t of 60 rows of 3000 bytes each, every v 1, in the middle of a
// transaction that sets every v to 2: with a cache of 2 pages SQLite spills
// pages into the file before the commit, so the journal (of several parts)
// is hot. Taken before the transaction ends; the file then rolls it back.
inline CrashImage CrashedWithJournal(const std::string& path)
{
    RawSqlite raw(path);
    raw.Exec("create table t(id integer primary key, v, x blob)");
    raw.Exec("with recursive n(i) as (select 1 union all select i+1 from n where i<60) "
             "insert into t(v, x) select 1, randomblob(3000) from n");
    raw.Exec("pragma cache_size=2");
    raw.Exec("begin");
    raw.Exec("update t set v=2, x=randomblob(3000)");
    CrashImage image{ReadBytes(path), ReadBytes(path + "-journal")};
    raw.Exec("rollback");
    return image;
}

// The journal with a super-journal record naming `name` at its end, in the
// layout SQLite writes it: the lock page's number (4 bytes, big-endian), the
// name, its length and the sum of its bytes (4 bytes each, big-endian), and
// the journal's magic number.
inline std::string WithSuperJournalRecord(std::string journal, const std::string& name, int pageSize)
{
    const auto put32 = [&journal](std::uint32_t v) {
        for (int shift : {24, 16, 8, 0})
            journal += char((v >> shift) & 0xFF);
    };
    put32(0x40000000u / std::uint32_t(pageSize) + 1);
    journal += name;
    std::uint32_t sum = 0;
    for (char c : name)
        sum += std::uint32_t(c);
    put32(std::uint32_t(name.size()));
    put32(sum);
    journal += std::string("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    return journal;
}

// The hot journal a writer leaves when it is killed in the middle of a
// change larger than its cache, in the file at `path`: it writes the header
// page first (as every write of the program does), then runs `change` with a
// cache of two pages, so that pages reach the file before the commit, and
// ends with its connection open. The file is left in the middle of the change.
inline std::string JournalOfAKilledWriter(const std::string& path, const std::string& change)
{
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            RawSqlite raw(path);
            raw.Exec("pragma journal_mode=delete");
            raw.Exec("pragma cache_size=2");
            raw.Exec("begin");
            raw.Exec("pragma user_version=" + raw.Value("pragma user_version"));
            raw.Exec(change);
            // Ended here, the connection still open: nothing rolls back.
            _exit(0);
        } catch (...) {
            _exit(1);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return ReadBytes(path + "-journal");
}

// A hot journal of another database, carrying that database's own header page.
inline std::string ForeignJournalWithItsHeaderPage(const std::string& path)
{
    RawSqlite other(path);
    other.Exec("create table t(x blob)");
    other.Exec("with recursive n(i) as (select 1 union all select i+1 from n where i<60) "
               "insert into t select randomblob(3000) from n");
    other.Exec("pragma cache_size=2");
    other.Exec("begin");
    // The header page first, then a change larger than the cache: spilled.
    other.Exec("pragma user_version=4242");
    other.Exec("update t set x=randomblob(3000)");
    std::string journal = ReadBytes(path + "-journal");
    other.Exec("rollback");
    return journal;
}

// Points the first overflow page past the middle of the file to a next page
// that does not exist: the table's own pages stay intact, so only a check of
// the whole file finds it. An overflow page starts with the big-endian number
// of the next page (0 for the last), b-tree pages with their type (2, 5, 10 or
// 13). False when the file has no such page.
inline bool BreakAnOverflowChain(const std::string& path)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    const std::size_t pageSize = std::size_t(std::uint8_t(bytes[16])) << 8 | std::uint8_t(bytes[17]);
    for (std::size_t page = bytes.size() / pageSize / 2; page < bytes.size() / pageSize; ++page) {
        const std::size_t at = page * pageSize;
        if (bytes[at] == 0) {
            file.seekp(std::streamoff(at));
            file.write("\x7F\xA5\xA5\xA5", 4);
            return true;
        }
    }
    return false;
}
