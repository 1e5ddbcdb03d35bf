// One rule decides which test a value of a test table's ID column names, for
// the loader and for Open Database alike. A table of other column types than
// ours may hold its ids as reals or as text, in any form, and twice: whatever
// the loader lists of such a file, in its order, Open Database takes in, the
// same rows under the same ids, and it counts every other row as left out.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "records/SpectDataInfo.h"
#include "store/DbConnection.h"
#include "store/TestDatabase.h"
#include "store/TestIdOrder.h"
#include "store/TestRows.h"
#include "store/TestTableColumns.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/RawSqlite.h"

namespace {

namespace fs = std::filesystem;

// A test as a list shows it: its id and its serial number.
using Shown = std::pair<int, int>;

class StoredTestIdTest : public ::testing::Test {
protected:
    // A file whose test table declares its ID `idType` (empty: no type, so
    // that every value stays as it is written) and holds these rows: an
    // SQL value of the ID and the row's serial number.
    std::string Chosen(const std::string& idType, const std::vector<std::pair<std::string, int>>& rows)
    {
        const std::string path = folder.File("chosen" + std::to_string(++m_files) + ".db");
        RawSqlite raw(path);
        std::string schema = CreateTestTableStatement().ToUtf8();
        const std::string ours = "ID integer primary key AUTOINCREMENT";
        schema.replace(schema.find(ours), ours.size(), idType.empty() ? "ID" : "ID " + idType);
        raw.Exec(schema);
        for (const auto& [id, serial] : rows)
            raw.Exec("insert into kolm_test_data(ID,SN,WaveStart,WaveEnd) values(" + id + "," + std::to_string(serial) +
                     ",380,780)");
        return path;
    }

    // The tests the loader lists of (a copy of) the file, read two rows at a
    // time so that the rows of one id fall in two runs. Each listed test
    // loads again by its id, and the file's ids are those listed.
    std::vector<Shown> ListedByTheLoader(const std::string& path)
    {
        const std::string copy = path + ".loaded";
        fs::copy_file(path, copy);
        TestRows loader{CString(copy)};
        std::vector<Shown> listed;
        for (int after = 0;;) {
            std::vector<CSpectDataInfo> run;
            int last = after;
            EXPECT_EQ(1, loader.LoadTestRecordRange(after, 2, run, last));
            for (const CSpectDataInfo& record : run)
                listed.emplace_back(record.ID, record.SN);
            if (last == after || listed.size() > 100)
                break;
            after = last;
        }
        std::vector<int> ids;
        EXPECT_EQ(1, loader.LoadTestIds(ids));
        std::vector<int> listedIds;
        for (const auto& [id, serial] : listed) {
            listedIds.push_back(id);
            CSpectDataInfo loaded;
            EXPECT_EQ(1, loader.LoadTestRecords(id, loaded)) << id;
            EXPECT_EQ(serial, loaded.SN) << id;
        }
        EXPECT_EQ(listedIds, ids);
        if (!listed.empty()) {
            CSpectDataInfo first;
            EXPECT_EQ(1, loader.LoadTestRecords(0, first));
            EXPECT_EQ(listed.front(), Shown(first.ID, first.SN));
        }
        return listed;
    }

    // The tests Open Database takes in from the file, in id order; `leftOut`
    // the rows it says it left out.
    std::vector<Shown> TakenByOpenDatabase(const std::string& path, int& leftOut)
    {
        const std::string profiles = "profiles" + std::to_string(++m_files) + "/";
        TestDatabase db(folder.Folder() + CString(profiles));
        EXPECT_TRUE(db.OpenTempDatabase());
        WorkingFileAside aside;
        TakenIn taken;
        const TestDatabase::TakeInResult result = db.TakeIn(CString(path), aside, taken);
        db.CloseConnection();
        leftOut = taken.leftOut;
        std::vector<Shown> tests;
        if (result == TestDatabase::TakeInResult::NothingToTake)
            return tests;
        EXPECT_EQ(TestDatabase::TakeInResult::Replaced, result);
        RawSqlite raw(folder.File(profiles + "KOLM_tmp.db"));
        for (const auto& row : raw.Rows("select ID,SN from kolm_test_data order by ID"))
            tests.emplace_back(std::stoi(row[0]), std::stoi(row[1]));
        EXPECT_EQ(int(tests.size()), taken.tests);
        return tests;
    }

