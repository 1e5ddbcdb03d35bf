/*
 * Drives a serial device through termios on a non-blocking descriptor, with poll() doing the
 * waiting for data. Open() checks the path, locks the device and sends the settings with Apply();
 * SetBaud() and SetParity() store a new value, run Apply() again and put the old value back if
 * that fails. Read() collects up to n bytes under a total and a gap limit, while ReadArrived()
 * returns with the first bytes. Both wait in slices to notice a stop, and can wait longer while
 * m_peerBusy reports a busy peer.
 */
#include "platform/SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A write that cannot make progress for this long has lost its peer.
constexpr int kWriteStallMs = 5000;

// Exact matches only: 14400 is not in the table, gives false and leaves `out` unset, which makes
// Apply() fail before it touches the device.
bool BaudConstant(DWORD baud, speed_t& out)
{
    static constexpr struct {
        DWORD baud;
        speed_t constant;
    } kRates[] = {
        {1200, B1200},   {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
        {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
    };
    for (const auto& r : kRates) {
        if (r.baud == baud) {
            out = r.constant;
            return true;
        }
    }
    return false;
}

// Clamped at 0 because poll() takes a negative time-out as "wait for ever".
int RemainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

SerialPort::~SerialPort() { Close(); }

// Maps "\\.\COM3" and "com3" to "/dev/ttyS2", and passes an absolute path such as "/dev/ttyUSB0"
// through. Anything else gives an empty string, which Open() refuses.
std::string SerialPort::DevicePath(const CString& name)
{
    std::string text = name.ToUtf8();
    if (text.rfind("\\\\.\\", 0) == 0)
        text.erase(0, 4);
    if (!text.empty() && text[0] == '/')
        return text;
    if (text.size() > 3 && (text[0] == 'C' || text[0] == 'c') && (text[1] == 'O' || text[1] == 'o') &&
        (text[2] == 'M' || text[2] == 'm')) {
        unsigned number = 0;
        const char* first = text.data() + 3;
        const char* last = text.data() + text.size();
        auto [end, ec] = std::from_chars(first, last, number);
        // The whole rest must be digits, so "COM3x" is refused; COM0 is too, as number - 1 would
        // wrap around.
        if (ec == std::errc() && end == last && number >= 1)
            return "/dev/ttyS" + std::to_string(number - 1);
    }
    return {};
}

bool SerialPort::Open(const CString& name, DWORD baud, SerialParity parity)
{
    Close();
    // Remains the state on the early returns below, so a port that could not be opened differs
    // from one that refused its settings (None).
    m_state = State::Invalid;
    const std::string path = DevicePath(name);
    // Only a character device is opened (a link followed to it): closing a
    // descriptor of any other file, a database among them, would drop the
    // POSIX locks this process holds on it.
    struct stat device {};
    if (path.empty() || ::stat(path.c_str(), &device) != 0 || !S_ISCHR(device.st_mode))
        return false;
    // O_NOCTTY keeps the line from becoming the controlling terminal. O_NONBLOCK avoids waiting
    // for a carrier here and gives the EAGAIN that the read and write loops expect.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The lock is advisory: it keeps out those who also ask for it, a second SerialPort on the
    // same device included, and LOCK_NB makes them fail at once.
    if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_baud = baud;
    m_parity = parity;
    m_timeouts = {};
    if (!Apply()) {
        // The device exists but refused the settings: closed again, not a failed open.
        ::close(m_fd);
        m_fd = -1;
        m_state = State::None;
        return false;
    }
    // Bytes received before the settings took effect may be garbled, so they are dropped.
    tcflush(m_fd, TCIFLUSH);
    m_state = State::Open;
    return true;
}

void SerialPort::Close()
{
    if (m_fd >= 0) {
        // Unlocked explicitly because the lock belongs to the open file description, which a
        // forked child may still share after this close.
        flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
    m_state = State::None;
}

bool SerialPort::Apply()
{
    termios tio{};
    if (tcgetattr(m_fd, &tio) != 0)
        return false;
    speed_t speed;
    if (!BaudConstant(m_baud, speed))
        return false;
    // Raw: frames carry bytes such as 0x0D, 0x11 and 0x13 that must pass untouched.
    cfmakeraw(&tio);
    // cfmakeraw() leaves IXOFF, IXANY and INPCK as they were. With INPCK off, a byte of wrong
    // parity still arrives as data.
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | PARMRK);
    // Cleared first because the switch below just adds bits: going from Odd to Even would
    // otherwise keep PARODD. This also sets one stop bit and no hardware flow control.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    switch (m_parity) {
    case SerialParity::None:
        break;
    case SerialParity::Odd:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case SerialParity::Even:
        tio.c_cflag |= PARENB;
        break;
    // CMSPAR makes the parity bit constant; PARODD then selects 1 (mark), its absence 0 (space).
    case SerialParity::Mark:
        tio.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case SerialParity::Space:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    }
    // read() returns at once with what is there, leaving all time-outs to poll().
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0)
        return false;
    return tcsetattr(m_fd, TCSANOW, &tio) == 0;
}

