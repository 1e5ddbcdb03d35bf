// The host cost of one test, measured on the whole program: the main window
// (offscreen) connected to the instrument simulator over a pseudo-terminal
// with the framed protocol, tests run through the view's own commands.
//
// Per test:
// - "wall_ms": from the command (single test) or from the previous test's end
//   (continuous run) to the row committed and drawn: the end of the first
//   event pass after the row appeared that painted (a test is shown only
//   once its durable commit has ended).
// - "wait_ms": the part of it spent waiting on the instrument, up to the
//   reply that carried the measurement: every interval between a request's
//   last byte reaching the simulator and its reply written out in full
//   (simulator-side timestamps), together with every deliberate sleep of the
//   program's threads (the test loop's pauses, the command's waits for the
//   listener); overlapping intervals count once. Nothing after the
//   measurement's reply is subtracted: from there to the drawn row all is
//   host work (decode, TM-30, the durable insert, the list and the panes).
// - "host_ms" = wall_ms - wait_ms; "tail_ms" is its part after the
//   measurement's reply, "store_ms" the durable insert within it (the
//   database's own call, timed), "flush_ms" the disk flushes within it
//   (fdatasync, timed; "flushes" how many) and "host_less_flush_ms" the host
//   cost without them: the flush time is the disk's, and varies widely on a
//   shared machine. "tail_less_flush_ms" is the program's own work from the
//   measurement's reply to the row drawn, the commit's flushes left out.
// - "host_port_ms": as host_ms, but waiting on the instrument as the program
//   sees it: the time spent in the link's reads of replies (from a request
//   written until its reply's bytes are read) instead of the simulator's own
//   request-to-reply times. The difference is the pseudo-terminal's delivery
//   and the simulator's wake-ups, which a real line replaces with its own.
// - "cpu_ms": CPU time of the process over the test's wall time, the
//   simulator's thread excluded (every core counted; for the 2-core goal).
// Each figure is the median over the run's tests; --benchmark_repetitions
// gives the median of several runs.
//
// BM_StopTest and BM_ExitDuringTest: a single test of a 60 s integration
// (ten progress steps of 6 s) stopped in its first step, by Stop Test from
// the menu ("stop_ms" until "Listening" shows, "commands_ms" until Single
// Test is on again) or by the program's exit ("exit_ms" for the test control
// to end every thread); the goal of each is 100 ms. Medians over the tests.
//
//   bench_single_test --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// The program's sleeps and its stores are timed by wrapping those functions
// at link time (see bench/CMakeLists.txt).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "BenchDatabaseFixture.h"
#include "BenchProgram.h"
#include "app/CKOLMApp.h"
#include "app/CKOLMView.h"
#include "app/CMainFrame.h"
#include "app/CMyDlgBar.h"
#include "control/TestControl.h"
#include "panes/CDlgDataList.h"
#include "platform/Profile.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/WinTypes.h"
#include "platform/gui/CommandManager.h"
#include "platform/gui/MultiPaneCtrl.h"
#include "resources/CommandIds.h"
#include "tests/support/DemoMeasurement.h"
#include "tests/support/InstrumentSimulator.h"

namespace {

using Clock = std::chrono::steady_clock;
using Ns = std::int64_t;

Ns Now() { return Clock::now().time_since_epoch().count(); }
Ns ToNs(Clock::time_point t) { return t.time_since_epoch().count(); }
double Ms(Ns ns) { return double(ns) / 1e6; }

struct Interval {
    Ns begin;
    Ns end;
};

std::mutex g_timesMutex;
std::vector<Interval> g_sleeps;
std::vector<Interval> g_commits;
std::vector<Interval> g_syncs;
std::vector<Interval> g_portReads;
Ns g_measurementRead = 0;  // the end of the read that completed the last measurement reply

}  // namespace

// Every flush to disk of the database (SQLite calls fdatasync), timed; this
// definition takes the place of the C library's for the whole program.
extern "C" int fdatasync(int fd)
{
    const Ns begin = Now();
    const int r = int(syscall(SYS_fdatasync, fd));
    const Ns end = Now();
    std::lock_guard lock(g_timesMutex);
    g_syncs.push_back({begin, end});
    return r;
}