    AppTestFolder folder;

private:
    int m_files = 0;
};

// Values of every kind, each in its own row and naming a test of its own or
// none, in a column that keeps each as it is written: the loader lists the
// tests the rule names and Open Database takes in exactly those, leaving out
// the other rows. A form a lenient reading takes for a number (' 13', '1.9e1')
// names no test.
TEST_F(StoredTestIdTest, TheLoaderListsWhatOpenDatabaseTakesIn)
{
    struct Value {
        const char* sql;
        std::optional<int> id;  // the test it names
    };
    const std::vector<Value> numbers{
        {"2", 2},      {"0", {}},    {"-3", {}},   {"2147483647", 2147483647}, {"2147483648", {}},
        {"4.0", 4},    {"5.5", {}},  {"-6.0", {}}, {"2147483648.0", {}},       {"1e300", {}},
        {"x'37'", {}}, {"null", {}},
    };
    const std::vector<Value> texts{
        {"'12'", 12},         {"' 13'", {}},
        {"'14 '", {}},        {"'+15'", {}},
        {"'016'", {}},        {"'17.5'", {}},
        {"'18.0'", {}},       {"'1.9e1'", {}},
        {"'0x14'", {}},       {"'21x'", {}},
        {"''", {}},           {"'0'", {}},
        {"'-22'", {}},        {"'2147483647'", 2147483647},
        {"'2147483648'", {}}, {"'99999999999999999999'", {}},
    };
    for (const std::vector<Value>* values : {&numbers, &texts}) {
        SCOPED_TRACE(values == &numbers ? "numbers" : "texts");
        std::vector<std::pair<std::string, int>> rows;
        std::vector<Shown> expected;
        for (const Value& value : *values) {
            rows.emplace_back(value.sql, int(rows.size()) + 1);
            if (value.id)
                expected.emplace_back(*value.id, rows.back().second);
        }
        std::sort(expected.begin(), expected.end());
        const std::string path = Chosen("", rows);
        EXPECT_EQ(expected, ListedByTheLoader(path));
        int leftOut = -1;
        EXPECT_EQ(expected, TakenByOpenDatabase(path, leftOut));
        EXPECT_EQ(int(rows.size() - expected.size()), leftOut);
    }
}

// Rows that name one test: the first of them counts, one stored as an
// integer before a real before a text, and of equal values the one stored
// first. Texts, numbers and blobs in one column sort apart, and a text column
// compares its ids as texts ('10' before '9'): the tests still come in the
// order of their ids.
TEST_F(StoredTestIdTest, EachIdIsListedAndTakenOnceInTheOrderOfTheIds)
{
    const struct {
        const char* name;
        std::string idType;
        std::vector<std::pair<std::string, int>> rows;
        std::vector<Shown> tests;
    } cases[] = {
        {"a column without a type",
         "",
         {{"'2'", 1},
          {"2.0", 2},
          {"2", 3},
          {"'3'", 4},
          {"3.0", 5},
          {"4", 6},
          {"x'35'", 7},
          {"4", 8},
          {"'4'", 9},
          {"' 5'", 10},
          {"'9x'", 11},
          {"1", 12},
          {"null", 13},
          {"'10'", 14}},
         {{1, 12}, {2, 3}, {3, 5}, {4, 6}, {10, 14}}},
        {"a text column",
         "varchar",
         {{"'9'", 9}, {"'10'", 10}, {"'1'", 1}, {"'11'", 11}, {"' 3'", 3}, {"'2'", 2}, {"'2'", 20}},
         {{1, 1}, {2, 2}, {9, 9}, {10, 10}, {11, 11}}},
        {"a key that is not the rowid",
         "integer primary key desc",
         {{"'2.5'", 1}, {"3", 2}, {"'abc'", 3}, {"4.0", 4}},
         {{3, 2}, {4, 4}}},
        {"an integer column", "integer", {{"5", 1}, {"'5'", 2}, {"6", 3}, {"5", 4}, {"'6.5'", 5}}, {{5, 1}, {6, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Chosen(c.idType, c.rows);
        EXPECT_EQ(c.tests, ListedByTheLoader(path));
        int leftOut = -1;
        EXPECT_EQ(c.tests, TakenByOpenDatabase(path, leftOut));
        EXPECT_EQ(int(c.rows.size() - c.tests.size()), leftOut);
    }
}

// Only a table whose ID is its rowid holds nothing but integer ids, once
// each, and is read by it; any other key, and a table without one, is read
// by the rule.
TEST_F(StoredTestIdTest, OnlyARowIdIsReadAsTheId)
{
    const struct {
        const char* schema;
        bool byRowId;
    } cases[] = {
        {"create table kolm_test_data(ID integer primary key AUTOINCREMENT,SN int)", true},
        {"create table kolm_test_data(ID INTEGER PRIMARY KEY,SN int)", true},
        {"create table kolm_test_data(SN int,ID integer,primary key(ID desc))", true},
        {"create table kolm_test_data(ID integer primary key desc,SN int)", false},
        {"create table kolm_test_data(ID int primary key,SN int)", false},
        {"create table kolm_test_data(ID integer,SN int,primary key(ID,SN))", false},
        {"create table kolm_test_data(ID integer,SN int)", false},
        {"create table kolm_test_data(ID,SN)", false},
    };
    int file = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schema);
        const std::string path = folder.File("order" + std::to_string(++file) + ".db");
        RawSqlite(path).Exec(c.schema);
        DbConnection connection;
        ASSERT_EQ(1, connection.Connect(CString(path), CString(), false));
        EXPECT_EQ(c.byRowId, TestIdOrder(connection).ByRowId());
    }
}

}  // namespace
