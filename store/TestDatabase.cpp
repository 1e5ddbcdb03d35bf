#include "store/TestDatabase.h"

#include <sqlite3.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <limits>
#include <span>
#include <string_view>
#include <unistd.h>

#include "platform/CodePage.h"
#include "platform/Language.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/ReplaceFile.h"
#include "records/DecodeSteps.h"
#include "records/InstrumentType.h"
#include "records/RecordFields.h"
#include "records/SpectDataInfo.h"
#include "store/DbBlob.h"
#include "store/DbValue.h"
#include "store/FileIdentity.h"
#include "store/StoredTestReader.h"
#include "store/TestTableColumns.h"
#include "store/WorkingFileCheck.h"

namespace {

const CString kSaveTransaction = u"SaveTestDatas";
const CString kDeleteTransaction = u"deletedata";

constexpr int kMaxValueBytes = 1 << 20;

// Runs of tests read while the restore question waits: enough for the list
// to be filled from memory for a while after Yes, without holding a large
// file's tests twice.
constexpr std::size_t kRunsReadAtTheQuestion = 32;

// What SQLite keeps beside a database: the rollback journal, the write-ahead
// log and the log's index (rebuilt from the log when missing).
constexpr const char16_t* kSideFiles[] = {u"-journal", u"-wal", u"-shm"};

std::tm LocalNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

CString TimeStamp(const std::tm& t)
{
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &t);
    return CString(text);
}

bool FileExists(const CString& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(CStringToUtf8(path)), ec);
}

// Renames without ever replacing an existing file (a plain rename would).
bool RenameNoReplace(const CString& from, const CString& to)
{
    const std::string source = CStringToUtf8(from);
    const std::string target = CStringToUtf8(to);
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: a hard link fails on an existing name too.
    if (link(source.c_str(), target.c_str()) != 0)
        return false;
    unlink(source.c_str());
    return true;
}

// The float range has no column of its own, so a row from a file without the
// side table, or one loaded over another record, would keep a range that is
// not the row's; the 5 nm spectrum and a saved test file take their range
// from it. A float range that does not name the stored wavelengths gives way.
void MatchFloatRange(CSpectDataInfo& record)
{
    const auto names = [](float f, int nm) { return std::isfinite(f) && std::trunc(f) == nm; };
    if (!names(record.WaveStartF, record.WaveStart))
        record.WaveStartF = static_cast<float>(record.WaveStart);
    if (!names(record.WaveEndF, record.WaveEnd))
        record.WaveEndF = static_cast<float>(record.WaveEnd);
}

// Position in TestTableColumns() of the named column.
int TableColumnPosition(std::string_view name)
{
    const std::span<const TestTableColumn> columns = TestTableColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.ToUtf8() == name)
            return static_cast<int>(i);
    return -1;
}

// One row of kolm_test_extra (Name at column `nameAt`, Value after it) into
// the record; only fields without a column are taken from there.
void ApplyExtraValue(DbReader& reader, int nameAt, CSpectDataInfo& record)
{
    std::string_view name;
    if (!reader.GetUtf8At(nameAt, &name))
        return;
    const RecordField* field = FindExtraValueField(name);
    if (field != nullptr)
        SetSideValue(record, *field, ReadSideValueBits(reader, nameAt + 1, *field));
}

// A row id as the record's 32-bit ID; false for ids that do not fit it (a
// truncated id would name another test).
bool FitsRecordId(int64_t rowId) { return rowId <= std::numeric_limits<int>::max(); }

// Whether kolm_test_data has exactly our columns, by name and in order: the
// insert is positional, so another layout would put values in wrong columns.
bool HasOurColumns(DbConnection& connection)
{
    DbReader reader;
    if (!reader.Open(connection, u"pragma table_info(kolm_test_data)"))
        return false;
    const std::span<const TestTableColumn> columns = TestTableColumns();
    std::size_t n = 0;
    bool same = true;
    while (same && reader.Read()) {
        CString name;
        same = n < columns.size() && reader.GetTextAt(1, &name) && name == columns[n].name;
        ++n;
    }
    reader.Close();
    if (!same || n != columns.size()) {
        WriteLog(3, u"kolm_test_data has other columns than ours");
        return false;
    }
    return true;
}