bool SerialPort::SetBaud(DWORD baud)
{
    if (!IsOpen())
        return false;
    const DWORD old = m_baud;
    m_baud = baud;
    if (Apply())
        return true;
    m_baud = old;
    return false;
}

bool SerialPort::SetParity(SerialParity parity)
{
    if (!IsOpen())
        return false;
    // Let queued bytes leave with the parity they were written under.
    tcdrain(m_fd);
    const SerialParity old = m_parity;
    m_parity = parity;
    if (Apply())
        return true;
    m_parity = old;
    return false;
}

bool SerialPort::SetTimeouts(const SerialTimeouts& timeouts)
{
    if (!IsOpen())
        return false;
    m_timeouts = timeouts;
    return true;
}

// The sizes are ignored; the result tells whether the port is open.
bool SerialPort::SetQueueSizes(DWORD, DWORD) { return IsOpen(); }

// Returns n or -1, never a partial count, even if some bytes went out before the failure. Success
// means the system has accepted the bytes, not that they have left the line.
long SerialPort::Write(const void* data, size_t n)
{
    if (!IsOpen())
        return -1;
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(m_fd, bytes + done, n - done);
        if (w > 0) {
            done += static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && errno != EAGAIN)
            return -1;
        pollfd p{m_fd, POLLOUT, 0};
        // The limit is for one wait without progress, so a long write on a slow line may take
        // longer in total.
        int r = ::poll(&p, 1, kWriteStallMs);
        if (r == 0 || (r < 0 && errno != EINTR) || (r > 0 && (p.revents & (POLLERR | POLLNVAL))))
            return -1;
    }
    return static_cast<long>(done);
}

long SerialPort::Read(void* data, size_t n)
{
    if (!IsOpen())
        return -1;
    if (n == 0)
        return 0;
    auto* bytes = static_cast<unsigned char*>(data);
    const long long slack = m_readSlackMs;
    const bool totalLimit = m_timeouts.multiplier != 0 || m_timeouts.constant != 0;
    // Multiplier 2, constant 100 and no slack give 120 ms for 10 bytes. Widened before multiplying
    // so that large values do not wrap in 32 bits.
    const auto total = std::chrono::milliseconds(
        static_cast<long long>(m_timeouts.multiplier) * static_cast<long long>(n) + m_timeouts.constant + slack);
    auto totalDeadline = Clock::now() + total;
    const bool intervalLimit = m_timeouts.interval != 0;
    const auto interval = std::chrono::milliseconds(m_timeouts.interval + slack);
    size_t got = 0;
    Clock::time_point intervalDeadline{};
    PeerWait peer = StartPeerWait();
    while (got < n) {
        int waitMs = -1;
        if (totalLimit)
            waitMs = RemainingMs(totalDeadline);
        // The gap limit starts with the first byte; until then the total limit alone counts, and
        // without one the wait is endless (-1). With 80 ms of total and 20 ms of gap left, the
        // wait is 20.
        if (intervalLimit && got > 0) {
            int gap = RemainingMs(intervalDeadline);
            waitMs = waitMs < 0 ? gap : std::min(waitMs, gap);
        }
        if (Stopped())
            break;  // the caller stops: report what arrived
        pollfd p{m_fd, POLLIN, 0};
        const int slice = PollSlice(waitMs);
        int r = ::poll(&p, 1, slice);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0 && slice != waitMs)
            continue;  // a look at the stop check, not the time-out
        if (r == 0) {
            const auto more = WaitOnForPeer(peer, std::max(total, interval));
            if (more.count() == 0)
                break;  // time-out: report what arrived
            // Both deadlines move, since either may be the one that ran out and would end the next
            // round at once.
            totalDeadline = intervalDeadline = Clock::now() + more;
            continue;
        }
        if (p.revents & POLLNVAL)
            return -1;
        ssize_t rd = ::read(m_fd, bytes + got, n - got);
        if (rd > 0) {
            got += static_cast<size_t>(rd);
            if (intervalLimit)
                intervalDeadline = Clock::now() + interval;
            continue;
        }
        if (rd < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // End of file or an error (a pseudo-terminal whose other side closed
        // reports EIO): nothing more will come; wait out the time-out as a
        // silent line would, so callers see the usual timing.
        if (totalLimit)
            WaitOut(totalDeadline);
        break;
    }
    return static_cast<long>(got);
}

