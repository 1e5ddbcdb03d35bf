// The test commands where they meet the instrument's key, the link lease of
// the dialogs and each other, and the branches of the test run that only a
// misbehaving instrument reaches.

#include <filesystem>

#include "control/TestControlRules.h"
#include "tests/control/TestControlFixture.h"
#include "tests/support/DatabaseFiles.h"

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
    // A type-25 instrument whose test settings carry its options: transmittance
    // on (block offset 43) and the sample mode (offset 47). Differing from the
    // options the link knew, they count as changed at the connection.
    void UseTransmittanceInstrument(int sampleMode)
    {
        Bytes settings(48, 0);
        settings[43] = 1;
        settings[47] = uint8_t(sampleMode);
        sim.Configure([&](SimInstrument& s) {
            s.model = "VENK-760";
            s.measurementBody = MeasurementBody("VENK-760", 100.0f, 3000.0f, 80.0f);
            s.testSetting = settings;
        });
    }
    size_t Appended()
    {
        return ui.Read([](const RecordingUi& u) { return u.appended.size(); });
    }
    // Back to listening, nothing holds the link, sampling stopped.
    void ExpectListeningAndStopped()
    {
        EXPECT_TRUE(ui.WaitFor([&](const RecordingUi&) { return control->ListenerRunning() && !control->Busy(); }));
        EXPECT_EQ(0, sim.Instrument().sampling);
    }
};

// The key is pressed in the reply in flight as Single Test stops the
// listener: the command's test answers it, so one test runs, the command's.
TEST_F(TestCommands, SingleTestGivenAsTheKeyIsReadRunsOneTestAndLeavesTheCommandsUsable)
{
    Connect();
    sim.ClearRequests();
    PressTheKeyAsTheNextCommandStopsTheListener(2);
    ASSERT_TRUE(ReturnsWithin(20s, [&] { control->OnSingleTest(); }));
    ui.onProcessEvents = {};
    ASSERT_TRUE(ui.WaitFor([](const RecordingUi& u) { return u.appended.size() == 1; }));
    ExpectListeningAndStopped();
    EXPECT_EQ(std::vector<int>{1}, StartedModes());
    // Single Test (and Space) still work.
    RunToListening([&] { control->OnSingleTest(); });
    EXPECT_TRUE(ui.WaitFor([&](const RecordingUi& u) { return u.appended.size() == 2; }));
    EXPECT_EQ((std::vector<int>{1, 1}), StartedModes());
}

