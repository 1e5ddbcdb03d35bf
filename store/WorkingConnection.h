#pragma once
// The kept connection to the working file. It is opened by the first
// operation and kept while the file is in use: opening the file, checking its
// tables and reading its schema again for every test would cost more than the
// test's own row. A file replaced or removed behind it is opened anew.
//
// Reading takes the file as any SQLite program does. The first write takes it
// for this program alone (SQLite's exclusive locking mode) and writes through
// the write-ahead log, so that a commit is one flush: from then on no other
// program reads or writes it (they are told "database is locked") until the
// file is settled and closed, and none can take its log as its own. Every
// write sets the file's identity (DatabaseMark) again, so that each commit in
// the log carries the file's header page. Another program holding the file
// is waited for briefly, then the operation is refused as in use.
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/CString.h"
#include "store/DbCommand.h"
#include "store/DbConnection.h"

class WorkingConnection {
public:
    explicit WorkingConnection(CString path);
    ~WorkingConnection();
    WorkingConnection(const WorkingConnection&) = delete;
    WorkingConnection& operator=(const WorkingConnection&) = delete;

    const CString& Path() const { return m_path; }
    DbConnection& Db() { return m_db; }
    bool IsOpen() const { return m_db.IsOpen(); }
    // Whether the file is held for this program's writes.
    bool Taken() const { return m_taken; }

    // Who keeps statements on the connection finalizes them here before it
    // closes; who reads the file on connections of its own stops here before
    // the file is taken.
    void SetBeforeClose(std::function<void()> release) { m_beforeClose = std::move(release); }
    void SetBeforeTaking(std::function<void()> stopReaders) { m_beforeTaking = std::move(stopReaders); }

    // Connects unless connected to the file now at the path. 1 when open.
    int Open();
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
    // Whether the last failure was another program holding the file.
    bool InUse() const;

    enum class Settled { Yes, InUse, No };
    // Makes the file one self-contained file while this program holds it:
    // the log's tests moved into it and the rollback journal back, the format
    // every reader of these files opens. The connection stays open, keeping
    // the file, until Close: the caller renames or removes it first.
    Settled SettleAsOneFile();

private:
    // The first write's steps: the file taken for this program, marked when
    // it is not, and on the write-ahead log when it can be.
    int TakeFile();
    bool Busy() const;

    const CString m_path;
    DbConnection m_db;
    DbCommand m_identity;  // sets the file's identity, in every write
    std::function<void()> m_beforeClose;
    std::function<void()> m_beforeTaking;
    bool m_taken = false;
    bool m_inUse = false;
    // Device and inode of the file the connection opened.
    std::pair<unsigned long, unsigned long> m_openedFile{};
};
