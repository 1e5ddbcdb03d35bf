// The test-record database as the user meets it: storing one test, and loading
// a working database of 10,000 tests at start-up (ids, then each record).

#include <vector>

#include <benchmark/benchmark.h>

#include "BenchDatabaseFixture.h"
#include "store/TestDatabase.h"

namespace {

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
