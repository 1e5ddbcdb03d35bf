// The main view as the operator meets it (offscreen; no instrument):
// - start-up on a working database of 10,000 tests, each with its full
//   spectrum: the time to the main window's first frame drawn ("window_ms")
//   and to every test listed (the benchmark's time), with the memory the
//   program then holds ("rss_mb"; Arg 0 gives the idle figure);
// - the host cost of appending one test's row to the data list and drawing it;
// - Delete Selected of every other test of 2,000 listed, from the menu: the
//   window goes on answering meanwhile. A timer asks for a command every
//   5 ms (refused while the delete runs); "longest_pass_ms" is the longest
//   time without an event pass (between two of its ticks, or the command's
//   start or end and the tick next to it), the goal being under 100 ms;
//   "passes" the ticks that came. The benchmark's time is the delete's.
// Run each start-up on its own (--benchmark_filter=.../10000$): the memory is
// the process's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <sys/resource.h>

#include "BenchDatabaseFixture.h"
#include "BenchProgram.h"
#include "FirstFrameClock.h"
#include "app/CKOLMApp.h"
#include "app/CKOLMView.h"
#include "app/CMainFrame.h"
#include "panes/CDlgDataList.h"
#include "platform/Language.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/gui/CommandManager.h"
#include "platform/gui/XListCtrl.h"
#include "resources/CommandIds.h"

namespace {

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

// The CPU time of the whole process (every thread) in milliseconds: user
// and system time together, or the system time alone.
double ProcessCpuMs(bool systemOnly = false)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return (systemOnly ? 0.0 : ms(usage.ru_utime)) + ms(usage.ru_stime);
}

// Time from the start of the program (the application's InitInstance) until
// every test is listed, which holds the load of the working database;
// "window_ms" is the time to the main window's first frame drawn and
// "load_ms" the view's first-showing set-up alone, from the window being
// shown. "cpu_ms" is the CPU time of every thread of the process over the
// same span (the benchmark's CPU time is the UI thread's), "sys_ms" the part
// of it spent in the system.
void BM_StartWithWorkingDatabase(benchmark::State& state)
{
    const int tests = int(state.range(0));
    TempFolder folder;
    CopyShippedFiles(folder.Path());
    if (tests > 0)
        FillWorkingDatabase(folder, tests);
    ScriptedMessageBox boxes;
    for (auto _ : state) {
        boxes.Answer(IDYES);  // restore the tests
        CKOLMApp app;
        QElapsedTimer sinceStart;
        const double cpuAtStart = ProcessCpuMs();
        const double systemAtStart = ProcessCpuMs(true);
        sinceStart.start();
        const FirstFrameClock firstFrame(sinceStart);
        if (!app.InitInstance({}, "en_US.UTF-8")) {
            state.SkipWithError("start-up failed");
            break;
        }
        CKOLMView* view = app.GetMainWnd()->GetActiveView();
        QElapsedTimer timer;
        timer.start();
        while ((!view->IsInitialized() || firstFrame.DrawnMs() < 0) && timer.elapsed() < 120000)
            QCoreApplication::processEvents();
        state.counters["load_ms"] = double(timer.nsecsElapsed()) / 1e6;
        state.counters["listed_ms"] = double(sinceStart.nsecsElapsed()) / 1e6;
        state.counters["cpu_ms"] = ProcessCpuMs() - cpuAtStart;
        state.counters["sys_ms"] = ProcessCpuMs(true) - systemAtStart;
        state.counters["window_ms"] = firstFrame.DrawnMs();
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
        pane->AppendTestRows(1);
        Settle();
    }
    state.counters["rows"] = double(pane->m_list->GetItemCount());
    g_english = 0;
}
BENCHMARK(BM_AppendRowAndDraw)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(500);

void BM_DeleteSelectedKeepsTheWindowAnswering(benchmark::State& state)
{
    const int tests = int(state.range(0));
    // No instrument: the connection thread finds no port and leaves the link free.
    setenv("KOLM_SERIAL_SCAN", "0", 1);
    for (auto _ : state) {
        state.PauseTiming();
        TempFolder folder;
        CopyShippedFiles(folder.Path());
        FillWorkingDatabase(folder, tests);
        ScriptedMessageBox boxes;
        boxes.Answer(IDYES);  // restore the tests
        CKOLMApp app;
        if (!app.InitInstance({}, "en_US.UTF-8")) {
            state.SkipWithError("start-up failed");
            break;
        }
        CKOLMView* view = app.GetMainWnd()->GetActiveView();
        QElapsedTimer loading;
        loading.start();
        while (!view->IsInitialized() && loading.elapsed() < 120000)
            QCoreApplication::processEvents();
        CXListCtrl& list = *view->DataListPane().m_list;
        if (list.GetItemCount() != tests) {
            state.SkipWithError("wrong row count");
            break;
        }
        for (int row = 0; row < tests; row += 2)
            list.ClickCheckbox(row, 0);  // every other test unticked
        CommandManager& commands = app.GetMainWnd()->Commands();
        std::vector<qint64> ticks;
        bool deleting = false;
        QElapsedTimer clock;
        QTimer clicks;
        clicks.setInterval(5);
        QObject::connect(&clicks, &QTimer::timeout, [&] {
            if (!deleting)
                return;
            ticks.push_back(clock.nsecsElapsed());
            commands.Execute(ID_OPEN_DATABASE);
        });
        clicks.start();
        clock.start();
        deleting = true;
        state.ResumeTiming();
        commands.Execute(ID_DELETE_SELECTED);
        state.PauseTiming();
        deleting = false;
        clicks.stop();
        const qint64 end = clock.nsecsElapsed();
        if (list.GetItemCount() != tests / 2)
            state.SkipWithError("the ticked tests were not deleted");
        qint64 longest = 0;
        qint64 previous = 0;
        for (qint64 tick : ticks) {
            longest = std::max(longest, tick - previous);
            previous = tick;
        }
        longest = std::max(longest, end - previous);
        state.counters["longest_pass_ms"] = double(longest) / 1e6;
        state.counters["passes"] = double(ticks.size());
        app.ExitInstance();
        state.ResumeTiming();
    }
    unsetenv("KOLM_SERIAL_SCAN");
}
BENCHMARK(BM_DeleteSelectedKeepsTheWindowAnswering)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
