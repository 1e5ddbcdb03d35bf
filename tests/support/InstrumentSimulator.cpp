/*
 * Plays an instrument over a pseudo-terminal, from one background thread. Run reads bytes into the
 * input buffer, TakeRequest cuts complete requests off its front, Answer records each one and
 * builds the reply, and Send applies transmission faults and writes it out. Tests act from their
 * own threads, so the modelled instrument, faults, scripted replies, request list and hold state
 * are shared under one mutex; the input buffer and block transfer belong to the background thread.
 * A test can stop that thread between taking a request and answering it, change the instrument,
 * then let it go on.
 */
#include "tests/support/InstrumentSimulator.h"
#include "tests/support/PollUntil.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kStart = 0xFC;
// A request that stops arriving for this long is thrown away.
constexpr auto kAbandonAfter = std::chrono::milliseconds(500);
// The test-setting write has no length field: it ends when the line goes quiet.
constexpr auto kQuietEnd = std::chrono::milliseconds(30);

// Low byte first: 34 12 gives 0x1234. The caller must make sure two bytes are there.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t Le32(const uint8_t* p)
{
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Writes the n lowest bytes of v, low byte first: 0x0102 with n = 2 gives 02 01. n may be at most
// 4, since a shift by 32 is undefined.
void AppendLe(Bytes& out, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Adds exactly ten bytes, so the fields after it keep their place: a shorter name is padded with
// zeros, a longer one is cut and has no terminator.
void AppendModel(Bytes& out, const std::string& model)
{
    for (size_t i = 0; i < 10; ++i)
        out.push_back(i < model.size() ? static_cast<uint8_t>(model[i]) : 0);
}

// The range is half open: b[to] is not included, which lets a caller leave out the check byte
// itself.
uint8_t Xor(const Bytes& b, size_t from, size_t to)
{
    uint8_t x = 0;
    for (size_t i = from; i < to; ++i)
        x ^= b[i];
    return x;
}

// Total length of a legacy request: 0 while too few bytes arrived to tell,
// -1 for the test-setting write, which ends when the line goes quiet.
int LegacyRequestLength(const Bytes& in)
{
    // The caller must have at least two bytes. Lengths count the address and command, so
    // AnswerLegacy may index the payload without checking it.
    switch (in[1]) {
    case 0x01:
        return 6;
    case 0x02:
    case 0x0E:
    case 0x1A:
    case 0x42:
        return 3;
    case 0x1C:
        return 8;
    case 0x0D:
    case 0x27:
        if (in.size() < 3)
            return 0;
        // The four bytes are address, command, data length and block number. Length 0 stands for a
        // full block of 60 with more to follow, so 0 gives 64 in total and 10 gives 14.
        return 4 + (in[2] == 0 ? 60 : in[2]);
    case 0x2B:
        return -1;
    default:
        return 2;
    }
}

// The source function wins over the fixed body, and that over the default. It runs while Answer
// holds the mutex, so it must not call simulator methods that lock it.
Bytes MeasurementBody(const SimInstrument& s)
{
    if (s.measurementSource)
        return s.measurementSource(s);
    if (!s.measurementBody.empty())
        return s.measurementBody;
    Bytes body;
    AppendModel(body, s.model);
    AppendLe(body, s.firmware, 2);
    body.resize(6000, 0);
    return body;
}

// While sampling, and in calibration mode, where it takes calibration spectra
// on its own, the instrument is ready once a sampling time has passed.
int Ready(const SimInstrument& s, Clock::time_point sampleStart)
{
    if (s.sampling == 0 && s.calibrationMode == 0)
        return s.ready;
    // With a sampling time of 200 ms this gives 0 at 199 ms and 1 from 200 ms on, and it stays 1
    // until a command sets a new sample start.
    return Clock::now() - sampleStart >= std::chrono::milliseconds(s.sampleTimeMs) ? 1 : 0;
}

Bytes TestSettingBlock(const SimInstrument& s)
{
    Bytes block = s.testSetting;
    // A set length pads the stored block with zeros or cuts it, so a test can make the block read
    // back differ in size from the one written; 0 leaves it as stored.
    if (s.testSettingLength != 0)
        block.resize(s.testSettingLength, 0);
    return block;
}

}  // namespace

InstrumentSimulator::InstrumentSimulator(SimInstrument instrument) : m_instrument(std::move(instrument))
{
    // Started in the body, when every member Run uses has been constructed.
    m_thread = std::thread([this] { Run(); });
}

InstrumentSimulator::~InstrumentSimulator()
{
    {
        // m_stop is atomic, yet it is set under the mutex: otherwise Run could test its wait
        // condition, miss the notification and sleep on, and join would never return.
        std::lock_guard lock(m_mutex);
        m_stop = 1;
    }
    m_holdChanged.notify_all();
    m_thread.join();
}

// The change runs under the mutex, so no request is answered from a half-changed instrument. It
// must not call back into methods that lock, as the mutex is not recursive.
void InstrumentSimulator::Configure(const std::function<void(SimInstrument&)>& change)
{
    std::lock_guard lock(m_mutex);
    change(m_instrument);
}

SimInstrument InstrumentSimulator::Instrument() const
{
    std::lock_guard lock(m_mutex);
    return m_instrument;
}

void InstrumentSimulator::SetFaults(const SimFaults& faults)
{
    std::lock_guard lock(m_mutex);
    m_faults = faults;
}

// An empty vector makes the next request go unanswered. A queued reply is used up even when a
// silent fault then suppresses it, but stays queued while the line is cut.
void InstrumentSimulator::QueueReply(std::vector<uint8_t> bytes)
{
    std::lock_guard lock(m_mutex);
    m_script.push_back(std::move(bytes));
}

void InstrumentSimulator::HoldNextReply(uint8_t command)
{
    std::lock_guard lock(m_mutex);
    m_hold = Hold::Armed;
    m_holdCommand = command;
}

bool InstrumentSimulator::WaitUntilHeld(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_holdChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_hold == Hold::Held; });
}

