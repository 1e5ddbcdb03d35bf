// Stop Test and the program's exit end a test at once, however long the
// instrument integrates: every wait of the test thread is cut into looks at
// the stop, the stop path then runs (supply off, sampling stopped,
// "Listening"), and nothing is left running. Without a stop the ten progress
// steps keep their time.
// KOLM_SCHEDULE_SEED repeats a run of the schedule; the seed is printed on failure.

#include <cstdlib>
#include <optional>
#include <random>

#include "tests/control/TestControlFixture.h"
#include "tests/support/SeededSchedule.h"

namespace {

using Clock = std::chrono::steady_clock;

// A stop ends the test within 100 ms of real time: the Release benchmark
// bench_single_test (BM_StopTest, BM_ExitDuringTest) measures it. The tests
// prove how: no sleep of the test thread is longer than one look at the
// stop, and once the stop is asked the thread sleeps at most once more
// before its stop path. They keep a ceiling of ten times the goal, which a
// wait that runs its length (a step lasts seconds here) would pass.
constexpr auto kLooseStopBound = 1s;
// A stop can find the thread inside one exchange, a reading or its commit
// (a flush to a busy disk may take seconds): those are not cut short, but
// nothing may hang. A long test not stopped runs for a minute here.
constexpr auto kStopEndsBound = 10s;

// The request of the command received last, or none.
std::optional<SimRequest> LastRequest(const std::vector<SimRequest>& requests, uint8_t command)
{
    const auto it =
        std::find_if(requests.rbegin(), requests.rend(), [&](const SimRequest& r) { return r.command == command; });
    if (it == requests.rend())
        return std::nullopt;
    return *it;
}

// The real clock and sleeps, each sleep noted with its length, the thread
// that slept and whether it began after the mark (the stop or the exit).
class NotedRealTiming : public TestTiming {
public:
    struct NotedSleep {
        DWORD ms;
        std::thread::id thread;
        bool afterMark;
    };
    void Sleep(DWORD ms) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_sleeps.push_back({ms, std::this_thread::get_id(), m_marked});
        }
        TestTiming::Sleep(ms);
    }
    void Mark()
    {
        std::lock_guard lock(m_mutex);
        m_marked = true;
    }
    // The sleeps of one thread.
    std::vector<NotedSleep> SleepsOf(std::thread::id thread) const
    {
        std::lock_guard lock(m_mutex);
        std::vector<NotedSleep> of;
        for (const NotedSleep& s : m_sleeps)
            if (s.thread == thread)
                of.push_back(s);
        return of;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<NotedSleep> m_sleeps;
    bool m_marked = false;
};

// In real time, against the simulator, as the operator meets it.
class StopInRealTime : public TestControlEndToEnd {
protected:
    StopInRealTime()
    {
        control = std::make_unique<TestControl>(*doc, link, ui, realTime);
        ui.onStatus = [this](const std::string& text) {
            std::lock_guard lock(m_mutex);
            m_shown.emplace_back(text, Clock::now());
        };
        ui.onProgress = [this](int position) {
            if (position == 10 && !m_stepping) {
                const std::thread::id thread = std::this_thread::get_id();
                const std::size_t slept = realTime.SleepsOf(thread).size();
                std::lock_guard lock(m_mutex);
                m_testThread = thread;
                m_sleptBeforeTheStep = slept;
                m_stepping = 1;
            }
        };
        // 60 s integration, one spectrum: each of the ten steps waits 6 s.
        sim.Configure([](SimInstrument& s) { s.integrationUs = 60000000; });
        UseSupply(supply);
    }
    ~StopInRealTime() override { control.reset(); }

