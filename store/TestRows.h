#pragma once
// The tests of a working file: every test taken, opened or imported is one
// row of the table kolm_test_data, read and written over the file's kept
// connection (WorkingConnection). The class holds no lock: its owner runs one
// operation at a time.
//
// Record fields that have no column in kolm_test_data are kept in the side
// table kolm_test_extra (ID, Name, Value), written, deleted and cleared in the
// same transactions as the rows they belong to. Files without it (written by
// earlier versions) load as before, their type-25 tests in the form the
// restore always gave them (a sample's reflectance).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/CString.h"
#include "store/DbCommand.h"
#include "store/DbReader.h"
#include "store/SideValueScan.h"
#include "store/TestIdOrder.h"
#include "store/WorkingConnection.h"

class CSpectDataInfo;

class TestRows {
public:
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

    // The rows of the database file at `path`.
    explicit TestRows(const CString& path);
    ~TestRows();
    TestRows(const TestRows&) = delete;
    TestRows& operator=(const TestRows&) = delete;

    // 0 when stored (the record's ID is then its new id), else the failing
    // step; a record not stored gets ID 0.
    int InsertTestRecord(CSpectDataInfo& record);
    // The same, refused at once (InUse) while another program holds the
    // file, instead of after the connection's short wait for it.
    int InsertTestRecordWithoutWait(CSpectDataInfo& record);
    // InsertTestRecord's two steps: the first leaves the insert's transaction
    // pending (on success only) with the record's new ID set, the second
    // commits it. Results as InsertTestRecord's; nothing else may use the
    // database between the two.
    int StageTestRecord(CSpectDataInfo& record);
    int CommitStagedTest(CSpectDataInfo& record);
    // The tests of the file are its rows that name one (StoredTestId), each
    // test read from its first row, in id order (TestIdOrder).
    //
    // Loads the test `id` (id < 1: the first test) into the record in place.
    // A row with an impossible wavelength range or oversized values is refused.
    int LoadTestRecords(int id, CSpectDataInfo& record);
    // Reads the tests with ids above `afterId` in id order, at most `maxRows`
    // of them, appending each readable one to `records` (a refused row, or
    // one SQLite cannot hand over, is left out). `lastId` becomes the id of
    // the last test walked, `afterId` when none is left. Loading a whole
    // database a range at a time prepares the query once per batch instead
    // of once per test.
    int LoadTestRecordRange(int afterId, int maxRows, std::vector<CSpectDataInfo>& records, int& lastId);
    // Appends the ids of all tests in ascending order.
    int LoadTestIds(std::vector<int>& ids);
    int GetMaxTestId(int& out);
    // The smallest start and the largest end of the wavelength ranges of the
    // tests that load (2000 and 0 when none does), read without the records.
    int LoadWaveRange(int& start, int& end);
    // 1 and `count` rows, or 0 when the table cannot be read.
    int CountTestRecords(int& count);
    // Deletes the rows with these ids and their side values in one
    // transaction: all of them, or none when the file refuses (0). Ids below
    // 1 name no stored test and ids without a row are passed over. A table
    // left empty numbers its next test 1 again, where it numbers its tests.
    int DeleteTestRecords(const std::vector<int>& ids);
    // 1 when the table has our columns in our order.
    int CheckWorkingTable();

    // Record reads between these keep their queries prepared, and ranges of
    // records take their side values from one pass over the side table
    // (SideValueScan) instead of a lookup each; batches nest. Closing the
    // connection ends every batch.
    void BeginBatch();
    void EndBatch();

    const CString& GetDatabasePath() const { return m_connection.Path(); }
    // Ends the kept connection, and with it the hold on the file; the next
    // operation connects again.
    void CloseConnection() { m_connection.Close(); }
    // Why the last write failed (another program holds the file, the disk
    // has no room for it, ...); whether that was another program.
    const RefusalCause& Failure() const { return m_connection.Failure(); }
    bool InUse() const { return m_connection.InUse(); }

protected:
    WorkingConnection& Connection() { return m_connection; }
    // DeleteTestRecords with the statement `alongside` in the same transaction.
    int DeleteTestRecordsWith(const std::vector<int>& ids, const CString& alongside);

private:
    // A record query with the result column of every table column, found once.
    struct RecordQuery {
        DbReader reader;
        std::vector<int> columns;
        int Open(DbConnection& connection, const CString& sql);
    };

    // A test found by the rule, where the table's ID is not its rowid: its
    // id and the rowid of its first row.
    struct TestRow {
        int id;
        std::int64_t rowId;
    };

    DbConnection& Db() { return m_connection.Db(); }
    const TestIdOrder& IdOrder();
    void ReleaseKeptQueries();
    // Before the connection closes: every statement of ours goes first.
    void ReleaseStatements();
    bool HasExtraTable();
    int StoreExtraValues(const CSpectDataInfo& record, int id);
    void LoadExtraValues(int id, CSpectDataInfo& record);
    // Side values of the rows after `afterId` up to `lastId`, given to the records of those ids.
    void LoadExtraValueRange(int afterId, int lastId, std::vector<CSpectDataInfo>& records, std::size_t first);
    // Inside a batch the side table is read whole, in one pass beside the
    // reads of the tests, instead of a lookup per value.
    void ScanSideValues();
    // Reads the query's current row as the test `id`.
    int ReadRecordRow(RecordQuery& query, int id, CSpectDataInfo& record);
    int CloseReaderAndEndOperation(DbReader& reader);
    // LoadTestRecordRange's walk on from the tests after `lastId`, by the ID
    // where it is the rowid, else by the rule; false when the table cannot
    // be read.
    bool ReadRangeByRowId(int maxRows, std::vector<CSpectDataInfo>& records, int& lastId);
    bool ReadRangeByRule(int maxRows, std::vector<CSpectDataInfo>& records, int& lastId);
    // The id of the first row after `afterId`, read without its values; 0 when none.
    int NextRowId(int afterId);
    // Appends the tests from `from` to `to` by the rule, at most `count`
    // (fewer where a test has several rows); false when the table cannot be read.
    bool FindTestRows(std::int64_t from, int to, int count, std::vector<TestRow>& rows);
    // Reads the row of a test found by the rule; 0 when it is refused or
    // cannot be read.
    int ReadTestRow(const TestRow& row, CSpectDataInfo& record);

    WorkingConnection m_connection;
    // The inserts of a test row and of its side values, prepared on the first
    // insert and kept until the connection closes.
    DbCommand m_dbCommand;
    DbCommand m_extraCommand;
    int m_batchDepth = 0;
    // Kept for a batch: the record, range, row and side-value queries, and whether
    // the side table exists (-1 not yet known). The record queries keep the
    // columns they first saw, so they are made anew for every connection: the
    // file may have been replaced in between.
    std::optional<RecordQuery> m_recordQuery;
    std::optional<RecordQuery> m_rangeQuery;
    std::optional<RecordQuery> m_rowQuery;
    DbReader m_extraReader;
    std::unique_ptr<SideValueScan> m_sideValues;
    int m_extraTable = -1;
    // How the connection's file holds its ids, found once for the connection.
    std::optional<TestIdOrder> m_idOrder;
};
