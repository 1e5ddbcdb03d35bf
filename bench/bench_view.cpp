// Start-up as the operator meets it: the program starts on a working database
// of 10,000 tests, each with its full spectrum, until the main window shows
// them all in the data list and the panes (offscreen; no instrument).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include "BenchDatabaseFixture.h"
#include "app/CKOLMApp.h"
#include "app/CKOLMView.h"
#include "app/CMainFrame.h"
#include "platform/ScriptedMessageBox.h"
#include "store/TestDatabase.h"

namespace {

constexpr int kTests = 10000;

// The files the program needs at start-up, from the build's program folder.
void CopyShippedFiles(const std::filesystem::path& to)
{
    for (const char* file : {"XYZ1NM.STD", "V2.STD", "libVENKEng.so"})
        std::filesystem::copy_file(std::filesystem::path(KOLM_PROGRAM_DIR) / file, to / file);
}

// Time from the start of the program to the end of the view's first-showing
// set-up, which holds the load of the working database; "load_ms" is the
// set-up alone, from the window being shown.
void BM_StartWithWorkingDatabase(benchmark::State& state)
{
    TempFolder folder;
    CopyShippedFiles(folder.Path());
    {
        TestDatabase db(folder.Profiles());
        db.OpenTempDatabase();
        CSpectDataInfo record = SampleRecord();
        db.InsertTestRecord(record);
        FillByCopying(db.GetDatabasePath(), kTests);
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
        if (view->m_dlgDataList.m_list->GetItemCount() != kTests)
            state.SkipWithError("wrong row count");
        state.PauseTiming();
        app.ExitInstance();
        state.ResumeTiming();
    }
}
// One start per process, as the operator starts the program.
BENCHMARK(BM_StartWithWorkingDatabase)->Unit(benchmark::kMillisecond)->Iterations(1);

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
