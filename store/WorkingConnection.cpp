#include "store/WorkingConnection.h"

#include <sqlite3.h>

#include <filesystem>

#include "platform/DatabaseSideFiles.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "store/DatabaseMark.h"
#include "store/DbReader.h"
#include "store/FileIdentity.h"
#include "store/UnjudgedWorkingFiles.h"

namespace {

// A test row is a few kilobytes; a file from elsewhere holding far larger
// values is refused on reading rather than loaded into memory.
constexpr int kMaxValueBytes = 1 << 20;

// A pragma's one value as text (empty when it cannot be read).
CString PragmaValue(DbConnection& db, const CString& pragma)
{
    DbReader reader;
    CString value;
    if (!reader.Open(db, pragma) || !reader.Read() || !reader.GetTextAt(0, &value))
        value.Empty();
    reader.Close();
    return value;
}

}  // namespace

// Another program holding the file is waited for as briefly from the first
// read of the connection on as in every later operation.
WorkingConnection::WorkingConnection(CString path) : m_path(std::move(path)), m_db(kOtherProgramWaitMs) {}

WorkingConnection::~WorkingConnection()
{
    // Whoever set the hooks is gone by now, and closed the connection first.
    m_beforeClose = nullptr;
    Close();
}

void WorkingConnection::NoteFailure() { m_failure = m_db.Failure(); }

int WorkingConnection::Open()
{
    m_failure = RefusalCause();
    if (!m_startSteps && IsUnjudged(m_path)) {
        Close();
        WriteLog(3, u"working database not opened, its start did not end well: %s", m_path);
        return 0;
    }
    if (m_db.IsOpen()) {
        if (FileIdentity(m_path) == m_openedFile)
            return 1;
        Close();
    }
    if (!m_db.Connect(m_path, CString())) {
        NoteFailure();
        return 0;
    }
    m_openedFile = FileIdentity(m_path);
    m_taken = false;
    // A commit reaches the disk before it returns, so an acknowledged test
    // survives a power loss or a system crash, not only a killed program.
    // Until the first write takes the write-ahead log the file keeps the
    // rollback journal, whose delete is the commit point: so EXTRA, which
    // flushes the folder after that delete.
    if (!m_db.ExecuteSql(u"pragma synchronous=EXTRA")) {
        NoteFailure();
        Close();
        return 0;
    }
    sqlite3_limit(m_db.Handle(), SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    return 1;
}

int WorkingConnection::TakeFile()
{
    if (m_taken)
        return 1;
    // Nothing of this program reads the file beside its writes from here on.
    if (m_beforeTaking)
        m_beforeTaking();
    std::uint32_t identity = DatabaseIdentity(m_db);
    if (identity == 0 && (identity = MarkDatabase(m_db)) == 0) {
        NoteFailure();
        WriteLog(3, u"working database not marked%s: %s", RefusalLogText(m_failure), m_path);
        return 0;
    }
    // A commit is then one flush of the log, durable with FULL: the log is
    // appended to and flushed, and its frames carry their own checksums, so
    // no delete has to reach the folder. Where the log cannot be had, the
    // rollback journal stays.
    const CString mode = PragmaValue(m_db, u"pragma journal_mode=WAL");
    if (mode.CompareNoCase(u"wal") != 0 || !m_db.ExecuteSql(u"pragma synchronous=FULL")) {
        NoteFailure();
        if (InUse())
            return 0;
        WriteLog(3, u"write-ahead log not taken (%s): the rollback journal stays", mode);
    }
    m_identity.Finalize();
    if (!m_db.CreateCommand(m_identity) ||
        !m_identity.PrepareCommand(FormatText(u"pragma user_version=%d", int(identity))))
        return 0;
    m_taken = true;
    return 1;
}

int WorkingConnection::BeginWrite(const CString& name)
{
    if (!Open() || !TakeFile())
        return 0;
    if (!m_db.BeginTransaction(name)) {
        NoteFailure();
        Close();
        return 0;
    }
    if (!m_identity.ExecuteNonQuery()) {
        Abandon(name);
        return 0;
    }
    return 1;
}

int WorkingConnection::EndOperation()
{
    if (m_db.IsOpen() && sqlite3_get_autocommit(m_db.Handle()) == 0) {
        Close();
        return 0;
    }
    return 1;
}

void WorkingConnection::Abandon(const CString& name)
{
    NoteFailure();
    m_db.RollbackTransaction(name);
    Close();
}

void WorkingConnection::Close()
{
    if (m_beforeClose)
        m_beforeClose();
    // SQLite refuses to close a connection with statements still prepared.
    m_identity.Finalize();
    m_db.Close();
    m_taken = false;
}

WorkingConnection::Settled WorkingConnection::SettleAsOneFile()
{
    if (!Open())
        return Settled::No;
    // The file is held from here to Close, so that no other program opens
    // it before it is renamed or removed. The log's tests go into the file,
    // then the file goes back to the rollback journal: both wait briefly for
    // other programs reading it, and the second for any that has it open.
    // The checkpoint reports 1 in its first column when a reader kept it
    // from finishing; none when it failed (a full disk, say).
    const CString checkpoint = m_db.ExecuteSql(u"pragma locking_mode=EXCLUSIVE")
                                   ? PragmaValue(m_db, u"pragma wal_checkpoint(TRUNCATE)")
                                   : CString();
    const bool checkpointed = checkpoint == CString(u"0");
    const CString mode = checkpointed && m_db.ExecuteSql(u"pragma synchronous=EXTRA")
                             ? PragmaValue(m_db, u"pragma journal_mode=DELETE")
                             : CString();
    std::error_code ec;
    // An empty write takes the exclusive lock, which the locking mode keeps:
    // also a file that had no log to end (never written) is held then.
    const bool held = mode.CompareNoCase(u"delete") == 0 && m_db.ExecuteSql(u"begin exclusive;commit");
    if (!held || std::filesystem::exists(std::filesystem::path((m_path + CString(kLogSuffix)).ToUtf8()), ec)) {
        // Not settled: the hold goes with the connection.
        NoteFailure();
        if (checkpoint == CString(u"1"))
            m_failure = RefusalCause::InUse;
        WriteLog(3, u"working database not made one file%s: %s", RefusalLogText(m_failure), m_path);
        Close();
        return InUse() ? Settled::InUse : Settled::No;
    }
    m_taken = false;
    return Settled::Yes;
}
