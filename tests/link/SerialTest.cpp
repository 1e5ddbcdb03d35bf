// The port wrapper against the simulator's pseudo-terminal: the fixed framing
// and time-outs every instrument exchange relies on.

#include "link/Serial.h"
#include "tests/support/PtyPair.h"

#include <gtest/gtest.h>

#include <chrono>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a test cannot distort the result.
// The cast drops fractions: 90.9 ms counts as 90.
long ElapsedMs(Clock::time_point since)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Gives each test its own pseudo-terminal: the test acts as the instrument on the master end while
// serial and port work on the slave end. Members are destroyed in reverse order, so port goes
// before the pty it was opened on.
class SerialTest : public ::testing::Test {
protected:
    PtyPair pty;
    Serial serial;
    SerialPort port;
    CString Name() const { return CString::FromUtf8(pty.SlavePath()); }
};

TEST_F(SerialTest, ShortReplyFailsAfterTheByteTimeOutAndKeepsTheBytesThatCame)
{
    ASSERT_EQ(serial.Open(Name(), 115200, port), 1);
    const unsigned char five[] = {0x8C, 0x03, 0x0D, 0x11, 0x13};
    ASSERT_EQ(::write(pty.MasterFd(), five, 5), 5);
    BYTE buffer[9] = {};
    const auto start = Clock::now();
    EXPECT_EQ(serial.Read(port, buffer, 9), 0);
    const long ms = ElapsedMs(start);
    // The lower bound shows that Read waited for the four missing bytes instead of failing at
    // once; the upper one leaves room for a busy machine.
    EXPECT_GE(ms, 90);
    EXPECT_LT(ms, 1500);
    // Control characters of a raw line arrive untouched.
    EXPECT_EQ(buffer[0], 0x8C);
    // A terminal line not in raw mode could turn 0x0D into 0x0A, and software flow control would
    // swallow 0x11 and 0x13.
    EXPECT_EQ(buffer[2], 0x0D);
    EXPECT_EQ(buffer[3], 0x11);
    EXPECT_EQ(buffer[4], 0x13);
    // The buffer started as zeros, so this shows that nothing was stored past the five bytes
    // received.
    EXPECT_EQ(buffer[5], 0);
    EXPECT_EQ(serial.Close(port), 1);
    EXPECT_EQ(port.GetState(), SerialPort::State::None);
}

TEST_F(SerialTest, WriteReachesThePeerAndAFullReadSucceeds)
{
    ASSERT_EQ(serial.Open(Name(), 921600, port), 1);
    const BYTE request[] = {0xFC, 0x00, 0x00, 0x03, 0x03};
    ASSERT_EQ(serial.Write(port, request, 5), 1);
    unsigned char seen[5] = {};
    size_t got = 0;
    // The bytes may arrive in pieces, so each read appends at got and asks only for the remainder.
    // An empty or failed read costs one of 100 tries and a 2 ms pause, which ends the wait after
    // roughly 200 ms.
    for (int i = 0; i < 100 && got < 5; ++i) {
        ssize_t n = ::read(pty.MasterFd(), seen + got, 5 - got);
        if (n > 0)
            got += static_cast<size_t>(n);
        else
            usleep(2000);
    }
    ASSERT_EQ(got, 5u);
    EXPECT_EQ(0, memcmp(seen, request, 5));
    ASSERT_EQ(::write(pty.MasterFd(), seen, 5), 5);
    BYTE back[5] = {};
    EXPECT_EQ(serial.Read(port, back, 5), 1);
    EXPECT_EQ(0, memcmp(back, request, 5));
    // Nothing is waiting by now, yet a request for zero bytes counts as complete.
    EXPECT_EQ(serial.Read(port, back, 0), 1);
    serial.Close(port);
}

TEST_F(SerialTest, ReadTakesWhatArrivedButNeverMoreThanAsked)
{
    ASSERT_EQ(serial.Open(Name(), 921600, port), 1);
    const unsigned char ten[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(::write(pty.MasterFd(), ten, 10), 10);
    BYTE first[4] = {};
    ASSERT_EQ(serial.Read(port, first, 4), 1);
    EXPECT_EQ(first[3], 4);
    BYTE rest[7] = {};
    // The six bytes left over by the first Read must still be queued. The seventh cell of rest is
    // a guard against storing more than was asked for.
    ASSERT_EQ(serial.Read(port, rest, 6), 1);
    EXPECT_EQ(rest[0], 5);
    EXPECT_EQ(rest[5], 10);
    EXPECT_EQ(rest[6], 0);
    serial.Close(port);
}

TEST_F(SerialTest, OpenStates)
{
    EXPECT_EQ(serial.Open(u"/dev/no-such-serial-port", 115200, port), 0);
    EXPECT_EQ(port.GetState(), SerialPort::State::Invalid);
    // Close reports success even on a port that failed to open, but does not reset Invalid to
    // None.
    EXPECT_EQ(serial.Close(port), 1);
    EXPECT_EQ(port.GetState(), SerialPort::State::Invalid);

    SerialPort never;
    EXPECT_EQ(serial.Close(never), 1);
    EXPECT_EQ(never.GetState(), SerialPort::State::None);

    // A rate the port cannot take is refused after the device opened: closed, not invalid.
    EXPECT_EQ(serial.Open(Name(), 12345, port), 0);
    EXPECT_EQ(port.GetState(), SerialPort::State::None);
}

TEST_F(SerialTest, NineBitWakeLeavesSpaceParityWhetherOrNotTheMeterAcknowledged)
{
    ASSERT_EQ(serial.Open(Name(), 2400, port), 1);
    const unsigned char ack = Serial::kNineBitWakeAck;
    // The acknowledgement is queued before the wake call, so the call succeeds only if it keeps
    // input that is already waiting.
    ASSERT_EQ(::write(pty.MasterFd(), &ack, 1), 1);
    EXPECT_EQ(serial.WakeNineBit(port), 1);
    EXPECT_EQ(port.GetParity(), SerialParity::Space);
    EXPECT_EQ(port.GetTimeouts().constant, 2500u);
    unsigned char address = 0;
    for (int i = 0; i < 100 && ::read(pty.MasterFd(), &address, 1) != 1; ++i)
        usleep(2000);
    EXPECT_EQ(address, Serial::kNineBitWakeAddress);

    const unsigned char wrong = 0x15;
    ASSERT_EQ(::write(pty.MasterFd(), &wrong, 1), 1);
    // A wrong answer makes the call fail, but the parity must still end as Space, as after a
    // success.
    EXPECT_EQ(serial.WakeNineBit(port), 0);
    EXPECT_EQ(port.GetParity(), SerialParity::Space);
    serial.Close(port);
}

}  // namespace
