// Stop Test during the test thread's exchange with an external meter or the
// power supply, each silent, against the instrument and meter simulators on
// pseudo-terminals, in real time. One iteration: a single test is started,
// Stop is given once the silent exchange is under way, and the test runs to
// its end.
//
// Counters (milliseconds, the mean over the iterations):
// - stop_to_stop_sampling_ms: from Stop to the instrument's receipt of the
//   stop-sampling request (the goal: at most 100); 0 where sampling had not
//   begun (the supply's switch-on comes first);
// - stop_to_listening_ms: from Stop to "Listening", the test's end;
// - supply_off_ms: from the stop-sampling request (or Stop) to "Listening",
//   the stop path's switch-off of the supply with its three tries.
//
// Kinds: a 9600-baud meter (QM205), the counter meter (QM405: a 2.5 s wake,
// a 0.5 s pause, a second wake, a 3 s read), the supply silent to its
// switch-on (QM921, switched off with an answer), and the supply answering
// its switch-on but silent to its readback and to its switch-off.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BenchDatabaseFixture.h"
#include "control/KOLMDoc.h"
#include "control/TestControl.h"
#include "control/TestControlUi.h"
#include "control/TestTiming.h"
#include "link/MeterLink.h"
#include "platform/ScriptedMessageBox.h"
#include "tests/support/DemoMeasurement.h"
#include "tests/support/InstrumentSimulator.h"
#include "tests/support/MeterSimulator.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kStopSample = 0x25;
const Bytes kOn = {0x8D, 0x06, 0x00, 0x0F, 0x55, 0xF0, 0x01, 0xF4, 0x1B, 0xAA};
const Bytes kOff = {0x8D, 0x06, 0x00, 0x0F, 0x00, 0x00, 0x01, 0xF4, 0xE4, 0xBB};
const Bytes kReadback = {0x8D, 0x03, 0xE1, 0x24};

// Notes when "Listening" is shown; nothing is drawn.
class StatusUi : public TestControlUi {
public:
    void ShowStatusText(const CString& text) override
    {
        if (text == CString(u"Listening")) {
            std::lock_guard lock(m_mutex);
            m_listening.push_back(Clock::now());
        }
    }
    std::optional<Clock::time_point> ListeningAfter(Clock::time_point since)
    {
        std::lock_guard lock(m_mutex);
        for (const Clock::time_point at : m_listening)
            if (at >= since)
                return at;
        return std::nullopt;
    }
    void ShowNote(const CString&) override {}
    void ShowIntegrationTime(int, float) override {}
    void SetProgressRange(int, int) override {}
    void SetProgress(int) override {}
    void ShowReading(const CSpectDataInfo&) override {}
    void WaitUntilShown() override {}
    void RetitleColumns(const CSpectDataInfo&) override {}
    void InitDataList() override {}
    void BuildParameterTree() override {}
    void RefreshParameterTree() override {}
    void ArmLinkStatusTimer(int) override {}
    bool RunBarcodeDialog(bool) override { return false; }
    void ProcessEvents() override {}
    void UpdateCommands() override {}

private:
    std::mutex m_mutex;
    std::vector<Clock::time_point> m_listening;
};

enum class Kind { Meter9600, CounterMeter, SupplyOn, SupplySilent };

bool WaitFor(const std::function<bool()>& condition)
{
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (!condition() && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    return condition();
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_StopDuringExchange(benchmark::State& state, Kind kind)
{
    TempFolder home;
    ScriptedMessageBox boxes;
    SimInstrument instrument;
    instrument.speaksFramed = false;
    instrument.measurementBody = DemoMeasurementBody();
    InstrumentSimulator sim(instrument);
    MeterSimulator meter;
    const bool supplied = kind == Kind::SupplyOn || kind == Kind::SupplySilent;
    meter.Answer(kOn, kind == Kind::SupplyOn ? Bytes{} : Bytes{0x8D, 0x06});
    meter.Answer(kOff, kind == Kind::SupplySilent ? Bytes{} : Bytes{0x8D, 0x06});
    meter.Answer(kReadback, {});
    setenv("KOLM_SERIAL_SCAN", "0", 1);
    setenv("KOLM_SERIAL_PORTS", sim.Path().c_str(), 1);

    CMeterLink link;
    link.SetPortName(CString::FromUtf8(sim.Path()));
    CKOLMDoc doc;
    StatusUi ui;
    TestTiming timing;
    TestControl control(doc, link, ui, timing);
    control.StartConnectThread();
    if (!WaitFor([&] { return control.ListenerRunning(); })) {
        state.SkipWithError("the instrument was not found");
        return;
    }
    const char16_t* model = kind == Kind::Meter9600 ? u"QM205" : kind == Kind::CounterMeter ? u"QM405" : u"QM921";
    doc.Edit([&](KOLMDocData& d) {
        d.m_sysSetting.m_enableEle = 1;
        d.m_sysSetting.m_eleAuto = 1;
        d.m_sysSetting.m_eleType = model;
        d.m_sysSetting.m_eleComPort = CString::FromUtf8(meter.Path());
        d.m_sysSetting.m_ifSet = 1.5f;
        d.m_sysSetting.m_vfSet = 220.0f;
    });

    double toStopSampling = 0.0;
    double toListening = 0.0;
    double supplyOff = 0.0;
    for (auto _ : state) {
        const size_t logged = meter.Requests().size();
        sim.ClearRequests();
        control.OnSingleTest();
        // The silent exchange is under way once the meter has logged its request.
        const Bytes awaited = kind == Kind::SupplyOn ? kOn : kReadback;
        if (!WaitFor([&] {
                const std::vector<Bytes> sent = meter.Requests();
                for (size_t i = logged; i < sent.size(); ++i)
                    if (!supplied || sent[i] == awaited)
                        return true;
                return false;
            })) {
            state.SkipWithError("the exchange never began");
            return;
        }
        const Clock::time_point stopped = Clock::now();
        control.OnStopTest();
        if (!WaitFor([&] { return control.ListenerRunning() && !control.Busy(); })) {
            state.SkipWithError("the test did not end");
            return;
        }
        const std::optional<Clock::time_point> listening = ui.ListeningAfter(stopped);
        std::optional<Clock::time_point> stopSampling;
        for (const SimRequest& r : sim.Requests())
            if (r.command == kStopSample && r.received >= stopped)
                stopSampling = r.received;
        if (!listening || (kind != Kind::SupplyOn && !stopSampling)) {
            state.SkipWithError("the stop path did not run");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(*listening - stopped).count());
        toListening += Ms(*listening - stopped);
        if (stopSampling) {
            toStopSampling += Ms(*stopSampling - stopped);
            supplyOff += Ms(*listening - *stopSampling);
        } else {
            supplyOff += Ms(*listening - stopped);
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["stop_to_stop_sampling_ms"] = toStopSampling / n;
    state.counters["stop_to_listening_ms"] = toListening / n;
    if (supplied)
        state.counters["supply_off_ms"] = supplyOff / n;
    control.Shutdown();
    unsetenv("KOLM_SERIAL_SCAN");
    unsetenv("KOLM_SERIAL_PORTS");
}
BENCHMARK_CAPTURE(BM_StopDuringExchange, meter_9600, Kind::Meter9600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_StopDuringExchange, counter_meter, Kind::CounterMeter)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_StopDuringExchange, supply_on, Kind::SupplyOn)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_StopDuringExchange, supply_silent, Kind::SupplySilent)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
