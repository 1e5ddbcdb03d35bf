#pragma once
// The test-record database: every test taken, opened or imported is one row of
// the table kolm_test_data in the working file "KOLM_tmp.db" of the profiles
// folder. The document owns one and routes its database operations here.
//
// The first operation connects and the connection is kept for the file's life
// in use: opening the file, checking its tables and reading its schema again
// for every test would cost more than the test's own row. It is closed when
// the file is archived, removed or restored, and after a failed write, so
// that no transaction is ever left pending. While in use the file writes
// through a write-ahead log (a commit is one flush); it is closed as one
// rollback-journal file before it is archived or handed on. A batch also keeps the record
// queries prepared for a run of reads. The class holds no lock: its owner
// runs one operation at a time.
//
// Record fields that have no column in kolm_test_data are kept in the side
// table kolm_test_extra (ID, Name, Value), written, deleted and cleared in the
// same transactions as the rows they belong to. Files without it (written by
// earlier versions) load as before, their type-25 tests in the form the
// restore always gave them (a sample's reflectance).

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/CString.h"
#include "platform/ReplaceFile.h"
#include "store/DbCommand.h"
#include "store/DbConnection.h"
#include "store/DbReader.h"
#include "store/SideValueScan.h"

class CSpectDataInfo;
class StoredTestReader;

// What the start-up found wrong with the working file, and where the file was
// kept: it is never deleted, and a new, empty working file takes its place.
struct WorkingDatabaseDamage {
    enum class Kind {
        Unreadable,  // not a database, or its tables cannot be read
        OtherTable,  // kolm_test_data has other columns than ours
        Damaged,     // readable, but the whole-file check finds damage
    };
    Kind kind = Kind::Unreadable;
    CString keptAs;  // full path of the kept file
};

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
    ~TestDatabase();
    // The working file in the profiles folder.
    static CString WorkingFile(const CString& profilesFolder);
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Restores the working database after asking (when it holds tests), or
    // creates it empty. A file that cannot be read, has other columns or
    // fails SQLite's quick_check (run on a worker over a connection of its
    // own while the file is read here, or taken from BeginWorkingFileCheck)
    // is renamed aside, with its journal or log, without a question and noted
    // in StartDamage. While the question waits the tests are read ahead
    // (TakeStartReader). 1 when it is ready.
    int OpenTempDatabase();
    // The reader of the tests kept at the restore question, begun while the
    // operator was asked (it knows how many rows the file holds); null when
    // there is none, or once the file was written, closed or replaced.
    std::unique_ptr<StoredTestReader> TakeStartReader();
    // Set by the last OpenTempDatabase when it put a damaged file aside.
    const std::optional<WorkingDatabaseDamage>& StartDamage() const { return m_startDamage; }
    // 0 when stored (the record's ID is then its new id), else the failing
    // step; a record not stored gets ID 0.
    int InsertTestRecord(CSpectDataInfo& record);
    // InsertTestRecord's two steps: the first leaves the insert's transaction
    // pending (on success only) with the record's new ID set, the second
    // commits it. Results as InsertTestRecord's; nothing else may use the
    // database between the two.
    int StageTestRecord(CSpectDataInfo& record);
    int CommitStagedTest(CSpectDataInfo& record);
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
    // The smallest start and the largest end of the wavelength ranges of the
    // rows that load (2000 and 0 when none does), read without the records.
    int LoadWaveRange(int& start, int& end);
    // 1 and `count` rows, or 0 when the table cannot be read.
    int CountTestRecords(int& count);
    // Deletes the rows with these ids and their side values in one
    // transaction: all of them, or none when the file refuses (0). Ids below
    // 1 name no stored test and ids without a row are passed over. A table
    // left empty numbers its next test 1 again.
    int DeleteTestRecords(const std::vector<int>& ids);
    // 1 when the file is an intact database whose kolm_test_data has our
    // columns in our order and ids that fit a record; only checks it.
    int OpenDatabaseFile(const CString& path);
    // Renames the working file to its archive name (local time, ".db"), adding
    // a suffix rather than replacing an existing file. 1 when renamed.
    int ArchiveTempDatabase();
    // Deletes the working file.
    void RemoveTempDatabase();
    // Closes the working file as one self-contained file: the tests of the
    // write-ahead log moved into it and the file back on the rollback
    // journal, the format every reader of these files opens. Before the file
    // is copied, renamed or replaced; 1 when it is so (or there is none).
    int CloseAsOneFile();

    // Record reads between these keep their queries prepared, and ranges of
    // records take their side values from one pass over the side table
    // (SideValueScan) instead of a lookup each; batches nest. Archiving or
    // removing the working file ends every batch.
    void BeginBatch();
    void EndBatch();

    const CString& GetDatabasePath() const { return m_dbPath; }
    const CString& GetProfilesFolder() const { return m_profilesFolder; }
    // The local time used for archive names; tests inject their own.
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // The calls that make the profiles folder and flush it after a file in
    // it is made, renamed or deleted; tests inject their own, which must
    // outlive the database.
    void SetFileCalls(const ReplaceFileCalls& calls) { m_fileCalls = &calls; }

