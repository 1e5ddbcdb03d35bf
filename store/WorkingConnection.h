#pragma once
// The kept connection to the working file. It is opened by the first
// operation and kept while the file is in use: opening the file, checking its
// tables and reading its schema again for every test would cost more than the
// test's own row. A file replaced or removed behind it is opened anew.
//
// The first write marks the file (DatabaseMark) when it is not, and takes the
// write-ahead log, so that a commit is one flush. Other programs may read the
// file meanwhile, as SQLite lets them; none can take the log as its own while
// this program has the file open. Every write sets the file's identity again,
// so that each commit in the log carries the file's header page. Another
// program holding the file is waited for briefly, then the operation is
// refused as in use.
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/CString.h"
#include "store/DbCommand.h"
#include "store/DbConnection.h"
#include "store/RefusalCause.h"

// How long another program holding the working file, or a database being
// taken in, is waited for before the operation is refused: long enough for a
// viewer's single query.
inline constexpr int kOtherProgramWaitMs = 2000;

class WorkingConnection {
public:
    explicit WorkingConnection(CString path);
    ~WorkingConnection();
    WorkingConnection(const WorkingConnection&) = delete;
    WorkingConnection& operator=(const WorkingConnection&) = delete;

    const CString& Path() const { return m_path; }
    DbConnection& Db() { return m_db; }
    bool IsOpen() const { return m_db.IsOpen(); }

    // Who keeps statements on the connection finalizes them here before it
    // closes; who reads the file on connections of its own stops here before
    // the file is taken.
    void SetBeforeClose(std::function<void()> release) { m_beforeClose = std::move(release); }
    void SetBeforeTaking(std::function<void()> stopReaders) { m_beforeTaking = std::move(stopReaders); }

    // Connects unless connected to the file now at the path. 1 when open;
    // 0, the connection closed, while the file is unjudged (its start did not
    // end well: UnjudgedWorkingFiles), unless these are the start's own steps.
    int Open();
    // The start's own steps run between true and false.
    void SetStartSteps(bool start) { m_startSteps = start; }
    // Begins the write transaction `name` with the file's identity written;
    // 0, with nothing pending, when the file cannot be written (InUse tells
    // whether another program holds it).
    int BeginWrite(const CString& name);
    // Ends an operation: the connection stays, unless a transaction is left
    // pending (closing rolls it back); 0 then.
    int EndOperation();
    // A failed write: rolls the transaction back and closes the connection.
    void Abandon(const CString& name);
    void Close();
    // Why the last operation failed (another program holding the file, no
    // room for what was written, ...); whether that was another program.
    const RefusalCause& Failure() const { return m_failure; }
    bool InUse() const { return m_failure == RefusalCause::InUse; }

    enum class Settled { Yes, InUse, No };
    // Makes the file one self-contained file that this program alone holds:
    // the log's tests moved into it and the rollback journal back, the format
    // every reader of these files opens. The connection stays open, keeping
    // the file, until Close: the caller renames or removes it first. InUse
    // (the connection closed) when another program reads the file or has it open.
    Settled SettleAsOneFile();

private:
    // The first write's steps: the file marked when it is not, and on the
    // write-ahead log when it can be.
    int TakeFile();
    // Notes why the last operation failed, before anything else runs on the connection.
    void NoteFailure();

    const CString m_path;
    DbConnection m_db;
    DbCommand m_identity;  // sets the file's identity, in every write
    std::function<void()> m_beforeClose;
    std::function<void()> m_beforeTaking;
    bool m_taken = false;
    RefusalCause m_failure;
    bool m_startSteps = false;
    // Device and inode of the file the connection opened.
    std::pair<unsigned long, unsigned long> m_openedFile{};
};
