// The start of the whole program on a working database of 10,000 stored
// tests, as main runs it: each start in a process of its own, forked before
// the toolkit exists, that takes the program folder and begins the working
// file's check, starts the toolkit (offscreen) with the program's own message
// boxes, and starts the program. The restore question is answered Yes by a timer, at once or after
// range(1) ms, as an operator would click it.
//
// Figures, in ms from the start of main's work (the process's own loading
// not counted):
// - "box_ms": the restore question on screen;
// - "window_ms": the main window's first frame drawn;
// - "listed_ms": every test listed (the question's wait included);
// - "after_answer_ms": from the answer to every test listed;
// - "peak_mb": the most memory the process held.
//
//   bench_startup --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include "BenchDatabaseFixture.h"
#include "BenchProgram.h"
#include "FirstFrameClock.h"
#include "app/CKOLMApp.h"
#include "app/CKOLMView.h"
#include "panes/CDlgDataList.h"
#include "platform/MessageBox.h"
#include "platform/gui/NumericLocale.h"
#include "platform/gui/QtMessageBox.h"
#include "store/TestDatabase.h"

namespace {

// What a child reports: box, window, listed, answer (ms), rows, peak memory (MB).
using Figures = std::array<double, 6>;

double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string name;
    double kb = 0;
    while (status >> name) {
        if (name == "VmHWM:") {
            status >> kb;
            break;
        }
        status.ignore(1 << 16, '\n');
    }
    return kb / 1024.0;
}

// One start, in the child; the figures go to `fd`. The child ends without the
// program's exit, which would archive the working database.
[[noreturn]] void StartOnce(int answerAfterMs, int fd)
{
    Figures figures{-1, -1, -1, -1, 0, 0};
    QElapsedTimer since;
    since.start();
    const auto ms = [&since] { return double(since.nsecsElapsed()) / 1e6; };
    // As main does, in its order: the folder taken and the check begun, then the toolkit.
    CKOLMApp app;
    app.ClaimProgramFolder();
    static int argc = 1;
    static char name[] = "bench_startup";
    static char* argv[] = {name, nullptr};
    QApplication qtApp(argc, argv);
    ResetNumericLocale();
    QtMessageBox messageBoxes;
    SetMessageBoxHandler(&messageBoxes);

    QTimer answer;
    answer.callOnTimeout([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        if (figures[0] < 0)
            figures[0] = ms();
        if (ms() - figures[0] >= answerAfterMs) {
            figures[3] = ms();
            box->button(QMessageBox::Yes)->click();
        }
    });
    answer.start(1);
    const FirstFrameClock firstFrame(since);
    if (app.InitInstance({}, "en_US.UTF-8")) {
        CKOLMView* view = app.GetMainWnd()->GetActiveView();
        while ((!view->IsInitialized() || firstFrame.DrawnMs() < 0) && ms() < 120000)
            QCoreApplication::processEvents();
        figures[2] = ms();
        figures[1] = firstFrame.DrawnMs();
        figures[4] = view->DataListPane().m_list->GetItemCount();
    }
    figures[5] = PeakMegabytes();
    if (write(fd, figures.data(), sizeof figures) != sizeof figures)
        _exit(2);
    _exit(0);
}

// range(0) tests stored; range(1) ms before the question is answered.
void BM_StartProgram(benchmark::State& state)
{
    const int tests = int(state.range(0));
    TempFolder folder;
    CopyShippedFiles(folder.Path());
    FillWorkingDatabase(folder, tests);
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            StartOnce(int(state.range(1)), fds[1]);
        }
        close(fds[1]);
        Figures figures{};
        const bool read = ::read(fds[0], figures.data(), sizeof figures) == sizeof figures;
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!read || figures[2] < 0 || int(figures[4]) != tests) {
            state.SkipWithError("start-up failed or listed the wrong number of tests");
            break;
        }
        state.SetIterationTime(figures[2] / 1e3);
        state.counters["box_ms"] = figures[0];
        state.counters["window_ms"] = figures[1];
        state.counters["listed_ms"] = figures[2];
        state.counters["after_answer_ms"] = figures[2] - figures[3];
        state.counters["peak_mb"] = figures[5];
    }
}
BENCHMARK(BM_StartProgram)
    ->ArgNames({"tests", "answer_after_ms"})
    ->Args({10000, 0})
    ->Args({10000, 500})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    // No toolkit here: each start makes its own in a process of its own,
    // offscreen unless QT_QPA_PLATFORM names another platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
