// The whole test cycle end to end: the test control with the real link, the
// document and its database in a temporary program folder, against the
// instrument simulator on a pseudo-terminal. The user interface records what
// it is asked; time is virtual, so minutes of a continuous test pass quickly.

#include "tests/control/TestControlFixture.h"

#include <atomic>
#include <filesystem>

#include "control/TestFileOpen.h"
#include "platform/Archive.h"
#include "platform/CFile.h"
#include "tests/control/DocumentInvariants.h"
#include "tests/support/DatabaseFiles.h"

namespace {

TEST_F(TestControlEndToEnd, ConnectsTestsOnCommandAndOnTheInstrumentsKey)
{
    Connect();
    EXPECT_EQ("Connecting", ui.Read([](const RecordingUi& u) { return u.statusTexts.front(); }));
    EXPECT_FALSE(RequestsWith(kReadTestSetting).empty());
    EXPECT_EQ(100.0f, ui.Read([](const RecordingUi& u) { return u.integration.back().second; }));
    // The firmware the test settings are laid out by is the instrument's.
    EXPECT_EQ(1220, TheConnectedInstrument().firmwareVersion);
    EXPECT_TRUE(ui.Read([](const RecordingUi& u) { return u.timerArmed.empty(); }));  // legacy link

    sim.ClearRequests();
    RunToListening([&] { control->OnSingleTest(); });
    EXPECT_TRUE(ui.WaitFor([](const RecordingUi& u) { return u.appended.size() == 1 && u.refreshes == 1; }));

    // start sampling (mode 1), polls until ready, the result, stop sampling
    std::vector<uint8_t> order;
    const std::vector<SimRequest> requests = sim.Requests();
    auto first =
        std::find_if(requests.begin(), requests.end(), [](const SimRequest& r) { return r.command == kStartSample; });
    for (const SimRequest& r : std::vector<SimRequest>(first, requests.end()))
        if (r.command == kStartSample || r.command == kReadTestState || r.command == kReadMeasurement ||
            r.command == kStopSample)
            if (order.empty() || order.back() != r.command)
                order.push_back(r.command);
    const std::vector<uint8_t> expected = {kStartSample, kReadTestState, kReadMeasurement, kStopSample};
    EXPECT_EQ(expected, std::vector<uint8_t>(order.begin(), order.begin() + std::min<size_t>(order.size(), 4)));
    EXPECT_EQ(Bytes{1}, RequestsWith(kStartSample).at(0).payload);

    {
        RawSqlite raw(WorkingFile());
        ASSERT_EQ("1", raw.Value("select count(*) from kolm_test_data"));
        const auto row = raw.Rows("select Lx, CCT, Ra, SysType, Ver, SN from kolm_test_data")[0];
        EXPECT_EQ(512.5, std::stod(row[0]));
        EXPECT_EQ(4012.0, std::stod(row[1]));
        EXPECT_EQ(83.25, std::stod(row[2]));
        EXPECT_EQ("ZQ-LM-07", row[3]);
        EXPECT_EQ("1220", row[4]);
        EXPECT_EQ("123456", row[5]);
        const Bytes body = sim.Instrument().measurementBody;
        const std::vector<unsigned char> spectrum = raw.Blob("select Spect1nmData from kolm_test_data");
        ASSERT_GE(spectrum.size(), kSpectrumPoints * 4u);
        EXPECT_TRUE(
            std::equal(body.begin() + kSpectrumAt, body.begin() + kSpectrumAt + kSpectrumPoints * 4, spectrum.begin()));
    }
    EXPECT_EQ(0, int(control->Testing()));
    EXPECT_TRUE(control->CanStartTest());

    // The key on the instrument starts a single test by itself.
    const size_t from = ui.StatusCount();
    sim.Configure([](SimInstrument& s) { s.trigger = 1; });
    ASSERT_TRUE(ui.WaitForStatus("Testing", from));
    ASSERT_TRUE(ui.WaitForStatus("Listening", from + 1));
    EXPECT_TRUE(ui.WaitFor([](const RecordingUi& u) { return u.appended.size() == 2; }));
    RawSqlite raw(WorkingFile());
    EXPECT_EQ("2", raw.Value("select count(*) from kolm_test_data"));
    EXPECT_EQ(0, boxes.Count());
}

TEST_F(TestControlEndToEnd, ACommandGivenAsATestEndsWaitsForItAndRuns)
{
    // The operator gives Single Test the moment the status says "Listening",
    // before the ending test has started the listener.
    std::thread operatorCommand;
    std::atomic<int> testing{0};
    std::atomic<int> given{0};
    ui.onStatus = [&](const std::string& text) {
        if (text == "Testing")
            testing = 1;
        if (text != "Listening" || !testing || given.exchange(1))
            return;
        const long waits = timing.Count(10);
        operatorCommand = std::thread([&] { control->OnSingleTest(); });
        // Hold the ending test until the command waits for it.
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (timing.Count(10) == waits && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
    };
    Connect();
    control->OnSingleTest();
    EXPECT_TRUE(ui.WaitFor([](const RecordingUi& u) { return u.appended.size() == 2; }));
    ASSERT_TRUE(ui.WaitFor([](const RecordingUi& u) { return u.statusTexts.back() == "Listening"; }));
    operatorCommand.join();
    control->Shutdown();  // no status shown after this; the hook's variables go
    EXPECT_EQ(2u, RequestsWith(kStopSample).size());
    EXPECT_EQ(0, boxes.Count());
}

TEST_F(TestControlEndToEnd, ContinuousTestAppendsByIntervalAndStopsAtTheDuration)
{
    // Later the clock moves one second at the start of each reading.
    std::atomic<bool> secondPerReading = false;
    ui.onProgress = [&](int position) {
        if (position == 0 && secondPerReading)
            timing.AdvanceSeconds(1);
    };
    // The clock stands still from the command until the test runs, so the
    // test starts at the time read here.
    std::atomic<bool> stillUntilTesting = false;
    ui.onStatus = [&](const std::string& text) {
        if (text == "Testing" && stillUntilTesting.exchange(false))
            timing.SetScale(20);
    };
    SetContinuousTiming(0, 20, 0, 2);
    Connect();
    sim.ClearRequests();
    timing.SetScale(0);
    stillUntilTesting = true;
    const DWORD start = timing.Seconds();
    RunToListening([&] { control->OnContinuousTest(); });

    const auto times = ui.Read([](const RecordingUi& u) { return u.appendTimes; });
    ASSERT_GE(times.size(), 4u);
    // The first reading at once (a reading takes a few virtual seconds),
    // then one whenever the interval has passed since the last one kept.
    EXPECT_LE(times.front() - start, 15u);
    for (size_t i = 1; i + 1 < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 20u) << i;
        EXPECT_LT(times[i] - times[i - 1], 40u) << i;
    }
    // The last one is the first reading at or after the duration less one
    // interval, kept whatever the time since the one before.
    EXPECT_GE(times.back() - start, 100u);
    EXPECT_LT(times[times.size() - 2] - start, 100u);
    // Readings in between were taken and discarded.
    EXPECT_GT(RequestsWith(kReadMeasurement).size(), times.size());
    // Sampling started once, by the command; the test thread took it over.
    ASSERT_EQ(1u, RequestsWith(kStartSample).size());
    EXPECT_EQ(Bytes{2}, RequestsWith(kStartSample).at(0).payload);
    EXPECT_FALSE(RequestsWith(kStopSample).empty());
    RawSqlite raw(WorkingFile());
    EXPECT_EQ(std::to_string(times.size()), raw.Value("select count(*) from kolm_test_data"));
    EXPECT_EQ(0, int(control->Testing()));

    // A reading due exactly at the interval is kept: with a reading every
    // second, every fifth one.
    timing.SetScale(0);
    secondPerReading = true;
    doc->Edit([](KOLMDocData& d) {
        d.m_sysSetting.m_addSecond = 5;
        d.m_sysSetting.m_testMinute = 1;
    });
    control->ApplyTestTiming(doc->Settings());
    RunToListening([&] { control->OnContinuousTest(); });
    const auto all = ui.Read([](const RecordingUi& u) { return u.appendTimes; });
    const std::vector<DWORD> exact(all.begin() + static_cast<long>(times.size()), all.end());
    ASSERT_GE(exact.size(), 4u);
    for (size_t i = 1; i + 1 < exact.size(); ++i)
        EXPECT_EQ(5u, exact[i] - exact[i - 1]) << i;
    control->Shutdown();  // no progress or status shown after this; the hooks' variables go
}

TEST_F(TestControlEndToEnd, ASilentInstrumentEndsTheTestSafelyAndIsFoundAgain)
{
    MeterSimulator supply;
    UseSupply(supply);
    Connect();

    // A test with the supply: it is switched on, read with the result and off again.
    RunToListening([&] { control->OnSingleTest(); });
    {
        RawSqlite raw(WorkingFile());
        EXPECT_EQ("220.0", raw.Value("select Voltage from kolm_test_data"));
        // The efficacy is the flux over the meter's power: this instrument
        // gives no flux, so 0 lm / 110 W (the other way round is infinite).
        const auto row = raw.Rows("select Flux, Power, Efficiency from kolm_test_data")[0];
        EXPECT_EQ("0.0", row[0]);
        EXPECT_EQ("110.0", row[1]);
        EXPECT_EQ("0.0", row[2]);
    }
    std::vector<Bytes> sent = supply.Requests();
    ASSERT_FALSE(sent.empty());
    EXPECT_NE(sent.end(), std::find(sent.begin(), sent.end(), on));
    EXPECT_EQ(off, sent.back());

    // The line goes dead once the instrument has started sampling.
    SnapshotBox box(sim, supply);
    sim.ClearRequests();
    const size_t supplyBefore = supply.Requests().size();
    std::atomic<int> silenced{0};
    timing.SetHook([&] {
        if (!silenced && !RequestsWith(kStartSample).empty()) {
            silenced = 1;
            sim.SetFaults(SimFaults{.lineCut = true});
        }
    });
    const size_t from = ui.StatusCount();
    control->OnSingleTest();
    ASSERT_TRUE(ui.WaitForStatus("Connecting", from));
    timing.SetHook({});
    {
        std::lock_guard lock(box.m_mutex);
        ASSERT_EQ(1u, box.texts.size());
        EXPECT_EQ("Test Read the integral time failed!\nTesting will be stoped and connect again!", box.texts[0]);
        // Before the operator saw the message, the supply was off and sampling stop was sent.
        ASSERT_GT(box.supplyRequests.size(), supplyBefore);
        EXPECT_EQ(off, box.supplyRequests.back());
        const auto stops = std::count_if(box.instrumentRequests.begin(), box.instrumentRequests.end(),
                                         [](const SimRequest& r) { return r.command == kStopSample; });
        EXPECT_GE(stops, 1);
    }
    EXPECT_EQ(0, int(control->Connected()));

    // The stop never reached the instrument.
    EXPECT_NE(0, sim.Instrument().sampling);
    EXPECT_EQ(1, link.SamplingStopPending());

    // The connection thread keeps trying and finds the instrument once it
    // answers; it stops the sampling the test left and switches the supply off.
    const size_t again = ui.StatusCount();
    const size_t supplyAtSilence = supply.Requests().size();
    sim.SetFaults(SimFaults{});
    ASSERT_TRUE(ui.WaitForStatus("Listening", again));
    EXPECT_EQ(1, int(control->Connected()));
    EXPECT_EQ(0, sim.Instrument().sampling);
    EXPECT_EQ(0, link.SamplingStopPending());
    sent = supply.Requests();
    EXPECT_NE(sent.end(), std::find(sent.begin() + static_cast<std::ptrdiff_t>(supplyAtSilence), sent.end(), off));
}

// A first measurement that does not decode is read again: its firmware
// selects the test-settings layout.
TEST_F(TestControlEndToEnd, FirmwareComesFromARereadWhenTheFirstReadDoesNotDecode)
{
    const Bytes body = sim.Instrument().measurementBody;
    auto reads = std::make_shared<std::atomic<int>>(0);
    sim.Configure([&](SimInstrument& s) {
        s.measurementSource = [reads, body](const SimInstrument&) {
            return (*reads)++ == 0 ? Bytes(body.begin(), body.begin() + 100) : body;
        };
    });
    Connect();
    EXPECT_GE(reads->load(), 2);
    EXPECT_EQ(1220, TheConnectedInstrument().firmwareVersion);
    EXPECT_EQ(901, TheConnectedInstrument().pointCount);
    EXPECT_FALSE(RequestsWith(kReadTestSetting).empty());
}

// No read decodes: the firmware stays unknown, and no test settings are
// asked for with a layout that would be a guess.
TEST_F(TestControlEndToEnd, FirmwareStaysUnknownWhileNoReadDecodes)
{
    // The header of a reply whose body stops short of its layout.
    const Bytes body = sim.Instrument().measurementBody;
    sim.Configure([&](SimInstrument& s) {
        s.measurementSource = [body](const SimInstrument&) { return Bytes(body.begin(), body.begin() + 100); };
    });
    Connect();
    const ConnectedInstrument instrument = TheConnectedInstrument();
    EXPECT_TRUE(instrument.connected);
    EXPECT_FALSE(instrument.FirmwareKnown());
    EXPECT_EQ(0, instrument.pointCount);
    EXPECT_TRUE(RequestsWith(kReadTestSetting).empty());
    EXPECT_GE(RequestsWith(kReadMeasurement).size(), 3u);

    // Losing the instrument clears it.
    const size_t from = ui.StatusCount();
    sim.SetFaults(SimFaults{.silentRequests = -1});
    ASSERT_TRUE(ui.WaitForStatus("Connecting", from));
    EXPECT_TRUE(ui.WaitFor([](const RecordingUi&) { return !TheConnectedInstrument().connected; }));
    sim.SetFaults(SimFaults{});
}

TEST_F(TestControlEndToEnd, ContinuousTestThatCannotStartSwitchesTheSupplyOffAndReconnects)
{
    MeterSimulator supply;
    UseSupply(supply);
    Connect();
    SnapshotBox box(sim, supply);
    sim.ClearRequests();
    sim.SetFaults(SimFaults{.silentCommands = {kStartSample}});
    const size_t from = ui.StatusCount();
    control->OnContinuousTest();
    std::lock_guard lock(box.m_mutex);
    ASSERT_EQ(std::vector<std::string>{"Start test failed!"}, box.texts);
    // The supply was set on, then off again, and sampling stopped, before the message.
    ASSERT_GE(box.supplyRequests.size(), 2u);
    EXPECT_EQ(on, box.supplyRequests[box.supplyRequests.size() - 2]);
    EXPECT_EQ(off, box.supplyRequests.back());
    EXPECT_EQ(1, std::count_if(box.instrumentRequests.begin(), box.instrumentRequests.end(),
                               [](const SimRequest& r) { return r.command == kStopSample; }));
    EXPECT_EQ(0, int(control->Connected()));
    EXPECT_EQ(0, int(control->Testing()));
    sim.SetFaults(SimFaults{});
    EXPECT_TRUE(ui.WaitForStatus("Listening", from));
}

TEST_F(TestControlEndToEnd, HeldRecordsOfAnotherInstrumentGoOnlyWhenTheOperatorAgrees)
{
    // Records of another instrument (type 600) are held from an earlier run.
    CSpectDataInfo held;
    held.TypeCode = 600;
    held.SysType = u"KOLM-630";
    held.Ver = 1220;
    held.HasData = 1;
    ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc->AddReading(held));
    control->SetRecordsInstrument(600, 1220);