// Every id of the table fits the record's ID.
bool IdsFitRecords(DbConnection& connection)
{
    DbReader reader;
    int64_t maxId = 0;
    const bool read =
        reader.Open(connection, u"select max(ID) from kolm_test_data") && reader.Read() && reader.GetInt64At(0, &maxId);
    reader.Close();
    if (!read || !FitsRecordId(maxId)) {
        WriteLog(3, u"kolm_test_data holds ids beyond 32 bits");
        return false;
    }
    return true;
}

DbValue ValueOf(const TestTableColumn& column, CSpectDataInfo& record)
{
    FieldRef ref = column.field->Ref(record);
    switch (column.kind) {
    case ColumnKind::Text:
        return DbValue::Text(*std::get<CString*>(ref));
    case ColumnKind::Int:
        return DbValue::Int(*std::get<int*>(ref));
    default:
        return DbValue::Float(*std::get<float*>(ref));
    }
}

}  // namespace

TestDatabase::TestDatabase(const CString& profilesFolder)
    : m_profilesFolder(profilesFolder), m_dbPath(WorkingFile(profilesFolder)), m_clock(LocalNow)
{
}

TestDatabase::~TestDatabase() = default;

CString TestDatabase::WorkingFile(const CString& profilesFolder) { return profilesFolder + CString(u"KOLM_tmp.db"); }

std::unique_ptr<StoredTestReader> TestDatabase::TakeStartReader() { return std::move(m_startReader); }

int TestDatabase::ConnectIfClosed()
{
    if (m_dbConn.IsOpen()) {
        if (FileIdentity(m_dbPath) == m_openedFile)
            return 1;
        CloseConnection();
    }
    if (!m_dbConn.Connect(m_dbPath, CString()))
        return 0;
    m_openedFile = FileIdentity(m_dbPath);
    m_writeAheadLog = false;
    // A commit reaches the disk before it returns, so an acknowledged test
    // survives a power loss or a system crash, not only a killed program.
    // Until the first write takes the write-ahead log (UseWriteAheadLog) the
    // file keeps the rollback journal, whose delete is the commit point: so
    // EXTRA, which flushes the folder after that delete.
    if (!m_dbConn.ExecuteSql(u"pragma synchronous=EXTRA")) {
        m_dbConn.Close();
        return 0;
    }
    // A test row is a few kilobytes; a file from elsewhere holding far larger
    // values is refused on reading rather than loaded into memory.
    sqlite3_limit(m_dbConn.Handle(), SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    return 1;
}

void TestDatabase::UseWriteAheadLog()
{
    // Tests not taken by now are not wanted: nothing reads beside a write.
    m_startReader.reset();
    if (m_writeAheadLog)
        return;
    // Taken at the first write rather than at connecting, so that reading
    // the file (the start-up check reads it on another connection at the
    // same time) never waits for the file's lock. A commit is then one flush
    // of the log, durable with FULL: the log is appended to and flushed, and
    // its frames carry their own checksums, so no delete has to reach the
    // folder. Where the log cannot be had, the rollback journal stays.
    DbReader reader;
    CString mode;
    const bool read = reader.Open(m_dbConn, u"pragma journal_mode=WAL") && reader.Read() && reader.GetTextAt(0, &mode);
    reader.Close();
    if (read && mode.CompareNoCase(u"wal") == 0 && m_dbConn.ExecuteSql(u"pragma synchronous=FULL")) {
        m_writeAheadLog = true;
        return;
    }
    WriteLog(3, u"write-ahead log not taken (%s): the rollback journal stays", mode);
}

int TestDatabase::CloseAsOneFile()
{
    // Every statement and kept reader of ours goes with the connection; the
    // last connection's close already moves the log's tests into the file.
    m_startReader.reset();
    CloseConnection();
    if (!FileExists(m_dbPath))
        return 1;
    DbConnection file;
    if (!file.Connect(m_dbPath, CString(), false))
        return 0;
    DbReader reader;
    CString busy;
    CString mode;
    // The checkpoint reports 1 in its first column when a reader kept it from finishing.
    const bool checkpointed = reader.Open(file, u"pragma wal_checkpoint(TRUNCATE)") && reader.Read() &&
                              reader.GetTextAt(0, &busy) && busy == CString(u"0");
    reader.Close();
    const bool settled = checkpointed && file.ExecuteSql(u"pragma synchronous=EXTRA") &&
                         reader.Open(file, u"pragma journal_mode=DELETE") && reader.Read() &&
                         reader.GetTextAt(0, &mode) && mode.CompareNoCase(u"delete") == 0;
    reader.Close();
    if (!file.Close() || !settled) {
        WriteLog(3, u"working database not made one file (%s): %s", mode, m_dbPath);
        return 0;
    }
    return 1;
}

int TestDatabase::EndOperation()
{
    if (m_dbConn.IsOpen() && sqlite3_get_autocommit(m_dbConn.Handle()) == 0) {
        CloseConnection();
        return 0;
    }
    return 1;
}

void TestDatabase::AbandonTransaction(const CString& name)
{
    m_dbConn.RollbackTransaction(name);
    CloseConnection();
}

void TestDatabase::BeginBatch() { ++m_batchDepth; }

void TestDatabase::EndBatch()
{
    if (m_batchDepth > 0 && --m_batchDepth == 0)
        ReleaseKeptQueries();
}

void TestDatabase::ReleaseKeptQueries()
{
    m_recordQuery.reset();
    m_rangeQuery.reset();
    m_extraReader.Close();
    m_sideValues.reset();
    m_extraTable = -1;
}

void TestDatabase::CloseConnection()
{
    m_batchDepth = 0;
    ReleaseKeptQueries();
    // SQLite refuses to close a connection with statements still prepared.
    m_dbCommand.Finalize();
    m_extraCommand.Finalize();
    m_dbConn.Close();
}

int TestDatabase::CloseReaderAndEndOperation(DbReader& reader)
{
    if (!reader.Close()) {
        EndOperation();
        return 0;
    }
    return EndOperation();
}

void TestDatabase::SyncFolder(const CString& path)
{
    if (!SyncFolderOf(path, *m_fileCalls))
        WriteLog(3, u"folder not flushed to the disk: %s", path);
}

void TestDatabase::RemoveFiles(const CString& path)
{
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(CStringToUtf8(path)), ec);
    // A journal or log left by an interrupted run belongs to the old file only.
    for (const char16_t* side : kSideFiles)
        std::filesystem::remove(std::filesystem::path(CStringToUtf8(path + CString(side))), ec);
    SyncFolder(path);
}

