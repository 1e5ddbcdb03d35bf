/*
 * Makes a checked copy of a live database in a pending file. Make counts the source's tests, lets
 * SQLite write the copy, then opens that copy to mark and verify it. The place itself is untouched
 * until Replace or PlaceAsNew, which are meant to follow only a Make that returned true.
 */
#include "store/DatabaseCopy.h"

#include <sqlite3.h>

#include <cerrno>

#include "platform/Log.h"
#include "store/DatabaseMark.h"
#include "store/DbConnection.h"
#include "store/DbText.h"
#include "store/TestTableColumns.h"

bool VacuumInto(DbConnection& source, const std::string& path)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(source.Handle(), "vacuum into ?1", -1, &stmt, nullptr);
    // Bound as a parameter, the path needs no quoting, even with an apostrophe in it.
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(stmt, 1, path.data(), int(path.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE)
        WriteLog(3, u"database not copied: %d %s", rc, DbErrorMessage(source.Handle()));
    // Also reached after a failed prepare, where stmt is null and finalizing does nothing.
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

DatabaseCopy::DatabaseCopy(const CString& place, const ReplaceFileCalls& calls, const CString& tempFolder)
    : m_file(place, 0666, calls, tempFolder)
{
    if (!m_file.IsOpen())
        m_failure = RefusalOf(errno);
}

bool DatabaseCopy::Make(DbConnection& source)
{
    if (!m_file.IsOpen())
        return false;
    m_rows = CountTests(source);
    // A negative count means the source could not be read, so no copying is tried.
    if (m_rows < 0 || !VacuumInto(source, m_file.TempPath())) {
        m_failure = source.Failure();
        return false;
    }
    DbConnection copy;
    // The pending file is the program's own until it is placed: a crash
    // leaves it to the clean-up, so its own writes need no journal.
    const bool made = copy.Connect(CString::FromUtf8(m_file.TempPath()), CString(), false) &&
                      copy.ExecuteSql(u"pragma journal_mode=OFF") && (m_identity = MarkDatabase(copy)) != 0 &&
                      PassesQuickCheck(copy) && CountTests(copy) == m_rows;
    // Taken before Close, which drops the handle that the failure is read from.
    if (!made)
        m_failure = copy.Failure();
    // Close comes first in the test so that it runs even when a check failed.
    if (!copy.Close() || !made) {
        WriteLog(3, u"database copy not whole: %s", CString::FromUtf8(m_file.Place()));
        return false;
    }
    return true;
}
