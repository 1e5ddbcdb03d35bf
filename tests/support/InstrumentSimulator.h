#pragma once
// The instrument on the other end of a pseudo-terminal. It answers both
// protocol generations on its own thread: legacy requests ([address][command]
// ...) and framed ones (FC, length, command, payload, XOR check), from the
// modelled instrument, a script of raw replies, and the faults it is given.
// Every request it receives is recorded, so tests can check what was sent.

#include "tests/support/PtyPair.h"
#include "tests/support/SimInstrument.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class InstrumentSimulator {
public:
    explicit InstrumentSimulator(SimInstrument instrument = {});
    ~InstrumentSimulator();
    InstrumentSimulator(const InstrumentSimulator&) = delete;
    InstrumentSimulator& operator=(const InstrumentSimulator&) = delete;

    // The device path to open as the instrument's serial port.
    const std::string& Path() const { return m_pty.SlavePath(); }

    void Configure(const std::function<void(SimInstrument&)>& change);
    SimInstrument Instrument() const;
    void SetFaults(const SimFaults& faults);
    // The next request is answered with these bytes instead of the modelled
    // reply (the request still takes effect). Queued replies are used in order.
    void QueueReply(std::vector<uint8_t> bytes);

    // The next request with this command code is taken but not answered until
    // ReleaseHeldReply, which answers it from the instrument as it is then:
    // a key pressed meanwhile is reported in the reply that was in flight.
    void HoldNextReply(uint8_t command);
    // Waits until such a request is held; false on time-out.
    bool WaitUntilHeld(int timeoutMs);
    void ReleaseHeldReply();

    std::vector<SimRequest> Requests() const;
    void ClearRequests();
    // Waits until at least n requests were received; false on time-out.
    bool WaitForRequests(size_t n, int timeoutMs) const;
    // Waits until at least n replies have been written out in full.
    bool WaitForReplies(size_t n, int timeoutMs) const;

    // Whether a request has reached the instrument that it has not answered
    // yet (or decided to leave unanswered): for the link's read time-outs,
    // which wait for it instead of taking a late answer for a missing one.
    bool Busy() const;

    // Bytes of a framed reply for the command with this payload.
    static std::vector<uint8_t> Frame(uint8_t command, const std::vector<uint8_t>& payload);

private:
    void Run();
    // Takes one complete request off the front of the input, if there is one.
    bool TakeRequest(SimRequest& request, std::chrono::steady_clock::time_point lastByte);
    std::vector<uint8_t> Answer(const SimRequest& request);
    std::vector<uint8_t> AnswerLegacy(const SimRequest& request, SimInstrument& s);
    std::vector<uint8_t> AnswerFramed(const SimRequest& request, SimInstrument& s);
    void Send(std::vector<uint8_t> reply, bool framed);

    PtyPair m_pty;
    mutable std::mutex m_mutex;
    SimInstrument m_instrument;
    SimFaults m_faults;
    std::deque<std::vector<uint8_t>> m_script;
    std::vector<SimRequest> m_requests;
    enum class Hold { None, Armed, Held };
    Hold m_hold = Hold::None;
    uint8_t m_holdCommand = 0;
    std::condition_variable m_holdChanged;
    std::vector<uint8_t> m_input;          // simulator thread only
    std::vector<uint8_t> m_blockTransfer;  // legacy block frames collected so far
    std::chrono::steady_clock::time_point m_sampleStart;
    std::atomic<size_t> m_repliesSent{0};
    // Set before bytes are taken off the terminal, cleared once all taken are answered.
    std::atomic<bool> m_taken{false};
    std::atomic<int> m_stop{0};
    std::thread m_thread;
};
