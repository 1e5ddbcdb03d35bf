// Another program reading a database with SQLite, as a database viewer or a
// backup script would: it opens the file given, counts the tests of
// kolm_test_data if it may, writes the count (or SQLite's message) and closes
// the file again. A test's own process cannot stand in for it: SQLite shares
// its locks among the connections of one process, a forked one included.
#include <sqlite3.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    sqlite3* db = nullptr;
    sqlite3_stmt* count = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "select count(*) from kolm_test_data", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        std::printf("%d\n", sqlite3_column_int(count, 0));
    else
        std::printf("%s\n", sqlite3_errmsg(db));
    sqlite3_finalize(count);
    return sqlite3_close(db) == SQLITE_OK ? 0 : 1;
}
