// The main view as the operator meets it (offscreen; no instrument):
// - start-up on a working database of 10,000 tests, each with its full
//   spectrum, until the main window lists them all, with the memory the
//   program then holds ("rss_mb"; Arg 0 gives the idle figure);
// - the host cost of appending one test's row to the data list and drawing it.
// Run each start-up on its own (--benchmark_filter=.../10000$): the memory is
// the process's.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include <QApplication>
#include <QElapsedTimer>

#include "BenchDatabaseFixture.h"
#include "app/CKOLMApp.h"
#include "app/CKOLMView.h"
#include "app/CMainFrame.h"
#include "panes/CDlgDataList.h"
#include "platform/Language.h"
#include "platform/ScriptedMessageBox.h"
#include "store/TestDatabase.h"

namespace {

// The files the program needs at start-up, from the build's program folder.
void CopyShippedFiles(const std::filesystem::path& to)
{
    for (const char* file : {"XYZ1NM.STD", "V2.STD", "libVENKEng.so"})
        std::filesystem::copy_file(std::filesystem::path(KOLM_PROGRAM_DIR) / file, to / file);
}

// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double StatusMegabytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string name;
    double kb = 0;
    while (status >> name) {
        if (name == key + ":") {
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// Lets every queued event run, the paints included.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Time from the start of the program to the end of the view's first-showing
// set-up, which holds the load of the working database and the listing of
// its tests; "load_ms" is the set-up alone, from the window being shown.
void BM_StartWithWorkingDatabase(benchmark::State& state)
{
    const int tests = int(state.range(0));
    TempFolder folder;
    CopyShippedFiles(folder.Path());
    if (tests > 0) {
        TestDatabase db(folder.Profiles());
        db.OpenTempDatabase();
        CSpectDataInfo record = SampleRecord();
        db.InsertTestRecord(record);
        FillByCopying(db.GetDatabasePath(), tests);
    }
    ScriptedMessageBox boxes;
    for (auto _ : state) {
        boxes.Answer(IDYES);  // restore the tests
        CKOLMApp app;
        if (!app.InitInstance({}, "en_US.UTF-8")) {
            state.SkipWithError("start-up failed");
            break;
        }
        CKOLMView* view = app.GetMainWnd()->GetActiveView();
        QElapsedTimer timer;
        timer.start();
        while (!view->IsInitialized() && timer.elapsed() < 120000)
            QCoreApplication::processEvents();
        state.counters["load_ms"] = double(timer.nsecsElapsed()) / 1e6;
        if (view->DataListPane().m_list->GetItemCount() != tests)
            state.SkipWithError("wrong row count");
        state.PauseTiming();
        // The list shown and drawn, as the operator sees it.
        view->DataListPane().m_list->window()->activateWindow();
        Settle();
        view->DataListPane().m_list->repaint();
        state.counters["rss_mb"] = StatusMegabytes("VmRSS");
        state.counters["peak_mb"] = StatusMegabytes("VmHWM");
        app.ExitInstance();
        state.ResumeTiming();
    }
}
// One start per process, as the operator starts the program.
BENCHMARK(BM_StartWithWorkingDatabase)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One more test listed: its row appended and the list drawn, with `range(0)`
// rows already there and the list scrolled to the last, as in a continuous run.
void BM_AppendRowAndDraw(benchmark::State& state)
{
    const int existing = int(state.range(0));
    TempFolder folder;
    g_english = 1;
    CSpectDataInfo record = SampleRecord();
    record.TypeCode = 0;
    record.Ver = 1210;
    CSysSettingInfo settings;
    std::vector<CSpectDataInfo> records;
    records.reserve(std::size_t(existing) + 1000);
    records.assign(std::size_t(existing), record);

    auto pane = std::make_unique<CDlgDataList>();
    pane->Create(nullptr);
    pane->m_pSpectData = &record;
    pane->m_pSysSetting = &settings;
    pane->SetRecordList(&records, DocumentLock());
    pane->InitList();
    pane->resize(1200, 600);
    pane->show();
    pane->AppendTestRows(existing);
    Settle();

    for (auto _ : state) {
        records.push_back(record);
        pane->AppendTestRow();
        Settle();
    }
    state.counters["rows"] = double(pane->m_list->GetItemCount());
    g_english = 0;
}
BENCHMARK(BM_AppendRowAndDraw)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