// Also disarms a hold that no request has met yet.
void InstrumentSimulator::ReleaseHeldReply()
{
    {
        std::lock_guard lock(m_mutex);
        m_hold = Hold::None;
    }
    m_holdChanged.notify_all();
}

std::vector<SimRequest> InstrumentSimulator::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void InstrumentSimulator::ClearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

// Counts what was recorded since the last ClearRequests. Requests are recorded before they are
// answered, so true does not mean that a reply has gone out.
bool InstrumentSimulator::WaitForRequests(size_t n, int timeoutMs) const
{
    return PollUntil(
        [&] {
            std::lock_guard lock(m_mutex);
            return m_requests.size() >= n;
        },
        timeoutMs);
}

// The count runs from construction and ClearRequests does not reset it. Requests left unanswered
// do not add to it.
bool InstrumentSimulator::WaitForReplies(size_t n, int timeoutMs) const
{
    return PollUntil([&] { return m_repliesSent >= n; }, timeoutMs);
}

// The length is high byte first and counts the payload alone, so a payload may have at most 65535
// bytes. Command 0x25 with payload 01 gives FC 00 01 25 01 25, the last byte being 00 ^ 01 ^ 25 ^
// 01.
std::vector<uint8_t> InstrumentSimulator::Frame(uint8_t command, const std::vector<uint8_t>& payload)
{
    // Sized once: growing a four-byte vector draws a false array-bounds warning from the optimiser.
    Bytes f(payload.size() + 5);
    f[0] = kStart;
    f[1] = static_cast<uint8_t>(payload.size() >> 8);
    f[2] = static_cast<uint8_t>(payload.size());
    f[3] = command;
    std::copy(payload.begin(), payload.end(), f.begin() + 4);
    f.back() = Xor(f, 1, f.size() - 1);
    return f;
}

void InstrumentSimulator::Run()
{
    auto lastByte = Clock::now();
    while (!m_stop) {
        pollfd p{m_pty.MasterFd(), POLLIN, 0};
        // The short time-out keeps the loop turning on a silent line, which is needed to notice
        // m_stop, the quiet end of a test-setting write and an abandoned request.
        if (::poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) {
            m_taken = true;
            uint8_t buf[4096];
            ssize_t n = ::read(m_pty.MasterFd(), buf, sizeof buf);
            if (n > 0) {
                m_input.insert(m_input.end(), buf, buf + n);
                lastByte = Clock::now();
            }
        }
        SimRequest request;
        // One read may bring several requests, so they are answered in turn until only an
        // incomplete one, or nothing, is left.
        while (TakeRequest(request, lastByte)) {
            {
                std::unique_lock lock(m_mutex);
                if (m_hold == Hold::Armed && request.command == m_holdCommand) {
                    m_hold = Hold::Held;
                    m_holdChanged.notify_all();
                    // Waiting frees the mutex, so a test can change the instrument meanwhile. The
                    // test of m_stop lets the destructor end a hold that was never released.
                    m_holdChanged.wait(lock, [&] { return m_hold != Hold::Held || m_stop; });
                }
            }
            const bool framed = request.framed;
            std::vector<uint8_t> reply = Answer(request);
            // Taken before Send gets the reply, so it is the length without dropped bytes or added
            // noise.
            const size_t replyBytes = reply.size();
            Send(std::move(reply), framed);
            std::lock_guard lock(m_mutex);
            // A test may have cleared the list while the reply was being sent.
            if (!m_requests.empty()) {
                m_requests.back().answered = Clock::now();
                m_requests.back().replyBytes = replyBytes;
            }
        }
        // A partly received request leaves bytes here and so keeps the simulator busy until it is
        // completed or abandoned.
        if (m_input.empty())
            m_taken = false;
    }
}

