// The test commands where they meet the instrument's key, the link lease of
// the dialogs and each other, and the branches of the test run that only a
// misbehaving instrument reaches.

#include "control/TestControlRules.h"
#include "tests/control/TestControlFixture.h"

namespace {

constexpr uint8_t kSetIntegrationTime = 0x01;

class TestCommands : public TestControlEndToEnd {
protected:
    ~TestCommands() override
    {
        ui.onProcessEvents = {};
        ui.onAppend = {};
    }

    // The sampling-mode bytes of every start-sampling request, in order.
    std::vector<int> StartedModes() const
    {
        std::vector<int> modes;
        for (const SimRequest& r : RequestsWith(kStartSample))
            modes.push_back(r.payload.empty() ? -1 : r.payload[0]);
        return modes;
    }
    // Back to listening, nothing holds the link, sampling stopped.
    void ExpectListeningAndStopped()
    {
        EXPECT_TRUE(ui.WaitFor([&](const RecordingUi&) { return control->ListenerRunning() && !control->Busy(); }));
        EXPECT_EQ(0, sim.Instrument().sampling);
        EXPECT_EQ(0, g_singleTestBusy.load());
    }
};

TEST_F(TestCommands, SingleTestGivenAsTheKeyIsReadReturnsAndLeavesTheCommandsUsable)
{
    Connect();
    sim.SetFaults(SimFaults{.byteDelayMs = 15});
    sim.Configure([](SimInstrument& s) { s.trigger = 1; });
    ASSERT_TRUE(ReturnsWithin(20s, [&] { control->OnSingleTest(); }));
    sim.SetFaults(SimFaults{});
    // The command's test ran (and the key's, when it was read first).
    ASSERT_TRUE(ui.WaitFor([](const RecordingUi& u) { return !u.appended.empty(); }));
    ExpectListeningAndStopped();
    // Single Test (and Space) still work.
    const size_t before = ui.Read([](const RecordingUi& u) { return u.appended.size(); });
    RunToListening([&] { control->OnSingleTest(); });
    EXPECT_TRUE(ui.WaitFor([&](const RecordingUi& u) { return u.appended.size() == before + 1; }));
}

TEST_F(TestCommands, TheKeyStartsNoTestWhileADialogHoldsTheLink)
{
    Connect();
    {
        const LinkLease lease(*control);
        ASSERT_TRUE(lease.Held());
        EXPECT_FALSE(control->ListenerRunning());
        EXPECT_FALSE(control->CanStartTest());
        EXPECT_FALSE(control->CanStopTest());
        sim.ClearRequests();
        sim.Configure([](SimInstrument& s) { s.trigger = 1; });
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(sim.Requests().empty());
        EXPECT_FALSE(control->Testing());
        // A second command meanwhile is refused, not nested.
        const LinkLease nested(*control);
        EXPECT_FALSE(nested.Held());
    }
    // The key pressed meanwhile is read once the link is back: one test, ended properly.
    ASSERT_TRUE(ui.WaitFor([](const RecordingUi& u) { return u.appended.size() == 1; }));
    ExpectListeningAndStopped();
    EXPECT_EQ(std::vector<int>{1}, StartedModes());
}

TEST_F(TestCommands, CommandsGivenWhileTheUiThreadWaitsAreRefused)
{
    doc->Edit([](KOLMDocData& d) { d.m_sysSetting.m_testHour = d.m_sysSetting.m_testMinute = 0; });
    control->ApplyTestTiming(doc->Settings());
    Connect();
    // The key starts a continuous test: the test commands are off, and Set
    // Integration waits for the test to end.
    sim.ClearRequests();
    const size_t from = ui.StatusCount();
    sim.Configure([](SimInstrument& s) { s.trigger = 2; });
    ASSERT_TRUE(ui.WaitForStatus("Testing", from));
    EXPECT_FALSE(control->CanStartTest());
    control->OnSingleTest();
    control->OnContinuousTest();
    int waits = 0;
    bool refusedAll = true;
    ui.onProcessEvents = [&] {
        if (++waits == 1) {
            refusedAll = !control->CanStartTest() && control->CanStopTest();
            control->OnContinuousTest();
            control->OnSingleTest();
            control->OnSetIntegration(0, 30.0f);
            const LinkLease dialog(*control);
            refusedAll = refusedAll && !dialog.Held() && g_singleTestBusy == 0;
        } else if (waits >= 20 && control->CanStopTest() &&
                   ui.Read([](const RecordingUi& u) { return !u.appended.empty(); })) {
            control->OnStopTest();  // the operator, once the key's test has kept a reading
        }
    };
    control->OnSetIntegration(0, 40.0f);
    ui.onProcessEvents = {};
    EXPECT_TRUE(refusedAll);
    EXPECT_GE(waits, 20);
    ExpectListeningAndStopped();
    // Only the key's test ran, and the integration time was set once, after it.
    EXPECT_EQ(std::vector<int>{2}, StartedModes());
    const std::vector<SimRequest> set = RequestsWith(kSetIntegrationTime);
    ASSERT_EQ(1u, set.size());
    EXPECT_EQ(40.0f, control->IntegrationTime());
}

TEST_F(TestCommands, SamplingModeSwapsForAbsorbanceAndTransmittanceInSampleMode)
{
    const ConnectedInstrument saved = TheConnectedInstrument();
    struct Case {
        int type;
        int sampleMode;
        int single;
        int continuous;
    };
    for (const Case c :
         {Case{0, 0, 1, 2}, Case{402, 0, 2, 1}, Case{25, 0, 1, 2}, Case{25, 1, 2, 1}, Case{4, 1, 1, 2}}) {
        SetConnectedInstrument({.connected = true, .typeCode = c.type, .sampleModeOption = c.sampleMode});
        EXPECT_EQ(c.single, SamplingMode(c.type, false)) << c.type << " " << c.sampleMode;
        EXPECT_EQ(c.continuous, SamplingMode(c.type, true)) << c.type << " " << c.sampleMode;
    }
    SetConnectedInstrument(saved);
}

// Each way the instrument can fail a test: the operator's message, the
// supply and sampling ended before it, and the instrument found again.
TEST_F(TestCommands, EveryFailureOfTheTestRunShowsItsTextAndReconnects)
{
    struct Case {
        const char* text;
        std::function<void()> fault;
        int stops = 1;  // sampling is stopped once it was started
    };
    const Case cases[] = {
        {"Read the integral time failed!\nTesting will be stoped and connect again!",
         [&] { sim.SetFaults(SimFaults{.silentCommands = {kReadIntegrationTime}}); }, 0},
        {"StartSample failed!\nTesting will be stoped and connect again!",
         [&] { sim.SetFaults(SimFaults{.silentCommands = {kStartSample}}); }},
        {"Test Read the test state failed!\nTesting will be stoped and connect again!",
         [&] {
             timing.SetHook([&] {
                 if (!RequestsWith(kStartSample).empty())
                     sim.SetFaults(SimFaults{.silentCommands = {kReadTestState}});
             });
         }},
        {"Read the test state 10 times failed!\n",
         [&] { sim.Configure([](SimInstrument& s) { s.sampleTimeMs = 1000000000; }); }},
        {"Read the test result failed!\nTesting will be stoped and connect again!",
         [&] { sim.SetFaults(SimFaults{.silentCommands = {kReadMeasurement}}); }},
    };
    MeterSimulator supply;
    UseSupply(supply);
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sim.ClearRequests();
        SnapshotBox box(sim, supply);
        const size_t from = ui.StatusCount();
        c.fault();
        control->OnSingleTest();
        ASSERT_TRUE(ui.WaitForStatus("Connecting", from));
        timing.SetHook({});
        sim.SetFaults(SimFaults{});
        sim.Configure([](SimInstrument& s) { s.sampleTimeMs = 0; });
        {
            std::lock_guard lock(box.m_mutex);
            ASSERT_EQ(std::vector<std::string>{c.text}, box.texts);
            EXPECT_EQ(off, box.supplyRequests.back());
            EXPECT_EQ(c.stops, std::count_if(box.instrumentRequests.begin(), box.instrumentRequests.end(),
                                             [](const SimRequest& r) { return r.command == kStopSample; }));
        }
        ASSERT_TRUE(ui.WaitForStatus("Listening", from + 1));
        EXPECT_TRUE(control->Connected());
        EXPECT_FALSE(control->Testing());
    }
    EXPECT_TRUE(ui.Read([](const RecordingUi& u) { return u.appended.empty(); }));
}