// Every Sleep of the program, timed (linked with --wrap=_Z5Sleepj).
extern "C" void __real__Z5Sleepj(DWORD ms);  // NOLINT(bugprone-reserved-identifier)
extern "C" void __wrap__Z5Sleepj(DWORD ms)   // NOLINT(bugprone-reserved-identifier)
{
    const Ns begin = Now();
    __real__Z5Sleepj(ms);
    const Ns end = Now();
    std::lock_guard lock(g_timesMutex);
    g_sleeps.push_back({begin, end});
}

// Every read of a reply from the port, timed (linked with --wrap): the
// program waits in it for the instrument's bytes.
extern "C" int __real__ZN6Serial4ReadER10SerialPortPhi(void* serial, void* port, unsigned char* data, int n);
extern "C" int __wrap__ZN6Serial4ReadER10SerialPortPhi(void* serial, void* port, unsigned char* data, int n)
{
    const Ns begin = Now();
    const int read = __real__ZN6Serial4ReadER10SerialPortPhi(serial, port, data, n);
    const Ns end = Now();
    std::lock_guard lock(g_timesMutex);
    g_portReads.push_back({begin, end});
    if (n >= 1000)
        g_measurementRead = end;
    return read;
}

// Every store of a test, timed from its insert to the end of its durable
// commit (linked with --wrap); the test is shown only after it.
extern "C" int __real__ZN8TestRows16InsertTestRecordER14CSpectDataInfo(void* db, CSpectDataInfo& record);
extern "C" int __wrap__ZN8TestRows16InsertTestRecordER14CSpectDataInfo(void* db, CSpectDataInfo& record)
{
    const Ns begin = Now();
    const int stored = __real__ZN8TestRows16InsertTestRecordER14CSpectDataInfo(db, record);
    const Ns end = Now();
    std::lock_guard lock(g_timesMutex);
    g_commits.push_back({begin, end});
    return stored;
}

namespace {

// The end of the commit of the store that began after `start`; 0 while none has ended.
Ns CommitEnd(Ns start)
{
    std::lock_guard lock(g_timesMutex);
    for (const Interval& c : g_commits)
        if (c.begin >= start && c.end != 0)
            return c.end;
    return 0;
}

// Length of the union of the intervals clipped to [from, to].
Ns CoveredLength(std::vector<Interval> intervals, Ns from, Ns to)
{
    std::sort(intervals.begin(), intervals.end(),
              [](const Interval& a, const Interval& b) { return a.begin < b.begin; });
    Ns covered = 0;
    Ns reach = from;
    for (const Interval& i : intervals) {
        const Ns b = std::max(i.begin, reach);
        const Ns e = std::min(i.end, to);
        if (e > b) {
            covered += e - b;
            reach = e;
        }
    }
    return covered;
}

// CPU time of one thread of this process, by its thread id.
Ns ThreadCpu(pid_t tid)
{
    timespec ts{};
    const clockid_t clock = clockid_t((~unsigned(tid) << 3) | 6);  // per-thread, scheduler clock
    clock_gettime(clock, &ts);
    return Ns(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

Ns ProcessCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return Ns(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::set<pid_t> Tasks()
{
    std::set<pid_t> tasks;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        tasks.insert(pid_t(std::stoi(entry.path().filename().string())));
    return tasks;
}

// Counts paint events of the view's panes (the data list among them).
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* view) : m_view(view) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    int Paints() const { return m_paints; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            m_view->isAncestorOf(static_cast<QWidget*>(watched)))
            ++m_paints;
        return false;
    }

private:
    QWidget* m_view;
    int m_paints = 0;
};

// The program with the simulator on its serial port, in a fresh program folder.
class Session {
public:
    explicit Session(TempFolder& folder, int addSecond)
    {
        SimInstrument instrument;
        instrument.speaksLegacy = false;
        instrument.measurementSource = [sequence = 0](const SimInstrument&) mutable {
            return DemoMeasurementBody(sequence++);
        };
        const std::set<pid_t> before = Tasks();
        m_sim = std::make_unique<InstrumentSimulator>(instrument);
        for (pid_t tid : Tasks())
            if (!before.count(tid))
                m_simTid = tid;
        ::setenv("KOLM_SERIAL_SCAN", "0", 1);
        ::setenv("KOLM_SERIAL_PORTS", m_sim->Path().c_str(), 1);
        const CString cfg = CString::FromUtf8((folder.Path() / "kolm.cfg").string());
        WritePrivateProfileStringW(u"SETTING", u"COMPORT", CString::FromUtf8(m_sim->Path()), cfg);
        WritePrivateProfileStringW(u"SETTING", u"ISWIFI", u"1", cfg);
        CString seconds;
        seconds.Format(u"%d", addSecond);
        WritePrivateProfileStringW(u"SETTING", u"ADDSECOND", seconds, cfg);
    }
    ~Session()
    {
        m_app.ExitInstance();
        ::unsetenv("KOLM_SERIAL_SCAN");
        ::unsetenv("KOLM_SERIAL_PORTS");
    }