    // Starts a single test and returns once its sampling wait has begun.
    void StartLongTest()
    {
        Connect();
        sim.ClearRequests();
        m_stepping = 0;
        control->OnSingleTest();
        const auto until = Clock::now() + kWait;
        while (!m_stepping && Clock::now() < until)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(m_stepping) << "the sampling wait never began";
        // The thread sleeps in the first step, which only a stop ends early.
        const auto sleptInTheStep = [&] {
            std::lock_guard lock(m_mutex);
            return realTime.SleepsOf(m_testThread).size() > m_sleptBeforeTheStep;
        };
        while (!sleptInTheStep() && Clock::now() < until)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(sleptInTheStep());
        ASSERT_TRUE(control->TestRunning());
    }
    std::thread::id TestThread()
    {
        std::lock_guard lock(m_mutex);
        return m_testThread;
    }
    // The stop is asked now: the sleeps of the test thread that begin from
    // here on are the stop path's.
    Clock::time_point MarkTheStop()
    {
        realTime.Mark();
        return Clock::now();
    }
    // When "Listening" was shown after `since`.
    std::optional<Clock::time_point> ListeningAfter(Clock::time_point since)
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [text, at] : m_shown)
            if (text == "Listening" && at >= since)
                return at;
        return std::nullopt;
    }
    // Every wait of the test thread looked at the stop at least every
    // kSleepStepMs, and after the stop it slept at most once more.
    void ExpectTheWaitsLookedAtTheStop()
    {
        const std::vector<NotedRealTiming::NotedSleep> sleeps = realTime.SleepsOf(TestThread());
        ASSERT_FALSE(sleeps.empty());
        int afterStop = 0;
        for (const NotedRealTiming::NotedSleep& s : sleeps) {
            EXPECT_LE(s.ms, kSleepStepMs) << "a wait that does not look at the stop";
            afterStop += s.afterMark ? 1 : 0;
        }
        EXPECT_LE(afterStop, 1) << "the thread went on waiting after the stop";
    }
    // Supply off and sampling stopped, nothing read or listed, the stop
    // request within the loose bound.
    void ExpectTheStopPathRan(Clock::time_point stopped)
    {
        const std::optional<SimRequest> stop = LastRequest(sim.Requests(), kStopSample);
        ASSERT_TRUE(stop.has_value()) << "sampling was not stopped";
        EXPECT_LT(stop->received - stopped, kLooseStopBound);
        EXPECT_EQ(0, sim.Instrument().sampling);
        const std::vector<Bytes> sent = supply.Requests();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(off, sent.back()) << "the supply was left on";
        EXPECT_TRUE(RequestsWith(kReadMeasurement).empty());
        EXPECT_TRUE(ui.Read([](const RecordingUi& u) { return u.appended.empty(); }));
        EXPECT_EQ(0, boxes.Count());
    }

    NotedRealTiming realTime;
    MeterSimulator supply;
    std::atomic<int> m_stepping{0};
    std::mutex m_mutex;
    std::thread::id m_testThread;
    std::size_t m_sleptBeforeTheStep = 0;
    std::vector<std::pair<std::string, Clock::time_point>> m_shown;
};

TEST_F(StopInRealTime, StopDuringALongSamplingWaitEndsTheTestWithinTheBound)
{
    StartLongTest();
    EXPECT_TRUE(control->CanStopTest());
    const Clock::time_point stopped = MarkTheStop();
    control->OnStopTest();
    const auto until = stopped + kWait;
    std::optional<Clock::time_point> listening;
    while (!(listening = ListeningAfter(stopped)) && Clock::now() < until)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(listening.has_value());
    EXPECT_LT(*listening - stopped, kLooseStopBound);
    ExpectTheStopPathRan(stopped);
    // The commands are back once the stop path has run.
    while (control->TestRunning() && Clock::now() < until)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(control->CanStopTest());
    EXPECT_TRUE(control->CanStartTest());
    ExpectTheWaitsLookedAtTheStop();
}

TEST_F(StopInRealTime, ExitDuringALongSamplingWaitEndsTheTestWithinTheBound)
{
    StartLongTest();
    const Clock::time_point closing = MarkTheStop();
    control->Shutdown();
    EXPECT_LT(Clock::now() - closing, kLooseStopBound);
    EXPECT_FALSE(control->TestRunning());
    EXPECT_TRUE(ListeningAfter(closing).has_value());
    ExpectTheStopPathRan(closing);
    ExpectTheWaitsLookedAtTheStop();
}

// Virtual time, as the other end-to-end tests.
class StopSchedule : public TestControlEndToEnd {
protected:
    ~StopSchedule() override { control->Shutdown(); }

