// The database wrapper against real SQLite files in a temporary folder.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "store/DbBlob.h"
#include "store/DbCommand.h"
#include "store/DbConnection.h"
#include "store/DbReader.h"
#include "store/DbValue.h"
#include "store/RefusalCause.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/DiskWithoutInodes.h"
#include "tests/support/RawSqlite.h"

namespace {

// Gives each test its own folder with a database t.db, built through RawSqlite so that the wrapper
// under test does not prepare its own starting state. The tests then act through conn and check
// the result from the return value (1 for success, 0 for failure), the log in the folder, or a
// second look through RawSqlite.
class DbWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RawSqlite raw(folder.File("t.db"));
        // The column has no declared type, so SQLite applies no conversion and keeps the storage
        // class that was bound. The typeof() checks on the bound values depend on this.
        raw.Exec("create table t(v)");
        raw.Exec("create table r(Erfr float, name varchar, data blob, n int)");
        raw.Exec("insert into r values(1.5, 'first', x'0A0B0C', 7)");
        // A row with NULL in every column, for the reader's handling of missing values.
        raw.Exec("insert into r values(NULL, NULL, NULL, NULL)");
        // A fatal failure in SetUp keeps the test body from running, so the tests can take an open
        // connection for granted.
        ASSERT_EQ(1, conn.Connect(folder.Path("t.db"), CString()));
    }

    // Declared before conn, so it is destroyed after it: the connection goes first, then the
    // folder that holds its database file.
    AppTestFolder folder;
    DbConnection conn;
};

TEST_F(DbWrapperTest, ConnectOpensAndCreatesPlainFiles)
{
    DbConnection fresh;
    EXPECT_EQ(30000, fresh.BusyTimeout());
    EXPECT_EQ(1, fresh.Close());  // closing a closed connection succeeds
    ASSERT_EQ(1, fresh.Connect(folder.Path("new.db"), CString()));
    EXPECT_TRUE(fresh.IsOpen());
    EXPECT_EQ(1, fresh.ExecuteSql(u"create table a(x)"));
    EXPECT_EQ(1, fresh.Close());
    EXPECT_FALSE(fresh.IsOpen());
    // A plain SQLite file, readable without any key.
    RawSqlite raw(folder.File("new.db"));
    EXPECT_EQ("a", raw.Value("select name from sqlite_master"));
}

TEST_F(DbWrapperTest, ConnectRefusesTextFilesAndKeys)
{
    // Long enough to hold a whole database header, so the file is refused for its content and not
    // for being short or empty. An empty file would open as a new database.
    folder.Write("notes.txt", std::string(5000, 'x') + "\r\nnot a database\r\n");
    DbConnection other;
    EXPECT_EQ(0, other.Connect(folder.Path("notes.txt"), CString()));
    EXPECT_FALSE(other.IsOpen());
    EXPECT_TRUE(folder.LogContains("db key auth fail! 26 file is not a database\n"));

    // A key that is not empty makes Connect fail at setting the key, and the connection stays
    // closed.
    EXPECT_EQ(0, other.Connect(folder.Path("keyed.db"), CString(u"secret")));
    EXPECT_FALSE(other.IsOpen());
    EXPECT_TRUE(folder.LogContains("set db key fail! 1"));
}

