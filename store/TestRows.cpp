/*
 * Stores, loads, lists and deletes the tests in kolm_test_data, with the values that have no
 * column there in the side table kolm_test_extra. The public calls open the one shared connection
 * first, and the reads end their operation on it before returning. A load takes one of two paths,
 * chosen by TestIdOrder: straight by ID where that is the rowid, otherwise by first finding which
 * row counts for each test. Between BeginBatch and EndBatch the prepared queries are kept for
 * reuse, and they are released before the connection closes. An insert is staged in a transaction
 * and then committed, so a test's row and its side values are stored together or not at all.
 */
#include "store/TestRows.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>

#include "platform/Log.h"
#include "records/DecodeSteps.h"
#include "records/InstrumentType.h"
#include "records/RecordFields.h"
#include "records/SpectDataInfo.h"
#include "store/DbBlob.h"
#include "store/DbValue.h"
#include "store/StoredTestId.h"
#include "store/TestTableColumns.h"

namespace {

const CString kSaveTransaction = u"SaveTestDatas";
const CString kDeleteTransaction = u"deletedata";

// The float range has no column of its own, so a row from a file without the
// side table, or one loaded over another record, would keep a range that is
// not the row's; the 5 nm spectrum and a saved test file take their range
// from it. A float range that does not name the stored wavelengths gives way.
void MatchFloatRange(CSpectDataInfo& record)
{
    // The fraction is ignored: with WaveStart 380, a WaveStartF of 380.5 truncates to 380 and
    // stays, while 379.9 truncates to 379 and becomes 380.0. NaN and infinity name no wavelength
    // and are replaced too.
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
    // The callers in this file index with the result unchecked, so a name they ask for has to stay
    // in TestTableColumns().
    return -1;
}

// One row of kolm_test_extra (Name at column `nameAt`, Value after it) into
// the record; only fields without a column are taken from there.
void ApplyExtraValue(DbReader& reader, int nameAt, CSpectDataInfo& record)
{
    std::string_view name;
    if (!reader.GetUtf8At(nameAt, &name))
        return;
    // A name that FindExtraValueField does not know is passed over, so one foreign row does not
    // stop the others from being applied.
    const RecordField* field = FindExtraValueField(name);
    if (field != nullptr)
        SetSideValue(record, *field, ReadSideValueBits(reader, nameAt + 1, *field));
}

// Only for Text, Int and Float columns: StageTestRecord deals with Id and Blob columns itself, and
// here they would fall to the default. The column's kind must agree with its field's type, or
// std::get throws.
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

TestRows::TestRows(const CString& path) : m_connection(path)
{
    // The connection can also be closed from within an operation, as when a write is abandoned, so
    // the release of the statements hangs on the close itself and not on each caller.
    m_connection.SetBeforeClose([this] { ReleaseStatements(); });
}

// Closed here in the body, while the members that the callback releases still exist.
TestRows::~TestRows() { m_connection.Close(); }

// Batches nest: only the EndBatch that brings the depth back to 0 releases the kept queries.
void TestRows::BeginBatch() { ++m_batchDepth; }

void TestRows::EndBatch()
{
    // A depth of 0 is normal here: if the connection closed during the batch, ReleaseStatements
    // has already reset it, and the EndBatch that follows must not take it below 0.
    if (m_batchDepth > 0 && --m_batchDepth == 0)
        ReleaseKeptQueries();
}

void TestRows::ReleaseKeptQueries()
{
    m_recordQuery.reset();
    m_rangeQuery.reset();
    m_rowQuery.reset();
    m_extraReader.Close();
    m_sideValues.reset();
    // -1 means not yet looked up, 0 that the side table is missing, 1 that it is there.
    m_extraTable = -1;
}

void TestRows::ReleaseStatements()
{
    // What is left of a batch after a close runs without kept queries, each call preparing its
    // own.
    m_batchDepth = 0;
    ReleaseKeptQueries();
    m_idOrder.reset();
    // SQLite refuses to close a connection with statements still prepared.
    m_dbCommand.Finalize();
    m_extraCommand.Finalize();
}

int TestRows::CloseReaderAndEndOperation(DbReader& reader)
{
    // The reader closes before the operation ends, and the operation ends even when that close
    // fails; the result is then 0 whatever EndOperation says.
    if (!reader.Close()) {
        m_connection.EndOperation();
        return 0;
    }
    return m_connection.EndOperation();
}

bool TestRows::HasExtraTable() { return HasTable(Db(), u"kolm_test_extra"); }

const TestIdOrder& TestRows::IdOrder()
{
    // Found once per connection and dropped by ReleaseStatements, so the table is examined afresh
    // after a reopening.
    if (!m_idOrder)
        m_idOrder.emplace(Db());
    return *m_idOrder;
}

// Runs inside the transaction of StageTestRecord, after the row's insert has given the id. A 0
// from here makes the caller abandon that transaction, so no test is left with half its side
// values.
int TestRows::StoreExtraValues(const CSpectDataInfo& record, int id)
{
    // Prepared once for the connection; the table exists while it is (a
    // failed insert closes the connection, its rollback may have dropped it).
    if (!m_extraCommand.IsPrepared() &&
        (!Db().ExecuteSql(CreateExtraTableStatement()) || !Db().CreateCommand(m_extraCommand) ||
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

int TestRows::InsertTestRecord(CSpectDataInfo& record)
{
    const int staged = StageTestRecord(record);
    return staged == kInsertStored ? CommitStagedTest(record) : staged;
}

// For a caller that would rather fail than be held up by another program's lock: with a busy
// timeout of 0 SQLite reports a locked file at once. When the connection cannot be opened, the
// plain insert is called for its logging and its error code.
int TestRows::InsertTestRecordWithoutWait(CSpectDataInfo& record)
{
    if (!m_connection.Open())
        return InsertTestRecord(record);
    const int wait = Db().BusyTimeout();
    Db().SetBusyTimeout(0);
    const int inserted = InsertTestRecord(record);
    // A refused write closed the connection: the next one waits as usual.
    if (Db().IsOpen())
        Db().SetBusyTimeout(wait);
    return inserted;
}

// On kInsertStored the transaction is still open, and the caller has to finish it with
// CommitStagedTest. On any other result nothing is left to commit and record.ID is 0.
int TestRows::StageTestRecord(CSpectDataInfo& record)
{
    if (!m_connection.Open()) {
        WriteLog(3, u"Execute m_dbConn.Connect failed!\n");
        record.ID = 0;
        return kInsertConnect;
    }
    if (!m_connection.BeginWrite(kSaveTransaction)) {
        WriteLog(3, u"Execute m_dbConn.BeginTransaction failed!\n");
        record.ID = 0;
        return kInsertBegin;
    }

    int64_t rowId = 0;
    // Holds the code of the first step that failed; each later step runs only while it is still
    // kInsertStored.
    int failed = kInsertStored;
    if (!Db().CreateCommand(m_dbCommand)) {
        WriteLog(3, u"Execute m_dbConn.CreateCommand failed!\n");
        failed = kInsertCreateCommand;
    } else if (!m_dbCommand.Reset()) {
        // The command is kept from one insert to the next, so it is reset before its parameters
        // are bound again, and prepared only if it is not already.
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
                // The length comes from the column and not from the field's span, so the field
                // must hold at least blobBytes bytes.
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
        // SQLite's rowids have 64 bits and record.ID is an int. An id such as 3000000000 would be
        // changed by the casts below and name another test, so the row is given up instead.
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
        m_connection.Abandon(kSaveTransaction);
        record.ID = 0;
        return failed;
    }
    // The id is the row's own, taken on this connection (a later insert by
    // anyone else cannot change it).
    record.ID = static_cast<int>(rowId);
    return kInsertStored;
}

// Valid only after StageTestRecord returned kInsertStored. If the commit fails, the id that
// staging gave is taken back, since no row bears it.
int TestRows::CommitStagedTest(CSpectDataInfo& record)
{
    if (!Db().CommitTransaction(kSaveTransaction)) {
        WriteLog(3, u"Execute m_dbConn.CommitTransaction failed!\n");
        m_connection.Abandon(kSaveTransaction);
        record.ID = 0;
        return kInsertCommit;
    }
    return kInsertStored;
}

void TestRows::LoadExtraValues(int id, CSpectDataInfo& record)
{
    DbReader local;
    DbReader& reader = m_batchDepth > 0 ? m_extraReader : local;
    if (!reader.IsOpen()) {
        // Outside a batch the table is looked up on each call; within one the first answer is
        // kept.
        if (m_batchDepth == 0 || m_extraTable < 0)
            m_extraTable = HasExtraTable() ? 1 : 0;
        if (m_extraTable == 0 || !reader.Open(Db(), u"select Name,Value from kolm_test_extra where ID=:id"))
            return;
    }
    // SQLite refuses to bind to a statement that has been stepped and not reset, so the rewind
    // comes before the bind.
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

// Gives the side values of ids above afterId up to and including lastId to the records from index
// `first` on: after 100 with last 150 means ids 101 to 150. A batch takes them from one pass over
// the side table; without that pass, or if Give declines, they are queried for this range alone.
void TestRows::LoadExtraValueRange(int afterId, int lastId, std::vector<CSpectDataInfo>& records, std::size_t first)
{
    if (m_batchDepth > 0) {
        // A test stored after the pass began is not in it: read again.
        if (m_sideValues && !m_sideValues->Covers(lastId)) {
            // Dropped first, because ScanSideValues does nothing while a pass exists.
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
    if (reader.Open(Db(), u"select ID,Name,Value from kolm_test_extra where ID>:after and ID<=:last order by ID") &&
        reader.BindInt(u":after", afterId) && reader.BindInt(u":last", lastId))
        ReadSideValueRows(reader, values, std::numeric_limits<std::size_t>::max());
    reader.Close();
    GiveSideValues(values, afterId, lastId, records, first);
}

void TestRows::ScanSideValues()
{
    if (m_sideValues)
        return;
    if (m_extraTable < 0)
        m_extraTable = HasExtraTable() ? 1 : 0;
    if (m_extraTable == 1)
        m_sideValues = std::make_unique<SideValueScan>(GetDatabasePath());
}

int TestRows::RecordQuery::Open(DbConnection& connection, const CString& sql)
{
    if (!reader.Open(connection, sql))
        return 0;
    // "select *" returns the columns in the order of the file's own table, which may differ from
    // ours. columns[i] is therefore the result column that holds TestTableColumns()[i], found by
    // name.
    columns.clear();
    for (const TestTableColumn& column : TestTableColumns())
        columns.push_back(reader.ColumnIndex(column.name));
    return 1;
}

int TestRows::ReadRecordRow(RecordQuery& query, int id, CSpectDataInfo& record)
{
    static const int kWaveStartAt = TableColumnPosition("WaveStart");
    static const int kWaveEndAt = TableColumnPosition("WaveEnd");
    DbReader& reader = query.reader;
    const std::vector<int>& at = query.columns;
    int waveStart = record.WaveStart;
    int waveEnd = record.WaveEnd;
    reader.GetIntAt(at[kWaveStartAt], &waveStart);
    reader.GetIntAt(at[kWaveEndAt], &waveEnd);
    // Judged before any field is written, so a row refused here leaves the record as it was.
    if (!ValidWaveRange(waveStart, waveEnd)) {
        WriteLog(3, u"record %d refused: wavelength range %d-%d", id, waveStart, waveEnd);
        return 0;
    }

    const std::span<const TestTableColumn> columns = TestTableColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const TestTableColumn& column = columns[i];
        const int index = at[i];
        switch (column.kind) {
        case ColumnKind::Id:
            // The caller's id and not the column's value: in a table read by the rule the ID may
            // be stored as a real or a text.
            record.ID = id;
            break;
        case ColumnKind::Text:
            reader.GetTextAt(index, std::get<CString*>(column.field->Ref(record)));
            break;
        case ColumnKind::Int: {
            int* value = std::get<int*>(column.field->Ref(record));
            // An SN that cannot be read becomes 0, so a record loaded over another does not keep
            // the earlier one's.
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
    // The defaults go in before the callers load the side values; the other way round they could
    // overwrite an option that was stored.
    SetDefaultOptions(record);
    CopyFixedWidthBytes(record.SysType, record.ModelBytes, 10);
    CopyFixedWidthBytes(record.TestDate, record.DateText, 10);
    CopyFixedWidthBytes(record.TestTime, record.TimeText, 8);
    return 1;
}

// Loads the test `id`, or the first test in order when id is below 1. The record may already be
// partly overwritten when 0 is returned, so its contents count only on success.
int TestRows::LoadTestRecords(int id, CSpectDataInfo& record)
{
    static const int kIdAt = TableColumnPosition("ID");
    if (!m_connection.Open())
        return 0;
    int loaded = 0;
    if (IdOrder().ByRowId()) {
        // Inside a batch the query is prepared once and kept for every id.
        RecordQuery local;
        // Only the query by id is kept. The query for the first test has other SQL and would
        // answer wrongly if it were reused for an id.
        const bool kept = m_batchDepth > 0 && id >= 1;
        if (kept && !m_recordQuery)
            m_recordQuery.emplace();
        RecordQuery& query = kept ? *m_recordQuery : local;
        DbReader& reader = query.reader;
        bool ready = reader.IsOpen();
        if (!ready) {
            ready = id >= 1 ? query.Open(Db(), u"select * from kolm_test_data where ID=:id")
                            : query.Open(Db(), IdOrder().Select(u"*", IdOrder().From(u"1")) + u" limit 1");
        }
        if (ready && id >= 1)
            ready = reader.Rewind() && reader.BindInt(u":id", id);
        int found = 0;
        loaded = ready && reader.Read() && reader.GetIntAt(query.columns[kIdAt], &found) &&
                 ReadRecordRow(query, found, record);
        if (!kept && !reader.Close()) {
            m_connection.EndOperation();
            return 0;
        }
        if (kept)
            reader.Rewind();
    } else {
        std::vector<TestRow> rows;
        // An id of 7 searches from 7 to 7; an id of 0 searches from 1 to the largest, and the
        // limit of one row yields the first test.
        if (!FindTestRows(id >= 1 ? id : 1, id >= 1 ? id : kLargestTestId, 1, rows)) {
            m_connection.EndOperation();
            return 0;
        }
        loaded = !rows.empty() && ReadTestRow(rows.front(), record);
    }
    if (!loaded) {
        m_connection.EndOperation();
        return 0;
    }
    LoadExtraValues(record.ID, record);
    if (!ReadableOptions(record)) {
        m_connection.EndOperation();
        return 0;
    }
    // After the side values, since the float range is among the fields without a column and may
    // just have come from there.
    MatchFloatRange(record);
    record.HasData = 1;
    record.Checked = 1;
    return m_connection.EndOperation();
}

// Appends the next tests after afterId, looking at no more than maxRows rows, and sets lastId to
// where the next call goes on. Refused rows count as well: with ids 1 to 10, maxRows 4 and row 3
// refused, records 1, 2 and 4 are added and lastId is 4. So progress shows in lastId, not in the
// number of records. On failure the added records are removed and lastId is not to be used.
int TestRows::LoadTestRecordRange(int afterId, int maxRows, std::vector<CSpectDataInfo>& records, int& lastId)
{
    lastId = afterId;
    if (!m_connection.Open())
        return 0;
    if (m_batchDepth > 0)
        ScanSideValues();
    const std::size_t first = records.size();
    const bool read =
        IdOrder().ByRowId() ? ReadRangeByRowId(maxRows, records, lastId) : ReadRangeByRule(maxRows, records, lastId);
    if (!read) {
        records.resize(first);
        m_connection.EndOperation();
        return 0;
    }
    if (records.size() > first)
        LoadExtraValueRange(afterId, lastId, records, first);
    // Needs the side values, which can hold options, and comes before the loop because it may
    // shorten the vector.
    DropRowsOfUnreadableOptions(records, first);
    for (std::size_t i = first; i < records.size(); ++i) {
        MatchFloatRange(records[i]);
        records[i].HasData = 1;
        records[i].Checked = 1;
    }
    return m_connection.EndOperation();
}

bool TestRows::ReadRangeByRowId(int maxRows, std::vector<CSpectDataInfo>& records, int& lastId)
{
    static const int kIdAt = TableColumnPosition("ID");
    RecordQuery local;
    if (m_batchDepth > 0 && !m_rangeQuery)
        m_rangeQuery.emplace();
    RecordQuery& query = m_batchDepth > 0 ? *m_rangeQuery : local;
    DbReader& reader = query.reader;
    bool ready =
        reader.IsOpen() || query.Open(Db(), IdOrder().Select(u"*", IdOrder().From(u":after+1")) + u" limit :count");
    // Each turn resumes after the last row walked. With lastId 10 and maxRows 5, if 11 and 12 are
    // read and 13 fails, NextRowId(12) gives 13, walked becomes 3, and the next turn asks for 2
    // rows after 13.
    for (int walked = 0; ready && walked < maxRows;) {
        ready = reader.Rewind() && reader.BindInt(u":after", lastId) && reader.BindInt(u":count", maxRows - walked);
        while (ready && reader.Read()) {
            ++walked;
            reader.GetIntAt(query.columns[kIdAt], &lastId);
            CSpectDataInfo& record = records.emplace_back();
            if (!ReadRecordRow(query, lastId, record))
                records.pop_back();
        }
        if (!ready || !reader.ReadFailed())
            break;
        // A row SQLite cannot hand over (in a damaged file, a value beyond
        // the size limit) is left out as the other unreadable rows are.
        lastId = NextRowId(lastId);
        // With no next id there is no way past the bad row, so the whole range fails instead of
        // seeming to end here.
        ready = lastId != 0;
        if (ready)
            WriteLog(3, u"record %d refused: it cannot be read", lastId);
        ++walked;
    }
    const int closed = &query == &local ? reader.Close() : reader.Rewind();
    return ready && closed;
}

bool TestRows::ReadRangeByRule(int maxRows, std::vector<CSpectDataInfo>& records, int& lastId)
{
    std::vector<TestRow> rows;
    // Widened before adding, as lastId + 1 would overflow an int at 2147483647.
    if (!FindTestRows(std::int64_t(lastId) + 1, kLargestTestId, maxRows, rows))
        return false;
    for (const TestRow& row : rows) {
        lastId = row.id;
        CSpectDataInfo& record = records.emplace_back();
        if (!ReadTestRow(row, record))
            records.pop_back();
    }
    return true;
}

// Selects the id alone, so it can step over a row whose other columns cannot be read. Returns 0
// both for no further row and for a failure.
int TestRows::NextRowId(int afterId)
{
    DbReader reader;
    int next = 0;
    if (!reader.Open(Db(), IdOrder().Select(IdOrder().Id(), IdOrder().From(u":after+1")) + u" limit 1") ||
        !reader.BindInt(u":after", afterId) || !reader.Read() || !reader.GetIntAt(0, &next))
        next = 0;
    reader.Close();
    return next;
}

// The limit counts rows, not tests: with a count of 3, rows of ids 5, 5 and 6 give two tests.
// Fewer results than `count` therefore do not mean the table has ended. Rows of an id cut off by
// the limit are not missed, since the next range starts above that id.
bool TestRows::FindTestRows(std::int64_t from, int to, int count, std::vector<TestRow>& rows)
{
    const TestIdOrder& order = IdOrder();
    DbReader reader;
    bool read = reader.Open(Db(), order.Select(CString(order.Id()) + u",rowid", order.Between(u":from", u":to")) +
                                      u" limit :count") &&
                reader.BindInt64(u":from", from) && reader.BindInt(u":to", to) && reader.BindInt(u":count", count);
    const std::size_t first = rows.size();
    while (read && reader.Read()) {
        TestRow row{};
        reader.GetIntAt(0, &row.id);
        reader.GetInt64At(1, &row.rowId);
        // The other rows of a test come after its first.
        if (rows.size() == first || rows.back().id != row.id)
            rows.push_back(row);
    }
    read = read && !reader.ReadFailed();
    return reader.Close() && read;
}

// Reads by rowid, because several rows may name the same id and only the one FindTestRows picked
// counts.
int TestRows::ReadTestRow(const TestRow& row, CSpectDataInfo& record)
{
    RecordQuery local;
    if (m_batchDepth > 0 && !m_rowQuery)
        m_rowQuery.emplace();
    RecordQuery& query = m_batchDepth > 0 ? *m_rowQuery : local;
    DbReader& reader = query.reader;
    const bool ready = (reader.IsOpen() || query.Open(Db(), u"select * from kolm_test_data where rowid=:row")) &&
                       reader.Rewind() && reader.BindInt64(u":row", row.rowId);
    const int read = ready && reader.Read() && ReadRecordRow(query, row.id, record);
    // A row SQLite cannot hand over is left out as the other unreadable rows are.
    if (ready && reader.ReadFailed())
        WriteLog(3, u"record %d refused: it cannot be read", row.id);
    if (&query == &local)
        reader.Close();
    else
        reader.Rewind();
    return read;
}

int TestRows::LoadTestIds(std::vector<int>& ids)
{
    if (!m_connection.Open())
        return 0;
    DbReader reader;
    if (!reader.Open(Db(), IdOrder().Select(IdOrder().Id(), IdOrder().From(u"1")))) {
        m_connection.EndOperation();
        return 0;
    }
    // Collected apart, so the caller's list is untouched if the reading fails.
    std::vector<int> read;
    while (reader.Read()) {
        int id = 0;
        reader.GetIntAt(0, &id);
        // The other rows of a test come after its first.
        if (read.empty() || read.back() != id)
            read.push_back(id);
    }
    if (!CloseReaderAndEndOperation(reader))
        return 0;
    ids.insert(ids.end(), read.begin(), read.end());
    return 1;
}

int TestRows::GetMaxTestId(int& out)
{
    out = 0;
    if (!m_connection.Open())
        return 0;
    DbReader reader;
    if (!reader.Open(Db(), u"select max(ID) from kolm_test_data")) {
        m_connection.EndOperation();
        return 0;
    }
    // Read in 64 bits, so an id too large for an int is refused below and not cut short. An empty
    // table still gives one row, holding null.
    int64_t maxId = 0;
    if (reader.Read())
        reader.GetInt64At(0, &maxId);
    if (!CloseReaderAndEndOperation(reader) || !FitsRecordId(maxId))
        return 0;
    out = static_cast<int>(maxId);
    return 1;
}

int TestRows::LoadWaveRange(int& start, int& end)
{
    // Starts inverted, so that the first valid row sets both ends: 380-780 and then 350-1000 give
    // 350 and 1000. If no row counts, start stays above end.
    start = 2000;
    end = 0;
    if (!m_connection.Open())
        return 0;
    DbReader reader;
    if (!reader.Open(Db(), IdOrder().Select(CString(IdOrder().Id()) + u",WaveStart,WaveEnd", IdOrder().From(u"1")))) {
        m_connection.EndOperation();
        return 0;
    }
    int lastId = 0;
    while (reader.Read()) {
        int id = 0;
        int rowStart = 0;
        int rowEnd = 0;
        reader.GetIntAt(0, &id);
        const bool firstRow = id != lastId;
        // Set before the row is judged, so when a test's first row is refused its later rows are
        // not taken in its place.
        lastId = id;
        // The rows a load refuses, or does not read, do not widen the range.
        if (!firstRow || !reader.GetIntAt(1, &rowStart) || !reader.GetIntAt(2, &rowEnd) ||
            !ValidWaveRange(rowStart, rowEnd))
            continue;
        start = std::min(start, rowStart);
        end = std::max(end, rowEnd);
    }
    return CloseReaderAndEndOperation(reader);
}

int TestRows::CountTestRecords(int& count)
{
    // Counts every row, including rows that a load would refuse and further rows of one id.
    count = 0;
    if (!m_connection.Open())
        return 0;
    DbReader reader;
    if (!reader.Open(Db(), u"select count(*) from kolm_test_data")) {
        m_connection.EndOperation();
        return 0;
    }
    const int read = reader.Read() && reader.GetIntAt(0, &count);
    // The close stands first, so that it runs even when the read failed.
    return CloseReaderAndEndOperation(reader) && read;
}

int TestRows::DeleteTestRecords(const std::vector<int>& ids) { return DeleteTestRecordsWith(ids, CString()); }

// `alongside` is an SQL statement run in the same transaction, so it takes effect together with
// the deletion or not at all. Ids below 1 are skipped, and an id without a row is no failure.
int TestRows::DeleteTestRecordsWith(const std::vector<int>& ids, const CString& alongside)
{
    if (!m_connection.Open())
        return 0;
    if (!m_connection.BeginWrite(kDeleteTransaction))
        return 0;
    const bool extra = HasExtraTable();
    DbCommand row;
    DbCommand values;
    bool deleted =
        Db().CreateCommand(row) && row.PrepareCommand(u"delete from kolm_test_data where ID=:id") &&
        (!extra || (Db().CreateCommand(values) && values.PrepareCommand(u"delete from kolm_test_extra where ID=:id")));
    for (auto id = ids.begin(); deleted && id != ids.end(); ++id) {
        if (*id < 1)
            continue;
        deleted = row.BindParameter(u":id", DbValue::Int(*id)) == 1 && row.ExecuteNonQuery() &&
                  (!extra || (values.BindParameter(u":id", DbValue::Int(*id)) == 1 && values.ExecuteNonQuery()));
    }
    // A table left empty numbers its next test 1 again, as a cleared one
    // does; only a table made with AUTOINCREMENT has a number to reset.
    deleted = deleted && (!HasTable(Db(), u"sqlite_sequence") ||
                          Db().ExecuteSql(u"update sqlite_sequence set seq = 0 where name = 'kolm_test_data' and "
                                          u"not exists (select 1 from kolm_test_data)"));
    deleted = deleted && (alongside.IsEmpty() || Db().ExecuteSql(alongside));
    // These two commands are local and ReleaseStatements does not know them, so they are finalized
    // before Abandon can close the connection.
    row.Finalize();
    values.Finalize();
    if (!deleted || !Db().CommitTransaction(kDeleteTransaction)) {
        m_connection.Abandon(kDeleteTransaction);
        return 0;
    }
    return m_connection.EndOperation();
}

int TestRows::CheckWorkingTable()
{
    if (!m_connection.Open())
        return 0;
    const bool ours = HasOurColumns(Db());
    // EndOperation stands first so that it runs whether or not the columns are ours.
    return m_connection.EndOperation() && ours;
}
