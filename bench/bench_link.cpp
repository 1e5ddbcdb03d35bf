// The link reader's host cost for one full framed measurement reply of 3857
// bytes (start byte, length, command, 3852 payload bytes, check byte), read as
// the framed exchange reads it: the start byte, the three header bytes, then
// payload and check byte. The whole reply waits on a pseudo-terminal before
// the clock runs, so only the reading is measured; on the wire the reply takes
// about 42 ms at 921600 baud.
//
// BM_FramedExchange: one framed exchange (the test loop's integration-time
// read) through the link against the instrument simulator, as the test loop
// makes it: after a pause of pause_ms (50: the loop's own pause; 0: back to
// back). "host_us" is the exchange's time less the simulator's own, from the
// request's last byte in to its reply written out: opening and setting the
// port, the pseudo-terminal's delivery both ways, both threads' wake-ups and
// closing. A single test makes six such exchanges after pauses and then asks
// for the measurement, so about seven times the paused figure is what the
// machine alone adds to that test's host cost, whatever the program does.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "link/MeterLink.h"
#include "link/Serial.h"
#include "tests/support/InstrumentSimulator.h"
#include "tests/support/PtyPair.h"

namespace {

constexpr int kReplyBytes = 3857;

class WaitingReply {
public:
    WaitingReply() : m_frame(kReplyBytes, 0x5A)
    {
        m_frame[0] = 0xFC;
        m_frame[1] = static_cast<unsigned char>((kReplyBytes - 5) >> 8);
        m_frame[2] = static_cast<unsigned char>(kReplyBytes - 5);
        m_frame[3] = 0x13;
        if (m_serial.Open(CString::FromUtf8(m_pty.SlavePath()), 921600, m_port) != 1)
            throw std::runtime_error("cannot open the pseudo-terminal");
        m_probe = open(m_pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    }
    ~WaitingReply() { close(m_probe); }

    // Sends the reply and returns once all of it waits in the port's input.
    void Send()
    {
        for (std::size_t sent = 0; sent < m_frame.size();) {
            const ssize_t n = write(m_pty.MasterFd(), m_frame.data() + sent, m_frame.size() - sent);
            if (n > 0)
                sent += static_cast<std::size_t>(n);
            else
                poll(nullptr, 0, 1);
        }
        for (int waiting = 0; ioctl(m_probe, FIONREAD, &waiting) == 0 && waiting < kReplyBytes;)
            poll(nullptr, 0, 1);
    }

    Serial& serial() { return m_serial; }
    SerialPort& port() { return m_port; }

private:
    PtyPair m_pty;
    Serial m_serial;
    SerialPort m_port;
    int m_probe = -1;
    std::vector<unsigned char> m_frame;
};

void BM_FramedReplyRead(benchmark::State& state)
{
    WaitingReply reply;
    BYTE buffer[10000];
    for (auto _ : state) {
        state.PauseTiming();
        reply.Send();
        state.ResumeTiming();
        const bool read = reply.serial().Read(reply.port(), buffer, 1) &&
                          reply.serial().Read(reply.port(), buffer + 1, 3) &&
                          reply.serial().Read(reply.port(), buffer + 4, kReplyBytes - 4);
        if (!read)
            state.SkipWithError("reply not read");
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_FramedReplyRead)->Unit(benchmark::kMicrosecond);

// The same reply taken one byte per system call, for comparison.
void BM_FramedReplyReadByteByByte(benchmark::State& state)
{
    WaitingReply reply;
    BYTE buffer[10000];
    for (auto _ : state) {
        state.PauseTiming();
        reply.Send();
        state.ResumeTiming();
        for (int i = 0; i < kReplyBytes; ++i)
            if (reply.port().Read(buffer + i, 1) != 1) {
                state.SkipWithError("reply not read");
                break;
            }
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_FramedReplyReadByteByByte)->Unit(benchmark::kMicrosecond);

void BM_FramedExchange(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    SimInstrument instrument;
    instrument.speaksLegacy = false;
    InstrumentSimulator sim(instrument);
    CMeterLink link;
    link.SetFramed(1);
    link.SetPortName(CString::FromUtf8(sim.Path()));
    CString model;
    DWORD serial = 0;
    if (link.ConnectMeter(model, serial) != 0) {
        state.SkipWithError("the simulator did not answer");
        return;
    }
    std::vector<double> hosts;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        sim.ClearRequests();
        state.ResumeTiming();
        const Clock::time_point begin = Clock::now();
        float ms = 0;
        int autoFlag = 0;
        const int read = link.ReadIntegrationTime(ms, autoFlag);
        const Clock::time_point end = Clock::now();
        const std::vector<SimRequest> requests = sim.Requests();
        if (read != 0 || requests.size() != 1) {
            state.SkipWithError("the exchange failed");
            break;
        }
        const auto own = (end - begin) - (requests.front().answered - requests.front().received);
        hosts.push_back(std::chrono::duration<double, std::micro>(own).count());
    }
    if (hosts.empty())
        return;
    std::sort(hosts.begin(), hosts.end());
    state.counters["host_us"] = hosts[hosts.size() / 2];
}
BENCHMARK(BM_FramedExchange)->ArgName("pause_ms")->Arg(50)->Arg(0)->Iterations(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