    // False when the program did not start or found no instrument.
    bool Start()
    {
        m_boxes.Answer(IDYES);  // restore the listed tests
        if (!m_app.InitInstance({}, "en_US.UTF-8"))
            return false;
        m_wakeUp.start(50);
        return RunUntil([&] { return Listening(); }, 60000);
    }

    CKOLMView& View() { return *m_app.GetMainWnd()->GetActiveView(); }
    CommandManager& Commands() { return m_app.GetMainWnd()->Commands(); }
    int Rows() { return View().DataListPane().m_list->GetItemCount(); }
    bool Listening()
    {
        Commands().UpdateAll();
        return StatusSaysListening() && Commands().Action(ID_SINGLE_TEST)->isEnabled();
    }
    bool StatusSays(const QString& text) { return m_app.GetMainWnd()->GetStatusPane(1)->text() == text; }
    bool StatusSaysListening() { return StatusSays(QStringLiteral("Listening")); }
    int Progress() { return m_app.GetMainWnd()->GetDialogBar()->GetProgressCtrl()->value(); }
    InstrumentSimulator& Sim() { return *m_sim; }
    // The data list's tab becomes the active one (the default layout holds
    // every pane in one tab group).
    void ShowDataList()
    {
        const QWidget* list = &View().DataListPane();
        MultiPaneCtrl& panes = View().PaneCtrl();
        MultiPaneNode* group = panes.FirstTabGroup();
        for (int i = 0; group && i < group->TabCount(); ++i)
            if (group->tabs[std::size_t(i)].window == list)
                panes.ActivateTab(group, i);
        RunUntil([] { return false; }, 200);
    }
    Ns CpuNow() { return ProcessCpu() - ThreadCpu(m_simTid); }
    int Boxes() const { return m_boxes.Count(); }

