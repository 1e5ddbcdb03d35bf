#include "store/TakenTestFile.h"

#include <sqlite3.h>

#include <cerrno>
#include <vector>

#include "platform/Log.h"
#include "records/SpectDataInfo.h"
#include "store/DatabaseMark.h"
#include "store/DbCommand.h"
#include "store/DbConnection.h"
#include "store/DbReader.h"
#include "store/DbValue.h"
#include "store/TestIdOrder.h"
#include "store/TestRows.h"
#include "store/TestTableColumns.h"

namespace {

// Rows the loader reads at once while the file is checked.
constexpr int kRowsAtATime = 64;

// The tests of the chosen table (StoredTestId), each from its first row: the
// rows come in the order of TestIdOrder, and a row whose id is taken already
// is ignored. An id the file holds as a real or as text comes along as the
// number it names.
CString CopyRowsStatement(const TestIdOrder& order)
{
    CString columns;
    CString values;
    for (const TestTableColumn& column : TestTableColumns()) {
        const CString name = u"\"" + column.name + u"\"";
        columns += (columns.IsEmpty() ? CString() : CString(u",")) + name;
        values += (values.IsEmpty() ? CString() : CString(u",")) +
                  (column.kind == ColumnKind::Id ? CString(order.Id()) : name);
    }
    return u"insert or ignore into taken.kolm_test_data(" + columns + u") select " + values +
           u" from main.kolm_test_data where " + order.From(u"1") + u" order by " + order.Order();
}

// The side values of the rows taken; where the chosen file holds a value
// twice, the one the loader would read (the last) stays.
constexpr const char16_t* kCopySideValues =
    u"insert or replace into taken.kolm_test_extra(ID,Name,Value) select ID,Name,Value from main.kolm_test_extra "
    u"where Name is not null and ID in (select ID from taken.kolm_test_data)";

// Whether the chosen file has a side table the loader reads values from.
bool HasSideValues(DbConnection& chosen)
{
    if (!HasTable(chosen, u"kolm_test_extra"))
        return false;
    DbReader reader;
    const bool readable = reader.Open(chosen, u"select ID,Name,Value from main.kolm_test_extra");
    reader.Close();
    return readable;
}

// How a step of making the new file ended.
enum class Step { Done, InUse, NoRoom, Failed };

// The end of a step on the connection it went through, read before anything
// else runs on it: another program holding the chosen file, or SQLite's own
// full disk.
Step Ended(bool done, const DbConnection& db)
{
    return done ? Step::Done : db.Busy() ? Step::InUse : db.Full() ? Step::NoRoom : Step::Failed;
}

Step MakeOwnTables(const CString& file)
{
    DbConnection db;
    // The file is the program's own until it is placed: a crash leaves it to
    // the clean-up, so its writes need no journal.
    const Step made = Ended(db.Connect(file, CString(), false) && db.ExecuteSql(u"pragma journal_mode=OFF") &&
                                db.ExecuteSql(CreateTestTableStatement()) && db.ExecuteSql(CreateExtraTableStatement()),
                            db);
    return db.Close() ? made : Step::Failed;
}

// Copies the rows and side values of the chosen file into `file`, in one read
// transaction of the chosen file; `rows` the rows its table holds.
Step CopyRows(DbConnection& chosen, const CString& file, int& rows)
{
    DbCommand attach;
    bool copied = chosen.CreateCommand(attach) && attach.PrepareCommand(u"attach database :file as taken") &&
                  attach.BindParameter(u":file", DbValue::Text(file)) == 1 && attach.ExecuteNonQuery();
    attach.Finalize();
    if (!copied)
        return Step::Failed;
    copied = chosen.ExecuteSql(u"pragma taken.journal_mode=OFF") && chosen.ExecuteSql(u"begin") &&
             (rows = CountTests(chosen)) >= 0 && chosen.ExecuteSql(CopyRowsStatement(TestIdOrder(chosen))) &&
             (!HasSideValues(chosen) || chosen.ExecuteSql(kCopySideValues)) && chosen.ExecuteSql(u"commit");
    const Step ended = Ended(copied, chosen);
    if (sqlite3_get_autocommit(chosen.Handle()) == 0)
        chosen.ExecuteSql(u"rollback");
    if (!chosen.ExecuteSql(u"detach database taken") && ended == Step::Done)
        return Step::Failed;
    return ended;
}

// Reads every row of `file` with the loader and keeps those it lists, with
// their side values; the file is then marked and checked. `tests` the rows kept.
Step KeepListedRows(const CString& file, int& tests)
{
    std::vector<int> listed;
    {
        // The loader itself, with the limits every stored test is read with.
        TestRows loader(file);
        std::vector<CSpectDataInfo> run;
        for (int after = 0;;) {
            int last = after;
            run.clear();
            if (!loader.LoadTestRecordRange(after, kRowsAtATime, run, last))
                return Step::Failed;
            for (const CSpectDataInfo& record : run)
                listed.push_back(record.ID);
            if (last == after)
                break;
            after = last;
        }
    }
    DbConnection db;
    DbCommand keep;
    bool kept = db.Connect(file, CString(), false) && db.ExecuteSql(u"pragma journal_mode=OFF") &&
                db.ExecuteSql(u"begin") && db.ExecuteSql(u"create temp table listed(ID integer primary key)") &&
                db.CreateCommand(keep) && keep.PrepareCommand(u"insert into temp.listed values(:id)");
    for (auto id = listed.begin(); kept && id != listed.end(); ++id)
        kept = keep.BindVariantAt(0, DbValue::Int(*id)) == 1 && keep.ExecuteNonQuery();
    keep.Finalize();
    kept = kept && db.ExecuteSql(u"delete from main.kolm_test_data where ID not in (select ID from temp.listed)") &&
           db.ExecuteSql(u"delete from main.kolm_test_extra where ID not in (select ID from temp.listed)") &&
           db.ExecuteSql(u"commit") && MarkDatabase(db) != 0 && PassesQuickCheck(db) &&
           CountTests(db) == int(listed.size());
    tests = int(listed.size());
    const Step ended = Ended(kept, db);
    return db.Close() ? ended : Step::Failed;
}

}  // namespace