private:
    // A record query with the result column of every table column, found once.
    struct RecordQuery {
        DbReader reader;
        std::vector<int> columns;
        int Open(DbConnection& connection, const CString& sql);
    };

    // Connects unless connected to the file now at the working path: a file
    // replaced or removed behind the kept connection is opened anew.
    int ConnectIfClosed();
    // 1 when the working table has our columns in our order.
    int CheckWorkingTable();
    // Before the connection's first write: the file takes the write-ahead
    // log, so that a commit is one flush.
    void UseWriteAheadLog();
    // Ends an operation: the connection stays, unless a transaction is left
    // pending (closing rolls it back).
    int EndOperation();
    // A failed write: rolls the transaction back and closes the connection.
    void AbandonTransaction(const CString& name);
    void ReleaseKeptQueries();
    bool HasExtraTable();
    int StoreExtraValues(const CSpectDataInfo& record, int id);
    void LoadExtraValues(int id, CSpectDataInfo& record);
    // Side values of the rows after `afterId` up to `lastId`, given to the records of those ids.
    void LoadExtraValueRange(int afterId, int lastId, std::vector<CSpectDataInfo>& records, std::size_t first);
    // Inside a batch the side table is read whole, in one pass beside the
    // reads of the tests, instead of a lookup per value.
    void ScanSideValues();
    int ReadRecordRow(RecordQuery& query, CSpectDataInfo& record);
    int CloseReaderAndEndOperation(DbReader& reader);
    // Ends every batch and closes the connection with its kept queries.
    void CloseConnection();
    // Renames the working file (and a journal beside it) to the stem in the
    // profiles folder, with a suffix where that name is taken; the new path,
    // or empty when it could not be renamed.
    CString RenameAside(const CString& stem);
    // What is wrong with the working file, if anything; `rows` the rows it holds.
    std::optional<WorkingDatabaseDamage::Kind> FindStartDamage(int& rows);
    int CreateEmptyDatabase();
    void RemoveFiles(const CString& path);
    // Flushes the renames, deletes and new names in the folder of `path`.
    void SyncFolder(const CString& path);

    CString m_profilesFolder;
    DbConnection m_dbConn;
    // The inserts of a test row and of its side values, prepared on the first
    // insert and kept until the connection closes.
    DbCommand m_dbCommand;
    DbCommand m_extraCommand;
    DbReader m_dbReader;
    CString m_dbPath;
    Clock m_clock;
    const ReplaceFileCalls* m_fileCalls = &SystemReplaceFileCalls();
    int m_batchDepth = 0;
    // Kept for a batch: the record, range and side-value queries, and whether
    // the side table exists (-1 not yet known). The record queries keep the
    // columns they first saw, so they are made anew for every connection: the
    // file may have been replaced in between.
    std::optional<RecordQuery> m_recordQuery;
    std::optional<RecordQuery> m_rangeQuery;
    DbReader m_extraReader;
    std::unique_ptr<SideValueScan> m_sideValues;
    int m_extraTable = -1;
    std::optional<WorkingDatabaseDamage> m_startDamage;
    std::unique_ptr<StoredTestReader> m_startReader;
    // The kept connection writes through the write-ahead log.
    bool m_writeAheadLog = false;
    // Device and inode of the file the kept connection opened.
    std::pair<unsigned long, unsigned long> m_openedFile{};
};
