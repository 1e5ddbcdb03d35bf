// The test-record database as the user meets it: storing one test, and loading
// a working database of 10,000 tests at start-up (ids, then each record).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/TestDatabase.h"
#include "store/TestTableColumns.h"
#include "records/SpectDataInfo.h"

namespace {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kolm-bench-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        // The log goes here too, not next to the benchmark.
        setenv("KOLM_HOME", m_path.c_str(), 1);
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    CString Profiles() const { return CString(m_path.string() + "/profiles/"); }

private:
    std::filesystem::path m_path;
};

CSpectDataInfo SampleRecord()
{
    CSpectDataInfo r;
    r.SysType = u"KOLM-630";
    r.TestDate = u"2024-05-17";
    r.TestTime = u"09:30:05";
    r.Lx = 523.5f;
    r.CCT = 4012.0f;
    r.WaveEnd = 1050;
    for (int i = 0; i < kSpect1nmSize; ++i)
        r.Spect1nmData[i] = static_cast<float>(i) * 0.001f;
    for (int i = 0; i < kFlickerSize; ++i)
        r.FlickerData[i] = static_cast<float>(i % 50);
    r.HasData = 1;
    return r;
}

// Copies row 1 (and its side values) until the table holds `count` rows; far
// quicker than storing each test on its own.
void FillByCopying(const CString& path, int count)
{
    std::string columns;
    for (const TestTableColumn& column : TestTableColumns()) {
        if (column.kind == ColumnKind::Id)
            continue;
        columns += (columns.empty() ? "" : ",") + column.name.ToUtf8();
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.ToUtf8().c_str(), &db);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    const std::string copyRow =
        "insert into kolm_test_data(" + columns + ") select " + columns + " from kolm_test_data where ID=1";
    for (int i = 1; i < count; ++i) {
        sqlite3_exec(db, copyRow.c_str(), nullptr, nullptr, nullptr);
        const std::string copyExtra = "insert into kolm_test_extra select " + std::to_string(i + 1) +
                                      ", Name, Value from kolm_test_extra where ID=1";
        sqlite3_exec(db, copyExtra.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void BM_InsertTestRecord(benchmark::State& state)
{
    TempFolder folder;
    TestDatabase db(folder.Profiles());
    db.OpenTempDatabase();
    CSpectDataInfo record = SampleRecord();
    for (auto _ : state) {
        if (db.InsertTestRecord(record) != 0)
            state.SkipWithError("insert failed");
    }
}
BENCHMARK(BM_InsertTestRecord)->Unit(benchmark::kMillisecond);

// range(1) 1: the start-up load runs in one batch (one connection, queries
// prepared once); 0: every operation opens and closes the file.
void BM_LoadWorkingDatabase(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool batch = state.range(1) != 0;
    TempFolder folder;
    TestDatabase db(folder.Profiles());
    db.OpenTempDatabase();
    CSpectDataInfo record = SampleRecord();
    db.InsertTestRecord(record);
    FillByCopying(db.GetDatabasePath(), count);
    for (auto _ : state) {
        if (batch)
            db.BeginBatch();
        std::vector<int> ids;
        db.LoadTestIds(ids);
        if (static_cast<int>(ids.size()) != count)
            state.SkipWithError("wrong row count");
        for (int id : ids) {
            CSpectDataInfo loaded;
            if (!db.LoadTestRecords(id, loaded))
                state.SkipWithError("load failed");
        }
        if (batch)
            db.EndBatch();
    }
}
BENCHMARK(BM_LoadWorkingDatabase)
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->ArgNames({"tests", "batch"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