// A disk on which no file can be made: SQLite says only that it could not
// open a file (with the error of its retry to open it only to read). The
// connection asks the disk wherever SQLite had to make that file (a new
// database, the log of a file in the log's format, the journal of a write),
// not where a file that was only to be opened is not there: one without a
// free inode, or one that counts no inodes and makes no file, has no room
// for a new file; a read-only one (which reports nothing free) is read-only,
// not full.
TEST_F(DbWrapperTest, ADiskThatMakesNoFileIsAskedWhyWhereAFileWasToBeMade)
{
    {
        // WAL mode is recorded in the database file, while the log itself is removed when the last
        // connection closes. Ending this block first means that a later connection has to make the
        // log again.
        RawSqlite logged(folder.File("logged.db"));
        logged.Exec("pragma journal_mode=wal");
        logged.Exec("create table a(x)");
    }
    using Told = DiskWithoutInodes::Told;
    const struct {
        const char* name;
        Told told;
        RefusalCause why;
    } disks[] = {
        {"no inode free", Told::NoInodeFree, RefusalCause(RefusalCause::NoRoom, RefusalCause::NoInode)},
        {"no inodes counted", Told::NoInodesCounted, RefusalCause(RefusalCause::NoRoom, RefusalCause::NoInode)},
        {"read-only", Told::ReadOnly, RefusalCause(RefusalCause::NotWritable, RefusalCause::ReadOnlyDisk)},
    };
    for (const auto& d : disks) {
        SCOPED_TRACE(d.name);
        // Connections opened from here on meet the disk.
        DiskWithoutInodes disk(d.told);
        // Connects while files can still be made, so that afterwards only the journal of its
        // insert is refused.
        DbConnection writer;
        ASSERT_EQ(1, writer.Connect(folder.Path("t.db"), CString()));
        DbConnection other;
        const struct {
            const char* name;
            std::function<int()> attempt;
            // The connection whose Failure() and Full() are asked after the attempt: writer for
            // the insert, other for the connects.
            DbConnection& connection;
            // Whether SQLite had to make a file. If so, the disk's own cause is expected; if not,
            // the plain Failed, whatever the disk is like.
            bool made;
        } cases[] = {
            {"a new database", [&] { return other.Connect(folder.Path("new.db"), CString()); }, other, true},
            {"the log of a file in the log's format",
             [&] { return other.Connect(folder.Path("logged.db"), CString(), false); }, other, true},
            {"the journal of a write", [&] { return writer.ExecuteSql(u"insert into t values(1)"); }, writer, true},
            {"a file only to be opened", [&] { return other.Connect(folder.Path("missing.db"), CString(), false); },
             other, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            disk.SetInodes(false);
            EXPECT_EQ(0, c.attempt());
            // Taken before the second attempt below, so that it describes the refused one.
            const RefusalCause why = c.connection.Failure();
            EXPECT_EQ(c.made ? d.why : RefusalCause::Failed, why);
            EXPECT_EQ(c.made ? d.why.detail : RefusalCause::Plain, why.detail);
            // Full only where a file was to be made and the disk has no room: a new database with
            // no inode free gives true, the same on the read-only disk gives false, and missing.db
            // gives false on each disk.
            EXPECT_EQ(c.made && d.why == RefusalCause::NoRoom, c.connection.Full());
            disk.SetInodes(true);
            // missing.db is left out because it still does not exist once the disk makes files
            // again, so opening it would go on failing.
            if (c.made) {
                EXPECT_EQ(1, c.attempt()) << "made once the disk makes files";
            }
            // Puts back the starting point for the next case and the next disk: other is free to
            // connect again, the log of logged.db goes with its last connection, and new.db has to
            // be made anew.
            other.Close();
            std::filesystem::remove(folder.File("new.db"));
        }
    }
}

TEST_F(DbWrapperTest, BusyTimeoutIsKeptAcrossReconnects)
{
    ASSERT_EQ(1, conn.SetBusyTimeout(200));
    ASSERT_EQ(1, conn.Close());
    ASSERT_EQ(1, conn.Connect(folder.Path("t.db"), CString()));
    EXPECT_EQ(200, conn.BusyTimeout());

    RawSqlite holder(folder.File("t.db"));
    // A second connection holds the lock, so the insert below can only wait until its timeout runs
    // out.
    holder.Exec("begin exclusive");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, conn.ExecuteSql(u"insert into t values(1)"));
    auto waited = std::chrono::steady_clock::now() - start;
    holder.Exec("rollback");
    // The lower bound sits a little under the 200 ms set, to allow for timer slack. The upper one
    // is far below the default of 30000 ms, so a reconnect that fell back to the default would
    // fail here.
    EXPECT_GE(waited, std::chrono::milliseconds(150));
    EXPECT_LT(waited, std::chrono::seconds(10));
    EXPECT_TRUE(folder.LogContains("exec fail! 5 database is locked, sql: insert into t values(1)"));
}

