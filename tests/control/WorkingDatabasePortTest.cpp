// The working database or its log index named as a serial port, wherever a
// port comes from (the ports of KOLM_SERIAL_PORTS, the link's port, the
// external meter's and the supply's port of the settings): refused without
// a descriptor ever being opened on it, so the locks SQLite holds on the
// files stay.

#include "tests/control/TestControlFixture.h"

#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include "link/GetPhotoEle.h"
#include "tests/support/FileOpenWatch.h"

namespace {

// The POSIX locks this process holds on `file`, as the kernel lists them
// ("ACCESS start-end"). The list is served a page per read, so a lock taken or
// dropped meanwhile by any other process can show a line twice or not at all:
// it is read again until two reads agree.
std::set<std::string> LocksHeld(const std::string& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return {};
    const std::string self = std::to_string(::getpid());
    const std::string inode = ":" + std::to_string(st.st_ino);
    const auto read = [&] {
        std::set<std::string> held;
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);) {
            // "1: POSIX  ADVISORY  READ 1234 08:01:5678 128 128"
            std::istringstream fields(line);
            std::string id, kind, mode, access, pid, device, start, end;
            fields >> id >> kind >> mode >> access >> pid >> device >> start >> end;
            if (kind == "POSIX" && pid == self && device.ends_with(inode))
                held.insert(access + " " + start + "-" + end);
        }
        return held;
    };
    std::set<std::string> last = read();
    for (int reads = 1; reads < 100; ++reads) {
        std::set<std::string> again = read();
        if (again == last)
            break;
        last = std::move(again);
    }
    return last;
}

TEST_F(TestControlEndToEnd, APortNamingTheWorkingDatabaseIsRefusedUnopenedAndItsLocksStay)
{
    Connect();
    RunToListening([&] { control->OnSingleTest(); });
    control->Shutdown();
    const std::string files[] = {WorkingFile(), WorkingFile() + "-shm"};
    std::set<std::string> before[2];
    for (int i = 0; i < 2; ++i) {
        before[i] = LocksHeld(files[i]);
        ASSERT_FALSE(before[i].empty()) << files[i] << " holds no lock of SQLite's to lose";
    }

    FileOpenWatch watch(folder.File("profiles"));
    setenv("KOLM_SERIAL_PORTS", (files[0] + ":" + files[1]).c_str(), 1);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const CString port = CString::FromUtf8(file);
        CMeterLink other;
        other.SetPortName(port);
        CString model;
        DWORD serial = 0;
        EXPECT_NE(0, other.ConnectMeter(model, serial));
        float voltage = -7, current = -7, power = -7, powerFactor = -7;
        for (const char16_t* meter : {u"QM921", u"QM206", u"QM405", u"VQM700"})
            EXPECT_LT(CGetPhotoEle().ReadMeterValues(meter, port, voltage, current, power, powerFactor), 0);
        EXPECT_EQ(-1, CGetPhotoEle().SetMeterOutput(port, 1.5f, 0.0f, 5.0f));
    }
    const std::set<std::string> opened = watch.Opened();
    EXPECT_EQ(0u, opened.count("KOLM_tmp.db"));
    EXPECT_EQ(0u, opened.count("KOLM_tmp.db-shm"));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(before[i], LocksHeld(files[i])) << files[i];
}

}  // namespace