    boxes.Answer(IDNO);
    Connect();
    ASSERT_EQ(1, boxes.Count());
    EXPECT_EQ(0u, boxes.AskedBoxes().back().text.ToUtf8().find("仪器型号或版本不同"));
    {
        RawSqlite raw(WorkingFile());
        EXPECT_EQ("1", raw.Value("select count(*) from kolm_test_data"));
    }
    EXPECT_EQ(600, control->MeterType());  // still the records' instrument

    // The instrument falls silent and is found again: asked again, Yes this time.
    const size_t from = ui.StatusCount();
    sim.SetFaults(SimFaults{.silentRequests = -1});
    ASSERT_TRUE(ui.WaitForStatus("Connecting", from));
    boxes.Answer(IDYES);
    sim.SetFaults(SimFaults{});
    ASSERT_TRUE(ui.WaitForStatus("Listening", from + 1));
    ASSERT_EQ(2, boxes.Count());
    RawSqlite raw(WorkingFile());
    EXPECT_EQ("0", raw.Value("select count(*) from kolm_test_data"));
    EXPECT_EQ(0, control->MeterType());
}

// Records of the same instrument type but another firmware are held: the
// connection asks before it clears them too.
TEST_F(TestControlEndToEnd, HeldRecordsOfAnotherFirmwareGoOnlyWhenTheOperatorAgrees)
{
    CSpectDataInfo held;
    held.TypeCode = 0;
    held.SysType = u"ZQ-LM-07";
    held.Ver = 1210;  // the instrument has 1220
    held.HasData = 1;
    ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc->AddReading(held));
    control->SetRecordsInstrument(0, 1210);
    boxes.Answer(IDNO);
    Connect();
    ASSERT_EQ(1, boxes.Count());
    {
        RawSqlite raw(WorkingFile());
        EXPECT_EQ("1", raw.Value("select count(*) from kolm_test_data"));
    }
    EXPECT_EQ(1210, control->MeterVersion());

    const size_t from = ui.StatusCount();
    sim.SetFaults(SimFaults{.silentRequests = -1});
    ASSERT_TRUE(ui.WaitForStatus("Connecting", from));
    boxes.Answer(IDYES);
    sim.SetFaults(SimFaults{});
    ASSERT_TRUE(ui.WaitForStatus("Listening", from + 1));
    ASSERT_EQ(2, boxes.Count());
    EXPECT_EQ(1220, control->MeterVersion());
    RawSqlite raw(WorkingFile());
    EXPECT_EQ("0", raw.Value("select count(*) from kolm_test_data"));
}

