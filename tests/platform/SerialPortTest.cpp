// The serial port stand-in on a pseudo-terminal: names, exclusive open,
// raw bytes, and the Windows-style read time-outs.

#include "platform/SerialPort.h"
#include "tests/support/FileOpenWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

class Pty {
public:
    Pty()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            throw std::runtime_error("no pseudo-terminal");
        m_path = ptsname(m_master);
        // Holding the slave open keeps the master usable between opens.
        m_slave = ::open(m_path.c_str(), O_RDWR | O_NOCTTY);
        termios tio{};
        tcgetattr(m_slave, &tio);
        cfmakeraw(&tio);
        tcsetattr(m_slave, TCSANOW, &tio);
    }
    ~Pty()
    {
        ::close(m_slave);
        ::close(m_master);
    }
    CString Name() const { return CString::FromUtf8(m_path); }
    void Send(std::initializer_list<unsigned char> bytes) const
    {
        std::string b(bytes.begin(), bytes.end());
        ASSERT_EQ(::write(m_master, b.data(), b.size()), static_cast<ssize_t>(b.size()));
    }
    // Bytes sent that can be read at the port's side.
    int Readable() const
    {
        int n = 0;
        return ::ioctl(m_slave, FIONREAD, &n) == 0 ? n : 0;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
};

long ElapsedMs(Clock::time_point since)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

TEST(SerialPortNames, MapToDevicePaths)
{
    const struct {
        const char16_t* name;
        const char* path;
    } cases[] = {
        {u"COM1", "/dev/ttyS0"},
        {u"COM12", "/dev/ttyS11"},
        {u"\\\\.\\COM12", "/dev/ttyS11"},
        {u"com3", "/dev/ttyS2"},
        {u"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {u"COM0", ""},
        {u"COM", ""},
        {u"COM1x", ""},
        {u"ttyS0", ""},
        {u"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SerialPort::DevicePath(CString(c.name)), c.path) << CString(c.name).ToUtf8();
}

TEST(SerialPortOpen, MissingDeviceAndUnknownNameFail)
{
    SerialPort port;
    EXPECT_FALSE(port.Open(u"/dev/no-such-serial-port", 115200));
    EXPECT_EQ(port.GetState(), SerialPort::State::Invalid);
    EXPECT_FALSE(port.Open(u"LPT1", 115200));
    EXPECT_EQ(port.GetState(), SerialPort::State::Invalid);
    EXPECT_EQ(port.Read(nullptr, 1), -1);
    EXPECT_EQ(port.Write("x", 1), -1);
}

TEST(SerialPortOpen, SecondOpenIsRefusedUntilTheFirstCloses)
{
    Pty pty;
    SerialPort first, second;
    ASSERT_TRUE(first.Open(pty.Name(), 115200));
    EXPECT_FALSE(second.Open(pty.Name(), 115200));
    first.Close();
    EXPECT_TRUE(second.Open(pty.Name(), 115200));
}

// A port path is opened only when it names a character device, through a
// link or not; any other file is refused without a descriptor ever being
// opened on it, since closing one would drop the locks this process holds
// on it (a database and its log index, named as a port by mistake).
TEST(SerialPortOpen, OpensOnlyACharacterDeviceAndNeverAnyOtherFile)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kolm-port-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    const std::filesystem::path folder = pattern;
    for (const char* name : {"KOLM_tmp.db", "KOLM_tmp.db-shm", "notes.txt"})
        std::ofstream(folder / name) << "SQLite format 3";
    ASSERT_EQ(0, mkfifo((folder / "pipe").c_str(), 0600));
    std::filesystem::create_symlink(folder / "KOLM_tmp.db", folder / "ttyV1");
    Pty pty;
    std::filesystem::create_symlink(pty.Name().ToUtf8(), folder / "ttyV0");

    {
        FileOpenWatch watch(folder);
        for (const char* name : {"KOLM_tmp.db", "KOLM_tmp.db-shm", "notes.txt", "pipe", "ttyV1"}) {
            SCOPED_TRACE(name);
            SerialPort port;
            EXPECT_FALSE(port.Open(CString::FromUtf8((folder / name).string()), 9600));
            EXPECT_EQ(port.GetState(), SerialPort::State::Invalid);
        }
        EXPECT_EQ(std::set<std::string>{}, watch.Opened());
    }
    for (const CString& name : {pty.Name(), CString::FromUtf8((folder / "ttyV0").string())}) {
        SCOPED_TRACE(name.ToUtf8());
        SerialPort port;
        EXPECT_TRUE(port.Open(name, 9600));
    }
    std::filesystem::remove_all(folder);
}

TEST(SerialPortOpen, DiscardsInputThatWaitedBeforeTheOpen)
{
    Pty pty;
    pty.Send({0x55, 0x66});
    usleep(20000);
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.Name(), 921600));
    port.SetTimeouts({0, 0, 50});
    unsigned char b = 0;
    EXPECT_EQ(port.Read(&b, 1), 0);
}

