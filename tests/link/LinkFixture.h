#pragma once
// A link whose port is the simulator's pseudo-terminal.

#include "link/MeterLink.h"
#include "records/RecordGlobals.h"
#include "tests/support/InstrumentSimulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

using Bytes = std::vector<uint8_t>;

// `head` followed by `tail`.
inline Bytes Concat(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The first N bytes of a larger test buffer, so that a command writing past
// its block shows in the bytes after it.
template <std::size_t N>
std::span<BYTE, N> FirstBytes(BYTE* buffer)
{
    return std::span<BYTE, N>(buffer, N);
}

class LinkFixture : public ::testing::Test {
protected:
    // The simulator answers from a thread that shares the CPUs with every
    // other test, so on a loaded machine its answer may come later than the
    // instrument's 100 ms read time-out allows: the link waits while the
    // simulator has a request in hand, and the slack covers the way of the
    // bytes through the terminal, so that such a delay neither fails an
    // exchange meant to succeed nor lands in the next one.
    // The simulator's default model (type 0) at firmware 1200 is the
    // connected instrument unless a test says otherwise.
    LinkFixture() : savedInstrument(TheConnectedInstrument())
    {
        link.SetReadTimeoutSlack(kPeerSlackMs);
        link.SetPeerBusyCheck([this] { return sim.Busy(); });
        link.SetPortName(CString::FromUtf8(sim.Path()));
        SetConnectedInstrument(ConnectedInstrument::Identified(0, 1200));
    }
    ~LinkFixture() override { SetConnectedInstrument(savedInstrument); }

    static constexpr DWORD kPeerSlackMs = 400;

    // Raw bytes of the requests the simulator received, oldest first.
    std::vector<Bytes> Sent(size_t atLeast = 1)
    {
        sim.WaitForRequests(atLeast, 30000);
        std::vector<Bytes> raw;
        for (const SimRequest& r : sim.Requests())
            raw.push_back(r.raw);
        return raw;
    }
    Bytes LastSent()
    {
        const std::vector<Bytes> sent = Sent();
        return sent.empty() ? Bytes{} : sent.back();
    }

    static long MsSince(std::chrono::steady_clock::time_point start)
    {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    }

    const ConnectedInstrument savedInstrument;
    InstrumentSimulator sim;
    CMeterLink link;
};
