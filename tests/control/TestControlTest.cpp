// The whole test cycle end to end: the test control with the real link, the
// document and its database in a temporary program folder, against the
// instrument simulator on a pseudo-terminal. The user interface records what
// it is asked; time is virtual, so minutes of a continuous test pass quickly.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "control/KOLMDoc.h"
#include "control/TestControl.h"
#include "control/TestControlUi.h"
#include "control/TestTiming.h"
#include "link/MeterLink.h"
#include "platform/Language.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/SerialPort.h"
#include "records/RecordGlobals.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/InstrumentSimulator.h"
#include "tests/support/MeterSimulator.h"
#include "tests/support/RawSqlite.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

constexpr auto kWait = 30s;  // generous: a loaded machine under a sanitizer is slow

// Command codes as the instrument knows them.
constexpr uint8_t kReadTestState = 0x03;
constexpr uint8_t kReadIntegrationTime = 0x05;
constexpr uint8_t kStartSample = 0x0E;
constexpr uint8_t kReadMeasurement = 0x13;
constexpr uint8_t kStopSample = 0x25;
constexpr uint8_t kReadTestSetting = 0x2A;

constexpr size_t kSpectrumAt = 240;
constexpr int kSpectrumPoints = 901;

void PutFloat(Bytes& body, size_t at, float value) { std::memcpy(body.data() + at, &value, 4); }

// A measurement reply body of a type-0 instrument at firmware 1220: the
// header (model, firmware, date, time), a few values and the 901-point spectrum.
Bytes MeasurementBody(const std::string& model, float lx, float cct, float ra)
{
    Bytes body(kSpectrumAt + kSpectrumPoints * 4 + 8, 0);
    std::memcpy(body.data(), model.data(), std::min<size_t>(model.size(), 10));
    body[10] = 1220 & 0xFF;
    body[11] = 1220 >> 8;
    PutFloat(body, 36, lx);
    PutFloat(body, 44, cct);
    PutFloat(body, 80, ra);
    PutFloat(body, 204, 100000.0f);  // integration time, us
    std::memcpy(body.data() + 220, "2026-12-14", 10);
    std::memcpy(body.data() + 231, "22:41:05", 8);
    for (int i = 0; i < kSpectrumPoints; ++i)
        PutFloat(body, kSpectrumAt + 4 * static_cast<size_t>(i), 0.001f * static_cast<float>(i % 97));
    PutFloat(body, kSpectrumAt + kSpectrumPoints * 4, 380.0f);
    PutFloat(body, kSpectrumAt + kSpectrumPoints * 4 + 4, 1280.0f);
    return body;
}

// Virtual time that passes only through the threads' own sleeps, twenty
// times faster than asked; the real sleep is a tenth of the one asked.
class FastTiming : public TestTiming {
public:
    DWORD Seconds() override
    {
        std::lock_guard lock(m_mutex);
        return static_cast<DWORD>(m_virtualMs / 1000);
    }
    void Sleep(DWORD ms) override
    {
        std::function<void()> hook;
        {
            std::lock_guard lock(m_mutex);
            m_virtualMs += static_cast<unsigned long long>(ms) * 20;
            m_sleeps.push_back(ms);
            hook = m_hook;
        }
        if (hook)
            hook();
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max<DWORD>(1, ms / 10)));
    }
    void SetHook(std::function<void()> hook)
    {
        std::lock_guard lock(m_mutex);
        m_hook = std::move(hook);
    }
    long Count(DWORD ms) const
    {
        std::lock_guard lock(m_mutex);
        return std::count(m_sleeps.begin(), m_sleeps.end(), ms);
    }

private:
    mutable std::mutex m_mutex;
    unsigned long long m_virtualMs = 1000000;
    std::vector<DWORD> m_sleeps;
    std::function<void()> m_hook;
};

// Records every call, with the virtual time of each appended row.
class RecordingUi : public TestControlUi {
public:
    explicit RecordingUi(TestTiming& timing) : m_timing(timing) {}