// The working database holds one instrument type, and the tests of another
// went to an archive (how many tests each archive holds, in the order made).
class OneInstrumentType : public TestControlEndToEnd {
protected:
    void ExpectOneTypeStored(const std::vector<int>& archivedCounts)
    {
        ExpectListedTestsStoredOfOneKind(*doc, WorkingFile());
        RawSqlite raw(WorkingFile());
        EXPECT_EQ("1", raw.Value("select count(distinct SysType) from kolm_test_data"));
        const std::string type = raw.Value("select SysType from kolm_test_data limit 1");
        const KOLMDocData data = doc->Read([](const KOLMDocData& d) { return d; });
        EXPECT_EQ(raw.Value("select count(*) from kolm_test_data"), std::to_string(data.m_spectDataList.size()));
        for (const CSpectDataInfo& r : data.m_spectDataList)
            EXPECT_EQ(type, r.SysType.ToUtf8());
        std::vector<std::string> archives;
        for (const std::filesystem::path& file : DatabaseFiles(folder.Root() / "profiles"))
            if (file.filename() != "KOLM_tmp.db")
                archives.push_back(file.string());
        std::sort(archives.begin(), archives.end());
        ASSERT_EQ(archivedCounts.size(), archives.size());
        for (std::size_t i = 0; i < archives.size(); ++i)
            EXPECT_EQ(std::to_string(archivedCounts[i]),
                      RawSqlite(archives[i]).Value("select count(*) from kolm_test_data"));
    }
};

