// The start-up load as the document runs it: a working database of 10,000
// tests, each with its full spectrum, into the document's lists (no panes);
// and the spectral CSV export of those tests.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <vector>

#include "BenchDatabaseFixture.h"
#include "control/KOLMDoc.h"
#include "control/SpectralCsvExport.h"
#include "platform/ScriptedMessageBox.h"

namespace {

constexpr int kTests = 10000;

// The document's own load: ranges of rows over one connection into reserved lists.
void BM_DocumentLoad(benchmark::State& state)
{
    TempFolder folder;
    FillWorkingDatabase(folder, kTests);
    ScriptedMessageBox boxes;
    boxes.Answer(IDYES);  // restore the tests
    CKOLMDoc doc;
    for (auto _ : state) {
        if (doc.LoadWorkingDatabase(nullptr) != kTests)
            state.SkipWithError("wrong test count");
    }
    state.counters["record_bytes"] = double(sizeof(CSpectDataInfo));
}
BENCHMARK(BM_DocumentLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

// For comparison, the load by ids: one lookup per id inside a batch, each
// record added to a list that grows as it goes.
void BM_DocumentLoadById(benchmark::State& state)
{
    TempFolder folder;
    FillWorkingDatabase(folder, kTests);
    ScriptedMessageBox boxes;
    boxes.Answer(IDYES);
    CKOLMDoc doc;
    for (auto _ : state) {
        std::vector<CSpectDataInfo> listed;
        doc.BeginDatabaseBatch();
        std::vector<int> ids;
        doc.LoadTestIds(ids);
        for (int id : ids) {
            CSpectDataInfo record;
            if (doc.LoadTestRecords(id, record))
                listed.push_back(record);
        }
        doc.EndDatabaseBatch();
        if (listed.size() != std::size_t(kTests))
            state.SkipWithError("wrong test count");
    }
}
BENCHMARK(BM_DocumentLoadById)->Unit(benchmark::kMillisecond)->Iterations(1);

// The export at 1 nm of every test of the data list, as the menu command
// runs it once the list is loaded; the peak memory of the process is
// reported, and how much the export raised it above the loaded list's.
void BM_SpectralCsvExport(benchmark::State& state)
{
    TempFolder folder;
    FillWorkingDatabase(folder, kTests);
    ScriptedMessageBox boxes;
    boxes.Answer(IDYES);
    CKOLMDoc doc;
    if (doc.LoadWorkingDatabase(nullptr) != kTests)
        state.SkipWithError("wrong test count");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double loadedMb = double(usage.ru_maxrss) / 1024.0;
    const CString path(folder.Path().string() + "/spect.csv");
    for (auto _ : state) {
        if (SaveSpectralCsv(doc, path, {.step = 1, .language = 1}) != SpectralCsvResult::Written)
            state.SkipWithError("export failed");
    }
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["export_rss_mb"] = double(usage.ru_maxrss) / 1024.0 - loadedMb;
    state.counters["file_mb"] = double(std::filesystem::file_size(folder.Path() / "spect.csv")) / 1e6;
}
BENCHMARK(BM_SpectralCsvExport)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