    void ShowStatusText(const CString& text) override
    {
        Note([&] { statusTexts.push_back(text.ToUtf8()); });
        if (onStatus)
            onStatus(text.ToUtf8());
    }
    void ShowIntegrationTime(int autoIntegration, float ms) override
    {
        Note([&] { integration.emplace_back(autoIntegration, ms); });
    }
    void SetProgressRange(int, int) override {}
    void SetProgress(int) override {}
    void RefreshResultPanes() override
    {
        Note([&] { ++refreshes; });
    }
    void AppendTestRow(const CSpectDataInfo& record) override
    {
        const DWORD now = m_timing.Seconds();
        Note([&] {
            appended.push_back(record);
            appendTimes.push_back(now);
        });
    }
    void RetitleColumns(const CSpectDataInfo&) override {}
    void InitDataList() override
    {
        Note([&] { ++listInits; });
    }
    void BuildParameterTree() override {}
    void RefreshParameterTree() override {}
    void ArmLinkStatusTimer(int delayMs) override
    {
        Note([&] { timerArmed.push_back(delayMs); });
    }
    void DeleteSelected() override {}
    bool RunBarcodeDialog(bool) override { return false; }
    void ProcessEvents() override {}

    // Waits until the condition, checked under the lock, holds.
    bool WaitFor(const std::function<bool(const RecordingUi&)>& condition)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kWait, [&] { return condition(*this); });
    }
    template <class F>
    auto Read(F f)
    {
        std::lock_guard lock(m_mutex);
        return f(*this);
    }
    // Status texts shown from the given position on.
    size_t StatusCount()
    {
        return Read([](const RecordingUi& ui) { return ui.statusTexts.size(); });
    }
    bool WaitForStatus(const std::string& text, size_t from)
    {
        return WaitFor([&](const RecordingUi& ui) {
            return std::find(ui.statusTexts.begin() + static_cast<long>(from), ui.statusTexts.end(), text) !=
                   ui.statusTexts.end();
        });
    }

    std::vector<std::string> statusTexts;
    std::vector<std::pair<int, float>> integration;
    std::vector<CSpectDataInfo> appended;
    std::vector<DWORD> appendTimes;
    std::vector<int> timerArmed;
    int refreshes = 0;
    int listInits = 0;
    // Runs on the thread that shows the text, after it was noted; set before the threads start.
    std::function<void(const std::string&)> onStatus;

private:
    template <class F>
    void Note(F f)
    {
        {
            std::lock_guard lock(m_mutex);
            f();
        }
        m_changed.notify_all();
    }

    TestTiming& m_timing;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

SimInstrument LegacyInstrument()
{
    SimInstrument s;
    s.model = "ZQ-LM-07";
    s.firmware = 1220;
    s.speaksFramed = false;
    s.measurementBody = MeasurementBody("ZQ-LM-07", 512.5f, 4012.0f, 83.25f);
    return s;
}

class TestControlEndToEnd : public ::testing::Test {
protected:
    explicit TestControlEndToEnd(SimInstrument instrument = LegacyInstrument()) : sim(std::move(instrument))
    {
        // The simulator answers from a thread of a loaded machine.
        link.SetReadTimeoutSlack(300);
        setenv("KOLM_SERIAL_SCAN", "0", 1);
        setenv("KOLM_SERIAL_PORTS", sim.Path().c_str(), 1);
        savedBarcodeMode = g_barcodeMode;
        savedInstrument = TheConnectedInstrument();
        link.SetPortName(CString::FromUtf8(sim.Path()));
        doc = std::make_unique<CKOLMDoc>();
        control = std::make_unique<TestControl>(*doc, link, ui, timing);
    }
    ~TestControlEndToEnd() override
    {
        control.reset();
        doc.reset();
        unsetenv("KOLM_SERIAL_SCAN");
        unsetenv("KOLM_SERIAL_PORTS");
        g_barcodeMode = savedBarcodeMode;
        SetConnectedInstrument(savedInstrument);
    }

