#pragma once
// An external meter or power supply on the other end of a pseudo-terminal.
// It answers scripted requests: whenever the bytes received since the last
// answer equal a known request, it sends that request's reply. A pseudo-
// terminal carries no parity bit, so address bytes look like any other byte.

#include "tests/support/PtyPair.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class MeterSimulator {
public:
    using Bytes = std::vector<uint8_t>;

    MeterSimulator();
    ~MeterSimulator();
    MeterSimulator(const MeterSimulator&) = delete;
    MeterSimulator& operator=(const MeterSimulator&) = delete;

    const std::string& Path() const { return m_pty.SlavePath(); }

    // Whenever `request` arrives, `reply` is sent (an empty reply: silence).
    void Answer(const Bytes& request, const Bytes& reply);
    // Requests received, in order; bytes that matched no request are listed as
    // they came once the line has been quiet for a moment.
    std::vector<Bytes> Requests() const;
    // When the last byte of each of those requests arrived.
    std::vector<std::chrono::steady_clock::time_point> RequestTimes() const;
    // Waits until every byte that reached it is listed in Requests() (a
    // silent request once the line has been quiet); false on time-out. Once
    // nothing more is sent, the list is then whole.
    bool WaitUntilAllListed(int timeoutMs) const;

private:
    void Run();

    PtyPair m_pty;
    mutable std::mutex m_mutex;
    // Request and reply pairs; a list, as an ordered map's key comparison
    // draws a false overread warning from the optimiser.
    std::vector<std::pair<Bytes, Bytes>> m_script;
    std::vector<Bytes> m_requests;
    std::vector<std::chrono::steady_clock::time_point> m_requestTimes;
    // Set before bytes are taken off the terminal, cleared once all taken are listed.
    std::atomic<bool> m_taken{false};
    std::atomic<int> m_stop{0};
    std::thread m_thread;
};
