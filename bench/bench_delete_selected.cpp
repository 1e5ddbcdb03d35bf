// Delete Selected as the document runs it: 1,000 of 2,000 listed tests, every
// other one ticked, out of the working database in one transaction and out
// of the lists (the data list's notice included). For comparison, the same
// tests deleted one transaction each, as the command did before.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchDatabaseFixture.h"
#include "control/KOLMDoc.h"
#include "control/RecordCommands.h"
#include "platform/ScriptedMessageBox.h"
#include "store/TestDatabase.h"

namespace {

constexpr int kTests = 2000;

// A document whose lists hold kTests stored tests, every other one ticked.
struct TickedTests {
    TempFolder folder;
    ScriptedMessageBox boxes;
    std::unique_ptr<CKOLMDoc> doc;

    TickedTests()
    {
        FillWorkingDatabase(folder, kTests);
        boxes.Answer(IDYES);  // restore the tests
        doc = std::make_unique<CKOLMDoc>();
        doc->LoadWorkingDatabase(nullptr);
        doc->Edit([](KOLMDocData& d) {
            for (std::size_t i = 0; i < d.m_checkList.size(); ++i)
                d.m_checkList[i].second = i % 2 == 0 ? 1 : 0;
        });
    }
    std::vector<int> TickedIds() const
    {
        return doc->Read([](const KOLMDocData& d) {
            std::vector<int> ids;
            for (const auto& [id, checked] : d.m_checkList)
                if (checked)
                    ids.push_back(id);
            return ids;
        });
    }
};

template <class Delete>
void Timed(benchmark::State& state, Delete remove)
{
    for (auto _ : state) {
        TickedTests tests;
        const auto start = std::chrono::steady_clock::now();
        remove(tests);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        int left = 0;
        tests.doc->CountTestRecords(left);
        if (left != kTests / 2)
            state.SkipWithError("wrong number of tests left");
    }
}

void BM_DeleteSelected(benchmark::State& state)
{
    Timed(state, [](TickedTests& tests) {
        if (DeleteSelectedTests(*tests.doc).refused)
            std::abort();
    });
}
BENCHMARK(BM_DeleteSelected)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The database's part as it was: one transaction per ticked test.
void BM_DeleteOneTransactionPerTest(benchmark::State& state)
{
    Timed(state, [](TickedTests& tests) {
        const std::vector<int> ids = tests.TickedIds();
        TestDatabase db(tests.folder.Profiles());
        for (int id : ids)
            db.DeleteTestRecords({id});
    });
}
BENCHMARK(BM_DeleteOneTransactionPerTest)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
