#pragma once
// The test-record database: every test taken, opened or imported is one row of
// the table kolm_test_data in the working file "KOLM_tmp.db" of the profiles
// folder. The document owns one and routes its database operations here.
//
// Each operation connects when no connection is open and closes at its end;
// no connection is held between operations, except inside a batch, which
// keeps one connection for a run of operations (loading a whole database one
// record at a time would otherwise reopen the file for every record). The
// class holds no lock: its owner runs one operation at a time.
//
// Record fields that have no column in kolm_test_data are kept in the side
// table kolm_test_extra (ID, Name, Value), written, deleted and cleared in the
// same transactions as the rows they belong to. Files without it (written by
// earlier versions) load as before.

#include <ctime>
#include <functional>
#include <optional>
#include <vector>

#include "platform/CString.h"
#include "store/DbCommand.h"
#include "store/DbConnection.h"
#include "store/DbReader.h"

class CSpectDataInfo;

class TestDatabase {
public:
    using Clock = std::function<std::tm()>;

    // Results of InsertTestRecord: 0 stored, otherwise the failing step.
    enum InsertResult {
        kInsertStored = 0,
        kInsertConnect = 1,
        kInsertClose = 2,
        kInsertCreateCommand = 3,
        kInsertReset = 4,
        kInsertPrepare = 5,
        kInsertBind = 6,
        kInsertExecute = 7,
        kInsertExtraValues = 8,
        kInsertBegin = 9,
        kInsertCommit = 10,
    };

    // `profilesFolder` ends with a separator; the working file lies in it.
    explicit TestDatabase(const CString& profilesFolder);
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Restores the working database after asking (when it holds tests), or
    // creates it empty. 1 when it is ready.
    int OpenTempDatabase();
    // 0 when stored (the record's ID is then its new id), else the failing
    // step; a record not stored gets ID 0.
    int InsertTestRecord(CSpectDataInfo& record);
    // 1 when stored; `dataType` then becomes the record's type code.
    int SaveCurrentTest(CSpectDataInfo& record, int& dataType);
    // Loads the row `id` (id < 1: the smallest id) into the record in place.
    // A row with an impossible wavelength range or oversized values is refused.
    int LoadTestRecords(int id, CSpectDataInfo& record);
    // Reads the rows with ids above `afterId` in id order, at most `maxRows`
    // of them, appending each readable row to `records` (a refused row is left
    // out). `lastId` becomes the id of the last row walked, `afterId` when
    // none is left. Loading a whole database a range at a time prepares the
    // query once per batch instead of once per test.
    int LoadTestRecordRange(int afterId, int maxRows, std::vector<CSpectDataInfo>& records, int& lastId);
    // Appends the ids of all rows in ascending order; ids below 1 (only a
    // foreign file has them) cannot be addressed and are left out. 0, adding
    // nothing, when an id does not fit the record's 32-bit ID.
    int LoadTestIds(std::vector<int>& ids);
    int GetMaxTestId(int& out);
    // 1 and `count` rows, or 0 when the table cannot be read.
    int CountTestRecords(int& count);
    // Deletes every row and restarts the ids at 1.
    int ClearDatabase();
    // Deletes one row. An id below 1 names no stored test and deletes nothing.
    int DeleteTestRecord(int id);
    // 1 when the file is an intact database whose kolm_test_data has our
    // columns in our order and ids that fit a record; only checks it.
    int OpenDatabaseFile(const CString& path);
    // Renames the working file to its archive name (local time, ".db"), adding
    // a suffix rather than replacing an existing file. 1 when renamed.
    int ArchiveTempDatabase();
    // Deletes the working file.
    void RemoveTempDatabase();

    // Operations between these share one connection; batches nest. Archiving
    // or removing the working file ends every batch.
    void BeginBatch();
    void EndBatch();

    const CString& GetDatabasePath() const { return m_dbPath; }
    const CString& GetProfilesFolder() const { return m_profilesFolder; }
    // The local time used for archive names; tests inject their own.
    void SetClock(Clock clock) { m_clock = std::move(clock); }

private:
    // A record query with the result column of every table column, found once.
    struct RecordQuery {
        DbReader reader;
        std::vector<int> columns;
        int Open(DbConnection& connection, const CString& sql);
    };

    int ConnectIfClosed();
    // 1 when the working table has our columns in our order.
    int CheckWorkingTable();
    // Closes the connection unless a batch keeps it.
    int EndOperation();
    bool HasExtraTable();
    int StoreExtraValues(const CSpectDataInfo& record, int id);
    void LoadExtraValues(int id, CSpectDataInfo& record);
    // Side values of the rows after `afterId` up to `lastId`, given to the records of those ids.
    void LoadExtraValueRange(int afterId, int lastId, std::vector<CSpectDataInfo>& records, std::size_t first);
    int ReadRecordRow(RecordQuery& query, CSpectDataInfo& record);
    int ExecuteWithId(const CString& sql, int id);
    int CloseReaderAndConnection(DbReader& reader);
    // Ends every batch and closes the connection with its kept queries.
    void CloseConnection();
    int RenameAside(const CString& stem);
    int CreateEmptyDatabase();
    void RemoveFiles(const CString& path);

    CString m_profilesFolder;
    DbConnection m_dbConn;
    DbCommand m_dbCommand;
    DbReader m_dbReader;
    CString m_dbPath;
    Clock m_clock;
    int m_batchDepth = 0;
    // Kept for a batch: the record, range and side-value queries, and whether
    // the side table exists (-1 not yet known). The record queries keep the
    // columns they first saw, so they are made anew for every connection: the
    // file may have been replaced in between.
    std::optional<RecordQuery> m_recordQuery;
    std::optional<RecordQuery> m_rangeQuery;
    DbReader m_extraReader;
    DbReader m_extraRangeReader;
    int m_extraTable = -1;
};
