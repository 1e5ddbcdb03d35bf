// The test-record database as the user meets it: storing one test (with the
// flushes to the disk it costs), and loading a working database of 10,000
// tests at start-up (ids, then each record). For the flush counts of the
// journal modes, BM_CommitJournalMode stores the same row with bare SQLite.
// The counts are those of SQLite's file layer (the database and its journal);
// the folder syncs SQLite makes for a newly opened journal and, with
// synchronous=EXTRA, after the journal's delete are not among them
// (strace -f -c -e fsync,fdatasync shows them).

#include <sqlite3.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchDatabaseFixture.h"
#include "store/TestDatabase.h"
#include "tests/support/SyncCountingVfs.h"

namespace {

void BM_InsertTestRecord(benchmark::State& state)
{
    TempFolder folder;
    TestDatabase db(folder.Profiles());
    db.OpenTempDatabase();
    CSpectDataInfo record = SampleRecord();
    SyncCountingVfs vfs;
    vfs.Reset();
    for (auto _ : state) {
        if (db.InsertTestRecord(record) != 0)
            state.SkipWithError("insert failed");
    }
    state.counters["syncs_per_test"] = double(vfs.Syncs()) / double(state.iterations());
}
BENCHMARK(BM_InsertTestRecord)->Unit(benchmark::kMillisecond)->Iterations(200);

// One row of a test's size per durable commit over a kept connection, in the
// journal modes that keep no side files once a commit is done (0 DELETE) or
// keep one journal file (1 TRUNCATE, 2 PERSIST).
void BM_CommitJournalMode(benchmark::State& state)
{
    const char* const modes[] = {"delete", "truncate", "persist"};
    const std::string mode = modes[state.range(0)];
    TempFolder folder;
    const std::string path = (folder.Path() / "journal.db").string();
    SyncCountingVfs vfs;  // before the file is opened, so its syncs are counted
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, ("pragma journal_mode=" + mode + ";pragma synchronous=EXTRA").c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "create table t(ID integer primary key autoincrement, b blob)", nullptr, nullptr, nullptr);
    const std::vector<char> row(10800, 'x');
    vfs.Reset();
    for (auto _ : state) {
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "insert into t(b) values(?)", -1, &insert, nullptr);
        sqlite3_bind_blob(insert, 1, row.data(), int(row.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_finalize(insert);
        if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");
    }
    state.counters["syncs_per_test"] = double(vfs.Syncs()) / double(state.iterations());
    sqlite3_close(db);
}
BENCHMARK(BM_CommitJournalMode)->DenseRange(0, 2)->ArgName("mode")->Unit(benchmark::kMillisecond)->Iterations(200);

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