bool InstrumentSimulator::Busy() const
{
    // The terminal first: bytes this thread takes off it after this look were
    // marked as taken before they left it.
    return m_pty.Unread() > 0 || m_taken;
}

bool InstrumentSimulator::TakeRequest(SimRequest& request, Clock::time_point lastByte)
{
    uint8_t address;
    {
        std::lock_guard lock(m_mutex);
        address = m_instrument.address;
    }
    // Finds the front again after noise by dropping bytes that cannot begin a request. Requests to
    // 0x8C or 0x25 are taken and recorded too, though Answer models a reply only for the
    // configured address.
    auto first = std::find_if(m_input.begin(), m_input.end(),
                              [&](uint8_t b) { return b == kStart || b == 0x8C || b == 0x25 || b == address; });
    m_input.erase(m_input.begin(), first);
    if (m_input.empty())
        return false;

    size_t total = 0;
    // Four header bytes are needed before the length is used; FC 00 04 01 means 4 + 5 = 9 bytes in
    // total.
    if (m_input[0] == kStart) {
        if (m_input.size() >= 4)
            total = (static_cast<size_t>(m_input[1]) << 8 | m_input[2]) + 5;
    } else if (m_input.size() >= 2) {
        const int length = LegacyRequestLength(m_input);
        if (length < 0 && Clock::now() - lastByte >= kQuietEnd)
            total = m_input.size();
        else if (length > 0)
            total = static_cast<size_t>(length);
    }
    if (total == 0 || m_input.size() < total) {
        // A test-setting write still waiting for its quiet end also comes through here, and is
        // kept because that end comes long before this limit.
        if (Clock::now() - lastByte > kAbandonAfter)
            m_input.clear();
        return false;
    }

    // Run passes the same object again for each request, so fields of the previous one must be
    // wiped.
    request = {};
    request.received = lastByte;
    request.raw.assign(m_input.begin(), m_input.begin() + static_cast<long>(total));
    m_input.erase(m_input.begin(), m_input.begin() + static_cast<long>(total));
    if (request.raw[0] == kStart) {
        request.framed = true;
        request.command = request.raw[3];
        request.payload.assign(request.raw.begin() + 4, request.raw.end() - 1);
        request.checkOk = Xor(request.raw, 1, total - 1) == request.raw.back();
    } else {
        request.address = request.raw[0];
        request.command = request.raw[1];
        request.payload.assign(request.raw.begin() + 2, request.raw.end());
    }
    return true;
}

std::vector<uint8_t> InstrumentSimulator::Answer(const SimRequest& request)
{
    std::lock_guard lock(m_mutex);
    // Recorded before any fault is looked at, so tests also see the requests that get no answer.
    m_requests.push_back(request);
    if (m_faults.lineCut)
        return {};
    Bytes reply;
    if (request.framed) {
        if (m_instrument.speaksFramed && request.checkOk)
            reply = AnswerFramed(request, m_instrument);
    } else if (m_instrument.speaksLegacy && request.address == m_instrument.address) {
        reply = AnswerLegacy(request, m_instrument);
    }
    if (!m_script.empty()) {
        // The modelled reply was built first, so the request has had its effect. The script also
        // answers requests the instrument itself would ignore, such as one with a bad check.
        reply = std::move(m_script.front());
        m_script.pop_front();
    }
    // A positive count silences that many requests and runs down to 0; a negative one silences all
    // until the faults are set anew.
    if (m_faults.silentRequests != 0) {
        if (m_faults.silentRequests > 0)
            --m_faults.silentRequests;
        return {};
    }
    if (std::find(m_faults.silentCommands.begin(), m_faults.silentCommands.end(), request.command) !=
        m_faults.silentCommands.end())
        return {};
    return reply;
}

