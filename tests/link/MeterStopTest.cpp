// A stop ends an exchange with a silent meter or supply of every family at
// its next wait: the read fails with its outputs untouched, and no further
// try, wake-up or request follows the stop.

#include "link/GetPhotoEle.h"
#include "tests/support/MeterSimulator.h"
#include "tests/support/PollUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The goal is 100 ms from the stop to the end of the exchange; a test keeps
// ten times that as its ceiling. Each family's own time-outs are longer.
constexpr auto kCeiling = 1000ms;

// Runs `exchange` with a stop that holds once `meter` has received the
// exchange's first request, which the meter leaves unanswered: the exchange
// is then waiting for the reply. How long the exchange took from there.
Clock::duration RunStopped(MeterSimulator& meter, const MeterSimulator::Bytes& firstRequest,
                           const std::function<void(const ExchangeStop&)>& exchange)
{
    meter.Answer(firstRequest, {});
    exchange([&] { return !meter.Requests().empty(); });
    const auto end = Clock::now();
    const auto times = meter.RequestTimes();
    return times.empty() ? Clock::duration::max() : end - times.front();
}

// The requests the silent meter received, once the first has been logged
// (a silent meter logs a request once the line has been quiet a while) and
// every byte after it too.
std::vector<MeterSimulator::Bytes> Received(const MeterSimulator& meter)
{
    EXPECT_TRUE(PollUntil([&] { return !meter.Requests().empty(); }, 30000));
    EXPECT_TRUE(meter.WaitUntilAllListed(30000));
    return meter.Requests();
}

// One model of each exchange: 9600 baud in one try and in up to three, the
// nine-bit bus, the counter meter (two wake-ups 0.5 s apart), the supply's
// readback (a wake-up, then the request) at 2400 baud.
const struct {
    const char16_t* model;
    MeterSimulator::Bytes firstRequest;
} kFamilies[] = {
    {u"QM205", {0x81, 0x01}},
    {u"QM921", {0x8D, 0x03, 0xE1, 0x24}},
    {u"QM206", {0x6A}},
    {u"QM405", {0x01}},
    {u"VQM700", {0x50}},
    {u"JT302", {0x20}},
    {u"yBN40/70-5", {0x01, 0x03, 0x00, 0x05, 0x00, 0x01, 0x94, 0x0B}},
};

TEST(MeterStop, AStopEndsTheExchangeOfEveryFamilyAndNothingFollowsIt)
{
    for (const auto& c : kFamilies) {
        SCOPED_TRACE(CString(c.model).ToUtf8());
        MeterSimulator meter;
        float voltage = -7, current = -7, power = -7, powerFactor = -7;
        const auto took = RunStopped(meter, c.firstRequest, [&](const ExchangeStop& stop) {
            EXPECT_LT(CGetPhotoEle().ReadMeterValues(c.model, CString::FromUtf8(meter.Path()), voltage, current, power,
                                                     powerFactor, stop),
                      0);
        });
        EXPECT_LT(took, kCeiling);
        EXPECT_EQ(voltage, -7);
        EXPECT_EQ(powerFactor, -7);
        EXPECT_EQ(Received(meter), std::vector<MeterSimulator::Bytes>{c.firstRequest});
    }
}

TEST(MeterStop, AStopEndsTheSupplysSetPointAndAnExchangeAskedAfterItSendsNothing)
{
    MeterSimulator supply;
    const CString port = CString::FromUtf8(supply.Path());
    const std::vector<MeterSimulator::Bytes> on = {{0x8D, 0x06, 0x00, 0x0F, 0x55, 0xF0, 0x01, 0xF4, 0x1B, 0xAA}};
    const auto took = RunStopped(supply, on.front(), [&](const ExchangeStop& stop) {
        EXPECT_EQ(CGetPhotoEle().SetMeterOutput(port, 1.5f, 220.0f, 5.0f, stop), -1);
    });
    EXPECT_LT(took, kCeiling);
    EXPECT_EQ(Received(supply), on);

    // Once a stop holds, no family sends a byte, the wake-ups of the nine-bit
    // and counter meters included.
    const ExchangeStop stopped = [] { return true; };
    EXPECT_EQ(CGetPhotoEle().SetMeterOutput(port, 1.5f, 0.0f, 5.0f, stopped), -1);
    for (const auto& c : kFamilies) {
        SCOPED_TRACE(CString(c.model).ToUtf8());
        float voltage = -7, current = -7, power = -7, powerFactor = -7;
        EXPECT_LT(CGetPhotoEle().ReadMeterValues(c.model, port, voltage, current, power, powerFactor, stopped), 0);
        EXPECT_EQ(voltage, -7);
    }
    EXPECT_TRUE(supply.WaitUntilAllListed(30000));
    EXPECT_EQ(supply.Requests(), on);
}

}  // namespace
