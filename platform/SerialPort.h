#pragma once
// A serial port on POSIX termios, standing in for the Windows COM-port calls:
// raw 8-bit framing, exclusive open, and Windows-style read time-outs.

#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

enum class SerialParity { None, Odd, Even, Mark, Space };

// Read time-outs with the Windows meaning: a read of n bytes gives up after
// constant + multiplier * n ms in total, or once interval ms pass between two
// bytes after the first one arrived. All three 0: wait until n bytes arrived.
struct SerialTimeouts {
    DWORD interval = 0;
    DWORD multiplier = 0;
    DWORD constant = 0;
};

class SerialPort {
public:
    // None: never opened or closed; Invalid: the last open attempt failed.
    enum class State { None, Invalid, Open };

    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // "COMn" names /dev/ttyS(n-1), an optional "\\.\" in front is ignored;
    // a name starting with '/' is a device path. Empty when the name is neither.
    static std::string DevicePath(const CString& name);

    // Opens exclusively (a second open of the same device fails, in this or
    // another process), raw, 8 data bits, one stop bit, no flow control, and
    // discards whatever input was waiting. A path that is not a character
    // device (a plain file, a pipe) is refused without being opened. The state
    // is Invalid when the device could not be opened, None when it opened but
    // refused the settings.
    bool Open(const CString& name, DWORD baud, SerialParity parity = SerialParity::None);
    void Close();  // state None; harmless when not open
    State GetState() const { return m_state; }
    bool IsOpen() const { return m_state == State::Open; }

    bool SetBaud(DWORD baud);
    bool SetParity(SerialParity parity);
    SerialParity GetParity() const { return m_parity; }
    bool SetTimeouts(const SerialTimeouts& timeouts);
    SerialTimeouts GetTimeouts() const { return m_timeouts; }
    // Extra milliseconds on every read time-out of this port object, kept
    // across opens; 0, the default, keeps the time-outs as set. Only the owner
    // of a port whose peer answers from a thread of a busy machine (a test
    // peer on a pseudo-terminal) sets it.
    void SetReadTimeoutSlack(DWORD ms) { m_readSlackMs = ms; }
    // A read waiting for bytes also ends, with what has arrived, once `stop`
    // says so: it is asked at least every kStopCheckMs while a read waits.
    // Kept across opens; empty, the default, reads to the time-outs.
    void SetStopCheck(std::function<bool()> stop) { m_stop = std::move(stop); }
    static constexpr int kStopCheckMs = 20;
    // Asked when a read times out: while it says the peer is still at work on
    // what it was sent, the read waits on, and its time-out starts over once
    // the peer is done (for at most kPeerWaitLimitMs in one read). Kept across
    // opens; empty, the default, reads to the time-outs. Only a test peer on a
    // pseudo-terminal, which answers from a thread of a possibly busy machine,
    // sets it: a late answer is then still its answer, not the next one's.
    void SetPeerBusyCheck(std::function<bool()> busy) { m_peerBusy = std::move(busy); }
    static constexpr int kPeerWaitLimitMs = 10000;
    // Driver queue sizes: the kernel sizes its own buffers, so only an open port is checked.
    bool SetQueueSizes(DWORD inBytes, DWORD outBytes);

    // Writes all n bytes; the count written, or -1 on failure.
    long Write(const void* data, size_t n);
    // Reads up to n bytes within the time-outs; the count read (0 on a
    // time-out), or -1 on failure.
    long Read(void* data, size_t n);
    // Waits for the first byte as long as a one-byte Read would, then takes
    // whatever has arrived by then, up to n bytes, in one go: the count read
    // (0 on a time-out), or -1 on failure.
    long ReadArrived(void* data, size_t n);

private:
    bool Apply();
    // The wait of one poll: `waitMs` (-1: none), at most kStopCheckMs with a stop check.
    int PollSlice(int waitMs) const;
    bool Stopped() const { return m_stop && m_stop(); }
    // Sleeps until the deadline, or until the stop check says so.
    void WaitOut(std::chrono::steady_clock::time_point deadline) const;
    // A read's wait for a peer at work, limited to kPeerWaitLimitMs.
    struct PeerWait {
        std::chrono::steady_clock::time_point limit;
        bool busySeen = false;
    };
    PeerWait StartPeerWait() const;
    // At a time-out: how much longer to wait for the peer. None when the
    // time-out stands; a moment while the peer is at work; a whole `window`
    // once it is done, for its answer to come through the terminal.
    std::chrono::milliseconds WaitOnForPeer(PeerWait& wait, std::chrono::milliseconds window) const;

    int m_fd = -1;
    State m_state = State::None;
    DWORD m_baud = 0;
    SerialParity m_parity = SerialParity::None;
    SerialTimeouts m_timeouts;
    DWORD m_readSlackMs = 0;
    std::function<bool()> m_stop;
    std::function<bool()> m_peerBusy;
};