TEST_F(OneInstrumentType, ATestOfAnotherModelAfterNoToTheQuestionAsksAgainAndYesPutsTheHeldTestsAside)
{
    CSpectDataInfo held;
    held.TypeCode = 600;
    held.SysType = u"KOLM-630";
    held.Ver = 1220;
    held.HasData = 1;
    ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc->AddReading(held));
    control->SetRecordsInstrument(600, 1220);
    boxes.Answer(IDNO);
    Connect();
    ASSERT_EQ(1, boxes.Count());

    boxes.Answer(IDYES);
    RunToListening([&] { control->OnSingleTest(); });
    ASSERT_TRUE(ui.WaitFor([](const RecordingUi& u) { return u.appended.size() == 1; }));
    EXPECT_EQ(2, boxes.Count());
    ExpectOneTypeStored({1});
    EXPECT_EQ(CString(u"ZQ-LM-07"), doc->CurrentRecord().SysType);
}

TEST_F(OneInstrumentType, AFileOfAnotherTypeOpenedDuringAContinuousTestIsPutAsideByTheNextReading)
{
    CSpectDataInfo other;
    std::memcpy(other.ModelBytes, "VENK-470M", 9);
    other.TypeCode = 23;
    other.SysType = u"VENK-470M";
    other.WaveStart = 380;
    other.WaveEnd = 780;
    other.Ver = 1220;
    other.HasData = 1;
    const std::string file = folder.File("other.venk");
    {
        CFile out;
        ASSERT_TRUE(out.Open(CString(file), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        CArchive ar(&out, CArchive::store);
        other.Serialize(ar);
        ar.Close();
    }
    SetContinuousTiming(0, 0, 1, 0);
    Connect();
    const size_t from = ui.StatusCount();
    control->OnContinuousTest();
    ASSERT_TRUE(ui.WaitFor([](const RecordingUi& u) { return u.appended.size() >= 2; }));
    boxes.Answer(IDYES);
    ASSERT_EQ(1, OpenChosenFiles(*doc, {CString(file)})) << (boxes.Count() ? boxes.Texts().back().ToUtf8() : "");
    const size_t seen = ui.Read([](const RecordingUi& u) { return u.appended.size(); });
    ASSERT_TRUE(ui.WaitFor([&](const RecordingUi& u) { return u.appended.size() >= seen + 2; }));
    control->OnStopTest();
    ASSERT_TRUE(ui.WaitForStatus("Listening", from + 1));

    // The readings before the file, then the file's test, went to archives.
    RawSqlite raw(WorkingFile());
    ExpectOneTypeStored({int(seen), 1});
    EXPECT_EQ(CString(u"ZQ-LM-07"), doc->CurrentRecord().SysType);
}

// Each reading carries the product mark in force when it was taken, in the
// database and in the lists; a later mark leaves the earlier tests alone.
TEST_F(TestControlEndToEnd, EachReadingCarriesTheMarkInForceWhenItWasTaken)
{
    Connect();
    for (const char16_t* model : {u"LED-7", u"LED-8"}) {
        doc->Edit([&](KOLMDocData& d) {
            d.m_markInfo.m_model = model;
            d.m_markInfo.m_operator = u"张工";
        });
        RunToListening([&] { control->OnSingleTest(); });
    }
    ASSERT_TRUE(ui.WaitFor([](const RecordingUi& u) { return u.appended.size() == 2; }));
    RawSqlite raw(WorkingFile());
    EXPECT_EQ("LED-7,LED-8",
              raw.Value("select group_concat(Model) from (select Model from kolm_test_data order by ID)"));
    EXPECT_EQ("张工", raw.Value("select Operator from kolm_test_data where ID=1"));
    const KOLMDocData data = doc->Read([](const KOLMDocData& d) { return d; });
    ASSERT_EQ(2u, data.m_spectDataList.size());
    EXPECT_EQ(CString(u"LED-7"), data.m_spectDataList[0].Mark.m_model);
    EXPECT_EQ(CString(u"LED-8"), data.m_spectDataList[1].Mark.m_model);
    EXPECT_EQ(CString(u"LED-8"), data.m_curSpectData.Mark.m_model);
}

TEST_F(TestControlEndToEnd, ReadingsThatCannotBeStoredStayListedAndTheOperatorIsTold)
{
    const int english = g_english.exchange(1);
    Connect();
    {
        RawSqlite raw(WorkingFile());
        raw.Exec("create trigger refuse before insert on kolm_test_data begin select raise(abort, 'full'); end");
    }
    SetContinuousTiming(0, 0, 0, 1);
    RunToListening([&] { control->OnContinuousTest(); });
    const auto appended = ui.Read([](const RecordingUi& u) { return u.appended; });
    ASSERT_GE(appended.size(), 2u);
    EXPECT_EQ(0, appended.back().ID);
    EXPECT_EQ(appended.size(), doc->Read([](const KOLMDocData& d) { return d.m_spectDataList.size(); }));
    ASSERT_EQ(1, boxes.Count());  // once per test, not once per reading
    EXPECT_NE(std::string::npos, boxes.Texts()[0].ToUtf8().find("not stored"));
    g_english = english;
}

TEST_F(TestControlEndToEnd, OldFirmwareOfTheTypesThatNeedNewerIsRefusedButStaysConnected)
{
    struct Case {
        int firmware;
        bool refused;
    };
    for (Case c : {Case{1200, true}, Case{1209, true}, Case{1210, false}}) {
        SCOPED_TRACE(c.firmware);
        control.reset();
        doc.reset();
        sim.Configure([&](SimInstrument& s) {
            s.model = "VENK-470C";  // type 4
            s.firmware = c.firmware;
            s.measurementBody = MeasurementBody("VENK-470C", 100.0f, 3000.0f, 80.0f);
            s.measurementBody[10] = uint8_t(c.firmware & 0xFF);
            s.measurementBody[11] = uint8_t(c.firmware >> 8);
        });
        doc = std::make_unique<CKOLMDoc>();
        control = std::make_unique<TestControl>(*doc, link, ui, timing);
        Connect();
        sim.ClearRequests();
        const int shown = boxes.Count();
        if (c.refused) {
            const size_t from = ui.StatusCount();
            control->OnSingleTest();
            ASSERT_TRUE(ui.WaitForStatus("Listening", from));
            ASSERT_EQ(shown + 1, boxes.Count());
            EXPECT_EQ(0u, boxes.Texts().back().ToUtf8().find("Connect the instrument failed!\n"));
            EXPECT_NE(std::string::npos, boxes.Texts().back().ToUtf8().find("1210"));
            EXPECT_TRUE(RequestsWith(kStartSample).empty());
        } else {
            RunToListening([&] { control->OnSingleTest(); });
            EXPECT_EQ(shown, boxes.Count());
            EXPECT_FALSE(RequestsWith(kStartSample).empty());
        }
        EXPECT_EQ(1, int(control->Connected()));
        EXPECT_EQ(0, int(control->Testing()));
    }
}

TEST_F(TestControlEndToEnd, ADatabaseWhoseRowsCannotBeShownIsNotWipedOnConnecting)
{
    {
        RawSqlite raw(WorkingFile());
        raw.Exec("insert into kolm_test_data (WaveStart, WaveEnd) values (900, 100)");
    }
    Connect();
    RawSqlite raw(WorkingFile());
    EXPECT_EQ("1", raw.Value("select count(*) from kolm_test_data"));
    EXPECT_EQ(0, ui.Read([](const RecordingUi& u) { return u.listInits; }));
}

// The key is pressed in the reply to the listener's read that is in flight as
// Set Integration stops the listener: the command returns and is carried out,
// and the key's test (continuous here) runs once the link is given back.
TEST_F(TestControlEndToEnd, AKeyReadAsACommandTakesTheLinkStartsItsTestAfterTheCommand)
{
    constexpr uint8_t kSetIntegrationTime = 0x01;
    Connect();
    sim.ClearRequests();
    PressTheKeyAsTheNextCommandStopsTheListener(2);
    ASSERT_TRUE(ReturnsWithin(20s, [&] { control->OnSetIntegration(0, 40.0f); }));
    const std::vector<SimRequest> set = RequestsWith(kSetIntegrationTime);
    ASSERT_EQ(1u, set.size());
    ASSERT_TRUE(ui.WaitFor([](const RecordingUi& u) { return !u.appended.empty(); }));
    const std::vector<SimRequest> starts = RequestsWith(kStartSample);
    ASSERT_EQ(1u, starts.size());
    EXPECT_EQ(Bytes{2}, starts[0].payload);
    EXPECT_LT(set[0].received, starts[0].received);
    control->OnStopTest();
    EXPECT_TRUE(ui.WaitFor([&](const RecordingUi&) { return control->ListenerRunning() && !control->Busy(); }));
    EXPECT_EQ(0, boxes.Count());
}

class FramedEndToEnd : public TestControlEndToEnd {
protected:
    static SimInstrument Framed()
    {
        SimInstrument s = LegacyInstrument();
        s.speaksLegacy = false;
        s.speaksFramed = true;
        return s;
    }
    FramedEndToEnd() : TestControlEndToEnd(Framed()) { link.SetFramed(1); }
};

TEST_F(FramedEndToEnd, SingleTestOverTheFramedLink)
{
    Connect();
    EXPECT_EQ(std::vector<int>{100}, ui.Read([](const RecordingUi& u) { return u.timerArmed; }));
    sim.ClearRequests();
    RunToListening([&] { control->OnSingleTest(); });
    EXPECT_TRUE(ui.WaitFor([](const RecordingUi& u) { return u.appended.size() == 1; }));
    const auto starts = RequestsWith(kStartSample);
    ASSERT_FALSE(starts.empty());
    EXPECT_TRUE(starts[0].framed);
    EXPECT_EQ(Bytes{1}, starts[0].payload);
    EXPECT_FALSE(RequestsWith(kStopSample).empty());
    RawSqlite raw(WorkingFile());
    EXPECT_EQ("512.5", raw.Value("select Lx from kolm_test_data"));
}

TEST_F(TestControlEndToEnd, IntegrationSettingSendsOnlyTheFlagOrOnlyTheTime)
{
    constexpr uint8_t kSetIntegrationTime = 0x01;
    constexpr uint8_t kSetAutoIntegration = 0x02;
    // Not connected: the listener is not started beside a connection thread.
    control->OnSetIntegration(1, 25.5f);
    EXPECT_EQ(0, int(control->ListenerRunning()));
    Connect();
    sim.ClearRequests();
    control->OnSetIntegration(1, 25.5f);
    EXPECT_EQ(1u, RequestsWith(kSetAutoIntegration).size());
    EXPECT_TRUE(RequestsWith(kSetIntegrationTime).empty());
    EXPECT_EQ(1, control->AutoIntegration());

    sim.ClearRequests();
    control->OnSetIntegration(0, 25.5f);
    EXPECT_TRUE(RequestsWith(kSetAutoIntegration).empty());
    EXPECT_EQ(1u, RequestsWith(kSetIntegrationTime).size());
    EXPECT_EQ(25.5f, control->IntegrationTime());
    // The listener runs again after each setting.
    EXPECT_TRUE(ui.WaitFor([&](const RecordingUi&) { return int(control->ListenerRunning()) == 1; }));

    // A legacy link has no status to poll: nothing posted, the timer stays armed while connected.
    TestControl::LinkStatusReading reading;
    EXPECT_TRUE(control->PollLinkStatus(reading));
    EXPECT_FALSE(reading.post);
}

TEST_F(FramedEndToEnd, LinkStatusReadsSignalAndBatteryAndHandsASilentLinkOver)
{
    constexpr uint8_t kReadWifiSignal = 0xC1;
    constexpr uint8_t kReadBatteryStatus = 0xC3;
    Connect();
    sim.ClearRequests();
    TestControl::LinkStatusReading reading;
    EXPECT_TRUE(control->PollLinkStatus(reading));
    EXPECT_TRUE(reading.post);
    EXPECT_EQ(-60, reading.signalDbm);  // second byte 0xC4
    EXPECT_EQ(4000, reading.block[0]);
    EXPECT_EQ(0, reading.block[1]);
    EXPECT_EQ(80, reading.block[2]);
    EXPECT_EQ(1u, RequestsWith(kReadWifiSignal).size());
    EXPECT_EQ(1u, RequestsWith(kReadBatteryStatus).size());

    // While a command or test uses the link, the timer only re-arms.
    {
        const LinkLease lease(*control);
        ASSERT_TRUE(lease.Held());
        sim.ClearRequests();
        reading = {};
        EXPECT_TRUE(control->PollLinkStatus(reading));
        EXPECT_FALSE(reading.post);
        EXPECT_TRUE(RequestsWith(kReadWifiSignal).empty());
    }

    // The poll holds the link: the listener is off while the poll reads, and
    // runs again after it.
    sim.HoldNextReply(kReadWifiSignal);
    std::thread poll([&] {
        TestControl::LinkStatusReading held;
        control->PollLinkStatus(held);
    });
    const bool held = sim.WaitUntilHeld(int(std::chrono::milliseconds(kWait).count()));
    const bool listening = control->ListenerRunning();
    sim.ReleaseHeldReply();
    poll.join();
    ASSERT_TRUE(held);
    EXPECT_FALSE(listening);
    EXPECT_TRUE(ui.WaitFor([&](const RecordingUi&) { return control->ListenerRunning(); }));

    // A silent instrument: the values still go to the bar, the connection thread takes over.
    sim.SetFaults(SimFaults{.silentRequests = -1});
    const size_t from = ui.StatusCount();
    reading = {};
    EXPECT_FALSE(control->PollLinkStatus(reading));
    EXPECT_TRUE(reading.post);
    EXPECT_EQ(-127, reading.signalDbm);
    EXPECT_EQ(0, int(control->Connected()));
    ASSERT_TRUE(ui.WaitForStatus("Connecting", from));
    sim.SetFaults(SimFaults{});
    ASSERT_TRUE(ui.WaitForStatus("Listening", from + 1));
}

// While the link-status poll waits for the instrument's answer, nothing else
// talks to it: a command given meanwhile, and a connection thread started
// meanwhile, send their first request only after the poll's last one.
TEST_F(FramedEndToEnd, ThePollKeepsTheLinkUntilItEnds)
{
    constexpr uint8_t kReadWifiSignal = 0xC1;
    constexpr uint8_t kReadBatteryStatus = 0xC3;
    constexpr uint8_t kSetIntegrationTime = 0x01;
    constexpr uint8_t kIdentifyFramed = 0xFA;
    Connect();
    // The instrument holds its answer to the poll's first read while
    // `meanwhile` runs; the link waits for an answer held at the instrument.
    const auto whilePolling = [&](const std::function<void()>& meanwhile) {
        sim.ClearRequests();
        sim.HoldNextReply(kReadWifiSignal);
        std::thread poll([&] {
            TestControl::LinkStatusReading reading;
            control->PollLinkStatus(reading);
        });
        EXPECT_TRUE(sim.WaitUntilHeld(int(std::chrono::milliseconds(kWait).count())));
        meanwhile();
        std::this_thread::sleep_for(50ms);
        sim.ReleaseHeldReply();
        poll.join();
    };
    // The battery read, the poll's last, came before the first request with the code.
    const auto pollEndedBefore = [&](uint8_t code) {
        const std::vector<SimRequest> requests = sim.Requests();
        const auto position = [&](uint8_t c) {
            return std::find_if(requests.begin(), requests.end(), [c](const SimRequest& r) { return r.command == c; });
        };
        return position(kReadBatteryStatus) < position(code) && position(code) != requests.end();
    };

    std::thread command;
    whilePolling([&] { command = std::thread([&] { control->OnSetIntegration(0, 40.0f); }); });
    command.join();
    EXPECT_TRUE(pollEndedBefore(kSetIntegrationTime));
    ASSERT_TRUE(ui.WaitFor([&](const RecordingUi&) { return control->ListenerRunning(); }));

    const size_t from = ui.StatusCount();
    whilePolling([&] {
        control->StartConnectThread();
        EXPECT_TRUE(ui.WaitForStatus("Connecting", from));
    });
    ASSERT_TRUE(ui.WaitForStatus("Listening", from + 1));
    EXPECT_TRUE(pollEndedBefore(kIdentifyFramed));
}

// During a connection, after the instrument answered and while its settings
// are read, the poll leaves the link alone: it reads nothing and posts nothing.
TEST_F(FramedEndToEnd, ThePollWaitsForTheConnection)
{
    constexpr uint8_t kReadWifiSignal = 0xC1;
    sim.HoldNextReply(kReadTestSetting);
    const size_t from = ui.StatusCount();
    control->StartConnectThread();
    ASSERT_TRUE(sim.WaitUntilHeld(int(std::chrono::milliseconds(kWait).count())));
    ASSERT_EQ(1, int(control->Connected()));
    TestControl::LinkStatusReading reading;
    EXPECT_TRUE(control->PollLinkStatus(reading));
    EXPECT_FALSE(reading.post);
    sim.ReleaseHeldReply();
    ASSERT_TRUE(ui.WaitForStatus("Listening", from));
    EXPECT_TRUE(RequestsWith(kReadWifiSignal).empty());
}

// A key pressed as a command took the link is kept for after the command;
// when the command then finds the instrument gone, the key goes with it:
// once the instrument is back, the program listens and starts no test.
TEST_F(TestControlEndToEnd, AKeyKeptForACommandIsForgottenWhenTheInstrumentIsLost)
{
    Connect();
    sim.HoldNextReply(kReadTestState);
    ASSERT_TRUE(sim.WaitUntilHeld(int(std::chrono::milliseconds(kWait).count())));
    auto pressed = std::make_shared<std::atomic<int>>(0);
    ui.onProcessEvents = [this, pressed] {
        if (pressed->exchange(1))
            return;
        sim.Configure([](SimInstrument& s) { s.trigger = 1; });
        sim.ReleaseHeldReply();
        // The listener has read the key and ended; the instrument is lost.
        while (control->ListenerRunning())
            std::this_thread::sleep_for(1ms);
        sim.SetFaults(SimFaults{.silentRequests = -1});
    };
    sim.ClearRequests();
    ASSERT_TRUE(ReturnsWithin(20s, [&] { control->OnSingleTest(); }));
    ui.onProcessEvents = {};
    EXPECT_EQ(1, pressed->load());
    EXPECT_EQ(0, int(control->Connected()));
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_EQ(0u, boxes.Texts().back().ToUtf8().find("Connect the instrument failed!"));

    const size_t from = ui.StatusCount();
    sim.SetFaults(SimFaults{});
    ASSERT_TRUE(ui.WaitForStatus("Listening", from));
    // A few reads of the listener after the connection: no test started.
    const auto reads = [&] { return RequestsWith(kReadTestState).size(); };
    const size_t before = reads();
    const auto until = std::chrono::steady_clock::now() + kWait;
    while (reads() < before + 3 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(2ms);
    ASSERT_GE(reads(), before + 3);
    EXPECT_TRUE(RequestsWith(kStartSample).empty());
    EXPECT_TRUE(ui.Read([](const RecordingUi& u) { return u.appended.empty(); }));
    EXPECT_FALSE(control->TestRunning());
}

}  // namespace
