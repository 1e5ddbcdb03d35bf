// Stop Test during the test thread's exchanges: with an external meter or the
// power supply, with the instrument itself. A stop cuts a meter's or the
// supply's exchange short and is taken as a stop, never as a failure: the
// instrument is asked to stop sampling at once, then the supply is switched
// off with all its tries, and the reading under way is not kept.
// KOLM_SCHEDULE_SEED repeats a run of the schedule; the seed is printed on failure.

#include "tests/control/TestControlFixture.h"
#include "tests/support/SeededSchedule.h"

namespace {

using Clock = std::chrono::steady_clock;

// From the stop to the stop-sampling request the goal is 100 ms; a test keeps
// ten times that as its ceiling.
constexpr auto kStopCeiling = 1000ms;

// The supply's readback of the external-meter read (QM921), CRC high byte first.
const Bytes kReadback = {0x8D, 0x03, 0xE1, 0x24};
const Bytes kReadbackAnswer = {0x8D, 0x03, 0x00, 0x02, 0x02, 0x10, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00};

class StopInExchanges : public TestControlEndToEnd {
protected:
    ~StopInExchanges() override { control->Shutdown(); }

    // The external meter of this model on the silent meter's port.
    void UseSilentMeter(const char16_t* model)
    {
        doc->Edit([&](KOLMDocData& d) {
            d.m_sysSetting.m_enableEle = 1;
            d.m_sysSetting.m_eleAuto = 1;
            d.m_sysSetting.m_eleType = model;
            d.m_sysSetting.m_eleComPort = CString::FromUtf8(meter.Path());
        });
    }
    // The supply (also read as the meter) answering or silent to each of its requests.
    void UseSupplyAnswering(bool switchOn, bool readback, bool switchOff)
    {
        UseSupply(supply);
        supply.Answer(on, switchOn ? kSupplyAnswer : Bytes{});
        supply.Answer(kReadback, readback ? kReadbackAnswer : Bytes{});
        supply.Answer(off, switchOff ? kSupplyAnswer : Bytes{});
    }

    bool TestEnds()
    {
        return Eventually([&] { return !control->TestRunning(); });
    }
    size_t Appended()
    {
        return ui.Read([](const RecordingUi& u) { return u.appended.size(); });
    }
    // The requests `simulator` logged from position `from` on, once every
    // byte it received is logged (a silent request once its line went quiet).
    static std::vector<Bytes> LoggedFrom(const MeterSimulator& simulator, size_t from)
    {
        EXPECT_TRUE(simulator.WaitUntilAllListed(int(std::chrono::milliseconds(kWait).count())))
            << "a request was never logged";
        const std::vector<Bytes> all = simulator.Requests();
        return std::vector<Bytes>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
    }
    // Whether `simulator` has logged such a request after position `from`.
    static bool Sent(const MeterSimulator& simulator, size_t from, const std::function<bool(const Bytes&)>& request)
    {
        const std::vector<Bytes> sent = simulator.Requests();
        return std::any_of(sent.begin() + static_cast<long>(std::min(from, sent.size())), sent.end(), request);
    }
    static bool Logged(const MeterSimulator& simulator, size_t from, const std::function<bool(const Bytes&)>& request)
    {
        return Eventually([&] { return Sent(simulator, from, request); });
    }
    std::optional<Clock::time_point> StopSampleAfter(Clock::time_point since)
    {
        for (const SimRequest& r : RequestsWith(kStopSample))
            if (r.received >= since)
                return r.received;
        return std::nullopt;
    }
    // When the supply's first switch-off after `since` arrived.
    std::optional<Clock::time_point> FirstOffAfter(Clock::time_point since)
    {
        const std::vector<Bytes> requests = supply.Requests();
        const std::vector<Clock::time_point> times = supply.RequestTimes();
        for (size_t i = 0; i < requests.size(); ++i)
            if (requests[i] == off && times[i] >= since)
                return times[i];
        return std::nullopt;
    }