TEST_F(DbWrapperTest, ExecuteSqlReportsChangesAndRowId)
{
    int changes = -1;
    int64_t rowId = -1;
    ASSERT_EQ(1, conn.ExecuteSql(u"insert into t values(1);insert into t values(2)", &changes, &rowId));
    // Counts the last statement only: two inserts ran, yet the result is 1, while the row id is
    // that of the second row.
    EXPECT_EQ(1, changes);
    EXPECT_EQ(2, rowId);
    ASSERT_EQ(1, conn.ExecuteSql(u"update t set v = v + 1", &changes, nullptr));
    EXPECT_EQ(2, changes);
    EXPECT_EQ(0, conn.ExecuteSql(u"insert into missing values(1)", &changes, &rowId));
    EXPECT_TRUE(folder.LogContains("exec fail! 1 no such table: missing, sql: insert into missing values(1)"));
}

TEST_F(DbWrapperTest, TransactionsCommitAndRollBackUnderQuotedNames)
{
    ASSERT_EQ(1, conn.BeginTransaction(u"SaveTestDatas"));
    ASSERT_EQ(1, conn.ExecuteSql(u"insert into t values('kept')"));
    ASSERT_EQ(1, conn.CommitTransaction(u"SaveTestDatas"));

    // A quote in the name stays inside the identifier.
    const CString odd = u"x\"; drop table t; --";
    ASSERT_EQ(1, conn.BeginTransaction(odd));
    ASSERT_EQ(1, conn.ExecuteSql(u"insert into t values('dropped')"));
    ASSERT_EQ(1, conn.RollbackTransaction(odd));
    conn.Close();

    // group_concat joins all rows, so a rollback that did nothing would give "kept,dropped". The
    // query also needs table t to be there, which it would not be if the quote had ended the name
    // and the drop had run.
    RawSqlite raw(folder.File("t.db"));
    EXPECT_EQ("kept", raw.Value("select group_concat(v) from t"));
}

TEST_F(DbWrapperTest, CloseFailsWhileAReaderIsOpen)
{
    DbReader reader;
    // No row is read: a statement that is merely open is enough to make SQLite refuse the close.
    // The refused connection stays open, and closing the reader first lets it close.
    ASSERT_EQ(1, reader.Open(conn, u"select v from t"));
    EXPECT_EQ(0, conn.Close());
    EXPECT_TRUE(conn.IsOpen());
    EXPECT_EQ(1, reader.Close());
    EXPECT_EQ(1, conn.Close());
}

struct BindCase {
    const char* label;
    std::function<DbValue()> make;
    const char* type;    // typeof() of the stored value
    const char* stored;  // quote() of the stored value; reals with 15 digits
};

// These stand at namespace scope because the values built from them hold only their addresses, and
// because the lambdas in the table, which capture nothing, can still reach them.
DbBlob g_threeBytes;
double g_refDouble = 2.5;
CString g_refText = u"引用";
// Does not fit in one byte, so both bytes have to be read through the pointer.
int16_t g_refShort = -300;
// The value 2^31, one above the largest signed 32-bit integer. Read as signed it becomes
// -2147483648, which is what gets stored.
uint32_t g_refUnsigned = 0x80000000u;