int TestDatabase::CreateEmptyDatabase()
{
    FILE* file = std::fopen(CStringToUtf8(m_dbPath).c_str(), "wb+");
    if (file == nullptr)
        return 0;
    std::fclose(file);
    if (!m_dbConn.Connect(m_dbPath, CString()))
        return 0;
    const int created = m_dbConn.ExecuteSql(CreateTestTableStatement());
    m_dbConn.Close();
    SyncFolder(m_dbPath);
    return created;
}

CString TestDatabase::RenameAside(const CString& stem)
{
    const CString base = m_profilesFolder + stem;
    for (int n = 0; n < 1000; ++n) {
        CString target = base;
        if (n > 0)
            target.AppendFormat(u"_%d", n);
        target += u".db";
        if (RenameNoReplace(m_dbPath, target)) {
            // A journal or log goes with its file: it may hold tests (a
            // damaged file, or one that could not be made one file).
            for (const char16_t* side : kSideFiles) {
                const CString sideFile = m_dbPath + CString(side);
                if (FileExists(sideFile))
                    RenameNoReplace(sideFile, target + CString(side));
            }
            // Renamed either way; after a power cut without this flush the
            // file may be back under the working name.
            SyncFolder(target);
            return target;
        }
        if (errno != EEXIST)
            break;
    }
    return CString();
}

std::optional<WorkingDatabaseDamage::Kind> TestDatabase::FindStartDamage(int& rows)
{
    using Kind = WorkingDatabaseDamage::Kind;
    // The whole file is read on a worker (begun when the program started,
    // where it was) while the tables are read here.
    std::future<bool> intact = TakeWorkingFileCheck(m_dbPath);
    // Rows count, not only the ids that can be listed: a row is a test. The
    // count walks every leaf of the table; the largest id must fit a record.
    rows = 0;
    int maxId = 0;
    std::optional<Kind> found;
    if (!CountTestRecords(rows) || !GetMaxTestId(maxId))
        found = Kind::Unreadable;
    else if (!CheckWorkingTable())
        found = Kind::OtherTable;
    if (!intact.get() && !found)
        found = Kind::Damaged;
    CloseConnection();
    return found;
}

