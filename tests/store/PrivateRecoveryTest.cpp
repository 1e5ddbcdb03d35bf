// SQLite recovers a database on private copies of its files: the originals
// are never opened by SQLite, and nothing a copied journal names is touched.
// The private folder and what is made in it go with the recovery, or after a
// crash at the next start, and never another process's folder of its name.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/TemporaryRecord.h"
#include "store/PrivateRecovery.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/CrashImages.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/DyingFileCalls.h"
#include "tests/support/RawSqlite.h"

namespace {

namespace fs = std::filesystem;

class PrivateRecoveryTest : public ::testing::Test {
protected:
    std::string Crashed() const { return folder.File("crashed/x.db"); }
    std::string Original() const { return folder.File("original/x.db"); }
    CString Profiles() const { return folder.Folder() + CString(u"profiles/"); }
    // The names in the folder, side files included.
    static std::vector<std::string> Names(const fs::path& dir)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    void SetUp() override
    {
        fs::create_directories(folder.Root() / "profiles");
        fs::create_directories(folder.Root() / "crashed");
    }

    AppTestFolder folder;
};

// The log's frames SQLite proves are counted and applied; the original files
// stay as they were, with nothing made beside them.
TEST_F(PrivateRecoveryTest, TheLogIsRecoveredOnACopyAndItsProvenFramesCounted)
{
    const CrashImage image = CrashedWithLog(Crashed(), 5);
    // 32 bytes of log header, then frames of a 24-byte header and a page.
    const std::size_t frame = 24 + 4096;
    ASSERT_EQ(32 + 7 * frame, image.side.size());
    std::string damaged = image.side;
    damaged[32 + 2 * frame + 24 + 100] ^= 0x55;
    const struct {
        const char* name;
        std::string log;
        int proven;
        const char* rows;
    } cases[] = {
        {"whole", image.side, 7, "5"},
        {"the last frame cut short", image.side.substr(0, image.side.size() - 1000), 6, "4"},
        {"the third frame damaged", damaged, 2, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder.Root() / "original");
        WriteBytes(Original(), image.file);
        WriteBytes(Original() + "-wal", c.log);
        PrivateRecovery recovery(Profiles());
        ASSERT_EQ(PrivateRecovery::Copied::Yes, recovery.Copy(CString(Original())));
        EXPECT_EQ(c.log, ReadBytes(recovery.Original("-wal")));
        EXPECT_TRUE(recovery.Original("-journal").empty());
        ASSERT_TRUE(recovery.Recover(false, true));
        EXPECT_EQ(c.proven, recovery.ProvenFrames());
        EXPECT_EQ(std::vector<std::string>({"x.db", "x.db-wal"}), Names(folder.Root() / "original"));
        EXPECT_EQ(image.file, ReadBytes(Original()));
        EXPECT_EQ(c.log, ReadBytes(Original() + "-wal"));
        // One self-contained file of the rollback journal's format.
        const std::string recovered = recovery.File();
        ASSERT_FALSE(recovered.empty());
        EXPECT_FALSE(fs::exists(recovered + "-wal"));
        EXPECT_EQ(1, int(ReadBytes(recovered)[18]));
        EXPECT_EQ(c.rows, RawSqlite(recovered).Value("select count(*) from t"));

        // Without the log: the file alone.
        ASSERT_TRUE(recovery.Recover(false, false));
        EXPECT_EQ(0, recovery.ProvenFrames());
        EXPECT_THROW(RawSqlite(recovery.File()).Value("select count(*) from t"), std::runtime_error);
    }
}

// A copy SQLite opens only to read (its header's write version raised from
// 2 to 3, as one damaged bit does) is recovered all the same: the log's
// proven frames counted and applied, the result one file SQLite writes, with
// the file's tables and header values.
TEST_F(PrivateRecoveryTest, ACopySQLiteOpensOnlyToReadIsRecoveredIntoAFileItWrites)
{
    // Two rows in the file; three more in its log, whose frames hold page 2
    // only: SQLite reads the header page from the file.
    std::string file;
    std::string log;
    {
        RawSqlite raw(Crashed());
        raw.Exec("pragma journal_mode=wal");
        raw.Exec("pragma wal_autocheckpoint=0");
        raw.Exec("pragma user_version=4242");
        raw.Exec("create table t(id integer primary key, v)");
        raw.Exec("insert into t(v) values(1),(2)");
        raw.Exec("pragma wal_checkpoint(TRUNCATE)");
        for (int v = 3; v <= 5; ++v)
            raw.Exec("insert into t(v) values(" + std::to_string(v) + ")");
        file = ReadBytes(Crashed());
        log = ReadBytes(Crashed() + "-wal");
    }
    const std::size_t frame = 24 + 4096;
    ASSERT_EQ(32 + 3 * frame, log.size());
    for (std::size_t at = 32; at < log.size(); at += frame)
        ASSERT_EQ(std::string("\0\0\0\2", 4), log.substr(at, 4));
    ASSERT_EQ(2, int(file[18]));
    file[18] = 3;
    const struct {
        const char* name;
        bool withLog;
        int proven;
        const char* rows;
    } cases[] = {{"with its log", true, 3, "5"}, {"without it", false, 0, "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder.Root() / "original");
        WriteBytes(Original(), file);
        WriteBytes(Original() + "-wal", log);
        PrivateRecovery recovery(Profiles());
        ASSERT_EQ(PrivateRecovery::Copied::Yes, recovery.Copy(CString(Original())));
        ASSERT_TRUE(recovery.Recover(false, c.withLog));
        EXPECT_EQ(c.proven, recovery.ProvenFrames());
        const std::string recovered = recovery.File();
        ASSERT_FALSE(recovered.empty());
        EXPECT_FALSE(fs::exists(recovered + "-wal"));
        EXPECT_EQ(std::make_pair(1, 1), FileFormatBytes(recovered));
        {
            RawSqlite raw(recovered);
            EXPECT_EQ(c.rows, raw.Value("select count(*) from t"));
            EXPECT_EQ("4242", raw.Value("pragma user_version"));
            EXPECT_NO_THROW(raw.Exec("insert into t(v) values(6)"));
        }
        EXPECT_EQ(file, ReadBytes(Original()));
        EXPECT_EQ(log, ReadBytes(Original() + "-wal"));
    }
}

// A super-journal record is never followed: SQLite would delete the file it
// names. A journal that has one is not played, whether that file exists or
// not; the copy recovers without it.
TEST_F(PrivateRecoveryTest, ASuperJournalRecordIsNeverFollowed)
{
    const CrashImage image = CrashedWithJournal(Crashed());
    const std::string named = folder.File("named.db");
    for (const bool namedExists : {true, false}) {
        SCOPED_TRACE(namedExists ? "naming a file" : "naming no file");
        fs::remove_all(folder.Root() / "original");
        fs::remove(named);
        if (namedExists)
            WriteBytes(named, "somebody's file");
        WriteBytes(Original(), image.file);
        const std::string journal = WithSuperJournalRecord(image.side, named, 4096);
        WriteBytes(Original() + "-journal", journal);
        PrivateRecovery recovery(Profiles());
        ASSERT_EQ(PrivateRecovery::Copied::Yes, recovery.Copy(CString(Original())));
        EXPECT_FALSE(recovery.Recover(true, true));
        EXPECT_EQ(namedExists, fs::exists(named));
        if (namedExists) {
            EXPECT_EQ("somebody's file", ReadBytes(named));
        }
        ASSERT_TRUE(recovery.Recover(false, true));
        EXPECT_EQ(image.file, ReadBytes(recovery.File()));
        EXPECT_EQ(image.file, ReadBytes(Original()));
        EXPECT_EQ(journal, ReadBytes(Original() + "-journal"));
    }
}

// The private folder lies in the profiles folder under a name the start-up's
// clean-up removes, and goes with the recovery; nothing to copy is told.
TEST_F(PrivateRecoveryTest, ThePrivateFolderIsATemporaryOneAndGoes)
{
    WriteBytes(Original(), CrashedWithLog(Crashed(), 1).file);
    {
        PrivateRecovery recovery(Profiles());
        ASSERT_EQ(PrivateRecovery::Copied::Yes, recovery.Copy(CString(Original())));
        ASSERT_TRUE(recovery.Recover(true, true));
        const std::vector<std::string> names = Names(folder.Root() / "profiles");
        ASSERT_EQ(1u, names.size());
        EXPECT_TRUE(names[0].starts_with(".recovery."));
        EXPECT_TRUE(names[0].ends_with(".kolm-tmp"));
        EXPECT_EQ(recovery.File().substr(0, recovery.File().rfind('/')),
                  (folder.Root() / "profiles" / names[0]).string());
        EXPECT_EQ(PrivateRecovery::Copied::Nothing, recovery.Copy(folder.Path("missing.db")));
    }
    EXPECT_TRUE(Names(folder.Root() / "profiles").empty());
}

// Another process makes a folder under the name the program chose a moment
// before the program's own making, with a file in it of a name the program
// makes there. A recovery killed at every step (its folder made, recorded,
// the copies made, the recovered file flushed, the removals) and the next
// start: the other process's folder stays as it was; of the program's own
// at most an empty folder stays, made and not yet recorded when the kill
// came.
TEST_F(PrivateRecoveryTest, AFolderAnotherProcessMadeUnderAChosenNameSurvivesAKillAtEveryStep)
{
    WriteBytes(Original(), CrashedWithLog(Crashed(), 1).file);
    const fs::path profiles = folder.Root() / "profiles";
    const CString record = folder.Path("temporaries.lst");
    int steps = 0;
    for (int kill = 0; steps == 0; ++kill) {
        SCOPED_TRACE("killed after step " + std::to_string(kill));
        fs::remove_all(profiles);
        fs::create_directory(profiles);
        const pid_t pid = fork();
        if (pid == 0) {
            KeepTemporaryRecord(record);
            std::string theirs;
            DyingFileCalls dying(kill);
            ReplaceFileCalls calls = dying.calls;
            calls.makeFolder = [&](const std::string& path) {
                if (theirs.empty()) {
                    theirs = path;
                    fs::create_directory(path);
                    WriteBytes(path + "/copy.db", "theirs");
                }
                const bool made = dying.calls.makeFolder(path);
                const int error = errno;
                dying.KillPoint();
                errno = error;
                return made;
            };
            bool recovered = false;
            {
                PrivateRecovery recovery(Profiles(), calls);
                recovered =
                    recovery.Copy(CString(Original())) == PrivateRecovery::Copied::Yes && recovery.Recover(true, true);
            }
            _exit(recovered ? 2 : 3);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(3, WEXITSTATUS(status));
        if (WEXITSTATUS(status) == 2)
            steps = kill;
        const std::vector<Temporary> recorded = RecordedTemporaries(record);

        RemoveRecordedTemporaries(record);
        int leftOver = 0;
        for (const std::string& name : Names(profiles)) {
            if (Names(profiles / name) == std::vector<std::string>{"copy.db"} &&
                ReadBytes((profiles / name / "copy.db").string()) == "theirs")
                continue;
            ++leftOver;
            EXPECT_TRUE(Names(profiles / name).empty()) << name;
            for (const Temporary& temporary : recorded)
                EXPECT_NE((profiles / name).string(), temporary.path);
        }
        EXPECT_LE(leftOver, 1);
        EXPECT_EQ(1u + leftOver, Names(profiles).size()) << "the other process's folder stays";
    }
    EXPECT_GT(steps, 5);
}

// A private folder whose record cannot be flushed is not used: it is removed
// and nothing is copied into it; the next one is recorded as ever.
TEST_F(PrivateRecoveryTest, AFolderThatCannotBeRecordedIsNotUsed)
{
    WriteBytes(Original(), CrashedWithLog(Crashed(), 1).file);
    const CString record = folder.Path("temporaries.lst");
    ASSERT_TRUE(KeepTemporaryRecord(record));
    int flushes = 0;
    ReplaceFileCalls calls = SystemReplaceFileCalls();
    calls.syncFile = [&](int fd) { return ++flushes > 1 && SystemReplaceFileCalls().syncFile(fd); };
    {
        PrivateRecovery recovery(Profiles(), calls);
        EXPECT_EQ(1, flushes);
        EXPECT_TRUE(Names(folder.Root() / "profiles").empty());
        EXPECT_EQ(PrivateRecovery::Copied::Failed, recovery.Copy(CString(Original())));
        EXPECT_TRUE(RecordedTemporaries(record).empty());
    }
    {
        PrivateRecovery recovery(Profiles(), calls);
        ASSERT_EQ(PrivateRecovery::Copied::Yes, recovery.Copy(CString(Original())));
        const std::vector<Temporary> recorded = RecordedTemporaries(record);
        ASSERT_FALSE(recorded.empty());
        EXPECT_EQ(Temporary::Kind::Folder, recorded.front().kind);
        EXPECT_EQ((folder.Root() / "profiles" / Names(folder.Root() / "profiles").at(0)).string(),
                  recorded.front().path);
    }
    EndTemporaryRecord();
}

}  // namespace
