#pragma once
// One connection to an SQLite database file. Every operation returns 1 on
// success and 0 on failure; failures are logged with SQLite's code and message.
// A connection and its queries are used by one thread at a time.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/CString.h"
#include "platform/DiskRoom.h"
#include "store/RefusalCause.h"

struct sqlite3;
class DbCommand;

class DbConnection {
public:
    DbConnection() = default;
    // Connections that wait this long (ms) for a file another program holds,
    // the proof at Connect included.
    explicit DbConnection(int busyTimeoutMs) : m_busyTimeout(busyTimeoutMs) {}
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Opens (creating when missing, unless `create` is false) the file and
    // proves it is a readable database. This build has no page codec, so a
    // non-empty key is refused.
    int Connect(const CString& path, const CString& key, bool create = true);
    // Opens the file only to read it as it is (SQLite's "immutable"): no
    // lock taken, and no journal or log beside it read, applied, made or
    // removed, whatever lies under those names. Only sound while nothing
    // else writes the file.
    int ConnectAsItIs(const CString& path);
    int Close();
    int SetBusyTimeout(int ms);
    int ExecuteSql(const CString& sql, int* changes = nullptr, int64_t* lastRowId = nullptr);

    int BeginTransaction(const CString& name);
    int CommitTransaction(const CString& name);
    int RollbackTransaction(const CString& name);

    int CreateCommand(DbCommand& command);

    bool IsOpen() const { return m_opened != 0; }
    // Whether the last failure of Connect, or the open connection's last
    // failure, was another program holding the file past the busy time-out.
    bool Busy() const;
    // Whether that failure was the disk refusing room: SQLite says so of a
    // write; of a flush, a file's growth or a side file it could not make,
    // its system error tells; of a file it could not make on a disk without
    // a free inode or block, the disk itself tells (RoomOnDisk).
    bool Full() const;
    // Why that failure happened: another program, no room (for a new file,
    // where the disk has no inode for one), a file or folder the program may
    // not write to (SQLite's "unable to open database file" and "attempt to
    // write a readonly database" included; a file it could not make on a
    // read-only disk told as such), or else what the system said.
    RefusalCause Failure() const;
    // That cause where it says nothing of the file itself: another program
    // held it past the wait, or the disk had no room, or the folder no
    // leave, for what SQLite makes to read it (the log and its index of a
    // file in the log's format). Empty for any other failure.
    std::optional<RefusalCause> CauseOutsideTheFile() const;
    int BusyTimeout() const { return m_busyTimeout; }
    // Whether SQLite writes nothing to the main database of the open
    // connection: a file that refuses writing, or whose header asks for a
    // newer SQLite to write it (known once the file was read, as Connect does).
    bool ReadOnly() const;
    sqlite3* Handle() const { return m_db; }

private:
    // Connect's work: the file at `path` opened by SQLite's `name` for it.
    int Open(const CString& path, const std::string& name, int flags, const CString& key, bool create);
    int RunTransactionStatement(const char16_t* verb, const CString& name);
    // How the disk stands where the failure was SQLite's not making a file;
    // CannotSay for any other failure.
    DiskRoom RoomForFilesMade() const;

    sqlite3* m_db = nullptr;
    int m_busyTimeout = 30000;
    int m_opened = 0;
    // SQLite's result code and the system's error number of Connect's failure.
    int m_connectCode = 0;
    int m_connectErrno = 0;
    // Whether that failure came where SQLite makes a file: the database it
    // was to create, or a side file of the one it opened.
    bool m_connectMaking = false;
    // The file of the last Connect, whose folder SQLite makes its files in.
    std::string m_path;
};
