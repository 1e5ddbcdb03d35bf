#include "platform/ReplaceFile.h"
#include "platform/PendingFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScratchFileTest.h"
#include "platform/WriteAll.h"

namespace {

mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets the process's umask for one test.
class Umask {
public:
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

class ReplaceFileTest : public ScratchFileTest {
protected:
    ReplaceFileTest() : ScratchFileTest("target.dat")
    {
        // The log of the warnings lands in the scratch folder.
        ::setenv("KOLM_HOME", m_dir.c_str(), 1);
    }
    ~ReplaceFileTest() override { ::unsetenv("KOLM_HOME"); }

    // Every name in a folder (the scratch folder by default): no temporary
    // file may stay behind.
    std::vector<std::string> Names(const std::filesystem::path& dir = {}) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.empty() ? m_dir : dir))
            if (entry.path().filename() != "log.log")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Log() const { return Read(m_dir / "log.log"); }
};

// The system's calls, each noted in `log` before it runs; the step named
// `failing` fails without running.
struct RecordingCalls {
    std::vector<std::string> log;
    std::string failing;
    std::vector<std::string> created;  // paths of the files made
    std::vector<std::string> syncedFolders;
    ReplaceFileCalls calls;

    RecordingCalls()
    {
        const ReplaceFileCalls& system = SystemReplaceFileCalls();
        calls.createFile = [this, &system](const std::string& path, mode_t mode) {
            created.push_back(path);
            if (!Step("create")) {
                errno = EACCES;
                return -1;
            }
            return system.createFile(path, mode);
        };
        calls.setMode = [this, &system](int fd, mode_t mode) { return Step("set mode") && system.setMode(fd, mode); };
        calls.syncFile = [this, &system](int fd) { return Step("sync file") && system.syncFile(fd); };
        calls.closeFile = [this, &system](int fd) {
            // The descriptor is closed also when the step is to fail.
            const bool closed = system.closeFile(fd);
            return Step("close") && closed;
        };
        calls.rename = [this, &system](const std::string& from, const std::string& to) {
            return Step("rename") && system.rename(from, to);
        };
        calls.renameNoReplace = [this, &system](const std::string& from, const std::string& to) {
            return Step("rename") && system.renameNoReplace(from, to);
        };
        calls.link = [this, &system](const std::string& from, const std::string& to) {
            return Step("link") && system.link(from, to);
        };
        calls.syncFolder = [this, &system](const std::string& folder) {
            syncedFolders.push_back(folder);
            return Step("sync folder") && system.syncFolder(folder);
        };
        calls.remove = [this, &system](const std::string& path) {
            log.push_back("remove");
            system.remove(path);
        };
        calls.makeFolder = [this, &system](const std::string& folder) {
            log.push_back("make " + folder);
            return system.makeFolder(folder);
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
    const std::vector<std::string> expected{"create", "set mode", "write",      "sync file",
                                            "close",  "rename",   "sync folder"};
    EXPECT_EQ(expected, rec.log);
    EXPECT_EQ(std::vector<std::string>{m_dir.string()}, rec.syncedFolders);
    EXPECT_EQ("new", Bytes());
    EXPECT_EQ(std::vector<std::string>{"target.dat"}, Names());
    // The temporary file lay beside the target, under a name of the helper's own form.
    ASSERT_EQ(1u, rec.created.size());
    const std::filesystem::path temp(rec.created[0]);
    EXPECT_EQ(m_dir, temp.parent_path());
    EXPECT_TRUE(std::regex_match(temp.filename().string(), std::regex(R"(\.target\.dat\.[A-Za-z0-9]{6}\.kolm-tmp)")))
        << temp;
}

// A failure at any step up to the rename is reported and leaves the old file
// as it was; the temporary file never stays behind. When only the folder
// cannot be flushed, the new file is in place: it is saved, with a warning.
TEST_F(ReplaceFileTest, AFailingStepIsReportedAndLeavesAWholeFile)
{
    struct Case {
        const char* failing;
        bool saved;
        const char* contentAfter;
        std::vector<std::string> log;
    } cases[] = {
        {"create", false, "old contents", {"create"}},
        {"set mode", false, "old contents", {"create", "set mode", "close", "remove"}},
        {"write", false, "old contents", {"create", "set mode", "write", "close", "remove"}},
        {"sync file", false, "old contents", {"create", "set mode", "write", "sync file", "close", "remove"}},
        {"close", false, "old contents", {"create", "set mode", "write", "sync file", "close", "remove"}},
        {"rename", false, "old contents", {"create", "set mode", "write", "sync file", "close", "rename", "remove"}},
        {"sync folder", true, "new", {"create", "set mode", "write", "sync file", "close", "rename", "sync folder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        Put("old contents");
        RecordingCalls rec;
        rec.failing = c.failing;
        EXPECT_EQ(c.saved, ReplaceFileWith(m_path, rec.Writer("new"), 0644, rec.calls));
        EXPECT_EQ(c.log, rec.log);
        EXPECT_EQ(c.contentAfter, Bytes());
        EXPECT_EQ(std::vector<std::string>{"target.dat"}, Names());
        EXPECT_EQ(c.saved, Log().find("saved, but the folder could not be flushed") != std::string::npos);
    }
}

// A new file gets the mode asked for less the umask, as any file the program
// creates; a replaced one keeps its own, whatever the umask.
TEST_F(ReplaceFileTest, ANewFileFollowsTheUmaskAReplacedOneKeepsItsMode)
{
    const struct {
        mode_t umask;
        mode_t asked;
        mode_t newMode;
    } cases[] = {{022, 0666, 0644}, {027, 0666, 0640}, {077, 0666, 0600}, {002, 0600, 0600}, {0, 0666, 0666}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        const Umask mask(c.umask);
        std::filesystem::remove(m_filePath);
        ASSERT_TRUE(ReplaceFile(m_path, "first", c.asked));
        EXPECT_EQ(c.newMode, ModeOf(m_filePath));
        ::chmod(m_filePath.c_str(), 0604);
        ASSERT_TRUE(ReplaceFile(m_path, "again", c.asked));
        EXPECT_EQ(0604u, ModeOf(m_filePath));
        EXPECT_EQ("again", Bytes());
    }
}

// A link to a shared file stays a link: the file it points to gets the new
// content (its temporary file made beside it, its folder flushed), also
// through a relative link and a chain of links; a link to a file not yet
// there makes that file.
TEST_F(ReplaceFileTest, ALinkStaysALinkAndItsTargetIsReplaced)
{
    const std::filesystem::path shared = m_dir / "shared";
    std::filesystem::create_directories(shared);
    std::ofstream(shared / "kolm.cfg") << "old settings";
    ::chmod((shared / "kolm.cfg").c_str(), 0640);
    std::filesystem::create_symlink("shared/kolm.cfg", m_filePath);  // relative
    const std::filesystem::path chain = m_dir / "chain.cfg";
    std::filesystem::create_symlink(m_filePath, chain);  // a link to the link

    for (const std::filesystem::path& link : {m_filePath, chain}) {
        SCOPED_TRACE(link);
        RecordingCalls rec;
        const std::string content = "new settings via " + link.filename().string();
        ASSERT_TRUE(ReplaceFileWith(CString::FromUtf8(link.string()), rec.Writer(content), 0666, rec.calls));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(content, Read(shared / "kolm.cfg"));
        EXPECT_EQ(0640u, ModeOf(shared / "kolm.cfg"));
        ASSERT_EQ(1u, rec.created.size());
        EXPECT_EQ(shared, std::filesystem::path(rec.created[0]).parent_path());
        EXPECT_EQ(std::vector<std::string>{shared.string()}, rec.syncedFolders);
        EXPECT_EQ(std::vector<std::string>{"kolm.cfg"}, Names(shared));
    }

    const std::filesystem::path dangling = m_dir / "recent.lst";
    std::filesystem::create_symlink(shared / "recent.lst", dangling);
    ASSERT_TRUE(ReplaceFile(CString::FromUtf8(dangling.string()), "list"));
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_EQ("list", Read(shared / "recent.lst"));

    // A loop of links names no file: nothing is written.
    std::filesystem::create_symlink(m_dir / "loop-b", m_dir / "loop-a");
    std::filesystem::create_symlink(m_dir / "loop-a", m_dir / "loop-b");
    EXPECT_FALSE(ReplaceFile(CString::FromUtf8((m_dir / "loop-a").string()), "x"));
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir / "loop-a"));
}

// A copy is a new file, whole, or nothing: it never takes the name of a file
// that is there.
TEST_F(ReplaceFileTest, ACopyIsANewFileWholeAndNeverReplacesOne)
{
    const std::filesystem::path source = m_dir / "source.db";
    std::string big(300000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    std::ofstream(source, std::ios::binary) << big;
    const std::filesystem::path copy = m_dir / "copy.db";
    ASSERT_TRUE(CopyFileAsNew(CString::FromUtf8(copy.string()), CString::FromUtf8(source.string())));
    EXPECT_EQ(big, Read(copy));

    Put("old contents");
    EXPECT_FALSE(CopyFileAsNew(m_path, CString::FromUtf8(source.string())));
    EXPECT_EQ(EEXIST, errno);
    EXPECT_EQ("old contents", Bytes());
    const std::vector<std::string> before = Names();
    EXPECT_FALSE(CopyFileAsNew(CString::FromUtf8((m_dir / "other.db").string()),
                               CString::FromUtf8((m_dir / "missing.db").string())));
    EXPECT_EQ(before, Names());
}

// Each folder made is flushed into the folder holding it before the next
// level is made; only the deepest level's making counts.
TEST_F(ReplaceFileTest, FoldersAreMadeLevelByLevelEachFlushedIntoItsParent)
{
    const std::string root = m_dir.string();
    RecordingCalls rec;
    EXPECT_TRUE(MakeFolderDurably(CString::FromUtf8(root + "/a/测试/"), rec.calls));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "a" / "测试"));
    std::vector<std::string> made;
    for (const std::string& step : rec.log)
        if (step.starts_with("make " + root + "/"))
            made.push_back(step);
    EXPECT_EQ(std::vector<std::string>({"make " + root + "/a", "make " + root + "/a/测试"}), made);
    ASSERT_GE(rec.log.size(), 4u);
    EXPECT_EQ(
        std::vector<std::string>({"make " + root + "/a", "sync folder", "make " + root + "/a/测试", "sync folder"}),
        std::vector<std::string>(rec.log.end() - 4, rec.log.end()));
    EXPECT_EQ(std::vector<std::string>({root, root + "/a"}), rec.syncedFolders);

    RecordingCalls existing;
    EXPECT_FALSE(MakeFolderDurably(CString::FromUtf8(root + "/a/测试"), existing.calls));
    EXPECT_TRUE(existing.syncedFolders.empty());
    EXPECT_TRUE(MakeFolderDurably(CString::FromUtf8(root + "/a/b")));
    EXPECT_FALSE(MakeFolderDurably(u""));
    EXPECT_FALSE(MakeFolderDurably(u"/proc/kolm-cannot-be-made/"));

    // A flush that fails still leaves the folder made, with a warning.
    RecordingCalls failing;
    failing.failing = "sync folder";
    EXPECT_TRUE(MakeFolderDurably(CString::FromUtf8(root + "/c"), failing.calls));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "c"));
    EXPECT_NE(std::string::npos, Log().find("folder made, but its name could not be flushed"));
}