ChosenDatabase OpenChosenDatabase(const CString& path, DbConnection& connection)
{
    const auto refused = [&connection] {
        const ChosenDatabase why = connection.Busy()   ? ChosenDatabase::InUse
                                   : connection.Full() ? ChosenDatabase::NoRoom
                                                       : ChosenDatabase::NotOurs;
        connection.Close();
        return why;
    };
    if (!connection.Connect(path, CString(), false))
        return refused();
    // The count fails (logged) where there is no such table or view at all.
    if (CountTests(connection) >= 0 && HasTable(connection, u"kolm_test_data") && HasOurColumns(connection) &&
        PassesIntegrityCheck(connection))
        return ChosenDatabase::Ours;
    return refused();
}

// A file of the program's own, whatever the mode of the file it replaces:
// that one may refuse writing (a read-only working file).
TakenTestFile::TakenTestFile(const CString& place, const ReplaceFileCalls& calls)
    : m_file(place, 0666, calls, CString(), PendingFile::Mode::New)
{
}

TakenTestFile::Made TakenTestFile::Make(DbConnection& chosen)
{
    if (!m_file.IsOpen())
        return Made::Failed;
    const CString file = CString::FromUtf8(m_file.TempPath());
    int rows = 0;
    Step step = MakeOwnTables(file);
    if (step == Step::Done)
        step = CopyRows(chosen, file, rows);
    if (step == Step::Done)
        step = KeepListedRows(file, m_tests);
    switch (step) {
    case Step::Done:
        break;
    case Step::InUse:
        return Made::InUse;
    case Step::NoRoom:
        WriteLog(3, u"tests not taken in, no room on the disk: %s", file);
        // Told as the file steps tell it.
        errno = ENOSPC;
        return Made::Failed;
    case Step::Failed:
        WriteLog(3, u"tests not taken in whole: %s", file);
        // No error of a file step: the log tells what failed.
        errno = 0;
        return Made::Failed;
    }
    m_leftOut = rows - m_tests;
    if (m_leftOut > 0)
        WriteLog(2, u"%d rows of the chosen database left out", m_leftOut);
    return Made::Yes;
}