int TestDatabase::OpenTempDatabase()
{
    m_startReader.reset();
    CloseConnection();
    m_startDamage.reset();
    m_dbPath = WorkingFile(m_profilesFolder);
    if (FileExists(m_dbPath)) {
        int rows = 0;
        if (const std::optional<WorkingDatabaseDamage::Kind> found = FindStartDamage(rows)) {
            // Tests may still be in it: keep the file under another name.
            const CString stem = CString(u"KOLM_tmp_unreadable_") + TimeStamp(m_clock());
            const CString keptAs = RenameAside(stem);
            if (keptAs.IsEmpty()) {
                WriteLog(3, u"working database unreadable and could not be renamed: %s", m_dbPath);
                return 0;
            }
            WriteLog(3, u"working database unreadable, kept as %s", keptAs);
            m_startDamage = WorkingDatabaseDamage{*found, keptAs};
        } else if (rows > 0) {
            const CString text = g_english ? CString(u"Do you want to restore the last test data?")
                                           : CString(u"是否恢复上次测试的数据？");
            // The tests are read while the operator answers; they are handed
            // on only when kept.
            m_startReader = std::make_unique<StoredTestReader>(m_profilesFolder, rows, kRunsReadAtTheQuestion);
            if (KMessageBox(text, u"VENK", MB_YESNO | MB_ICONINFORMATION) != IDNO)
                return 1;
            m_startReader.reset();
            RemoveFiles(m_dbPath);
        } else {
            RemoveFiles(m_dbPath);
        }
    } else if (!FileExists(m_profilesFolder)) {
        // Flushed into the program folder before any test is stored in it: a
        // power cut must not take the folder's name, and the tests with it.
        MakeFolderDurably(m_profilesFolder, *m_fileCalls);
        if (!FileExists(m_profilesFolder))
            return 0;
    }
    return CreateEmptyDatabase();
}

bool TestDatabase::HasExtraTable()
{
    DbReader reader;
    if (!reader.Open(m_dbConn, u"select 1 from sqlite_master where type='table' and name='kolm_test_extra'"))
        return false;
    const bool found = reader.Read() != 0;
    reader.Close();
    return found;
}

int TestDatabase::StoreExtraValues(const CSpectDataInfo& record, int id)
{
    // Prepared once for the connection; the table exists while it is (a
    // failed insert closes the connection, its rollback may have dropped it).
    if (!m_extraCommand.IsPrepared() &&
        (!m_dbConn.ExecuteSql(u"create table if not exists kolm_test_extra("
                              u"ID integer not null,Name varchar not null,Value float,"
                              u"primary key(ID,Name))") ||
         !m_dbConn.CreateCommand(m_extraCommand) ||
         !m_extraCommand.PrepareCommand(u"insert or replace into kolm_test_extra values(:ID,:Name,:Value)")))
        return 0;
    for (const RecordField* field : ExtraValueFields()) {
        ConstFieldRef ref = field->Ref(record);
        const DbValue value = field->type == FieldType::Int ? DbValue::Int(*std::get<const int*>(ref))
                                                            : DbValue::Float(*std::get<const float*>(ref));
        if (m_extraCommand.BindVariantAt(0, DbValue::Int(id)) != 1 ||
            m_extraCommand.BindVariantAt(1, DbValue::Text(CString(field->name))) != 1 ||
            m_extraCommand.BindVariantAt(2, value) != 1 || !m_extraCommand.ExecuteNonQuery())
            return 0;
    }
    return 1;
}

int TestDatabase::InsertTestRecord(CSpectDataInfo& record)
{
    const int staged = StageTestRecord(record);
    return staged == kInsertStored ? CommitStagedTest(record) : staged;
}

