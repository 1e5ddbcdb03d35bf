#include "store/DbConnection.h"

#include <sqlite3.h>

#include <cerrno>
#include <utility>

#include "platform/CodePage.h"
#include "platform/DiskRoom.h"
#include "platform/Log.h"
#include "platform/ModulePath.h"
#include "platform/ReplaceFile.h"
#include "store/DbCommand.h"
#include "store/DbText.h"
#include "store/StoredTestId.h"

DbConnection::~DbConnection() { Close(); }

namespace {

// A URI of the file that SQLite reads as it is, taking no lock and neither
// reading nor making a file beside it: only sound while nothing else writes
// the file.
std::string ImmutableUri(const std::string& path)
{
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (c == '?' || c == '#' || c == '%') {
            static const char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += char(c);
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

int DbConnection::Connect(const CString& path, const CString& key, bool create)
{
    // One thread at a time uses a connection (its owner serialises the
    // operations), so SQLite's own lock around every call, column reads
    // included, is left out.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    return Open(path, CStringToUtf8(path), flags, key, create);
}

int DbConnection::ConnectAsItIs(const CString& path)
{
    return Open(path, ImmutableUri(CStringToUtf8(path)), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                CString(), false);
}

int DbConnection::Open(const CString& path, const std::string& name, int flags, const CString& key, bool create)
{
    if (m_opened)
        Close();
    m_connectCode = 0;
    m_connectErrno = 0;
    m_connectMaking = false;
    m_path = CStringToUtf8(path);

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        WriteLog(3, u"open db fail! %d path: %s", rc, path);
        m_connectCode = rc;
        m_connectErrno = sqlite3_system_errno(db);
        m_connectMaking = create;
        sqlite3_close(db);
        return 0;
    }
    m_db = db;
    // Database files come from outside too (the File menu): their schema may
    // not run functions with side effects, nor may SQL corrupt the file.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    SetBusyTimeout(m_busyTimeout);
    // Whatever reads a test table names its tests by one rule.
    if (!DeclareTestIdFunction(m_db)) {
        WriteLog(3, u"declare function fail! %s", DbErrorMessage(m_db));
        sqlite3_close(m_db);
        m_db = nullptr;
        return 0;
    }

    if (!key.IsEmpty()) {
        // Keyed files need a page codec, which this build does not carry.
        WriteLog(3, u"set db key fail! %d", SQLITE_ERROR);
        sqlite3_close(m_db);
        m_db = nullptr;
        return 0;
    }

    rc = sqlite3_exec(m_db, "select name from sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        WriteLog(3, u"db key auth fail! %d %s\n", rc, DbErrorMessage(m_db));
        m_connectCode = rc;
        m_connectErrno = sqlite3_system_errno(m_db);
        // The file opened: what SQLite failed to open is a side file.
        m_connectMaking = true;
        sqlite3_close(m_db);
        m_db = nullptr;
        return 0;
    }
    m_opened = 1;
    return 1;
}

int DbConnection::Close()
{
    if (!m_opened)
        return 1;
    if (m_db != nullptr) {
        if (sqlite3_close(m_db) != SQLITE_OK)
            return 0;
        m_db = nullptr;
    }
    m_opened = 0;
    return 1;
}

namespace {

// The primary result code and the system's error number of the last failure.
std::pair<int, int> LastFailure(sqlite3* db, int connectCode, int connectErrno)
{
    if (db == nullptr)
        return {connectCode & 0xFF, connectErrno};
    return {sqlite3_errcode(db) & 0xFF, sqlite3_system_errno(db)};
}

// Whether SQLite's failure says the disk is full: SQLite says so of a
// write; of a flush, a file's growth or a side file it could not make, the
// system's error tells.
bool SaysFull(int code, int error)
{
    return code == SQLITE_FULL || ((code == SQLITE_IOERR || code == SQLITE_CANTOPEN) && error == ENOSPC);
}

}  // namespace

bool DbConnection::Busy() const { return LastFailure(m_db, m_connectCode, m_connectErrno).first == SQLITE_BUSY; }

bool DbConnection::ReadOnly() const { return m_db != nullptr && sqlite3_db_readonly(m_db, "main") == 1; }

DiskRoom DbConnection::RoomForFilesMade() const
{
    const int code = LastFailure(m_db, m_connectCode, m_connectErrno).first;
    // A file it could not make where the disk has no inode left tells the
    // error of SQLite's retry to open it only to read, and one on a
    // read-only disk that of the retry too: the disk is asked. Not of a file
    // that was only to be opened, never made.
    if (code != SQLITE_CANTOPEN || (m_db == nullptr && !m_connectMaking))
        return DiskRoom::CannotSay;
    return RoomOnDisk(FolderOfPath(m_path));
}

bool DbConnection::Full() const
{
    const auto [code, error] = LastFailure(m_db, m_connectCode, m_connectErrno);
    if (SaysFull(code, error))
        return true;
    const DiskRoom room = RoomForFilesMade();
    return room == DiskRoom::NoBlock || room == DiskRoom::NoInode;
}

RefusalCause DbConnection::Failure() const
{
    const auto [code, error] = LastFailure(m_db, m_connectCode, m_connectErrno);
    if (code == SQLITE_BUSY)
        return RefusalCause::InUse;
    if (const RefusalCause disk = RefusalOfDisk(RoomForFilesMade()); disk.kind != RefusalCause::Failed)
        return disk;
    // The disk tells whether it lacked a block or an inode.
    if (SaysFull(code, error))
        return RefusalOf(ENOSPC, FolderOfPath(m_path));
    // A file SQLite opened only to read, or whose side files it cannot make.
    if (code == SQLITE_READONLY || code == SQLITE_PERM)
        return RefusalCause::NotWritable;
    // The system's error is that of the failure only where SQLite met one.
    return RefusalOf(code == SQLITE_CANTOPEN || code == SQLITE_IOERR ? error : 0, FolderOfPath(m_path));
}

std::optional<RefusalCause> DbConnection::CauseOutsideTheFile() const
{
    const RefusalCause why = Failure();
    if (why == RefusalCause::InUse || why == RefusalCause::NoRoom || why == RefusalCause::NotWritable)
        return why;
    return std::nullopt;
}

int DbConnection::SetBusyTimeout(int ms)
{
    if (m_db == nullptr)
        return 0;
    int rc = sqlite3_busy_timeout(m_db, ms);
    if (rc != SQLITE_OK) {
        WriteLog(3, u"set timeout fail! %d, %s, %d", rc, DbErrorMessage(m_db), ms);
        return 0;
    }
    m_busyTimeout = ms;
    return 1;
}

int DbConnection::ExecuteSql(const CString& sql, int* changes, int64_t* lastRowId)
{
    if (m_db == nullptr)
        return 0;
    int rc = sqlite3_exec(m_db, CStringToUtf8(sql).c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        WriteLog(3, u"exec fail! %d %s, sql: %s", rc, DbErrorMessage(m_db), sql);
        return 0;
    }
    if (changes != nullptr)
        *changes = sqlite3_changes(m_db);
    if (lastRowId != nullptr)
        *lastRowId = sqlite3_last_insert_rowid(m_db);
    return 1;
}

int DbConnection::RunTransactionStatement(const char16_t* verb, const CString& name)
{
    // The name is an identifier in double quotes; a quote inside it is doubled
    // so that no name can change the statement.
    CString quoted = name;
    quoted.Replace(u"\"", u"\"\"");
    CString sql;
    sql.Format(u"%s transaction \"%s\"", verb, quoted);
    return ExecuteSql(sql);
}

int DbConnection::BeginTransaction(const CString& name) { return RunTransactionStatement(u"begin", name); }

int DbConnection::CommitTransaction(const CString& name) { return RunTransactionStatement(u"commit", name); }

int DbConnection::RollbackTransaction(const CString& name) { return RunTransactionStatement(u"rollback", name); }

int DbConnection::CreateCommand(DbCommand& command)
{
    if (m_db == nullptr)
        return 0;
    command.m_db = m_db;
    return 1;
}