TEST_F(DbWrapperTest, BindsEveryAcceptedTypeAsStored)
{
    const uint8_t bytes[] = {1, 2, 3};
    g_threeBytes.Assign(bytes, 3);
    const BindCase cases[] = {
        {"empty", [] { return DbValue(); }, "null", "NULL"},
        {"I2",
         [] {
             // The tag vt decides which member is read, so the two have to be set as a matching
             // pair.
             DbValue v;
             v.vt = VT_I2;
             v.iVal = -2;
             return v;
         },
         "integer", "-2"},
        {"I4",
         [] {
             // Outside the 16-bit range: cut to 16 bits it would be stored as -4464.
             DbValue v;
             v.vt = VT_I4;
             v.lVal = -70000;
             return v;
         },
         "integer", "-70000"},
        {"INT", [] { return DbValue::Int(123456); }, "integer", "123456"},
        {"R4 widened", [] { return DbValue::Float(0.1f); }, "real", "0.100000001490116"},
        {"R8", [] { return DbValue::Double(0.1); }, "real", "0.1"},
        {"BSTR as UTF-8", [] { return DbValue::Text(u"温度 25°C"); }, "text", "'温度 25°C'"},
        {"BOOL true",
         [] {
             // True is -1 here and is stored as -1, not turned into 1.
             DbValue v;
             v.vt = VT_BOOL;
             v.boolVal = -1;
             return v;
         },
         "integer", "-1"},
        {"BOOL low byte",
         [] {
             // Only the low byte counts: 0x0102 is 258, its low byte is 2, and 2 is stored.
             DbValue v;
             v.vt = VT_BOOL;
             v.boolVal = 0x0102;
             return v;
         },
         "integer", "2"},
        {"I1",
         [] {
             DbValue v;
             v.vt = VT_I1;
             v.cVal = -128;
             return v;
         },
         "integer", "-128"},
        {"UI1",
         [] {
             // Taken as unsigned; read as signed, the same byte would be -1.
             DbValue v;
             v.vt = VT_UI1;
             v.bVal = 255;
             return v;
         },
         "integer", "255"},
        {"UI2",
         [] {
             DbValue v;
             v.vt = VT_UI2;
             v.uiVal = 65535;
             return v;
         },
         "integer", "65535"},
        {"UI4 as signed",
         [] {
             // All 32 bits set, stored as -1 and not as 4294967295, because the value passes
             // through a signed 32-bit integer.
             DbValue v;
             v.vt = VT_UI4;
             v.ulVal = 0xFFFFFFFFu;
             return v;
         },
         "integer", "-1"},
        {"I8", [] { return DbValue::Int64(int64_t{1} << 40); }, "integer", "1099511627776"},
        {"UI8 as signed",
         [] {
             // SQLite integers are signed with 64 bits, so the largest unsigned value comes back
             // as -1.
             DbValue v;
             v.vt = VT_UI8;
             v.ullVal = ~uint64_t{0};
             return v;
         },
         "integer", "-1"},
        {"BLOB", [] { return DbValue::Blob(&g_threeBytes); }, "blob", "X'010203'"},
        {"by ref R8", [] { return DbValue::Ref(VT_R8, &g_refDouble); }, "real", "2.5"},
        {"by ref BSTR", [] { return DbValue::Ref(VT_BSTR, &g_refText); }, "text", "'引用'"},
        {"by ref I2", [] { return DbValue::Ref(VT_I2, &g_refShort); }, "integer", "-300"},
        {"by ref UI4", [] { return DbValue::Ref(VT_UI4, &g_refUnsigned); }, "integer", "-2147483648"},
    };
    DbCommand command;
    ASSERT_EQ(1, conn.CreateCommand(command));
    ASSERT_EQ(1, command.PrepareCommand(u"insert into t values(:v)"));
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The value made here is destroyed at the end of this statement, before the command runs,
        // so the binding has to work without it.
        ASSERT_EQ(1, command.BindParameter(u":v", c.make()));
        ASSERT_EQ(1, command.ExecuteNonQuery());
    }
    // Has to come before Close, which SQLite refuses while a statement is open.
    command.Finalize();
    conn.Close();

    RawSqlite raw(folder.File("t.db"));
    // Reals go through printf because quote() may show more digits. Row ids follow the order of
    // the inserts, so row i belongs to case i.
    auto rows = raw.Rows("select typeof(v), case typeof(v) when 'real' then printf('%.15g', v) "
                         "else quote(v) end from t order by rowid");
    // Fatal on purpose: the loop below indexes both lists with the same i.
    ASSERT_EQ(std::size(cases), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].label);
        EXPECT_EQ(cases[i].type, rows[i][0]);
        EXPECT_EQ(cases[i].stored, rows[i][1]);
    }
}

TEST_F(DbWrapperTest, RefusedTypesBindNothingAndLogNothing)
{
    DbCommand command;
    ASSERT_EQ(1, conn.CreateCommand(command));
    ASSERT_EQ(1, command.PrepareCommand(u"insert into t values(:v)"));
    // Gives the by-reference cases a valid address, so that the type is what gets them refused and
    // not a null pointer.
    bool flag = true;
    const std::pair<const char*, unsigned short> refused[] = {
        {"NULL", VT_NULL},
        {"DATE", 7},
        {"by ref BOOL", VT_BYREF | VT_BOOL},
        {"by ref BLOB", VT_BYREF | VT_BLOB},
        {"by ref EMPTY", VT_BYREF | VT_EMPTY},
    };
    for (auto [label, vt] : refused) {
        SCOPED_TRACE(label);
        DbValue v;
        v.vt = vt;
        v.byref = &flag;
        // A refused type has its own return code, apart from the 0 of a failed bind. VT_NULL is
        // refused too; a NULL is bound with an empty value instead.
        EXPECT_EQ(kDbInvalidArg, command.BindVariantAt(0, v));
        EXPECT_EQ(kDbInvalidArg, command.BindParameter(u":v", v));
    }
    EXPECT_EQ("", folder.Log());
}