// An instrument that does not answer: the connection thread keeps asking,
// but not while a dialog holds the link.
TEST_F(TestCommands, TheConnectionThreadAsksNothingWhileADialogHoldsTheLink)
{
    sim.SetFaults(SimFaults{.silentRequests = -1});
    control->StartConnectThread();
    ASSERT_TRUE(sim.WaitForRequests(1, 30000));
    {
        const LinkLease lease(*control);
        ASSERT_TRUE(lease.Held());
        sim.ClearRequests();
        // Many attempts' time (500 ms apart, a tenth of it real).
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(sim.Requests().empty());
    }
    sim.SetFaults(SimFaults{});
    ASSERT_TRUE(ui.WaitForStatus("Listening", 0));
    EXPECT_TRUE(control->Connected());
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
            refusedAll = refusedAll && !dialog.Held();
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

// Stop Test given while the test polls an instrument that is not ready, after
// the count that fails the polling: the operator's stop, not a failure.
TEST_F(TestCommands, StopWhileTheInstrumentIsNotReadyIsAStopNotAFailure)
{
    sim.Configure([](SimInstrument& s) { s.sampleTimeMs = 1000000000; });
    Connect();
    sim.ClearRequests();
    std::atomic<int> stopped{0};
    // After the twelfth test-state read of the test.
    timing.SetHook([&] {
        const std::vector<SimRequest> requests = sim.Requests();
        const auto start = std::find_if(requests.begin(), requests.end(),
                                        [](const SimRequest& r) { return r.command == kStartSample; });
        if (std::count_if(start, requests.end(), [](const SimRequest& r) { return r.command == kReadTestState; }) >=
                12 &&
            !stopped.exchange(1))
            control->OnStopTest();
    });
    const size_t from = ui.StatusCount();
    control->OnSingleTest();
    ASSERT_TRUE(ui.WaitFor([&](const RecordingUi&) { return stopped && !control->TestRunning(); }));
    timing.SetHook({});
    ExpectListeningAndStopped();
    EXPECT_EQ(0, boxes.Count());
    EXPECT_TRUE(control->Connected());
    const auto texts = ui.Read([](const RecordingUi& u) { return u.statusTexts; });
    EXPECT_EQ(texts.end(), std::find(texts.begin() + static_cast<long>(from), texts.end(), "Connecting"));
}

TEST_F(TestCommands, ContinuousTestSwitchesTheSupplyOnAndStartsSamplingOnce)
{
    MeterSimulator supply;
    UseSupply(supply);
    SetContinuousTiming(0, 0, 0, 1);
    Connect();
    sim.ClearRequests();
    RunToListening([&] { control->OnContinuousTest(); });
    const std::vector<Bytes> sent = supply.Requests();
    EXPECT_EQ(1, std::count(sent.begin(), sent.end(), on));
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(off, sent.back());
    EXPECT_EQ(std::vector<int>{2}, StartedModes());
    EXPECT_EQ(1u, RequestsWith(kStopSample).size());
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

// A test of a type-25 instrument whose options differ from those of the
// tests held puts them aside (archived) before it is stored, as a test of
// another instrument type does; nothing is deleted, and tests of the same
// options stay with the new ones.
TEST_F(TestCommands, ChangedTypeTwentyFiveOptionsPutTheHeldTestsAsideBeforeTheNextTest)
{
    UseTransmittanceInstrument(0);
    Connect();
    CSpectDataInfo kept;
    kept.TypeCode = 25;
    kept.SysType = u"VENK-760";
    kept.Ver = control->MeterVersion();
    kept.ReflectanceOption = 1;
    kept.SampleModeOption = 1;
    kept.HasData = 1;
    ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc->AddReading(kept));
    const int boxesBefore = boxes.Count();

    RunToListening([&] { control->OnSingleTest(); });
    ASSERT_EQ(1u, Appended());
    EXPECT_EQ(boxesBefore, boxes.Count());
    std::vector<std::string> archives;
    for (const std::filesystem::path& file : DatabaseFiles(folder.Root() / "profiles"))
        if (file.filename() != "KOLM_tmp.db")
            archives.push_back(file.string());
    ASSERT_EQ(1u, archives.size());
    {
        RawSqlite archive(archives[0]);
        EXPECT_EQ("ok", archive.Value("pragma integrity_check"));
        EXPECT_EQ("1", archive.Value("select count(*) from kolm_test_data"));
        EXPECT_EQ("1",
                  archive.Value("select cast(Value as integer) from kolm_test_extra where Name='SampleModeOption'"));
    }
    const KOLMDocData data = doc->Read([](const KOLMDocData& d) { return d; });
    ASSERT_EQ(1u, data.m_spectDataList.size());
    EXPECT_EQ(1, data.m_spectDataList[0].TransmittanceOption);
    EXPECT_EQ(0, data.m_spectDataList[0].SampleModeOption);
    {
        RawSqlite raw(WorkingFile());
        EXPECT_EQ("1", raw.Value("select count(*) from kolm_test_data"));
    }

    // The same options: the next test joins the one before.
    RunToListening([&] { control->OnSingleTest(); });
    RawSqlite raw(WorkingFile());
    EXPECT_EQ("2", raw.Value("select count(*) from kolm_test_data"));
    EXPECT_EQ(2u, doc->Read([](const KOLMDocData& d) { return d.m_spectDataList.size(); }));
    EXPECT_EQ(2u, DatabaseFiles(folder.Root() / "profiles").size());
}

// A type-25 instrument in sample mode, as identified: Single Test samples in
// mode 2 and keeps reading like a continuous test; Continuous Test samples in
// mode 1 and ends after one reading.
TEST_F(TestCommands, TransmittanceInstrumentInSampleModeSwapsSingleAndContinuous)
{
    UseTransmittanceInstrument(1);
    SetContinuousTiming(0, 0, 0, 1);
    Connect();
    ASSERT_EQ(25, TheConnectedInstrument().typeCode);
    ASSERT_EQ(1, TheConnectedInstrument().sampleModeOption);
    sim.ClearRequests();
    RunToListening([&] { control->OnSingleTest(); });
    const size_t single = Appended();
    EXPECT_GE(single, 2u);
    RunToListening([&] { control->OnContinuousTest(); });
    EXPECT_EQ(single + 1, Appended());
    EXPECT_EQ((std::vector<int>{2, 1}), StartedModes());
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
    const int english = g_english.exchange(1);
    for (auto command : {&TestControl::OnSingleTest, &TestControl::OnContinuousTest}) {
        boxes.Answer(IDNO);
        (control.get()->*command)();
        ExpectListeningAndStopped();
    }
    g_english = english;
    EXPECT_EQ(2, boxes.Count());
    // Each says in the status bar that it took no test, and why.
    EXPECT_EQ(std::vector<std::string>(2, "No test was taken: the tests held are of another instrument type or "
                                          "version, and they are kept."),
              ui.Read([](const RecordingUi& u) { return u.notes; }));
    EXPECT_EQ(600, control->MeterType());
    EXPECT_EQ(1u, doc->Read([](const KOLMDocData& d) { return d.m_spectDataList.size(); }));
    RawSqlite raw(WorkingFile());
    EXPECT_EQ("1", raw.Value("select count(*) from kolm_test_data"));
    EXPECT_TRUE(RequestsWith(kStartSample).empty());
}

}  // namespace