    void Connect()
    {
        const size_t from = ui.StatusCount();
        control->StartConnectThread();
        ASSERT_TRUE(ui.WaitForStatus("Listening", from));
        ASSERT_EQ(1, control->m_connected.load());
    }

    // Runs a command and waits until the test it started has ended and the
    // listener runs again.
    void RunToListening(const std::function<void()>& command)
    {
        const size_t from = ui.StatusCount();
        command();
        ASSERT_TRUE(ui.WaitForStatus("Testing", from));
        ASSERT_TRUE(ui.WaitForStatus("Listening", from + 1));
    }

    std::vector<SimRequest> RequestsWith(uint8_t command) const
    {
        std::vector<SimRequest> found;
        for (const SimRequest& r : sim.Requests())
            if (r.command == command)
                found.push_back(r);
        return found;
    }

    std::string WorkingFile() const { return folder.File("profiles/KOLM_tmp.db"); }

    // The supply's set-output frames for the settings below: 1.5 A (x10),
    // 220.00 V or 0 V (x100), 5.00 (x100), CRC-16 high byte first.
    const Bytes on = {0x8D, 0x06, 0x00, 0x0F, 0x55, 0xF0, 0x01, 0xF4, 0x1B, 0xAA};
    const Bytes off = {0x8D, 0x06, 0x00, 0x0F, 0x00, 0x00, 0x01, 0xF4, 0xE4, 0xBB};

    // A controllable supply, read as the external meter with every result
    // (220 V, 0.5 A, 110 W, power factor 1).
    void UseSupply(MeterSimulator& supply)
    {
        supply.Answer(on, {0x8D, 0x06});
        supply.Answer(off, {0x8D, 0x06});
        supply.Answer({0x8D, 0x03, 0xE1, 0x24},
                      {0x8D, 0x03, 0x00, 0x02, 0x02, 0x10, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00});
        doc->Edit([&](KOLMDocData& d) {
            d.m_sysSetting.m_enableEle = 1;
            d.m_sysSetting.m_eleAuto = 1;
            d.m_sysSetting.m_eleType = u"QM921";
            d.m_sysSetting.m_eleComPort = CString::FromUtf8(supply.Path());
            d.m_sysSetting.m_ifSet = 1.5f;
            d.m_sysSetting.m_vfSet = 220.0f;
        });
    }

    AppTestFolder folder;
    ScriptedMessageBox boxes;
    InstrumentSimulator sim;
    CMeterLink link;
    FastTiming timing;
    RecordingUi ui{timing};
    std::unique_ptr<CKOLMDoc> doc;
    std::unique_ptr<TestControl> control;
    int savedBarcodeMode = 0;
    ConnectedInstrument savedInstrument;
};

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
    EXPECT_EQ(0, control->m_testing.load());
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
    doc->Edit([](KOLMDocData& d) {
        d.m_sysSetting.m_addMinute = 0;
        d.m_sysSetting.m_addSecond = 20;
        d.m_sysSetting.m_testHour = 0;
        d.m_sysSetting.m_testMinute = 2;
    });
    control->ApplyTestTiming(doc->Settings());
    Connect();
    sim.ClearRequests();
    RunToListening([&] { control->OnContinuousTest(); });

    const DWORD start = control->m_startTime + control->m_testInterval;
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
    EXPECT_EQ(Bytes{2}, RequestsWith(kStartSample).at(0).payload);
    EXPECT_FALSE(RequestsWith(kStopSample).empty());
    RawSqlite raw(WorkingFile());
    EXPECT_EQ(std::to_string(times.size()), raw.Value("select count(*) from kolm_test_data"));
    EXPECT_EQ(0, control->m_testing.load());
    EXPECT_EQ(0, control->m_stopRequest.load());
}