int TestDatabase::StageTestRecord(CSpectDataInfo& record)
{
    if (!ConnectIfClosed()) {
        WriteLog(3, u"Execute m_dbConn.Connect failed!\n");
        record.ID = 0;
        return kInsertConnect;
    }
    UseWriteAheadLog();
    if (!m_dbConn.BeginTransaction(kSaveTransaction)) {
        WriteLog(3, u"Execute m_dbConn.BeginTransaction failed!\n");
        CloseConnection();
        record.ID = 0;
        return kInsertBegin;
    }

    int64_t rowId = 0;
    int failed = kInsertStored;
    if (!m_dbConn.CreateCommand(m_dbCommand)) {
        WriteLog(3, u"Execute m_dbConn.CreateCommand failed!\n");
        failed = kInsertCreateCommand;
    } else if (!m_dbCommand.Reset()) {
        WriteLog(3, u"Execute m_dbCommand.Reset failed!\n");
        failed = kInsertReset;
    } else if (!m_dbCommand.IsPrepared() && !m_dbCommand.PrepareCommand(InsertTestRecordStatement())) {
        WriteLog(3, u"Execute m_dbCommand.PrepareCommand failed!\n");
        failed = kInsertPrepare;
    } else {
        // The statement's parameters follow the columns after ID, in order.
        int index = 0;
        for (const TestTableColumn& column : TestTableColumns()) {
            int bound = 1;
            if (column.kind == ColumnKind::Id) {
                continue;
            } else if (column.kind == ColumnKind::Blob) {
                DbBlob blob;
                blob.Assign(std::get<std::span<float>>(column.field->Ref(record)).data(), column.blobBytes);
                bound = m_dbCommand.BindBlobAt(index++, blob);
            } else {
                bound = m_dbCommand.BindVariantAt(index++, ValueOf(column, record));
            }
            if (bound != 1) {
                WriteLog(3, u"Execute m_dbCommand.BindParameter failed! %s\n", column.parameter);
                failed = kInsertBind;
                break;
            }
        }
        if (failed == kInsertStored && !m_dbCommand.ExecuteNonQuery(nullptr, &rowId)) {
            WriteLog(3, u"Execute m_dbCommand.ExecuteNonQuery failed!\n");
            failed = kInsertExecute;
        }
        if (failed == kInsertStored && !FitsRecordId(rowId)) {
            WriteLog(3, u"Execute m_dbCommand.ExecuteNonQuery failed! id %lld does not fit\n", rowId);
            failed = kInsertExecute;
        }
        if (failed == kInsertStored && !StoreExtraValues(record, static_cast<int>(rowId))) {
            WriteLog(3, u"Execute extra values insert failed!\n");
            failed = kInsertExtraValues;
        }
    }
    // The insert may have made the side table, or rolled that back.
    if (!m_extraReader.IsOpen())
        m_extraTable = -1;
    // A record that was not stored has no database id; an id it carried
    // from an earlier test would name that test.
    if (failed != kInsertStored) {
        AbandonTransaction(kSaveTransaction);
        record.ID = 0;
        return failed;
    }
    // The id is the row's own, taken on this connection (a later insert by
    // anyone else cannot change it).
    record.ID = static_cast<int>(rowId);
    return kInsertStored;
}

int TestDatabase::CommitStagedTest(CSpectDataInfo& record)
{
    if (!m_dbConn.CommitTransaction(kSaveTransaction)) {
        WriteLog(3, u"Execute m_dbConn.CommitTransaction failed!\n");
        AbandonTransaction(kSaveTransaction);
        record.ID = 0;
        return kInsertCommit;
    }
    return kInsertStored;
}

void TestDatabase::LoadExtraValues(int id, CSpectDataInfo& record)
{
    DbReader local;
    DbReader& reader = m_batchDepth > 0 ? m_extraReader : local;
    if (!reader.IsOpen()) {
        if (m_batchDepth == 0 || m_extraTable < 0)
            m_extraTable = HasExtraTable() ? 1 : 0;
        if (m_extraTable == 0 || !reader.Open(m_dbConn, u"select Name,Value from kolm_test_extra where ID=:id"))
            return;
    }
    if (reader.Rewind() && reader.BindInt(u":id", id)) {
        while (reader.Read())
            ApplyExtraValue(reader, 0, record);
    }
    // A reader kept for the batch must not hold the file's read lock.
    if (&reader == &local)
        reader.Close();
    else
        reader.Rewind();
}

void TestDatabase::LoadExtraValueRange(int afterId, int lastId, std::vector<CSpectDataInfo>& records, std::size_t first)
{
    if (m_batchDepth > 0) {
        // A test stored after the pass began is not in it: read again.
        if (m_sideValues && !m_sideValues->Covers(lastId)) {
            m_sideValues.reset();
            ScanSideValues();
        }
        if (m_sideValues && m_sideValues->Give(afterId, lastId, records, first))
            return;
    }
    if ((m_batchDepth > 0 && m_extraTable == 0) || !HasExtraTable())
        return;
    DbReader reader;
    std::vector<SideValue> values;
    if (reader.Open(m_dbConn, u"select ID,Name,Value from kolm_test_extra where ID>:after and ID<=:last order by ID") &&
        reader.BindInt(u":after", afterId) && reader.BindInt(u":last", lastId))
        ReadSideValueRows(reader, values, std::numeric_limits<std::size_t>::max());
    reader.Close();
    GiveSideValues(values, afterId, lastId, records, first);
}

