// A working file whose size lies far beyond its data (a damaged journal's
// size played back by SQLite leaves such a sparse file) costs no more room
// than its data wherever the program copies it, and no more reading than
// that: its private copies, the set a start keeps aside byte for byte, the
// comparisons of copies, and Open Database of the set.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ReplaceFile.h"
#include "store/FileIdentity.h"
#include "store/TestDatabase.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/CrashImages.h"
#include "tests/support/LeftWorkingFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
// Far beyond the data, yet cheap: a copy of all of it would show in the
// room a file takes, without filling the disk.
constexpr std::uint64_t kSparseSize = std::uint64_t(1) << 30;

// The room a file takes on the disk.
std::uint64_t Room(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? std::uint64_t(st.st_blocks) * 512 : 0;
}

// The bytes this process has read so far, from any file, by all its threads.
std::uint64_t BytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

bool WriteAt(const std::string& path, const std::string& bytes, std::uint64_t at)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const bool written = fd >= 0 && ::pwrite(fd, bytes.data(), bytes.size(), off_t(at)) == ssize_t(bytes.size());
    return fd >= 0 && ::close(fd) == 0 && written;
}

bool GrowTo(const std::string& path, std::uint64_t size) { return ::truncate(path.c_str(), off_t(size)) == 0; }

class SparseFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file system of the test folder must keep holes for the room to tell.
        const std::string probe = folder.File("probe");
        ASSERT_TRUE(WriteAt(probe, "x", 0) && GrowTo(probe, kSparseSize));
        if (Room(probe) > kMiB)
            GTEST_SKIP() << "the test folder's file system keeps no holes";
        fs::remove(probe);
    }

    // File calls that note the most room a file held when it was flushed or
    // closed: every copy the program makes is.
    ReplaceFileCalls MeasuringCalls()
    {
        ReplaceFileCalls calls = SystemReplaceFileCalls();
        const auto measure = [this](int fd) {
            struct stat st {};
            if (::fstat(fd, &st) == 0)
                mostRoom = std::max(mostRoom, std::uint64_t(st.st_blocks) * 512);
        };
        calls.syncFile = [measure](int fd) {
            measure(fd);
            return SystemReplaceFileCalls().syncFile(fd);
        };
        calls.closeFile = [measure](int fd) {
            measure(fd);
            return SystemReplaceFileCalls().closeFile(fd);
        };
        return calls;
    }

    AppTestFolder folder;
    std::uint64_t mostRoom = 0;
};

// A file of data, a run of zeros written out, more data, and a hole up to
// its size: its copy kept aside byte for byte holds the data only, the zeros
// too left as holes; comparing it with the file reads the data, and tells a
// byte changed at the end of the hole.
TEST_F(SparseFileTest, ACopyCostsTheDataAndComparingItReadsOnlyThat)
{
    const std::string source = folder.File("sparse.db");
    const std::string head(4096, 'h');
    ASSERT_TRUE(WriteAt(source, head, 0));
    ASSERT_TRUE(WriteAt(source, std::string(kMiB, '\0'), kMiB));
    ASSERT_TRUE(WriteAt(source, std::string(4096, 'm'), kSparseSize / 2));
    ASSERT_TRUE(GrowTo(source, kSparseSize));
    const std::string copy = folder.File("copy.db");

    const std::uint64_t read = BytesRead();
    ASSERT_TRUE(CopyFileAsNew(CString(copy), CString(source)));
    EXPECT_EQ(kSparseSize, fs::file_size(copy));
    EXPECT_LT(Room(copy), kMiB) << "the zeros are a hole too";
    EXPECT_TRUE(SameFileBytes(source, copy));
    ASSERT_TRUE(WriteAt(copy, "z", kSparseSize - 1));
    EXPECT_FALSE(SameFileBytes(source, copy));
    ASSERT_TRUE(WriteAt(copy, std::string(1, '\0'), kSparseSize - 1));
    EXPECT_TRUE(SameFileBytes(source, copy));
    EXPECT_LT(BytesRead() - read, 16 * kMiB);
}

