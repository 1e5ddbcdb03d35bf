#pragma once
// The fixture of the end-to-end tests of the test control: the test control
// with the real link, the document and its database in a temporary program
// folder, against the instrument simulator on a pseudo-terminal. The user
// interface records what it is asked; time is virtual, so minutes of a
// continuous test pass quickly.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "control/KOLMDoc.h"
#include "control/LinkLease.h"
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

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// The supply's answer to a switch of its output.
inline const Bytes kSupplyAnswer = {0x8D, 0x06};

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

inline void PutFloat(Bytes& body, size_t at, float value) { std::memcpy(body.data() + at, &value, 4); }

// A measurement reply body of a type-0 instrument at firmware 1220: the
// header (model, firmware, date, time), a few values and the 901-point spectrum.
inline Bytes MeasurementBody(const std::string& model, float lx, float cct, float ra)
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
// times faster than asked (or not at all, to be moved by the test); the real
// sleep is a tenth of the one asked.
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
            m_virtualMs += static_cast<unsigned long long>(ms) * m_scale;
            m_sleeps.push_back(ms);
            hook = m_hook;
            m_hooksRunning += hook ? 1 : 0;
        }
        if (hook) {
            t_inHook = true;
            hook();
            t_inHook = false;
            std::lock_guard lock(m_mutex);
            --m_hooksRunning;
            m_hookDone.notify_all();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max<DWORD>(1, ms / 10)));
    }
    // Once this returns no call of the hook before runs any more (unless the
    // hook itself sets another), so a hook may use what the test owns.
    void SetHook(std::function<void()> hook)
    {
        std::unique_lock lock(m_mutex);
        m_hook = std::move(hook);
        if (!t_inHook)
            m_hookDone.wait(lock, [this] { return m_hooksRunning == 0; });
    }
    void SetScale(unsigned long long scale)
    {
        std::lock_guard lock(m_mutex);
        m_scale = scale;
    }
    void AdvanceSeconds(unsigned long long seconds)
    {
        std::lock_guard lock(m_mutex);
        m_virtualMs += seconds * 1000;
    }
    unsigned long long VirtualMs() const
    {
        std::lock_guard lock(m_mutex);
        return m_virtualMs;
    }
    long Count(DWORD ms) const
    {
        std::lock_guard lock(m_mutex);
        return std::count(m_sleeps.begin(), m_sleeps.end(), ms);
    }

private:
    mutable std::mutex m_mutex;
    unsigned long long m_virtualMs = 1000000;
    unsigned long long m_scale = 20;
    std::vector<DWORD> m_sleeps;
    std::function<void()> m_hook;
    std::condition_variable m_hookDone;
    int m_hooksRunning = 0;
    static inline thread_local bool t_inHook = false;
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
    void ShowNote(const CString& text) override
    {
        Note([&] { notes.push_back(text.ToUtf8()); });
    }
    void ShowIntegrationTime(int autoIntegration, float ms) override
    {
        Note([&] { integration.emplace_back(autoIntegration, ms); });
    }
    void SetProgressRange(int, int) override {}
    void SetProgress(int position) override
    {
        if (onProgress)
            onProgress(position);
    }
    // The readings shown are kept in `appended`.
    void ShowReading(const CSpectDataInfo& record) override
    {
        if (onAppend)
            onAppend();
        const DWORD now = m_timing.Seconds();
        Note([&] {
            ++refreshes;
            appended.push_back(record);
            appendTimes.push_back(now);
        });
    }
    void WaitUntilShown() override {}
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
    bool RunBarcodeDialog(bool) override { return barcodeDialog; }
    void ProcessEvents() override
    {
        if (onProcessEvents)
            onProcessEvents();
    }
    void UpdateCommands() override
    {
        if (onUpdateCommands)
            onUpdateCommands();
    }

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
    std::vector<std::string> notes;
    std::vector<std::pair<int, float>> integration;
    std::vector<CSpectDataInfo> appended;
    std::vector<DWORD> appendTimes;
    std::vector<int> timerArmed;
    int refreshes = 0;
    int listInits = 0;
    // Set before the threads start: a bar-code dialog that is cancelled at
    // once, a hook of the UI thread's waits, one of each appended row.
    bool barcodeDialog = false;
    std::function<void()> onProcessEvents;
    std::function<void()> onAppend;
    // Runs on the thread that shows the text, after it was noted; set before the threads start.
    std::function<void(const std::string&)> onStatus;
    // Runs on the thread that moves the progress bar; set before the threads start.
    std::function<void(int)> onProgress;
    // Runs on the thread that tells of a change of the commands' state; set before the threads start.
    std::function<void()> onUpdateCommands;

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

inline SimInstrument LegacyInstrument()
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
        // The simulator answers from a thread of a loaded machine: the link
        // waits while it has a request in hand, and a little more.
        link.SetReadTimeoutSlack(300);
        link.SetPeerBusyCheck([this] { return sim.Busy(); });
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
        ASSERT_EQ(1, int(control->Connected()));
    }

    // A continuous test's timing: a reading kept every addMinute:addSecond,
    // the test ending after testHour:testMinute.
    void SetContinuousTiming(int addMinute, int addSecond, int testHour, int testMinute)
    {
        doc->Edit([=](KOLMDocData& d) {
            d.m_sysSetting.m_addMinute = addMinute;
            d.m_sysSetting.m_addSecond = addSecond;
            d.m_sysSetting.m_testHour = testHour;
            d.m_sysSetting.m_testMinute = testMinute;
        });
        control->ApplyTestTiming(doc->Settings());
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

    // Waits until the condition holds; false when it does not within kWait.
    static bool Eventually(const std::function<bool()>& condition)
    {
        const auto until = std::chrono::steady_clock::now() + kWait;
        while (!condition() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
        return condition();
    }
    // The control listens again, with no test, command or dialog under way.
    bool Listening()
    {
        return Eventually([&] { return control->ListenerRunning() && !control->Busy(); });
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

    // Runs a command on a thread of its own; false when it has not returned
    // within the bound. The thread never outlives the test: one that has not
    // returned is ended by closing the control, which ends every wait.
    bool ReturnsWithin(std::chrono::seconds bound, const std::function<void()>& command)
    {
        std::atomic<int> done{0};
        std::thread thread([&] {
            command();
            done = 1;
        });
        const auto until = std::chrono::steady_clock::now() + bound;
        while (!done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(5ms);
        const bool returned = done != 0;
        if (!returned)
            control->Shutdown();
        thread.join();
        return returned;
    }

    // The listener's next test-state read is held at the instrument; the key
    // (1 single, 2 continuous) is pressed while that reply is in flight, the
    // first time the UI thread waits: for the listener a command has just
    // stopped. The command is given next.
    void PressTheKeyAsTheNextCommandStopsTheListener(int trigger)
    {
        sim.HoldNextReply(kReadTestState);
        ASSERT_TRUE(sim.WaitUntilHeld(int(std::chrono::milliseconds(kWait).count())));
        auto pressed = std::make_shared<std::atomic<int>>(0);
        ui.onProcessEvents = [this, trigger, pressed] {
            if (pressed->exchange(1))
                return;
            sim.Configure([trigger](SimInstrument& s) { s.trigger = trigger; });
            sim.ReleaseHeldReply();
        };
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
