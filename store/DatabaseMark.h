#pragma once
// The mark the program puts in the header of every database it writes (the
// working file, the files it hands out and takes in): the application id
// "KOLM" and an identity of the file's own in the user version (random,
// never 0). Every write to the working file sets the identity again, so that
// each commit in its write-ahead log carries the header page: a log or a
// journal found beside a marked file is taken as the file's own only when the
// header pages in it carry the same identity.
#include <cstddef>
#include <cstdint>

class DbConnection;

constexpr std::uint32_t kDatabaseMark = 0x4B4F4C4D;

// What the first bytes of a database file say about it.
struct DatabaseHeader {
    bool valid = false;  // an SQLite database header
    std::uint32_t pageSize = 0;
    bool marked = false;  // carries the program's mark
    std::uint32_t identity = 0;
};
DatabaseHeader ReadDatabaseHeader(const unsigned char* bytes, std::size_t size);

// Gives the database of the connection the mark and a fresh identity (in a
// write of its own); the identity, 0 when it could not be written.
std::uint32_t MarkDatabase(DbConnection& connection);
// The identity of the connection's database when it is marked, else 0.
std::uint32_t DatabaseIdentity(DbConnection& connection);