// The working file grown sparse beside a log damaged before its last
// commit: the start copies both to judge them, keeps them aside byte for
// byte and offers the tests SQLite proves; Open Database of that set gives
// them back. No file either makes holds more than the data, and neither
// reads the hole.
TEST_F(SparseFileTest, AStartAndOpenDatabaseOfASparseWorkingFileCostItsData)
{
    const std::string profiles = folder.File("profiles/");
    ASSERT_TRUE(LeaveTestsInTheLog(profiles, 3));
    const std::string working = profiles + "KOLM_tmp.db";
    // The page of the second test's commit frame damaged: the third test's
    // commit follows it, and SQLite proves the first test only.
    std::string log = ReadBytes(working + "-wal");
    const std::size_t frame = 24 + LogWord(log, 8);
    std::vector<std::size_t> commits;
    for (std::size_t at = 32; at + frame <= log.size() && log.compare(at + 8, 8, log, 16, 8) == 0; at += frame)
        if (LogWord(log, at + 4) != 0)
            commits.push_back(at);
    ASSERT_GE(commits.size(), 3u);
    const std::size_t damaged = commits[commits.size() - 2] + 24 + 100;
    log[damaged] = char(log[damaged] ^ 0x5A);
    WriteBytes(working + "-wal", log);
    ASSERT_TRUE(GrowTo(working, kSparseSize));
    const std::string before = folder.File("before.db");
    ASSERT_TRUE(CopyFileAsNew(CString(before), CString(working)));

    const ReplaceFileCalls calls = MeasuringCalls();
    TestDatabase db{CString::FromUtf8(profiles)};
    db.SetFileCalls(calls);
    std::vector<int> offered;
    std::uint64_t read = BytesRead();
    ASSERT_TRUE(db.OpenTempDatabase([&offered](int rows, const WorkingFileAside*) {
        offered.push_back(rows);
        return true;
    }));
    EXPECT_LT(BytesRead() - read, 32 * kMiB);
    ASSERT_EQ(1u, db.StartDamages().size());
    const std::string kept = db.StartDamages()[0].keptAs.ToUtf8();
    EXPECT_TRUE(SameFileBytes(before, kept));
    EXPECT_EQ(log, ReadBytes(kept + "-wal"));
    EXPECT_LT(Room(kept), kMiB);
    std::vector<int> ids;
    ASSERT_EQ(1, db.LoadTestIds(ids));
    EXPECT_EQ(std::vector<int>{1}, ids);
    EXPECT_EQ(std::vector<int>{1}, offered);

    read = BytesRead();
    WorkingFileAside aside;
    TakenIn taken;
    ASSERT_EQ(TestDatabase::TakeInResult::Replaced, db.TakeIn(CString(kept), aside, taken));
    EXPECT_LT(BytesRead() - read, 32 * kMiB);
    EXPECT_EQ(int(ids.size()), taken.tests);
    EXPECT_LT(mostRoom, kMiB);
    EXPECT_TRUE(SameFileBytes(before, kept)) << "the set as it was";
    db.SetFileCalls(SystemReplaceFileCalls());
}

// The working file grown sparse beside its own sound log: the start copies
// both to judge them, applies the log and offers every test, and then SQLite
// reads the file itself; none of it reads the hole, and no copy holds it.
TEST_F(SparseFileTest, AStartOfASparseWorkingFileWithItsOwnLogReadsItsData)
{
    const std::string profiles = folder.File("profiles/");
    ASSERT_TRUE(LeaveTestsInTheLog(profiles, 3));
    ASSERT_TRUE(GrowTo(profiles + "KOLM_tmp.db", kSparseSize));

    const ReplaceFileCalls calls = MeasuringCalls();
    TestDatabase db{CString::FromUtf8(profiles)};
    db.SetFileCalls(calls);
    std::vector<int> offered;
    const std::uint64_t read = BytesRead();
    ASSERT_TRUE(db.OpenTempDatabase([&offered](int rows, const WorkingFileAside*) {
        offered.push_back(rows);
        return true;
    }));
    std::vector<int> ids;
    ASSERT_EQ(1, db.LoadTestIds(ids));
    EXPECT_LT(BytesRead() - read, 32 * kMiB);
    EXPECT_TRUE(db.StartDamages().empty());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), ids);
    EXPECT_EQ(std::vector<int>{3}, offered);
    EXPECT_LT(mostRoom, kMiB);
    db.SetFileCalls(SystemReplaceFileCalls());
}

}  // namespace
