/*
 * Plays the device on a thread of its own: Run gathers bytes from the terminal, compares them with
 * the script, lists each request and writes its reply. The test thread fills the script and reads
 * the lists under m_mutex, while two atomics carry the stop signal and the bytes still in hand.
 */
#include "tests/support/MeterSimulator.h"
#include "tests/support/PollUntil.h"

#include <algorithm>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace {
// A longer pause inside a request splits it into two listed ones.
constexpr auto kQuiet = std::chrono::milliseconds(100);
}

MeterSimulator::MeterSimulator()
{
    m_thread = std::thread([this] { Run(); });
}

MeterSimulator::~MeterSimulator()
{
    // Must precede the join, which would otherwise wait forever.
    m_stop = 1;
    m_thread.join();
}

void MeterSimulator::Answer(const Bytes& request, const Bytes& reply)
{
    std::lock_guard lock(m_mutex);
    const auto known =
        std::find_if(m_script.begin(), m_script.end(), [&](const auto& s) { return s.first == request; });
    if (known != m_script.end())
        known->second = reply;
    else
        m_script.emplace_back(request, reply);
}

std::vector<MeterSimulator::Bytes> MeterSimulator::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<std::chrono::steady_clock::time_point> MeterSimulator::RequestTimes() const
{
    std::lock_guard lock(m_mutex);
    return m_requestTimes;
}

// An unmatched request is listed only after kQuiet, so timeoutMs has to exceed that.
bool MeterSimulator::WaitUntilAllListed(int timeoutMs) const
{
    // The terminal first: bytes taken off it after this look were marked as taken before.
    return PollUntil([this] { return m_pty.Unread() == 0 && !m_taken; }, timeoutMs);
}

void MeterSimulator::Run()
{
    Bytes input;
    auto lastByte = std::chrono::steady_clock::now();
    while (!m_stop) {
        pollfd p{m_pty.MasterFd(), POLLIN, 0};
        // The 5 ms limit lets the loop notice m_stop and a quiet line when no bytes come.
        if (::poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) {
            m_taken = true;
            uint8_t buf[256];
            const ssize_t n = ::read(m_pty.MasterFd(), buf, sizeof buf);
            if (n > 0) {
                input.insert(input.end(), buf, buf + n);
                lastByte = std::chrono::steady_clock::now();
            }
        }
        if (input.empty()) {
            m_taken = false;
            continue;
        }
        Bytes reply;
        {
            std::lock_guard lock(m_mutex);
            // The whole input must match: two requests that arrive in one read match neither.
            const auto match =
                std::find_if(m_script.begin(), m_script.end(), [&](const auto& s) { return s.first == input; });
            if (match == m_script.end()) {
                if (std::chrono::steady_clock::now() - lastByte > kQuiet) {
                    m_requests.push_back(input);
                    m_requestTimes.push_back(lastByte);
                    input.clear();
                }
                continue;
            }
            m_requests.push_back(input);
            m_requestTimes.push_back(lastByte);
            // Copied, so that the lock is free during a slow write.
            reply = match->second;
        }
        input.clear();
        size_t sent = 0;
        for (int stalls = 0; sent < reply.size() && stalls < 500 && !m_stop;) {
            const ssize_t w = ::write(m_pty.MasterFd(), reply.data() + sent, reply.size() - sent);
            if (w > 0) {
                sent += static_cast<size_t>(w);
            } else {
                // A full terminal is given up to 10 ms each time; after 500 stalls, about 5 s, the
                // rest of the reply is dropped.
                ++stalls;
                pollfd out{m_pty.MasterFd(), POLLOUT, 0};
                ::poll(&out, 1, 10);
            }
        }
    }
}