TEST_F(DbWrapperTest, BindFailuresAreReportedAndLogged)
{
    DbCommand command;
    DbBlob blob;
    EXPECT_EQ(0, command.BindParameter(u":v", DbValue::Int(1)));  // nothing prepared
    EXPECT_EQ(0, command.PrepareCommand(u"select 1"));            // no connection yet
    ASSERT_EQ(1, conn.CreateCommand(command));
    ASSERT_EQ(1, command.PrepareCommand(u"insert into t values(:v)"));

    EXPECT_EQ(0, command.BindParameter(u":V", DbValue::Int(1)));  // names are exact
    EXPECT_TRUE(folder.LogContains("index is zero!"));
    // The wrapper counts parameters from 0 and SQLite from 1, so index 5 appears in the log as 6,
    // and -1 further down as 0.
    EXPECT_EQ(0, command.BindVariantAt(5, DbValue::Int(1)));
    EXPECT_TRUE(folder.LogContains("bind fail! 25, column index out of range, insert into t values(:v), index: 6"));
    EXPECT_EQ(0, command.BindBlobAt(-1, blob));
    EXPECT_TRUE(
        folder.LogContains("bind blob fail! 25, column index out of range, insert into t values(:v), index: 0"));

    // Prepares again on the same command. The new statement has no parameters, so even index 0 is
    // refused, with a message about the count instead of SQLite's range error.
    ASSERT_EQ(1, command.PrepareCommand(u"insert into t values(1)"));
    EXPECT_EQ(0, command.BindVariantAt(0, DbValue::Int(1)));
    EXPECT_EQ(0, command.BindBlobAt(0, blob));
    EXPECT_TRUE(folder.LogContains("param count < 1 !"));

    // A failed prepare does not leave the earlier statement in place: the command ends up
    // unprepared.
    EXPECT_EQ(0, command.PrepareCommand(u"insert into nowhere values(1)"));
    EXPECT_FALSE(command.IsPrepared());
    EXPECT_TRUE(folder.LogContains("prepare fail! 1, no such table: nowhere"));
}

TEST_F(DbWrapperTest, ExecuteNonQueryReportsRowIdAndFailures)
{
    // An integer primary key is the row id itself, and the unique column makes a repeated value
    // fail when the statement runs, not when it is prepared.
    ASSERT_EQ(1, conn.ExecuteSql(u"create table u(k integer primary key, v unique)"));
    DbCommand command;
    ASSERT_EQ(1, conn.CreateCommand(command));
    ASSERT_EQ(1, command.PrepareCommand(u"insert into u(v) values(:v)"));
    int changes = 0;
    int64_t rowId = 0;
    ASSERT_EQ(1, command.BindParameter(u":v", DbValue::Int(10)));
    ASSERT_EQ(1, command.ExecuteNonQuery(&changes, &rowId));
    EXPECT_EQ(1, changes);
    EXPECT_EQ(1, rowId);
    // Bindings stay after the reset, so executing again repeats the value.
    EXPECT_EQ(0, command.ExecuteNonQuery(&changes, &rowId));
    EXPECT_TRUE(folder.LogContains("exec fail! 19 UNIQUE constraint failed: u.v, insert into u(v) values(:v)"));
    // The reset after a failed step repeats the step's error, then succeeds.
    EXPECT_EQ(0, command.Reset());
    EXPECT_TRUE(folder.LogContains("reset fail! 19 UNIQUE constraint failed: u.v, insert into u(v) values(:v)"));
    EXPECT_EQ(1, command.Reset());
    // SQLite takes new bindings only on a statement that has been reset, hence the resets before
    // this.
    ASSERT_EQ(1, command.BindParameter(u":v", DbValue::Int(11)));
    ASSERT_EQ(1, command.ExecuteNonQuery(&changes, &rowId));
    // The failed insert left no row behind, so the next id is one above the highest, 1 + 1 = 2.
    EXPECT_EQ(2, rowId);
}