// A source that opens but cannot be read (a folder; the process's memory
// from address 0, which fails with an I/O error): the copy fails and leaves
// no file, temporary or not.
TEST_F(ReplaceFileTest, ACopyWhoseSourceFailsOnReadingChangesNothing)
{
    for (const std::string& source : {m_dir.string(), std::string("/proc/self/mem")}) {
        SCOPED_TRACE(source);
        std::vector<std::string> before = Names();
        EXPECT_FALSE(CopyFileAsNew(CString::FromUtf8((m_dir / "copy.db").string()), CString::FromUtf8(source)));
        std::vector<std::string> after = Names();
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(before, after);
    }
}

// A rename that keeps the new name free, where the file system takes no
// flags for one: the file's second name is flushed into its folder before the
// first name goes, since a file system may otherwise keep the removal and
// lose the link, and the file with both. Where that flush fails, the second
// name goes again and the file keeps its first alone. Where the file system
// gives no second name either, that is the error told (EOPNOTSUPP), not the
// link's EPERM, which would read as a file the program may not write.
TEST_F(ReplaceFileTest, ARenameWithoutFlagsFlushesTheSecondNameBeforeTheFirstGoes)
{
    const std::string from = (m_dir / "a.db").string();
    const std::string to = (m_dir / "b.db").string();
    const auto refused = [](int error) {
        return [error](const std::string&, const std::string&) {
            errno = error;
            return false;
        };
    };
    {
        Put("a");
        std::filesystem::rename(m_filePath, from);
        RecordingCalls rec;
        rec.calls.renameNoReplace = refused(EINVAL);
        ASSERT_TRUE(RenameNoReplace(from, to, rec.calls));
        EXPECT_EQ((std::vector<std::string>{"link", "sync folder", "remove"}), rec.log);
        EXPECT_EQ(std::vector<std::string>{m_dir.string()}, rec.syncedFolders);
        EXPECT_EQ(std::vector<std::string>{"b.db"}, Names());
    }
    {
        RecordingCalls rec;
        rec.calls.renameNoReplace = refused(ENOSYS);
        rec.failing = "sync folder";
        EXPECT_FALSE(RenameNoReplace(to, from, rec.calls));
        EXPECT_EQ((std::vector<std::string>{"link", "sync folder", "remove"}), rec.log);
        EXPECT_EQ(std::vector<std::string>{"b.db"}, Names()) << "the first name kept, the second gone";
    }
    for (const int error : {EPERM, EOPNOTSUPP, ENOSYS}) {
        SCOPED_TRACE(error);
        RecordingCalls rec;
        rec.calls.renameNoReplace = refused(EINVAL);
        rec.calls.link = refused(error);
        EXPECT_FALSE(RenameNoReplace(to, from, rec.calls));
        EXPECT_EQ(EOPNOTSUPP, errno);
        EXPECT_EQ(std::vector<std::string>{"b.db"}, Names());
    }
    // A name taken stays the name taken.
    Put("c");
    RecordingCalls rec;
    rec.calls.renameNoReplace = refused(EINVAL);
    EXPECT_FALSE(RenameNoReplace(to, m_filePath.string(), rec.calls));
    EXPECT_EQ(EEXIST, errno);
}

}  // namespace