    // Waits, after Stop Test, until the test thread has ended; on the way
    // Stop Test shows the stop taken (off) while the thread ends the test.
    // False when it has not ended within the bound.
    bool TestEnds(std::chrono::milliseconds bound)
    {
        const auto until = Clock::now() + bound;
        for (;;) {
            const bool running = control->TestRunning();
            const bool canStop = control->CanStopTest();
            if (running) {
                EXPECT_FALSE(canStop) << "Stop Test was on after the stop";
            }
            if (!running)
                return true;
            if (Clock::now() >= until)
                return false;
            std::this_thread::sleep_for(1ms);
        }
    }
    // Back to listening with the supply off, sampling stopped and every
    // reading shown stored.
    void CheckInvariants()
    {
        const auto until = Clock::now() + kWait;
        while (!(control->ListenerRunning() && !control->Busy()) && Clock::now() < until)
            std::this_thread::sleep_for(2ms);
        ASSERT_TRUE(control->ListenerRunning() && !control->Busy()) << "not listening again";
        EXPECT_EQ("Listening", ui.Read([](const RecordingUi& u) { return u.statusTexts.back(); }));
        ExpectStopped();
        const auto appended = ui.Read([](const RecordingUi& u) { return u.appended; });
        RawSqlite raw(WorkingFile());
        EXPECT_EQ(std::to_string(appended.size()), raw.Value("select count(*) from kolm_test_data"));
        EXPECT_EQ(0, boxes.Count());
    }
    void ExpectStopped()
    {
        const std::vector<SimRequest> requests = sim.Requests();
        auto last = [&](uint8_t command) {
            return std::find_if(requests.rbegin(), requests.rend(),
                                [&](const SimRequest& r) { return r.command == command; });
        };
        EXPECT_TRUE(last(kStopSample) <= last(kStartSample)) << "sampling was left running";
        EXPECT_EQ(0, sim.Instrument().sampling);
        const std::vector<Bytes> sent = supply.Requests();
        if (std::find(sent.begin(), sent.end(), on) != sent.end()) {
            EXPECT_TRUE(std::find(sent.rbegin(), sent.rend(), off) < std::find(sent.rbegin(), sent.rend(), on))
                << "the supply was left on";
        }
    }

    MeterSimulator supply;
};

// Single and continuous tests with a short or a very long integration time,
// stopped at a random moment (before the test has begun, in its waits, its
// polls, its reading, or after it ended): the test ends at once, and
// afterwards the control listens with the supply off and sampling stopped.
// Last, the program exits in the middle of a long test.
TEST_F(StopSchedule, StopAtAnyPointOfATestEndsItAndLeavesNothingRunning)
{
    SeededSchedule pick;

    UseSupply(supply);
    SetContinuousTiming(0, 0, 0, 1);
    Connect();
    const int steps = SeededSchedule::Steps(30);
    for (int step = 0; step < steps; ++step) {
        const bool continuous = pick(2) == 1;
        const bool longTime = pick(2) == 1;
        const int delayMs = pick(400);
        SCOPED_TRACE("step " + std::to_string(step) + (continuous ? " continuous" : " single") +
                     (longTime ? " 600 s" : " 50 ms") + " stop after " + std::to_string(delayMs) + " ms");
        // 600 s: each of the ten steps waits ten virtual minutes.
        sim.Configure([&](SimInstrument& s) {
            s.integrationUs = longTime ? 600000000 : 50000;
            s.sampleTimeMs = 20;
        });
        if (continuous)
            control->OnContinuousTest();
        else
            control->OnSingleTest();
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        control->OnStopTest();
        ASSERT_TRUE(TestEnds(kStopEndsBound)) << "the test went on after Stop";
        CheckInvariants();
        if (HasFailure())
            return;
    }

    sim.Configure([](SimInstrument& s) { s.integrationUs = 600000000; });
    control->OnSingleTest();
    std::this_thread::sleep_for(std::chrono::milliseconds(pick(400)));
    const Clock::time_point closing = Clock::now();
    control->Shutdown();
    EXPECT_LT(Clock::now() - closing, kStopEndsBound);
    EXPECT_FALSE(control->TestRunning());
    ExpectStopped();
}

// Nobody stops: the ten steps of the sampling wait each last W =
// averages x integration time / 10, one after the other.
TEST_F(TestControlEndToEnd, WithoutAStopTheTenStepsKeepTheirTime)
{
    // 1.3 s, one spectrum: W = 130 ms, longer than the look at a stop.
    sim.Configure([](SimInstrument& s) { s.integrationUs = 1300000; });
    std::mutex m;
    std::vector<std::pair<int, unsigned long long>> steps;
    ui.onProgress = [&](int position) {
        std::lock_guard lock(m);
        steps.emplace_back(position, timing.VirtualMs());
    };
    Connect();
    RunToListening([&] { control->OnSingleTest(); });
    control->Shutdown();  // no progress after this; the hook's variables go
    std::vector<std::pair<int, unsigned long long>> tenSteps;
    for (const auto& s : steps)
        if (s.first >= 10)
            tenSteps.push_back(s);
    // 10, 20, ... 100 as the steps begin, then 100 as the result is read.
    ASSERT_EQ(11u, tenSteps.size());
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ(10 * j + 10, tenSteps[std::size_t(j)].first);
    // Virtual time passes twenty times as fast as the sleeps asked.
    for (std::size_t j = 1; j < 10; ++j)
        EXPECT_EQ(130u * 20, tenSteps[j].second - tenSteps[j - 1].second) << j;
    EXPECT_EQ(1, ui.Read([](const RecordingUi& u) { return int(u.appended.size()); }));
}

}  // namespace