TEST_F(TestCommands, AnExceptionInTheRunEndsTheTestQuietly)
{
    Connect();
    std::atomic<int> thrown{0};
    ui.onAppend = [&] {
        if (!thrown.exchange(1))
            throw std::runtime_error("pane failed");
    };
    control->OnSingleTest();
    for (int i = 0; i < 3000 && (!thrown || control->TestRunning()); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_FALSE(control->TestRunning());
    EXPECT_FALSE(control->Testing());
    EXPECT_EQ(0, sim.Instrument().sampling);
    EXPECT_EQ(0, boxes.Count());
    EXPECT_FALSE(RequestsWith(kStopSample).empty());
}

TEST_F(TestCommands, AChangedIntegrationTimeWaitsAgainWithTheNewOne)
{
    // 100 ms, one spectrum: steps of 10 ms; then 300 ms: steps of 30 ms.
    // The instrument is ready only once the time has changed.
    sim.Configure([](SimInstrument& s) { s.sampleTimeMs = 1000000000; });
    Connect();
    std::atomic<int> changed{0};
    timing.SetHook([&] {
        if (changed)
            return;
        // Polling for the ready state after the ten steps of the first wait.
        const std::vector<SimRequest> requests = sim.Requests();
        const auto start = std::find_if(requests.begin(), requests.end(),
                                        [](const SimRequest& r) { return r.command == kStartSample; });
        if (std::any_of(start, requests.end(), [](const SimRequest& r) { return r.command == kReadTestState; })) {
            changed = 1;
            sim.Configure([](SimInstrument& s) {
                s.integrationUs = 300000;
                s.sampleTimeMs = 0;
            });
        }
    });
    sim.ClearRequests();
    RunToListening([&] { control->OnSingleTest(); });
    timing.SetHook({});
    EXPECT_EQ(1, changed.load());
    // Ten steps and the wait before the result, with the new time only.
    EXPECT_GE(timing.Count(10), 10);
    EXPECT_EQ(11, timing.Count(30));
    EXPECT_TRUE(ui.WaitFor([](const RecordingUi& u) { return u.appended.size() == 1; }));
}

TEST_F(TestCommands, ACancelledBarCodeDialogOrTheOperatorsNoEndsTheCommandListening)
{
    Connect();
    doc->Edit([](KOLMDocData& d) { d.m_sysSetting.m_isBarcode = 1; });
    ui.barcodeDialog = true;  // closed without a code
    sim.ClearRequests();
    for (auto command : {&TestControl::OnSingleTest, &TestControl::OnContinuousTest}) {
        (control.get()->*command)();
        ExpectListeningAndStopped();
        EXPECT_FALSE(control->Testing());
    }
    EXPECT_TRUE(RequestsWith(kStartSample).empty());
    ui.barcodeDialog = false;
    doc->Edit([](KOLMDocData& d) { d.m_sysSetting.m_isBarcode = 0; });

    // Records of another instrument are held; the operator keeps them.
    CSpectDataInfo held;
    held.TypeCode = 600;
    held.Ver = 1220;
    held.HasData = 1;
    ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc->AddReading(held));
    control->SetRecordsInstrument(600, 1220);
    for (auto command : {&TestControl::OnSingleTest, &TestControl::OnContinuousTest}) {
        boxes.Answer(IDNO);
        (control.get()->*command)();
        ExpectListeningAndStopped();
    }
    EXPECT_EQ(2, boxes.Count());
    EXPECT_EQ(600, control->MeterType());
    EXPECT_EQ(1u, doc->Read([](const KOLMDocData& d) { return d.m_spectDataList.size(); }));
    RawSqlite raw(WorkingFile());
    EXPECT_EQ("1", raw.Value("select count(*) from kolm_test_data"));
    EXPECT_TRUE(RequestsWith(kStartSample).empty());
}

}  // namespace