TEST_F(DbWrapperTest, ReaderReadsByIndexAndByExactName)
{
    DbReader reader;
    EXPECT_EQ(1, reader.Close());  // never opened
    // Five columns, index 0 to 4, two of them called name: the text at 1 and the number at 4.
    ASSERT_EQ(1, reader.Open(conn, u"select Erfr, name, data, n, n as name from r order by rowid"));
    ASSERT_EQ(1, reader.Read());

    float f = 0;
    EXPECT_EQ(1, reader.GetFloat(u"Erfr", &f));
    EXPECT_EQ(1.5f, f);
    // A marker value, to show that a failed read leaves the output alone.
    f = -1;
    EXPECT_EQ(0, reader.GetFloat(u"ERFR", &f));  // names are case-sensitive
    EXPECT_EQ(-1, f);
    int n = 0;
    EXPECT_EQ(1, reader.GetInt(u"name", &n));  // the later of two equal names wins
    EXPECT_EQ(7, n);
    CString text;
    // By name only the later column can be reached; the earlier one has to be read by its index.
    EXPECT_EQ(1, reader.GetTextAt(1, &text));
    EXPECT_EQ(CString(u"first"), text);
    DbBlob blob;
    EXPECT_EQ(1, reader.GetBlob(u"data", &blob));
    ASSERT_EQ(3, blob.Size());
    EXPECT_EQ(0x0C, blob.Data()[2]);
    // One below the first column and one past the last.
    for (int bad : {-1, 5}) {
        n = 99;
        EXPECT_EQ(0, reader.GetIntAt(bad, &n));
        EXPECT_EQ(99, n);
    }

    // NULL values: text is refused and left alone, a blob stays as it was.
    ASSERT_EQ(1, reader.Read());
    EXPECT_EQ(0, reader.GetText(u"Erfr", &text));
    EXPECT_EQ(CString(u"first"), text);
    // Returns 1 although the value is NULL, and the three bytes from the first row remain. A
    // caller that reuses a blob across rows cannot tell this from fresh data by the return value.
    EXPECT_EQ(1, reader.GetBlobAt(2, &blob));
    EXPECT_EQ(3, blob.Size());

    // Read gives 0 both at the end of the rows and on an error; the log tells the two apart.
    EXPECT_EQ(0, reader.Read());
    EXPECT_EQ(1, reader.Close());
    EXPECT_EQ("", folder.Log());  // the end of the rows is not a failure
}

TEST_F(DbWrapperTest, ReaderFailuresAreReportedAndLogged)
{
    DbReader reader;
    EXPECT_EQ(0, reader.Open(conn, u"select absent from r"));
    EXPECT_TRUE(folder.LogContains("prepare fail! 1 no such column: absent, sql: select absent from r"));
    int n = 0;
    EXPECT_EQ(0, reader.GetInt(u"n", &n));
    EXPECT_EQ(0, reader.Read());

    // A step that fails: a runtime error inside the query.
    ASSERT_EQ(1, reader.Open(conn, u"select abs(-9223372036854775807 - 1)"));
    EXPECT_EQ(0, reader.Read());
    EXPECT_TRUE(folder.LogContains("step fail! integer overflow, select abs(-9223372036854775807 - 1)"));
    // Closing a statement whose last step failed reports that error again, hence 0 here, though
    // the end of the rows in the test above closes with 1.
    EXPECT_EQ(0, reader.Close());
    EXPECT_TRUE(folder.LogContains("close fail! 1, "));
}

TEST(DbBlobTest, AssignCopiesAndNullKeepsContent)
{
    DbBlob blob;
    const char data[] = "abcd";
    ASSERT_EQ(1, blob.Assign(data, 4));
    EXPECT_EQ(0, std::memcmp(blob.Data(), "abcd", 4));
    EXPECT_NE(static_cast<const void*>(data), static_cast<const void*>(blob.Data()));
    // Refused before anything is released: the four bytes stay, whether the pointer is null or, as
    // below, the size is negative.
    EXPECT_EQ(0, blob.Assign(nullptr, 10));
    EXPECT_EQ(4, blob.Size());
    EXPECT_EQ(0, blob.Assign(data, -1));
    EXPECT_EQ(4, blob.Size());
    blob.Free();
    EXPECT_EQ(nullptr, blob.Data());
    EXPECT_EQ(0, blob.Size());
}

}  // namespace