TEST(SerialPortOpen, TakesEveryParityAndTheInstrumentRates)
{
    Pty pty;
    SerialPort port;
    for (DWORD baud : {2400u, 9600u, 115200u, 921600u}) {
        ASSERT_TRUE(port.Open(pty.Name(), baud)) << baud;
        for (SerialParity p :
             {SerialParity::Odd, SerialParity::Even, SerialParity::Mark, SerialParity::Space, SerialParity::None}) {
            EXPECT_TRUE(port.SetParity(p));
            EXPECT_EQ(port.GetParity(), p);
        }
        port.Close();
    }
}

TEST(SerialPortRead, ReturnsAtOnceForZeroBytesAndPassesControlBytesUntouched)
{
    Pty pty;
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.Name(), 115200));
    // A read that waited for its time-out would take 20 s.
    port.SetTimeouts({0, 0, 20000});
    unsigned char buf[6] = {};
    const auto start = Clock::now();
    EXPECT_EQ(port.Read(buf, 0), 0);
    EXPECT_LT(ElapsedMs(start), 10000);

    pty.Send({0xFC, 0x0D, 0x0A, 0x11, 0x13, 0x7F});
    EXPECT_EQ(port.Read(buf, 6), 6);
    const unsigned char expected[] = {0xFC, 0x0D, 0x0A, 0x11, 0x13, 0x7F};
    EXPECT_EQ(0, memcmp(buf, expected, 6));
}

TEST(SerialPortRead, TotalTimeOutIsConstantPlusPerByte)
{
    Pty pty;
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.Name(), 115200));
    port.SetTimeouts({0, 10, 50});
    unsigned char buf[10];
    const auto start = Clock::now();
    EXPECT_EQ(port.Read(buf, 10), 0);
    const long ms = ElapsedMs(start);
    EXPECT_GE(ms, 145);  // 50 + 10 * 10
    EXPECT_LT(ms, 1500);
}

TEST(SerialPortRead, SlackLengthensTheTotalAndTheIntervalTimeOut)
{
    Pty pty;
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.Name(), 115200));
    port.SetReadTimeoutSlack(200);
    unsigned char buf[10] = {};
    port.SetTimeouts({0, 0, 50});
    auto start = Clock::now();
    EXPECT_EQ(port.Read(buf, 1), 0);
    EXPECT_GE(ElapsedMs(start), 245);

    port.SetTimeouts({60, 0, 0});
    pty.Send({1, 2, 3});
    start = Clock::now();
    EXPECT_EQ(port.Read(buf, 10), 3);
    EXPECT_GE(ElapsedMs(start), 255);

    // Kept across opens, and only on this port.
    port.Close();
    ASSERT_TRUE(port.Open(pty.Name(), 115200));
    port.SetTimeouts({0, 0, 50});
    start = Clock::now();
    EXPECT_EQ(port.Read(buf, 1), 0);
    EXPECT_GE(ElapsedMs(start), 245);
}