TEST_F(TestControlEndToEnd, StopDuringTheAveragingWaitTakesEffectAfterTheStep)
{
    // 2 s integration, one spectrum: each of the ten steps waits 200 ms.
    sim.Configure([](SimInstrument& s) { s.integrationUs = 2000000; });
    Connect();
    std::mutex m;
    std::condition_variable cv;
    bool inStep = false;
    bool release = false;
    // Only the first 200 ms step blocks, until Stop Test was given.
    std::atomic<int> steps{0};
    timing.SetHook([&] {
        if (timing.Count(200) != 1 || steps.exchange(1))
            return;
        std::unique_lock lock(m);
        inStep = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    });
    sim.ClearRequests();
    const size_t from = ui.StatusCount();
    control->OnSingleTest();
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, kWait, [&] { return inStep; }));
    }
    control->OnStopTest();
    EXPECT_FALSE(control->CanStopTest());
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    ASSERT_TRUE(ui.WaitForStatus("Listening", from + 1));
    timing.SetHook({});
    EXPECT_EQ(1, timing.Count(200));
    EXPECT_TRUE(RequestsWith(kReadMeasurement).empty());
    EXPECT_FALSE(RequestsWith(kStopSample).empty());
    EXPECT_TRUE(ui.Read([](const RecordingUi& u) { return u.appended.empty(); }));
    EXPECT_EQ(0, control->m_testing.load());
}

// A message box that notes what the supply and the instrument had received
// when it was shown.
class SnapshotBox : public IMessageBox {
public:
    SnapshotBox(InstrumentSimulator& sim, MeterSimulator& supply) : m_sim(sim), m_supply(supply)
    {
        m_previous = SetMessageBoxHandler(this);
    }
    ~SnapshotBox() override { SetMessageBoxHandler(m_previous); }
    int Show(const CString& text, const CString&, UINT) override
    {
        std::lock_guard lock(m_mutex);
        texts.push_back(text.ToUtf8());
        supplyRequests = m_supply.Requests();
        instrumentRequests = m_sim.Requests();
        return IDOK;
    }

