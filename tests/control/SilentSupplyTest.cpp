// The power supply that does not answer, and the status the operator reads
// while a test begins and ends: a switch-on that no try confirmed ends the
// test before anything is sampled, with a message that names the supply, and
// the supply is asked off; "Testing" shows from the test's first step; after
// a stop the supply's switch-off tries are shown as they run, and Stop Test
// shows that the stop was taken.

#include "tests/control/TestControlFixture.h"

#include <optional>

namespace {

class SilentSupply : public TestControlEndToEnd {
protected:
    SilentSupply() : savedEnglish(g_english) {}
    ~SilentSupply() override
    {
        control->Shutdown();
        ui.onStatus = {};
        g_english = savedEnglish;
    }

    std::vector<std::string> StatusFrom(size_t from)
    {
        return ui.Read(
            [&](const RecordingUi& u) { return std::vector(u.statusTexts.begin() + long(from), u.statusTexts.end()); });
    }
    static long Count(const std::vector<Bytes>& sent, size_t from, const Bytes& request)
    {
        return std::count(sent.begin() + long(std::min(from, sent.size())), sent.end(), request);
    }

    MeterSimulator supply;
    const int savedEnglish;

    // What the status hooks note; they run on the control's threads until it is shut down.
    struct AtTesting {
        size_t supplyRequests;
        size_t instrumentRequests;
    };
    struct Shown {
        std::string text;
        long offs;
    };
    std::mutex hookMutex;
    std::optional<AtTesting> atTesting;
    std::vector<Shown> statusShown;
};

// Single Test tries the switch-on three times; Continuous Test once itself,
// then its test thread three times more. No try answered: nothing is
// sampled or stored, the supply gets its three switch-off tries before the
// message, which names the supply in the interface's language, and the
// instrument, never asked, stays connected.
TEST_F(SilentSupply, ASwitchOnNoTryConfirmedEndsTheTestUnsampledAndAsksTheSupplyOff)
{
    UseSupply(supply);
    supply.Answer(on, {});
    supply.Answer(off, {});
    Connect();
    const struct {
        const char* name;
        bool continuous;
        int english;
        long switchOnTries;
        const char* words;
    } cases[] = {
        {"Single Test, English", false, 1, 3, "did not answer when it was switched on"},
        {"Continuous Test, Chinese", true, 0, 4, "开启时无应答"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_english = c.english;
        SnapshotBox box(sim, supply);
        sim.ClearRequests();
        const size_t supplyFrom = supply.Requests().size();
        const size_t from = ui.StatusCount();
        if (c.continuous)
            control->OnContinuousTest();
        else
            control->OnSingleTest();
        ASSERT_TRUE(Eventually([&] {
            std::lock_guard lock(box.m_mutex);
            return !box.texts.empty();
        })) << "no message came";
        ASSERT_TRUE(Listening());
        {
            std::lock_guard lock(box.m_mutex);
            ASSERT_EQ(1u, box.texts.size());
            const std::string& text = box.texts[0];
            EXPECT_NE(std::string::npos, text.find("QM921")) << text;
            EXPECT_NE(std::string::npos, text.find(supply.Path())) << text;
            EXPECT_NE(std::string::npos, text.find(c.words)) << text;
            // Before the message: every switch-on try, then all three switch-off tries.
            EXPECT_EQ(c.switchOnTries, Count(box.supplyRequests, supplyFrom, on));
            EXPECT_EQ(3, Count(box.supplyRequests, supplyFrom, off));
            EXPECT_EQ(off, box.supplyRequests.back());
        }
        EXPECT_TRUE(RequestsWith(kStartSample).empty()) << "sampling was started with the lamp dark";
        EXPECT_TRUE(RequestsWith(kReadMeasurement).empty());
        EXPECT_EQ(0u, ui.Read([](const RecordingUi& u) { return u.appended.size(); }));
        RawSqlite raw(WorkingFile());
        EXPECT_EQ("0", raw.Value("select count(*) from kolm_test_data"));
        EXPECT_TRUE(control->Connected());
        const std::vector<std::string> texts = StatusFrom(from);
        EXPECT_EQ(texts.end(), std::find(texts.begin(), texts.end(), "Connecting"));
        if (HasFailure())
            return;
    }
}

// "Testing" is the status from the test's first step, before the supply is
// switched on or the instrument asked anything, in Single and Continuous
// Test and on the instrument's key.
TEST_F(SilentSupply, TestingShowsFromTheTestsFirstStep)
{
    UseSupply(supply);
    ui.onStatus = [this](const std::string& text) {
        std::lock_guard lock(hookMutex);
        if (text == "Testing" && !atTesting)
            atTesting = AtTesting{supply.Requests().size(), sim.Requests().size()};
    };
    Connect();
    const std::function<void()> starts[] = {
        [&] { control->OnSingleTest(); },
        [&] { control->OnContinuousTest(); },
        [&] { sim.Configure([](SimInstrument& s) { s.trigger = 1; }); },
    };
    for (size_t i = 0; i < std::size(starts); ++i) {
        SCOPED_TRACE(i);
        const size_t supplyFrom = supply.Requests().size();
        {
            std::lock_guard lock(hookMutex);
            atTesting.reset();
        }
        // The command's identification comes before its test begins; the key is read by the listener.
        sim.ClearRequests();
        starts[i]();
        ASSERT_TRUE(Eventually([&] { return !RequestsWith(kStartSample).empty(); }));
        sim.Configure([](SimInstrument& s) { s.trigger = 0; });
        control->OnStopTest();
        ASSERT_TRUE(Listening());
        std::lock_guard lock(hookMutex);
        ASSERT_TRUE(atTesting.has_value()) << "no \"Testing\"";
        EXPECT_EQ(supplyFrom, atTesting->supplyRequests) << "the supply was switched on before \"Testing\"";
        const std::vector<SimRequest> requests = sim.Requests();
        const auto startSample = std::find_if(requests.begin(), requests.end(),
                                              [](const SimRequest& r) { return r.command == kStartSample; });
        EXPECT_LE(atTesting->instrumentRequests, size_t(startSample - requests.begin()))
            << "sampling was started before \"Testing\"";
    }
}

// Stop during a test whose supply then does not answer its switch-off: Stop
// Test goes off at once, the status tells of the switch-off while its three
// tries run (in the interface's language), and "Listening" follows them.
TEST_F(SilentSupply, AfterAStopTheSwitchOffTriesAreShownAndStopTestShowsTheStopTaken)
{
    UseSupply(supply);
    supply.Answer(off, {});
    // 600 s of integration: the test waits in its sampling until stopped.
    sim.Configure([](SimInstrument& s) { s.integrationUs = 600000000; });
    ui.onStatus = [this](const std::string& text) {
        const std::vector<Bytes> sent = supply.Requests();
        std::lock_guard lock(hookMutex);
        statusShown.push_back({text, std::count(sent.begin(), sent.end(), off)});
    };
    Connect();
    const struct {
        int english;
        const char* switchingOff;
    } cases[] = {{1, "Switching the power supply off..."}, {0, "正在关闭电源..."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switchingOff);
        g_english = c.english;
        sim.ClearRequests();
        control->OnSingleTest();
        ASSERT_TRUE(Eventually([&] { return !RequestsWith(kStartSample).empty(); }));
        const long offsBefore = Count(supply.Requests(), 0, off);
        {
            std::lock_guard lock(hookMutex);
            statusShown.clear();
        }
        control->OnStopTest();
        EXPECT_FALSE(control->CanStopTest()) << "Stop Test did not show the stop taken";
        EXPECT_TRUE(control->TestRunning());
        ASSERT_TRUE(Eventually([&] { return !control->TestRunning(); }));
        ASSERT_TRUE(Listening());
        std::lock_guard lock(hookMutex);
        ASSERT_GE(statusShown.size(), 2u);
        EXPECT_EQ(c.switchingOff, statusShown[0].text);
        EXPECT_EQ(offsBefore, statusShown[0].offs) << "shown after the switch-off had begun";
        EXPECT_EQ("Listening", statusShown[1].text);
        EXPECT_EQ(offsBefore + 3, statusShown[1].offs) << "\"Listening\" before the switch-off tries had run";
        if (HasFailure())
            return;
    }
}

}  // namespace