// A peer still at work on what it was sent keeps a read waiting past its
// time-outs, and its answer, once it comes, is that read's; a peer not at
// work leaves the time-outs as they are.
TEST(SerialPortRead, AReadWaitsForAPeerAtWorkAndTakesItsAnswer)
{
    Pty pty;
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.Name(), 115200));
    port.SetTimeouts({20, 0, 20});
    std::atomic<int> busy{0};
    std::atomic<int> looks{0};
    port.SetPeerBusyCheck([&] {
        ++looks;
        return busy != 0;
    });
    unsigned char buf[10] = {};
    for (const bool arrivedRead : {true, false}) {
        SCOPED_TRACE(arrivedRead ? "ReadArrived" : "Read");
        busy = 1;
        looks = 0;
        std::atomic<int> returned{0};
        // At work until the read has timed out and looked at it five times.
        std::thread peer([&] {
            while (looks < 5 && returned == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            pty.Send({7, 8});
            // Done once its answer can be read: the read's last window is no race with the terminal.
            while (pty.Readable() < 2 && returned == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            busy = 0;
        });
        const long got = arrivedRead ? port.ReadArrived(buf, 2) : port.Read(buf, 2);
        returned = 1;
        peer.join();
        EXPECT_EQ(got, 2);
        EXPECT_GE(looks, 5);
        EXPECT_EQ(buf[1], 8);
    }
    const auto start = Clock::now();
    EXPECT_EQ(port.Read(buf, 1), 0);
    EXPECT_LT(ElapsedMs(start), 10000);
}

TEST(SerialPortRead, IntervalTimeOutEndsAReadThatStoppedShort)
{
    Pty pty;
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.Name(), 115200));
    port.SetTimeouts({60, 0, 0});  // no total limit: only the gap after a byte counts
    pty.Send({1, 2, 3});
    unsigned char buf[10] = {};
    const auto start = Clock::now();
    EXPECT_EQ(port.Read(buf, 10), 3);
    const long ms = ElapsedMs(start);
    EXPECT_GE(ms, 55);
    EXPECT_LT(ms, 1500);
    EXPECT_EQ(buf[2], 3);
}

}  // namespace

// A stop check ends a read that waits, with what has arrived, long before
// its time-outs; one that never says stop leaves the time-outs as they are.
TEST(SerialPortRead, AStopEndsAWaitingReadWithWhatArrived)
{
    Pty pty;
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.Name(), 115200));
    std::atomic<int> stop{0};
    port.SetStopCheck([&] { return stop != 0; });
    // Far beyond the ceiling below: only the stop ends these reads.
    port.SetTimeouts({120000, 0, 120000});
    unsigned char buf[10] = {};
    for (const bool arrived : {false, true}) {
        SCOPED_TRACE(arrived ? "Read, two bytes arrived" : "ReadArrived, nothing arrived");
        stop = 0;
        if (arrived)
            pty.Send({7, 8});
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            stop = 1;
        });
        const auto start = Clock::now();
        const long got = arrived ? port.Read(buf, 10) : port.ReadArrived(buf, 10);
        stopper.join();
        EXPECT_EQ(got, arrived ? 2 : 0);
        EXPECT_LT(ElapsedMs(start), 30000);
    }
    EXPECT_EQ(buf[1], 8);

    // Kept across opens; a stop already asked reads nothing at all.
    port.Close();
    ASSERT_TRUE(port.Open(pty.Name(), 115200));
    port.SetTimeouts({120000, 0, 120000});
    pty.Send({9});
    const auto start = Clock::now();
    EXPECT_EQ(port.Read(buf, 1), 0);
    EXPECT_LT(ElapsedMs(start), 30000);

    port.SetStopCheck([] { return false; });
    port.SetTimeouts({0, 0, 150});
    const auto waited = Clock::now();
    EXPECT_EQ(port.Read(buf, 2), 1);
    EXPECT_GE(ElapsedMs(waited), 145);
}