    std::mutex m_mutex;
    std::vector<std::string> texts;
    std::vector<Bytes> supplyRequests;
    std::vector<SimRequest> instrumentRequests;

private:
    InstrumentSimulator& m_sim;
    MeterSimulator& m_supply;
    IMessageBox* m_previous;
};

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
    }
    std::vector<Bytes> sent = supply.Requests();
    ASSERT_FALSE(sent.empty());
    EXPECT_NE(sent.end(), std::find(sent.begin(), sent.end(), on));
    EXPECT_EQ(off, sent.back());

    // The instrument falls silent once it has started sampling.
    SnapshotBox box(sim, supply);
    sim.ClearRequests();
    const size_t supplyBefore = supply.Requests().size();
    std::atomic<int> silenced{0};
    timing.SetHook([&] {
        if (!silenced && !RequestsWith(kStartSample).empty()) {
            silenced = 1;
            sim.SetFaults(SimFaults{.silentRequests = -1});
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
    EXPECT_EQ(0, control->m_connected.load());

    // The connection thread keeps trying and finds the instrument once it answers.
    const size_t again = ui.StatusCount();
    sim.SetFaults(SimFaults{});
    ASSERT_TRUE(ui.WaitForStatus("Listening", again));
    EXPECT_EQ(1, control->m_connected.load());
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
    EXPECT_EQ(0, control->m_connected.load());
    EXPECT_EQ(0, control->m_testing.load());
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
    ASSERT_EQ(1, doc->SaveCurrentTest(held));
    doc->AddTestToLists(held, 0);
    control->m_meterType = 600;
    control->m_meterVersion = 1220;

    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        boxes.Answer(answer);
        const int asked = boxes.Count();
        control->m_connected = 0;
        Connect();
        ASSERT_EQ(asked + 1, boxes.Count());
        EXPECT_EQ(0u, boxes.AskedBoxes().back().text.ToUtf8().find("仪器型号或版本不同"));
        RawSqlite raw(WorkingFile());
        EXPECT_EQ(answer == IDNO ? "1" : "0", raw.Value("select count(*) from kolm_test_data"));
        EXPECT_EQ(0, control->m_meterType.load());  // the instrument's type either way
        control->m_listenActive = 0;
        for (int i = 0; i < 3000 && control->m_listenThreadRunning; ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(0, control->m_listenThreadRunning.load());
        control->m_meterType = 600;
    }
}

TEST_F(TestControlEndToEnd, ReadingsThatCannotBeStoredStayListedAndTheOperatorIsTold)
{
    const int english = g_english.exchange(1);
    Connect();
    {
        RawSqlite raw(WorkingFile());
        raw.Exec("create trigger refuse before insert on kolm_test_data begin select raise(abort, 'full'); end");
    }
    doc->Edit([](KOLMDocData& d) {
        d.m_sysSetting.m_addSecond = 0;
        d.m_sysSetting.m_testMinute = 1;
        d.m_sysSetting.m_testHour = 0;
    });
    control->ApplyTestTiming(doc->Settings());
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
    sim.Configure([](SimInstrument& s) {
        s.model = "VENK-470C";  // type 4
        s.firmware = 1200;
        s.measurementBody = MeasurementBody("VENK-470C", 100.0f, 3000.0f, 80.0f);
        s.measurementBody[10] = 1200 & 0xFF;
        s.measurementBody[11] = 1200 >> 8;
    });
    Connect();
    const size_t from = ui.StatusCount();
    control->OnSingleTest();
    ASSERT_TRUE(ui.WaitForStatus("Listening", from));
    ASSERT_EQ(1, boxes.Count());
    EXPECT_EQ(0u, boxes.Texts()[0].ToUtf8().find("Connect the instrument failed!\n"));
    EXPECT_NE(std::string::npos, boxes.Texts()[0].ToUtf8().find("1210"));
    EXPECT_EQ(1, control->m_connected.load());
    EXPECT_EQ(0, control->m_testing.load());
    EXPECT_TRUE(RequestsWith(kStartSample).empty());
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
    EXPECT_EQ(0, control->m_listenThreadRunning.load());
    Connect();
    sim.ClearRequests();
    control->OnSetIntegration(1, 25.5f);
    EXPECT_EQ(1u, RequestsWith(kSetAutoIntegration).size());
    EXPECT_TRUE(RequestsWith(kSetIntegrationTime).empty());
    EXPECT_EQ(1, control->m_autoInteg.load());

    sim.ClearRequests();
    control->OnSetIntegration(0, 25.5f);
    EXPECT_TRUE(RequestsWith(kSetAutoIntegration).empty());
    EXPECT_EQ(1u, RequestsWith(kSetIntegrationTime).size());
    EXPECT_EQ(25.5f, control->m_integTime.load());
    // The listener runs again after each setting.
    EXPECT_TRUE(ui.WaitFor([&](const RecordingUi&) { return control->m_listenThreadRunning.load() == 1; }));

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
    sim.ClearRequests();
    control->m_testing = 1;
    reading = {};
    EXPECT_TRUE(control->PollLinkStatus(reading));
    EXPECT_FALSE(reading.post);
    EXPECT_TRUE(RequestsWith(kReadWifiSignal).empty());
    control->m_testing = 0;

    // A silent instrument: the values still go to the bar, the connection thread takes over.
    sim.SetFaults(SimFaults{.silentRequests = -1});
    const size_t from = ui.StatusCount();
    reading = {};
    EXPECT_FALSE(control->PollLinkStatus(reading));
    EXPECT_TRUE(reading.post);
    EXPECT_EQ(-127, reading.signalDbm);
    EXPECT_EQ(0, control->m_connected.load());
    ASSERT_TRUE(ui.WaitForStatus("Connecting", from));
    sim.SetFaults(SimFaults{});
    ASSERT_TRUE(ui.WaitForStatus("Listening", from + 1));
}

}  // namespace