std::vector<uint8_t> InstrumentSimulator::AnswerLegacy(const SimRequest& request, SimInstrument& s)
{
    const uint8_t a = request.address;
    const uint8_t c = request.command;
    const Bytes& p = request.payload;
    // Legacy replies repeat address and command and carry no check byte. An empty return means no
    // reply at all.
    Bytes r{a, c};
    switch (c) {
    case 0x00:
        AppendModel(r, s.model);
        AppendLe(r, s.serial, 4);
        return r;
    case 0x01:
        s.integrationUs = Le32(p.data());
        return r;
    case 0x02:
        // Nonzero switches it on here, while the framed command with the same code takes 0 for on.
        s.autoIntegration = p[0] ? 1 : 0;
        return r;
    case 0x03:
        r.insert(r.end(),
                 {0, static_cast<uint8_t>(Ready(s, m_sampleStart)), 0, static_cast<uint8_t>(s.trigger), 0, 0, 0});
        // Cleared once reported, so one trigger shows up in a single legacy status reply.
        s.trigger = 0;
        return r;
    case 0x05:
        AppendLe(r, s.integrationUs, 4);
        r.push_back(s.autoIntegration);
        return r;
    case 0x0B:
        // The first two bytes are skipped because address and command take their place, so each
        // later byte has the same index in the reply as in sysData.
        r.insert(r.end(), s.sysData.begin() + 2, s.sysData.end());
        r.resize(63, 0);
        return r;
    case 0x0D:
    case 0x27: {
        // Block number 0 starts a new transfer, and a nonzero length ends it: 70 bytes come as a
        // block with length 0 and 60 bytes, then one with length 10. Only then is the data stored.
        if (p[1] == 0)
            m_blockTransfer.clear();
        m_blockTransfer.insert(m_blockTransfer.end(), p.begin() + 2, p.end());
        if (p[0] != 0) {
            if (c == 0x0D)
                s.calibrationFile = m_blockTransfer;
            else
                std::copy_n(m_blockTransfer.begin(), std::min(m_blockTransfer.size(), s.correctData.size()),
                            s.correctData.begin());
        }
        return r;
    }
    case 0x0E:
        s.sampling = p[0];
        m_sampleStart = Clock::now();
        return r;
    case 0x13: {
        const Bytes body = MeasurementBody(s);
        // This length is high byte first, unlike the other numbers in legacy replies: 6000 bytes
        // are announced as 17 70.
        r.push_back(static_cast<uint8_t>(body.size() >> 8));
        r.push_back(static_cast<uint8_t>(body.size()));
        r.insert(r.end(), body.begin(), body.end());
        return r;
    }
    case 0x19:
        s.calibrationMode = 1;
        m_sampleStart = Clock::now();
        r.push_back(0);
        return r;
    case 0x1A:
        s.lastCalibrationControl = p[0];
        if (p[0] == 1)
            s.calibrationMode = 0;
        // Saving is counted but gets no legacy reply; the framed command acknowledges it.
        if (p[0] == 3) {
            ++s.savedCalibrations;
            return {};
        }
        return r;
    case 0x1B:
        AppendLe(r, static_cast<uint16_t>(s.calibrationCct), 2);
        AppendLe(r, std::bit_cast<uint32_t>(s.calibrationIlluminance), 4);
        return r;
    case 0x1C:
        s.calibrationCct = static_cast<int16_t>(Le16(p.data()));
        s.calibrationIlluminance = std::bit_cast<float>(static_cast<uint32_t>(Le32(p.data() + 2)));
        return {};
    case 0x25:
        s.sampling = 0;
        return r;
    case 0x26:
        r.insert(r.end(), s.correctData.begin() + 2, s.correctData.end());
        return r;
    case 0x2A: {
        const Bytes block = TestSettingBlock(s);
        r.insert(r.end(), block.begin(), block.end());
        return r;
    }
    case 0x2B:
        s.testSetting = p;
        return r;
    case 0x3A:
        r.insert(r.end(), s.flickerWave.begin(), s.flickerWave.end());
        return r;
    case 0x41:
        r.push_back(s.flickTestMode);
        return r;
    case 0x42:
        s.flickTestMode = p[0];
        return r;
    default:
        return {};
    }
}