    MeterSimulator meter;
    MeterSimulator supply;
};

// The supply that answers its switch-on falls silent: Stop during the test's
// read of it. Sampling is stopped first; the supply then gets all three
// switch-off tries however silent it stays; the reading is not kept.
TEST_F(StopInExchanges, TheInstrumentStopsSamplingBeforeTheSupplyIsSwitchedOffWithAllItsTries)
{
    Connect();
    UseSupplyAnswering(true, false, false);
    const size_t from = ui.StatusCount();
    control->OnSingleTest();
    // The meter's read follows the result's.
    const size_t before = supply.Requests().size();
    ASSERT_TRUE(Logged(supply, before, [](const Bytes& r) { return r == kReadback; }));
    const Clock::time_point stopped = Clock::now();
    control->OnStopTest();
    ASSERT_TRUE(TestEnds());
    ASSERT_TRUE(Listening());

    const std::optional<Clock::time_point> stopSample = StopSampleAfter(stopped);
    ASSERT_TRUE(stopSample.has_value()) << "sampling was not stopped";
    EXPECT_LT(*stopSample - stopped, kStopCeiling);
    const std::optional<Clock::time_point> firstOff = FirstOffAfter(stopped);
    ASSERT_TRUE(firstOff.has_value()) << "the supply was left on";
    EXPECT_LT(*stopSample, *firstOff);
    const std::vector<Bytes> sent = LoggedFrom(supply, before);
    EXPECT_EQ(3, std::count(sent.begin(), sent.end(), off));
    EXPECT_EQ(1, std::count(sent.begin(), sent.end(), kReadback)) << "the read went on after the stop";
    EXPECT_EQ(0u, Appended());
    EXPECT_EQ(0, boxes.Count());
    EXPECT_TRUE(ui.WaitForStatus("Listening", from + 1));
}

// An exchange that fails while Stop is given: the first read of the
// integration time, the supply's switch-on (a stop ends its tries) and the
// read of the result. Each ends as a stop: no message, no new connection.
TEST_F(StopInExchanges, AStopDuringAFailingExchangeIsAStopNotAFailure)
{
    Connect();
    UseSupplyAnswering(true, true, true);
    const struct {
        const char* name;
        std::function<void()> fault;
        std::function<bool(size_t supplyFrom)> underWay;
        bool sampled;
    } cases[] = {
        {"the first integration-time read", [&] { sim.SetFaults(SimFaults{.silentCommands = {kReadIntegrationTime}}); },
         [&](size_t) { return !RequestsWith(kReadIntegrationTime).empty(); }, false},
        {"the supply's switch-on", [&] { supply.Answer(on, {}); },
         [&](size_t supplyFrom) { return Sent(supply, supplyFrom, [&](const Bytes& r) { return r == on; }); }, false},
        {"the result's read", [&] { sim.SetFaults(SimFaults{.silentCommands = {kReadMeasurement}}); },
         [&](size_t) { return !RequestsWith(kReadMeasurement).empty(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearRequests();
        const size_t supplyFrom = supply.Requests().size();
        const size_t from = ui.StatusCount();
        c.fault();
        control->OnSingleTest();
        ASSERT_TRUE(Eventually([&] { return c.underWay(supplyFrom); }));
        control->OnStopTest();
        ASSERT_TRUE(TestEnds());
        sim.SetFaults(SimFaults{});
        supply.Answer(on, kSupplyAnswer);
        ASSERT_TRUE(Listening());

        EXPECT_EQ(0, boxes.Count());
        const std::vector<std::string> texts = ui.Read(
            [&](const RecordingUi& u) { return std::vector(u.statusTexts.begin() + long(from), u.statusTexts.end()); });
        EXPECT_EQ(texts.end(), std::find(texts.begin(), texts.end(), "Connecting"));
        EXPECT_TRUE(control->Connected());
        EXPECT_EQ(c.sampled, !RequestsWith(kStartSample).empty());
        EXPECT_EQ(c.sampled, !RequestsWith(kStopSample).empty());
        EXPECT_EQ(0, sim.Instrument().sampling);
        const std::vector<Bytes> sent = LoggedFrom(supply, supplyFrom);
        EXPECT_EQ(1, std::count(sent.begin(), sent.end(), on)) << "the switch-on was tried again after the stop";
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(off, sent.back());
        EXPECT_EQ(0u, Appended());
        if (HasFailure())
            return;
    }
}

// A schedule of single and continuous tests stopped during an exchange with
// a silent 9600-baud meter, a silent counter meter, the supply silent to its
// switch-on, or the supply silent to its readback, at a random moment of the
// exchange; last, the program exits during one. After every step: the test
// ended, the stop-sampling request came within the ceiling of the stop and
// before the supply's switch-off, no try followed the stop, the reading under
// way was not kept, no message, and the control listens again.
TEST_F(StopInExchanges, StopDuringAnyMeterOrSupplyExchangeOfATest)
{
    SeededSchedule pick;
    Connect();
    enum Kind { Meter9600, CounterMeter, SupplyOn, SupplyReadback };
    const char* const names[] = {"9600-baud meter", "counter meter", "supply's switch-on", "supply's readback"};
    for (int step = 0; step <= 12; ++step) {
        const bool exiting = step == 12;
        const auto kind = static_cast<Kind>(pick(4));
        const bool continuous = pick(2) == 1;
        const int extraMs = pick(60);
        SCOPED_TRACE("step " + std::to_string(step) + ": " + names[kind] + (continuous ? ", continuous" : ", single") +
                     ", stop " + std::to_string(extraMs) + " ms into the exchange" + (exiting ? ", by the exit" : ""));
        switch (kind) {
        case Meter9600:
            UseSilentMeter(u"QM205");
            break;
        case CounterMeter:
            UseSilentMeter(u"QM405");
            break;
        case SupplyOn:
            UseSupplyAnswering(false, true, true);
            break;
        case SupplyReadback:
            UseSupplyAnswering(true, false, true);
            break;
        }
        const bool supplied = kind == SupplyOn || kind == SupplyReadback;
        MeterSimulator& silent = supplied ? supply : meter;
        const size_t silentFrom = silent.Requests().size();
        sim.ClearRequests();
        if (continuous)
            control->OnContinuousTest();
        else
            control->OnSingleTest();
        // A silent meter's request is logged once the line has been quiet a
        // while. Continuous Test tries the switch-on once itself, on the UI
        // thread: the stop comes during its test thread's first try.
        const Bytes awaited = kind == SupplyOn ? on : kReadback;
        const long switchOns = kind == SupplyOn && continuous ? 2 : 1;
        ASSERT_TRUE(Eventually([&] {
            const std::vector<Bytes> sent = silent.Requests();
            const auto since = sent.begin() + static_cast<long>(std::min(silentFrom, sent.size()));
            return supplied ? std::count(since, sent.end(), awaited) >= switchOns : since != sent.end();
        }));
        std::this_thread::sleep_for(std::chrono::milliseconds(extraMs));
        const Clock::time_point stopped = Clock::now();
        if (exiting)
            control->Shutdown();
        else
            control->OnStopTest();
        ASSERT_TRUE(TestEnds()) << "the test went on after Stop";

        const std::vector<Bytes> tries = LoggedFrom(silent, silentFrom);
        const Bytes& interrupted = kind == SupplyOn ? on : kind == SupplyReadback ? kReadback : tries.front();
        EXPECT_EQ(kind == SupplyOn ? switchOns : 1, std::count(tries.begin(), tries.end(), interrupted))
            << "an exchange followed the stop";
        EXPECT_EQ(kind != SupplyOn, !RequestsWith(kStartSample).empty());
        if (kind != SupplyOn) {
            const std::optional<Clock::time_point> stopSample = StopSampleAfter(stopped);
            ASSERT_TRUE(stopSample.has_value()) << "sampling was not stopped";
            EXPECT_LT(*stopSample - stopped, kStopCeiling);
            if (supplied) {
                const std::optional<Clock::time_point> firstOff = FirstOffAfter(stopped);
                ASSERT_TRUE(firstOff.has_value());
                EXPECT_LT(*stopSample, *firstOff) << "the supply went off before sampling was stopped";
            }
        }
        EXPECT_EQ(0, sim.Instrument().sampling);
        if (supplied) {
            const std::vector<Bytes> sent = supply.Requests();
            EXPECT_EQ(off, sent.back()) << "the supply was left on";
        }
        EXPECT_EQ(0u, Appended());
        EXPECT_EQ(0, boxes.Count());
        if (!exiting) {
            ASSERT_TRUE(Listening());
            RawSqlite raw(WorkingFile());
            EXPECT_EQ("0", raw.Value("select count(*) from kolm_test_data"));
        }
        if (HasFailure())
            return;
    }
}

}  // namespace
