// A random but reproducible schedule of everything that can meet at the test
// control: the instrument's key, Single, Continuous and Stop Test, tool
// dialogs holding the link, Set Integration, and the instrument falling
// silent and coming back; a step gives one to three of them in a row. After
// every action the command has returned in time and no test thread spins;
// after every step, once things settle, the supply is off, sampling stopped,
// every reading shown stored and the control listening again.
// KOLM_SCHEDULE_SEED repeats a run; the seed is printed on failure.

#include <cstdlib>
#include <random>

#include "tests/control/DocumentInvariants.h"
#include "tests/control/TestControlFixture.h"

namespace {

constexpr int kSteps = 200;
constexpr auto kCommandBound = 20s;
constexpr auto kSettleBound = 30s;

class Interleaving : public TestControlEndToEnd {
protected:
    ~Interleaving() override { ui.onProcessEvents = {}; }

    // The UI thread's waits: after a while the operator presses Stop Test.
    void OperatorStopsLongWaits()
    {
        ui.onProcessEvents = [this] {
            if (++m_waits % 50 == 0 && control->CanStopTest())
                control->OnStopTest();
        };
    }

    // Something happens on the link, or the test thread sleeps, within the bound.
    bool TestThreadMakesProgress()
    {
        const size_t requests = sim.Requests().size();
        const long sleeps = SleepCount();
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < until) {
            if (!control->TestRunning() || sim.Requests().size() != requests || SleepCount() != sleeps)
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }
    long SleepCount() const
    {
        long n = 0;
        for (DWORD ms : {50u, 100u, 10u, 500u})
            n += timing.Count(ms);
        return n;
    }

    // No key press pending, no test, no command, the instrument answering:
    // back to listening with the supply off and sampling stopped, and every
    // reading shown stored.
    void CheckInvariants()
    {
        ASSERT_TRUE(Settle());
        EXPECT_EQ("Listening", ui.Read([](const RecordingUi& u) { return u.statusTexts.back(); }));
        // Sampling stop asked after the last start (a silent instrument logs it unanswered).
        const std::vector<SimRequest> requests = sim.Requests();
        auto last = [&](uint8_t command) {
            return std::find_if(requests.rbegin(), requests.rend(),
                                [&](const SimRequest& r) { return r.command == command; });
        };
        EXPECT_TRUE(last(kStopSample) <= last(kStartSample)) << "sampling was left running";
        const std::vector<Bytes> sent = supply.Requests();
        if (!sent.empty() && std::find(sent.begin(), sent.end(), on) != sent.end()) {
            const auto lastOn = std::find(sent.rbegin(), sent.rend(), on);
            const auto lastOff = std::find(sent.rbegin(), sent.rend(), off);
            EXPECT_TRUE(lastOff < lastOn) << "the supply was left on";
        }
        const auto appended = ui.Read([](const RecordingUi& u) { return u.appended; });
        for (const CSpectDataInfo& r : appended)
            EXPECT_GE(r.ID, 1);
        RawSqlite raw(WorkingFile());
        EXPECT_EQ(std::to_string(appended.size()), raw.Value("select count(*) from kolm_test_data"));
        ExpectListedTestsStoredOfOneKind(*doc, WorkingFile());
    }

    // A key press still unread would start a test right after the settle
    // (the listener reads it, then launches the test): it is withdrawn, and
    // the control counts as settled only when listening after a test-state
    // read made since, which a key read before can no longer follow. A test
    // started meanwhile is stopped.
    bool Settle()
    {
        sim.Configure([](SimInstrument& s) { s.trigger = 0; });
        const size_t withdrawn = sim.Requests().size();
        const auto until = std::chrono::steady_clock::now() + kSettleBound;
        while (std::chrono::steady_clock::now() < until) {
            control->OnStopTest();
            const std::vector<SimRequest> requests = sim.Requests();
            const bool readSince =
                std::any_of(requests.begin() + static_cast<long>(std::min(withdrawn, requests.size())), requests.end(),
                            [](const SimRequest& r) { return r.command == kReadTestState; });
            if (readSince && control->ListenerRunning() && control->Connected() && !control->Busy())
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    template <class Pick>
    void Act(int action, Pick& pick)
    {
        switch (action) {
        case 0:
        case 1:
            // The key, and a moment for the listener to read it.
            sim.Configure([&](SimInstrument& s) { s.trigger = 1 + pick(2); });
            std::this_thread::sleep_for(std::chrono::milliseconds(pick(50)));
            break;
        case 2:
            control->OnSingleTest();
            break;
        case 3:
            control->OnContinuousTest();
            break;
        case 4:
            control->OnStopTest();
            break;
        case 5: {
            const LinkLease dialog(*control);
            if (dialog.Held()) {
                // Nothing talks to the instrument meanwhile.
                const size_t requests = sim.Requests().size();
                EXPECT_FALSE(control->ListenerRunning());
                EXPECT_FALSE(control->TestRunning());
                std::this_thread::sleep_for(std::chrono::milliseconds(pick(30)));
                EXPECT_EQ(requests, sim.Requests().size());
            }
            break;
        }
        case 6:
            control->OnSetIntegration(0, float(20 + pick(60)));
            break;
        case 7: {
            sim.SetFaults(SimFaults{.silentRequests = -1});
            std::this_thread::sleep_for(std::chrono::milliseconds(pick(400)));
            sim.SetFaults(SimFaults{});
            break;
        }
        default:
            std::this_thread::sleep_for(std::chrono::milliseconds(pick(50)));
            break;
        }
    }

    MeterSimulator supply;
    long m_waits = 0;
};

TEST_F(Interleaving, KeyCommandsDialogsAndASilentInstrumentNeverHangSpinOrNest)
{
    const char* given = std::getenv("KOLM_SCHEDULE_SEED");
    const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    SCOPED_TRACE("KOLM_SCHEDULE_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

    UseSupply(supply);
    // Continuous tests end after a virtual minute unless stopped earlier.
    SetContinuousTiming(0, 0, 0, 1);
    sim.Configure([](SimInstrument& s) { s.sampleTimeMs = 20; });
    OperatorStopsLongWaits();
    Connect();

    for (int step = 0; step < kSteps; ++step) {
        std::string actions;
        const int count = 1 + pick(3);
        for (int i = 0; i < count; ++i) {
            const int action = pick(9);
            actions += std::to_string(action) + " ";
            SCOPED_TRACE("step " + std::to_string(step) + " actions " + actions);
            const auto started = std::chrono::steady_clock::now();
            Act(action, pick);
            ASSERT_LT(std::chrono::steady_clock::now() - started, kCommandBound);
            ASSERT_TRUE(TestThreadMakesProgress()) << "the test thread neither asks nor sleeps";
        }
        SCOPED_TRACE("step " + std::to_string(step) + " actions " + actions);
        CheckInvariants();
        if (HasFailure())
            return;
    }
}

}  // namespace