void TestDatabase::ScanSideValues()
{
    if (m_sideValues)
        return;
    if (m_extraTable < 0)
        m_extraTable = HasExtraTable() ? 1 : 0;
    if (m_extraTable == 1)
        m_sideValues = std::make_unique<SideValueScan>(m_dbPath);
}

int TestDatabase::RecordQuery::Open(DbConnection& connection, const CString& sql)
{
    if (!reader.Open(connection, sql))
        return 0;
    columns.clear();
    for (const TestTableColumn& column : TestTableColumns())
        columns.push_back(reader.ColumnIndex(column.name));
    return 1;
}

int TestDatabase::ReadRecordRow(RecordQuery& query, CSpectDataInfo& record)
{
    static const int kIdAt = TableColumnPosition("ID");
    static const int kWaveStartAt = TableColumnPosition("WaveStart");
    static const int kWaveEndAt = TableColumnPosition("WaveEnd");
    DbReader& reader = query.reader;
    const std::vector<int>& at = query.columns;
    int waveStart = record.WaveStart;
    int waveEnd = record.WaveEnd;
    reader.GetIntAt(at[kWaveStartAt], &waveStart);
    reader.GetIntAt(at[kWaveEndAt], &waveEnd);
    int64_t rowId = 0;
    reader.GetInt64At(at[kIdAt], &rowId);
    if (!ValidWaveRange(waveStart, waveEnd)) {
        WriteLog(3, u"record %lld refused: wavelength range %d-%d", rowId, waveStart, waveEnd);
        return 0;
    }
    if (!FitsRecordId(rowId)) {
        WriteLog(3, u"record %lld refused: id beyond 32 bits", rowId);
        return 0;
    }

    const std::span<const TestTableColumn> columns = TestTableColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const TestTableColumn& column = columns[i];
        const int index = at[i];
        switch (column.kind) {
        case ColumnKind::Id:
            record.ID = static_cast<int>(rowId);
            break;
        case ColumnKind::Text:
            reader.GetTextAt(index, std::get<CString*>(column.field->Ref(record)));
            break;
        case ColumnKind::Int: {
            int* value = std::get<int*>(column.field->Ref(record));
            if (!reader.GetIntAt(index, value) && value == &record.SN)
                record.SN = 0;
            break;
        }
        case ColumnKind::Float:
            // Erfr repeats PPE, which is loaded from its own column.
            if (!column.repeatsAnother)
                reader.GetFloatAt(index, std::get<float*>(column.field->Ref(record)));
            break;
        case ColumnKind::Blob: {
            std::span<float> target = std::get<std::span<float>>(column.field->Ref(record));
            reader.CopyBlobAt(index, target.data(), target.size_bytes());
            break;
        }
        }
    }
    // What the model, date and time texts give, once they are all read.
    record.TypeCode = GetInstrumentType(record.SysType);
    SetDefaultOptions(record);
    CopyFixedWidthBytes(record.SysType, record.ModelBytes, 10);
    CopyFixedWidthBytes(record.TestDate, record.DateText, 10);
    CopyFixedWidthBytes(record.TestTime, record.TimeText, 8);
    return 1;
}

int TestDatabase::LoadTestRecords(int id, CSpectDataInfo& record)
{
    if (!ConnectIfClosed())
        return 0;
    // Inside a batch the query is prepared once and kept for every id.
    RecordQuery local;
    const bool kept = m_batchDepth > 0 && id >= 1;
    if (kept && !m_recordQuery)
        m_recordQuery.emplace();
    RecordQuery& query = kept ? *m_recordQuery : local;
    DbReader& reader = query.reader;
    bool ready = reader.IsOpen();
    if (!ready) {
        ready = id >= 1 ? query.Open(m_dbConn, u"select * from kolm_test_data where id=:id order by id")
                        : query.Open(m_dbConn, u"select * from kolm_test_data order by id");
    }
    if (ready && id >= 1)
        ready = reader.Rewind() && reader.BindInt(u":id", id);
    const int loaded = ready && reader.Read() && ReadRecordRow(query, record);
    if (!kept && !reader.Close()) {
        EndOperation();
        return 0;
    }
    if (kept)
        reader.Rewind();
    if (!loaded) {
        EndOperation();
        return 0;
    }
    LoadExtraValues(record.ID, record);
    if (!ReadableOptions(record)) {
        EndOperation();
        return 0;
    }
    MatchFloatRange(record);
    record.HasData = 1;
    record.Checked = 1;
    return EndOperation();
}