    // Runs the events until the condition holds; false on time-out.
    static bool RunUntil(const std::function<bool()>& condition, int timeoutMs)
    {
        const Ns until = Now() + Ns(timeoutMs) * 1000000;
        while (!condition()) {
            if (Now() > until)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

private:
    std::unique_ptr<InstrumentSimulator> m_sim;
    pid_t m_simTid = 0;
    ScriptedMessageBox m_boxes;
    CKOLMApp m_app;
    QTimer m_wakeUp;  // the event loop never waits for long
};

struct TestFigures {
    double wall = 0;
    double wait = 0;
    double tail = 0;
    double cpu = 0;
    double store = 0;
    double flush = 0;
    double flushes = 0;
    double portWait = 0;
};

// Gives the command (0: none), then runs events until `rows` rows are listed
// and the panes painted what changed: the end of the last event pass that
// painted, or the time the row was seen when nothing needed painting, or the
// end of the durable commit of the store begun after `start` when that comes
// later; 0 when the command was refused or on time-out. Not inlined, so that a profiler can
// collect within it alone (valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='*RunUntilRowDrawn*').
[[gnu::noinline]] Ns RunUntilRowDrawn(Session& s, const PaintWatch& paints, int rows, UINT command, Ns start)
{
    int seen = paints.Paints();
    if (command != 0 && !s.Commands().Execute(command))
        return 0;
    if (!Session::RunUntil([&] { return s.Rows() >= rows; }, 60000))
        return 0;
    Ns drawn = Now();
    // The pass that listed the row may have painted already.
    for (int quiet = 0; quiet < 3;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (paints.Paints() != seen) {
            seen = paints.Paints();
            drawn = Now();
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    if (!Session::RunUntil([&] { return CommitEnd(start) != 0; }, 60000))
        return 0;
    return std::max(drawn, CommitEnd(start));
}

// The figures of one test that began at `start`, ended drawn at `drawn`.
TestFigures Figures(Session& s, Ns start, Ns drawn, Ns cpuStart, Ns cpuEnd)
{
    std::vector<Interval> waits;
    Ns measurement = start;
    for (const SimRequest& r : s.Sim().Requests()) {
        const Ns received = ToNs(r.received);
        const Ns answered = ToNs(r.answered);
        if (answered < start || received > drawn || answered == 0)
            continue;
        waits.push_back({received, answered});
        if (r.replyBytes >= 1000)
            measurement = std::max(measurement, answered);
    }
    TestFigures f;
    {
        std::lock_guard lock(g_timesMutex);
        for (const Interval& c : g_commits)
            if (c.begin >= start && c.end <= drawn)
                f.store = Ms(c.end - c.begin);
        for (const Interval& c : g_syncs)
            if (c.begin >= start && c.end <= drawn) {
                f.flush += Ms(c.end - c.begin);
                ++f.flushes;
            }
        waits.insert(waits.end(), g_sleeps.begin(), g_sleeps.end());
        std::vector<Interval> portWaits = g_sleeps;
        portWaits.insert(portWaits.end(), g_portReads.begin(), g_portReads.end());
        const Ns measurementRead = std::max(start, g_measurementRead);
        f.portWait = Ms(CoveredLength(std::move(portWaits), start, measurementRead));
    }
    f.wall = Ms(drawn - start);
    f.wait = Ms(CoveredLength(std::move(waits), start, measurement));
    f.tail = Ms(drawn - measurement);
    f.cpu = Ms(cpuEnd - cpuStart);
    return f;
}

void ClearRecords(Session& s)
{
    s.Sim().ClearRequests();
    std::lock_guard lock(g_timesMutex);
    g_sleeps.clear();
    g_commits.clear();
    g_syncs.clear();
    g_portReads.clear();
    g_measurementRead = 0;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void Report(benchmark::State& state, const std::vector<TestFigures>& tests)
{
    auto median = [&](double TestFigures::*field, bool minusWait) {
        std::vector<double> v;
        for (const TestFigures& f : tests)
            v.push_back(f.*field - (minusWait ? f.wait : 0));
        return Median(v);
    };
    state.counters["host_ms"] = median(&TestFigures::wall, true);
    state.counters["wall_ms"] = median(&TestFigures::wall, false);
    state.counters["wait_ms"] = median(&TestFigures::wait, false);
    state.counters["tail_ms"] = median(&TestFigures::tail, false);
    state.counters["cpu_ms"] = median(&TestFigures::cpu, false);
    state.counters["store_ms"] = median(&TestFigures::store, false);
    state.counters["flush_ms"] = median(&TestFigures::flush, false);
    state.counters["flushes"] = median(&TestFigures::flushes, false);
    std::vector<double> tailBeyondFlush;
    for (const TestFigures& f : tests)
        tailBeyondFlush.push_back(f.tail - f.flush);
    state.counters["tail_less_flush_ms"] = Median(tailBeyondFlush);
    std::vector<double> beyondFlush;
    for (const TestFigures& f : tests)
        beyondFlush.push_back(f.wall - f.wait - f.flush);
    state.counters["host_less_flush_ms"] = Median(beyondFlush);
    std::vector<double> beyondPortWaits;
    for (const TestFigures& f : tests)
        beyondPortWaits.push_back(f.wall - f.portWait);
    state.counters["host_port_ms"] = Median(beyondPortWaits);
    std::vector<double> hosts;
    for (const TestFigures& f : tests)
        hosts.push_back(f.wall - f.wait);
    state.counters["host_max_ms"] = hosts.empty() ? 0 : *std::max_element(hosts.begin(), hosts.end());
    state.counters["tests"] = double(tests.size());
}

// A working database of `listed` copies of one simulator test, made by a
// first run of the program.
bool PrepareListedTests(TempFolder& folder, int listed)
{
    if (listed == 0)
        return true;
    {
        Session s(folder, 3);
        if (!s.Start() || !s.Commands().Execute(ID_SINGLE_TEST) ||
            !Session::RunUntil([&] { return s.Rows() == 1 && s.Listening(); }, 60000))
            return false;
    }
    // The program kept its tests under a dated name at exit; they come back
    // as the working database of a session that did not end.
    const std::filesystem::path profiles = folder.Path() / "profiles";
    const std::filesystem::path working = profiles / "KOLM_tmp.db";
    for (const auto& entry : std::filesystem::directory_iterator(profiles))
        if (entry.path().extension() == ".db")
            std::filesystem::rename(entry.path(), working);
    if (!std::filesystem::exists(working))
        return false;
    FillByCopying(CString::FromUtf8(working.string()), listed);
    return true;
}

// The program started on range(0) tests (the shipped files copied first),
// connected, and with the data list's tab active when range(2) is 1; null,
// with the benchmark's error set, when it is not.
std::unique_ptr<Session> StartOnListedTests(benchmark::State& state, TempFolder& folder, int addSecond)
{
    const int listed = int(state.range(0));
    CopyShippedFiles(folder.Path());
    if (!PrepareListedTests(folder, listed)) {
        state.SkipWithError("could not list the first tests");
        return nullptr;
    }
    auto session = std::make_unique<Session>(folder, addSecond);
    if (!session->Start() || session->Rows() != listed) {
        state.SkipWithError("start-up or connection failed");
        return nullptr;
    }
    if (state.range(2))
        session->ShowDataList();
    return session;
}

// range(0) tests listed first, range(1) single tests; range(2) 1: the data
// list shown (its tab active) rather than the first pane.
void BM_SingleTest(benchmark::State& state)
{
    const int listed = int(state.range(0));
    const int count = int(state.range(1));
    for (auto _ : state) {
        TempFolder folder;
        const std::unique_ptr<Session> session = StartOnListedTests(state, folder, 3);
        if (!session)
            break;
        Session& s = *session;
        PaintWatch paints(&s.View());
        std::vector<TestFigures> tests;
        for (int i = 0; i < count; ++i) {
            Session::RunUntil([] { return false; }, 200);  // the listener at its pace again
            ClearRecords(s);
            const Ns cpuStart = s.CpuNow();
            const Ns start = Now();
            const Ns drawn = RunUntilRowDrawn(s, paints, listed + i + 1, ID_SINGLE_TEST, start);
            const Ns cpuEnd = s.CpuNow();
            if (drawn == 0) {
                state.SkipWithError("no row drawn");
                break;
            }
            tests.push_back(Figures(s, start, drawn, cpuStart, cpuEnd));
            if (!Session::RunUntil([&] { return s.Listening(); }, 60000)) {
                state.SkipWithError("the test did not end");
                break;
            }
        }
        Report(state, tests);
        state.counters["boxes"] = s.Boxes();
    }
}
BENCHMARK(BM_SingleTest)
    ->ArgNames({"listed", "tests", "list_shown"})
    ->Args({0, 15, 0})
    ->Args({1000, 15, 0})
    ->Args({1000, 15, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A continuous run appending every reading, range(0) tests listed first;
// range(1) rows measured after the first; range(2) as for single tests.
void BM_ContinuousTest(benchmark::State& state)
{
    const int listed = int(state.range(0));
    const int count = int(state.range(1));
    for (auto _ : state) {
        TempFolder folder;
        const std::unique_ptr<Session> session = StartOnListedTests(state, folder, 0);
        if (!session)
            break;
        Session& s = *session;
        PaintWatch paints(&s.View());
        if (!s.Commands().Execute(ID_CONTINUOUS_TEST)) {
            state.SkipWithError("continuous test refused");
            break;
        }
        Ns start = RunUntilRowDrawn(s, paints, listed + 1, 0, Now());
        Ns cpuStart = s.CpuNow();
        std::vector<TestFigures> tests;
        for (int i = 0; i < count && start != 0; ++i) {
            const Ns drawn = RunUntilRowDrawn(s, paints, listed + i + 2, 0, start);
            const Ns cpuEnd = s.CpuNow();
            if (drawn == 0) {
                state.SkipWithError("no row drawn");
                break;
            }
            tests.push_back(Figures(s, start, drawn, cpuStart, cpuEnd));
            start = drawn;
            cpuStart = cpuEnd;
        }
        s.Commands().Execute(ID_STOP_TEST);
        Session::RunUntil([&] { return s.Listening(); }, 60000);
        Report(state, tests);
        state.counters["boxes"] = s.Boxes();
    }
}
BENCHMARK(BM_ContinuousTest)
    ->ArgNames({"listed", "tests", "list_shown"})
    ->Args({1000, 20, 0})
    ->Args({1000, 20, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The program connected to an instrument that integrates for 60 s (one
// spectrum: ten steps of 6 s); null, with the benchmark's error set, when it
// is not.
std::unique_ptr<Session> StartWithALongIntegration(benchmark::State& state, TempFolder& folder)
{
    CopyShippedFiles(folder.Path());
    auto session = std::make_unique<Session>(folder, 3);
    session->Sim().Configure([](SimInstrument& s) { s.integrationUs = 60000000; });
    if (!session->Start()) {
        state.SkipWithError("start-up or connection failed");
        return nullptr;
    }
    return session;
}

// Single Test, returning once its first step of the sampling wait runs.
bool IntoTheFirstStep(Session& s)
{
    const auto stepping = [&] { return s.StatusSays(QStringLiteral("Testing")) && s.Progress() == 10; };
    if (!s.Commands().Execute(ID_SINGLE_TEST) || !Session::RunUntil(stepping, 60000))
        return false;
    Session::RunUntil([] { return false; }, 30);  // well inside the step
    return stepping();
}

// range(0) tests, each stopped in its first step.
void BM_StopTest(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        TempFolder folder;
        const std::unique_ptr<Session> session = StartWithALongIntegration(state, folder);
        if (!session)
            break;
        Session& s = *session;
        std::vector<double> stops;
        std::vector<double> commands;
        for (int i = 0; i < count; ++i) {
            if (!IntoTheFirstStep(s)) {
                state.SkipWithError("the test did not begin its wait");
                break;
            }
            const Ns start = Now();
            if (!s.Commands().Execute(ID_STOP_TEST) ||
                !Session::RunUntil([&] { return s.StatusSaysListening(); }, 60000)) {
                state.SkipWithError("the stop did not end the test");
                break;
            }
            stops.push_back(Ms(Now() - start));
            if (!Session::RunUntil([&] { return s.Listening(); }, 60000)) {
                state.SkipWithError("the commands did not come back");
                break;
            }
            commands.push_back(Ms(Now() - start));
        }
        state.counters["stop_ms"] = Median(stops);
        state.counters["commands_ms"] = Median(commands);
        state.counters["tests"] = double(stops.size());
        state.counters["boxes"] = s.Boxes();
    }
}
BENCHMARK(BM_StopTest)->ArgNames({"tests"})->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

// range(0) starts of the program, each closed in the first step of a test.
void BM_ExitDuringTest(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        std::vector<double> exits;
        for (int i = 0; i < count; ++i) {
            TempFolder folder;
            const std::unique_ptr<Session> session = StartWithALongIntegration(state, folder);
            if (!session)
                break;
            Session& s = *session;
            if (!IntoTheFirstStep(s)) {
                state.SkipWithError("the test did not begin its wait");
                break;
            }
            // What the view's destruction runs first.
            const Ns start = Now();
            s.View().GetTestControl().Shutdown();
            exits.push_back(Ms(Now() - start));
        }
        state.counters["exit_ms"] = Median(exits);
        state.counters["tests"] = double(exits.size());
    }
}
BENCHMARK(BM_ExitDuringTest)->ArgNames({"tests"})->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
