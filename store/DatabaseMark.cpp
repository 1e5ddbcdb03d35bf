#include "store/DatabaseMark.h"

#include <sqlite3.h>

#include <cstring>
#include <random>

#include "platform/Format.h"
#include "store/DbConnection.h"
#include "store/DbReader.h"

namespace {

std::uint32_t BigEndian32(const unsigned char* p)
{
    // Each byte is widened before its shift, as a byte of 0x80 or more would overflow a signed int
    // at 24 bits. Bytes 4B 4F 4C 4D give 0x4B4F4C4D, the mark.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

int ReadPragma(DbConnection& connection, const char16_t* sql)
{
    DbReader reader;
    int value = 0;
    // A failed read gives 0, which is neither the mark nor an identity.
    if (!reader.Open(connection, sql) || !reader.Read() || !reader.GetIntAt(0, &value))
        value = 0;
    reader.Close();
    return value;
}

}  // namespace

DatabaseHeader ReadDatabaseHeader(const unsigned char* bytes, std::size_t size)
{
    DatabaseHeader header;
    constexpr char kMagic[] = "SQLite format 3";
    // The compared size is 16 bytes, as the terminating null is part of the file's signature.
    if (size < 100 || std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
        return header;
    const std::uint32_t pageSize = std::uint32_t(bytes[16]) << 8 | bytes[17];
    // 65536 does not fit the two-byte field, so the format stores it as 1. Bytes 10 00 give 4096.
    header.pageSize = pageSize == 1 ? 65536 : pageSize;
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, 4608 & 4607 is not.
    header.valid = header.pageSize >= 512 && (header.pageSize & (header.pageSize - 1)) == 0;
    header.identity = BigEndian32(bytes + 60);
    // The identity is filled in for unmarked files too, so it means something only when this is
    // true.
    header.marked = BigEndian32(bytes + 68) == kDatabaseMark && header.identity != 0;
    return header;
}

std::uint32_t MarkDatabase(DbConnection& connection)
{
    static thread_local std::mt19937 random{std::random_device{}()};
    // The upper bound keeps the identity positive in the signed field and in %d.
    const std::uint32_t identity = std::uniform_int_distribution<std::uint32_t>(1, 0x7FFFFFFF)(random);
    // One write: both values reach the file together or not at all.
    if (connection.ExecuteSql(FormatText(u"begin immediate;pragma application_id=%d;pragma user_version=%d;commit",
                                         int(kDatabaseMark), int(identity))))
        return identity;
    // A statement that fails after the begin leaves the transaction open. The caller must have
    // none of its own, since this rollback would end it.
    if (sqlite3_get_autocommit(connection.Handle()) == 0)
        connection.ExecuteSql(u"rollback");
    return 0;
}

std::uint32_t DatabaseIdentity(DbConnection& connection)
{
    if (std::uint32_t(ReadPragma(connection, u"pragma application_id")) != kDatabaseMark)
        return 0;
    return std::uint32_t(ReadPragma(connection, u"pragma user_version"));
}