int TestDatabase::LoadTestRecordRange(int afterId, int maxRows, std::vector<CSpectDataInfo>& records, int& lastId)
{
    static const int kIdAt = TableColumnPosition("ID");
    lastId = afterId;
    if (!ConnectIfClosed())
        return 0;
    if (m_batchDepth > 0)
        ScanSideValues();
    RecordQuery local;
    if (m_batchDepth > 0 && !m_rangeQuery)
        m_rangeQuery.emplace();
    RecordQuery& query = m_batchDepth > 0 ? *m_rangeQuery : local;
    DbReader& reader = query.reader;
    bool ready = reader.IsOpen() ||
                 query.Open(m_dbConn, u"select * from kolm_test_data where ID>:after order by ID limit :count");
    ready = ready && reader.Rewind() && reader.BindInt(u":after", afterId) && reader.BindInt(u":count", maxRows);
    const std::size_t first = records.size();
    while (ready && reader.Read()) {
        reader.GetIntAt(query.columns[kIdAt], &lastId);
        CSpectDataInfo& record = records.emplace_back();
        if (!ReadRecordRow(query, record))
            records.pop_back();
    }
    const int closed = &query == &local ? reader.Close() : reader.Rewind();
    if (!ready || !closed) {
        records.resize(first);
        EndOperation();
        return 0;
    }
    if (records.size() > first)
        LoadExtraValueRange(afterId, lastId, records, first);
    DropRowsOfUnreadableOptions(records, first);
    for (std::size_t i = first; i < records.size(); ++i) {
        MatchFloatRange(records[i]);
        records[i].HasData = 1;
        records[i].Checked = 1;
    }
    return EndOperation();
}

int TestDatabase::LoadTestIds(std::vector<int>& ids)
{
    if (!ConnectIfClosed())
        return 0;
    DbReader reader;
    if (!reader.Open(m_dbConn, u"select ID from kolm_test_data order by id")) {
        EndOperation();
        return 0;
    }
    std::vector<int> read;
    while (reader.Read()) {
        int64_t id = 0;
        reader.GetInt64(u"ID", &id);
        // Ids below 1 cannot be addressed: loading or deleting by them means
        // something else. Only a foreign file can hold them.
        if (id < 1) {
            WriteLog(3, u"row with id %lld skipped", id);
        } else if (!FitsRecordId(id)) {
            // A test the record cannot name: the file is not ours to use.
            WriteLog(3, u"row with id %lld does not fit a record id", id);
            CloseReaderAndEndOperation(reader);
            return 0;
        } else {
            read.push_back(static_cast<int>(id));
        }
    }
    if (!CloseReaderAndEndOperation(reader))
        return 0;
    ids.insert(ids.end(), read.begin(), read.end());
    return 1;
}

int TestDatabase::GetMaxTestId(int& out)
{
    out = 0;
    if (!ConnectIfClosed())
        return 0;
    DbReader reader;
    if (!reader.Open(m_dbConn, u"select max(ID) from kolm_test_data")) {
        EndOperation();
        return 0;
    }
    int64_t maxId = 0;
    if (reader.Read())
        reader.GetInt64At(0, &maxId);
    if (!CloseReaderAndEndOperation(reader) || !FitsRecordId(maxId))
        return 0;
    out = static_cast<int>(maxId);
    return 1;
}