std::vector<uint8_t> InstrumentSimulator::AnswerFramed(const SimRequest& request, SimInstrument& s)
{
    const uint8_t c = request.command;
    const Bytes& p = request.payload;
    // Any other acceptance value is sent back as the answer to the setting writes that check it,
    // and leaves the instrument unchanged.
    const bool accept = s.acceptance == 1;
    Bytes out;
    // The payload length comes from the sender's header, so commands that read fixed fields check
    // it first and stay silent when it is too short.
    auto need = [&](size_t n) { return p.size() >= n; };
    switch (c) {
    case 0xFA:
        AppendModel(out, s.model);
        AppendLe(out, s.serial, 4);
        break;
    case 0x01:
        if (!need(4))
            return {};
        if (accept)
            s.integrationUs = Le32(p.data());
        out = {s.acceptance};
        break;
    case 0x02:
        if (!need(1))
            return {};
        if (accept)
            s.autoIntegration = p[0] == 0 ? 1 : 0;
        out = {s.acceptance};
        break;
    case 0x03:
        out = {0, static_cast<uint8_t>(Ready(s, m_sampleStart)), static_cast<uint8_t>(s.trigger)};
        break;
    case 0x05:
        AppendLe(out, s.integrationUs, 4);
        out.push_back(s.autoIntegration);
        break;
    case 0x0B:
        out.assign(s.sysData.begin(), s.sysData.end());
        break;
    case 0x0D:
        if (accept)
            s.calibrationFile = p;
        out = {s.acceptance};
        break;
    case 0x0E:
        if (!need(1))
            return {};
        s.sampling = p[0];
        m_sampleStart = Clock::now();
        out = {1};
        break;
    case 0x13:
        out = MeasurementBody(s);
        break;
    case 0x19:
        s.calibrationMode = 1;
        m_sampleStart = Clock::now();
        out = {1};
        break;
    case 0x1A:
        if (!need(1))
            return {};
        s.lastCalibrationControl = p[0];
        if (p[0] == 1)
            s.calibrationMode = 0;
        if (p[0] == 3)
            ++s.savedCalibrations;
        out = {1};
        break;
    case 0x1B:
        AppendLe(out, static_cast<uint16_t>(s.calibrationCct), 2);
        AppendLe(out, std::bit_cast<uint32_t>(s.calibrationIlluminance), 4);
        break;
    case 0x1C:
        if (!need(6))
            return {};
        s.calibrationCct = static_cast<int16_t>(Le16(p.data()));
        s.calibrationIlluminance = std::bit_cast<float>(static_cast<uint32_t>(Le32(p.data() + 2)));
        out = {1};
        break;
    case 0x25:
        s.sampling = 0;
        out = {1};
        break;
    case 0x26:
        out.assign(s.correctData.begin(), s.correctData.end());
        break;
    case 0x27:
        // Written from offset 4 and limited to 192 bytes, so the first four bytes stay as they
        // were; the legacy transfer overwrites from offset 0.
        if (accept)
            std::copy_n(p.begin(), std::min<size_t>(p.size(), 192), s.correctData.begin() + 4);
        out = {s.acceptance};
        break;
    case 0x2A:
        out = TestSettingBlock(s);
        break;
    case 0x2B:
        if (accept)
            s.testSetting = p;
        out = {s.acceptance};
        break;
    case 0xC1:
        out.assign(s.wifi.begin(), s.wifi.end());
        break;
    case 0xC3:
        out.assign(s.battery.begin(), s.battery.end());
        break;
    default:
        return {};
    }
    return Frame(c, out);
}

void InstrumentSimulator::Send(std::vector<uint8_t> reply, bool framed)
{
    if (reply.empty())
        return;
    // Copied so that the mutex is not held during a write that may take seconds.
    SimFaults faults;
    {
        std::lock_guard lock(m_mutex);
        faults = m_faults;
    }
    if (framed && reply.size() >= 5) {
        // The check is made right again, so the command is the only thing wrong: 0x03 goes out as
        // 0x43.
        if (faults.wrongCommand) {
            reply[3] ^= 0x40;
            reply.back() = Xor(reply, 1, reply.size() - 1);
        }
        if (faults.badCheck)
            reply.back() ^= 0xFF;
    }
    // A negative count drops nothing and one beyond the reply's size drops it all. Noise goes in
    // front afterwards, so it is never cut.
    reply.resize(reply.size() - std::min(reply.size(), static_cast<size_t>(std::max(faults.dropLastBytes, 0))));
    reply.insert(reply.begin(), faults.noise.begin(), faults.noise.end());

    const int fd = m_pty.MasterFd();
    size_t sent = 0;
    // If nobody reads the other end the terminal fills up; the limit keeps the thread from being
    // stuck on one reply.
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    while (sent < reply.size() && !m_stop && Clock::now() < giveUp) {
        ssize_t w = ::write(fd, reply.data() + sent, reply.size() - sent);
        if (w > 0) {
            sent += static_cast<size_t>(w);
        } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        } else {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 10);
        }
    }
    // A reply given up halfway is not counted, while one shortened by a fault counts once its
    // remaining bytes are out.
    if (sent == reply.size())
        ++m_repliesSent;
}