// Sleeps by polling no descriptors, in slices so that a stop ends it early; an interrupted sleep
// just recomputes what is left.
void SerialPort::WaitOut(std::chrono::steady_clock::time_point deadline) const
{
    for (int left = RemainingMs(deadline); left > 0 && !Stopped(); left = RemainingMs(deadline))
        ::poll(nullptr, 0, PollSlice(left));
}

// The limit is fixed once per read, so a peer that stays busy cannot extend the waiting without
// end.
SerialPort::PeerWait SerialPort::StartPeerWait() const
{
    return {Clock::now() + std::chrono::milliseconds(kPeerWaitLimitMs)};
}

// Says how much longer to wait after a time-out; zero means give up. A peer found busy, busy, then
// idle yields kStopCheckMs twice, then one full window for its answer to arrive, then zero.
// Clearing `busySeen` is what limits that window to one per busy spell.
std::chrono::milliseconds SerialPort::WaitOnForPeer(PeerWait& wait, std::chrono::milliseconds window) const
{
    if (!m_peerBusy || Clock::now() >= wait.limit)
        return {};
    if (m_peerBusy()) {
        wait.busySeen = true;
        return std::chrono::milliseconds(kStopCheckMs);
    }
    if (!wait.busySeen)
        return {};
    wait.busySeen = false;
    return window;
}

// A result equal to `waitMs` tells the caller that an empty poll is the real time-out; a shorter
// one is just a pause to check for a stop.
int SerialPort::PollSlice(int waitMs) const
{
    if (!m_stop)
        return waitMs;
    return waitMs < 0 ? kStopCheckMs : std::min(waitMs, kStopCheckMs);
}

// Returns the first batch, of up to n bytes; 0 stands for a time-out, a stop or a line that ended,
// and -1 for an error. The gap limit plays no part.
long SerialPort::ReadArrived(void* data, size_t n)
{
    if (!IsOpen())
        return -1;
    if (n == 0)
        return 0;
    const bool totalLimit = m_timeouts.multiplier != 0 || m_timeouts.constant != 0;
    // The multiplier counts once, as for a single byte: multiplier 2 and constant 100 give 102 ms
    // plus slack, whatever n is.
    const auto window =
        std::chrono::milliseconds(static_cast<long long>(m_timeouts.multiplier) + m_timeouts.constant + m_readSlackMs);
    auto deadline = Clock::now() + window;
    PeerWait peer = StartPeerWait();
    for (;;) {
        if (Stopped())
            return 0;
        pollfd p{m_fd, POLLIN, 0};
        const int waitMs = totalLimit ? RemainingMs(deadline) : -1;
        const int slice = PollSlice(waitMs);
        const int r = ::poll(&p, 1, slice);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0 && slice != waitMs)
            continue;
        if (r == 0) {
            const auto more = WaitOnForPeer(peer, window);
            if (more.count() == 0)
                return 0;
            deadline = Clock::now() + more;
            continue;
        }
        if (p.revents & POLLNVAL)
            return -1;
        const ssize_t rd = ::read(m_fd, data, n);
        if (rd > 0)
            return static_cast<long>(rd);
        if (rd < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // Nothing more will come (see Read): wait out the time-out as a silent line would.
        if (totalLimit)
            WaitOut(deadline);
        return 0;
    }
}
