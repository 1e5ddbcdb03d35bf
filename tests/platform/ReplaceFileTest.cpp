#include "platform/ReplaceFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScratchFileTest.h"
#include "platform/WriteAll.h"

namespace {

class ReplaceFileTest : public ScratchFileTest {
protected:
    ReplaceFileTest() : ScratchFileTest("target.dat") {}

    // Every name in the folder: no temporary file may stay behind.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        return names;
    }

    mode_t Mode() const
    {
        struct stat st {};
        ::stat(m_filePath.c_str(), &st);
        return st.st_mode & 07777;
    }
};

// The system's calls, each noted in `log` before it runs; the step named
// `failing` fails without running.
struct RecordingCalls {
    std::vector<std::string> log;
    std::string failing;
    std::string syncedFolder;
    ReplaceFileCalls calls;

    RecordingCalls()
    {
        const ReplaceFileCalls& system = SystemReplaceFileCalls();
        calls.createTemp = [this, &system](std::string& t, mode_t mode) {
            return Step("create") ? system.createTemp(t, mode) : -1;
        };
        calls.syncFile = [this, &system](int fd) { return Step("sync file") && system.syncFile(fd); };
        calls.closeFile = [this, &system](int fd) {
            // The descriptor is closed also when the step is to fail.
            const bool closed = system.closeFile(fd);
            return Step("close") && closed;
        };
        calls.rename = [this, &system](const std::string& from, const std::string& to) {
            return Step("rename") && system.rename(from, to);
        };
        calls.syncFolder = [this, &system](const std::string& folder) {
            syncedFolder = folder;
            return Step("sync folder") && system.syncFolder(folder);
        };
        calls.remove = [this, &system](const std::string& path) {
            log.push_back("remove");
            system.remove(path);
        };
    }

    bool Step(const std::string& name)
    {
        log.push_back(name);
        return name != failing;
    }

    ReplaceFileWriter Writer(const std::string& bytes)
    {
        return [this, bytes](int fd, const std::string&) {
            return Step("write") && WriteAll(fd, bytes.data(), bytes.size());
        };
    }
};

TEST_F(ReplaceFileTest, WritesSyncsRenamesThenSyncsTheFolder)
{
    Put("old contents");
    RecordingCalls rec;
    ASSERT_TRUE(ReplaceFileWith(m_path, rec.Writer("new"), 0644, rec.calls));
    const std::vector<std::string> expected{"create", "write", "sync file", "close", "rename", "sync folder"};
    EXPECT_EQ(expected, rec.log);
    EXPECT_EQ(m_dir.string(), rec.syncedFolder);
    EXPECT_EQ("new", Bytes());
    EXPECT_EQ(std::vector<std::string>{"target.dat"}, Names());
}

// A failure at any step is reported. Up to the rename the old file stays as
// it was; the temporary file never stays behind.
TEST_F(ReplaceFileTest, AFailingStepIsReportedAndLeavesAWholeFile)
{
    struct Case {
        const char* failing;
        const char* contentAfter;
        std::vector<std::string> log;
    } cases[] = {
        {"create", "old contents", {"create"}},
        {"write", "old contents", {"create", "write", "close", "remove"}},
        {"sync file", "old contents", {"create", "write", "sync file", "close", "remove"}},
        {"close", "old contents", {"create", "write", "sync file", "close", "remove"}},
        {"rename", "old contents", {"create", "write", "sync file", "close", "rename", "remove"}},
        // Renamed, but not known to be on the disk: the new file is whole.
        {"sync folder", "new", {"create", "write", "sync file", "close", "rename", "sync folder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        Put("old contents");
        RecordingCalls rec;
        rec.failing = c.failing;
        EXPECT_FALSE(ReplaceFileWith(m_path, rec.Writer("new"), 0644, rec.calls));
        EXPECT_EQ(c.log, rec.log);
        EXPECT_EQ(c.contentAfter, Bytes());
        EXPECT_EQ(std::vector<std::string>{"target.dat"}, Names());
    }
}

TEST_F(ReplaceFileTest, ANewFileGetsItsModeAnOldOneKeepsItsOwn)
{
    ASSERT_TRUE(ReplaceFile(m_path, "secret", 0600));
    EXPECT_EQ(0600u, Mode());
    ::chmod(m_filePath.c_str(), 0640);
    ASSERT_TRUE(ReplaceFile(m_path, "again", 0600));
    EXPECT_EQ(0640u, Mode());
    EXPECT_EQ("again", Bytes());
}

TEST_F(ReplaceFileTest, ACopyReplacesTheFileWholeAndAMissingSourceChangesNothing)
{
    const std::filesystem::path source = m_dir / "source.db";
    std::string big(300000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    std::ofstream(source, std::ios::binary) << big;
    Put("old contents");
    ASSERT_TRUE(ReplaceFileWithCopy(m_path, CString::FromUtf8(source.string())));
    EXPECT_EQ(big, Bytes());

    Put("old contents");
    EXPECT_FALSE(ReplaceFileWithCopy(m_path, CString::FromUtf8((m_dir / "missing.db").string())));
    EXPECT_EQ("old contents", Bytes());
}

// A source that opens but cannot be read (a folder; the process's memory
// from address 0, which fails with an I/O error): the copy fails and the
// file keeps what it held, with no temporary file left.
TEST_F(ReplaceFileTest, ACopyWhoseSourceFailsOnReadingChangesNothing)
{
    for (const std::string& source : {m_dir.string(), std::string("/proc/self/mem")}) {
        SCOPED_TRACE(source);
        Put("old contents");
        std::vector<std::string> before = Names();
        EXPECT_FALSE(ReplaceFileWithCopy(m_path, CString::FromUtf8(source)));
        EXPECT_EQ("old contents", Bytes());
        std::vector<std::string> after = Names();
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(before, after);
    }
}

}  // namespace