int TestDatabase::LoadWaveRange(int& start, int& end)
{
    start = 2000;
    end = 0;
    if (!ConnectIfClosed())
        return 0;
    DbReader reader;
    if (!reader.Open(m_dbConn, u"select ID,WaveStart,WaveEnd from kolm_test_data")) {
        EndOperation();
        return 0;
    }
    while (reader.Read()) {
        int64_t id = 0;
        int rowStart = 0;
        int rowEnd = 0;
        // The rows a load refuses do not widen the range.
        if (!reader.GetInt64At(0, &id) || id < 1 || !FitsRecordId(id) || !reader.GetIntAt(1, &rowStart) ||
            !reader.GetIntAt(2, &rowEnd) || !ValidWaveRange(rowStart, rowEnd))
            continue;
        start = std::min(start, rowStart);
        end = std::max(end, rowEnd);
    }
    return CloseReaderAndEndOperation(reader);
}

int TestDatabase::CountTestRecords(int& count)
{
    count = 0;
    if (!ConnectIfClosed())
        return 0;
    DbReader reader;
    if (!reader.Open(m_dbConn, u"select count(*) from kolm_test_data")) {
        EndOperation();
        return 0;
    }
    const int read = reader.Read() && reader.GetIntAt(0, &count);
    return CloseReaderAndEndOperation(reader) && read;
}

int TestDatabase::DeleteTestRecords(const std::vector<int>& ids)
{
    if (!ConnectIfClosed())
        return 0;
    UseWriteAheadLog();
    if (!m_dbConn.BeginTransaction(kDeleteTransaction)) {
        EndOperation();
        return 0;
    }
    const bool extra = HasExtraTable();
    DbCommand row;
    DbCommand values;
    bool deleted = m_dbConn.CreateCommand(row) && row.PrepareCommand(u"delete from kolm_test_data where ID=:id") &&
                   (!extra || (m_dbConn.CreateCommand(values) &&
                               values.PrepareCommand(u"delete from kolm_test_extra where ID=:id")));
    for (auto id = ids.begin(); deleted && id != ids.end(); ++id) {
        if (*id < 1)
            continue;
        deleted = row.BindParameter(u":id", DbValue::Int(*id)) == 1 && row.ExecuteNonQuery() &&
                  (!extra || (values.BindParameter(u":id", DbValue::Int(*id)) == 1 && values.ExecuteNonQuery()));
    }
    // A table left empty numbers its next test 1 again, as a cleared one does.
    deleted = deleted && m_dbConn.ExecuteSql(u"update sqlite_sequence set seq = 0 where name = 'kolm_test_data' and "
                                             u"not exists (select 1 from kolm_test_data)");
    row.Finalize();
    values.Finalize();
    if (!deleted || !m_dbConn.CommitTransaction(kDeleteTransaction)) {
        AbandonTransaction(kDeleteTransaction);
        return 0;
    }
    return EndOperation();
}

int TestDatabase::OpenDatabaseFile(const CString& path)
{
    // Checked on a connection of its own: the working database stays the one
    // in use, also inside a batch.
    // A missing file is not created; the whole file is read (quick_check),
    // so a damaged one is refused before it replaces the working database.
    // The working file under another name (a hard link) is read under its
    // own: its write-ahead log is named after it.
    const auto identity = FileIdentity(path);
    const bool working = identity != decltype(identity){} && identity == FileIdentity(m_dbPath);
    DbConnection file;
    if (!file.Connect(working ? m_dbPath : path, CString(), false))
        return 0;
    if (!m_dbReader.Open(file, u"select count(*) from kolm_test_data") || !m_dbReader.Close())
        return 0;
    CString check;
    const bool intact = m_dbReader.Open(file, u"pragma quick_check(1)") && m_dbReader.Read() &&
                        m_dbReader.GetTextAt(0, &check) && check == CString(u"ok");
    m_dbReader.Close();
    if (!intact) {
        WriteLog(3, u"database file damaged: %s", check);
        return 0;
    }
    return HasOurColumns(file) && IdsFitRecords(file) && file.Close();
}

int TestDatabase::CheckWorkingTable()
{
    if (!ConnectIfClosed())
        return 0;
    const bool ours = HasOurColumns(m_dbConn);
    return EndOperation() && ours;
}

int TestDatabase::ArchiveTempDatabase()
{
    // Archived as one file even when that fails: its log goes with it.
    CloseAsOneFile();
    if (!RenameAside(TimeStamp(m_clock())).IsEmpty())
        return 1;
    WriteLog(3, u"working database not archived: %s", m_dbPath);
    return 0;
}

void TestDatabase::RemoveTempDatabase()
{
    m_startReader.reset();
    CloseConnection();
    RemoveFiles(m_dbPath);
}
