// A file system whose renames take no flags (as some network file systems):
// a rename that must keep the new name free is a second name given, then
// the first removed, and a kill may come between the two, leaving one file
// under both names. The next start finishes what it finds: the working file
// also under an archive's name is that archive (its tests never offered
// again, never written into), and the working file also under a kept set's
// name is that set. Each kill comes from the store's file calls (DyingFileCalls)
// at every step, in a child process.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/PendingFile.h"
#include "platform/RecordLine.h"
#include "platform/RenameRecord.h"
#include "platform/TemporaryRecord.h"
#include "store/StoredTestReader.h"
#include "store/TestDatabase.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/CrashImages.h"
#include "tests/support/DyingFileCalls.h"
#include "tests/support/LeftWorkingFiles.h"
#include "tests/support/ListedSerials.h"
#include "tests/support/NoRenameFlags.h"
#include "tests/support/RawSqlite.h"

namespace {

namespace fs = std::filesystem;

class RenameWithoutFlagsTest : public ::testing::Test {
protected:
    std::string Profiles() const { return folder.File("profiles/"); }
    std::string Working() const { return folder.File("profiles/KOLM_tmp.db"); }
    CString Record() const { return folder.Path("temporaries.lst"); }

    // The profiles folder anew, holding these files.
    void Lay(const std::map<std::string, std::string>& files)
    {
        db.TakeStartReader().reset();
        db.CloseConnection();
        fs::remove_all(folder.Root() / "profiles");
        fs::create_directories(folder.Root() / "profiles");
        for (const auto& [name, bytes] : files)
            WriteBytes(Profiles() + name, bytes);
    }
    // The archives of the folder (neither the working file, a kept set nor a temporary).
    std::vector<std::string> Archives() const
    {
        std::vector<std::string> archives;
        for (const auto& entry : fs::directory_iterator(folder.Root() / "profiles")) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".db") && name != "KOLM_tmp.db" && !name.starts_with("KOLM_tmp_unreadable_") &&
                !IsReplacementTemporaryName(name))
                archives.push_back(entry.path().string());
        }
        std::sort(archives.begin(), archives.end());
        return archives;
    }
    // Appends to the record of renames, by hand (checksum right), a line of
    // a second name from `from` to `to` (as the record spells them) for the
    // very file at `file`.
    void WriteRenameLine(const std::string& file, const std::string& from, const std::string& to) const
    {
        const std::optional<FileOrigin> origin = OriginOf(-1, file, S_IFREG);
        ASSERT_TRUE(origin);
        std::string body = "N ";
        AppendOrigin(body, *origin);
        AppendEscaped(body, from);
        body += '/';
        AppendEscaped(body, to);
        std::ofstream(RenameRecord(Profiles()).Path(), std::ios::binary | std::ios::app) << CheckedLine(body);
    }
    // The start on a file system without rename flags, its question answered Yes.
    StartResult Start()
    {
        asked.clear();
        db.SetFileCalls(NoRenameFlags());
        db.SetClock([] { return StartTimeAt(9); });
        StartResult started = db.OpenTempDatabase([this](int rows, const WorkingFileAside*) {
            asked.push_back(rows);
            return true;
        });
        return started;
    }

    AppTestFolder folder;
    TestDatabase db{folder.Folder() + CString(u"profiles/")};
    std::vector<int> asked;
};

// The exit's archive, and No at the restore question, killed at every step:
// each test is offered or archived exactly once at the next start, an
// archive the kill left under the working name too is finished and told as
// archived, and a test stored afterwards goes into no archive.
TEST_F(RenameWithoutFlagsTest, AnArchiveKilledAtAnyStepIsFinishedByTheNextStart)
{
    std::map<std::string, std::string> crashed;
    {
        fs::create_directories(folder.Root() / "profiles");
        ASSERT_TRUE(WorkingFileWithTests(Profiles(), 3));
        crashed = FilesAsTheyAre(folder.Root() / "profiles");
    }
    // The exit's archive, in a child process killed after `kill` file calls
    // (none: counted); the calls made.
    const auto exitArchive = [&](int kill) {
        const auto archive = [&](DyingFileCalls& dying) {
            TestDatabase exiting(folder.Folder() + CString(u"profiles/"));
            exiting.SetClock([] { return StartTimeAt(1); });
            if (!exiting.OpenTempDatabase([](int, const WorkingFileAside*) { return true; }))
                return false;
            exiting.SetFileCalls(dying.calls);
            return exiting.PutAside().done;
        };
        if (kill < 0) {
            DyingFileCalls counted(1 << 30, NoRenameFlags());
            EXPECT_TRUE(archive(counted));
            return counted.Made();
        }
        const pid_t pid = fork();
        if (pid == 0) {
            KeepTemporaryRecord(Record());
            DyingFileCalls dying(kill, NoRenameFlags());
            archive(dying);
            _exit(1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "killed before the archive's end";
        return 0;
    };
    // No at the restore question, likewise.
    const auto answeredNo = [&](int kill) {
        if (kill >= 0) {
            EXPECT_TRUE(
                StartKilledAfter(folder.Folder() + CString(u"profiles/"), Record(), kill, NoRenameFlags(), false));
            return 0;
        }
        DyingFileCalls counted(1 << 30, NoRenameFlags());
        TestDatabase start(folder.Folder() + CString(u"profiles/"));
        start.SetFileCalls(counted.calls);
        const StartResult started = start.OpenTempDatabase([](int, const WorkingFileAside*) { return false; });
        EXPECT_TRUE(started.archived.done);
        return counted.Made();
    };
    const struct {
        const char* name;
        std::function<int(int kill)> run;
    } cases[] = {{"the exit's archive", exitArchive}, {"No at the restore question", answeredNo}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(crashed);
        const int steps = c.run(-1);
        ASSERT_GT(steps, 2);
        for (int kill = 0; kill < steps; ++kill) {
            SCOPED_TRACE("killed after step " + std::to_string(kill));
            Lay(crashed);
            c.run(kill);
            RemoveRecordedTemporaries(Record());
            struct stat working {};
            const bool twoNames = ::stat(Working().c_str(), &working) == 0 && working.st_nlink > 1;

            const StartResult started = Start();
            ASSERT_TRUE(started);
            std::vector<int> serials = ListedSerials(db);
            const std::vector<std::string> archives = Archives();
            std::map<std::string, std::string> archived;
            for (const std::string& archive : archives) {
                for (const auto& row : RawSqlite(archive).Rows("select SN from kolm_test_data"))
                    serials.push_back(std::stoi(row.at(0)));
                archived[archive] = ReadBytes(archive);
            }
            std::sort(serials.begin(), serials.end());
            EXPECT_EQ(SerialRange(1, 3), serials) << "each test offered or archived once";
            EXPECT_FALSE(fs::exists(RenameRecord(Profiles()).Path())) << "the record of renames left";
            EXPECT_EQ(ListedSerials(db).empty(), asked.empty());
            if (twoNames) {
                ASSERT_EQ(1u, archives.size());
                EXPECT_TRUE(started.archived.done);
                EXPECT_EQ(3, started.archived.tests);
                EXPECT_EQ(CString(archives[0]), started.archived.archive);
            }
            EXPECT_TRUE(StoreSerials(db, 4, 4));
            db.CloseConnection();
            for (const auto& [archive, bytes] : archived)
                EXPECT_TRUE(bytes == ReadBytes(archive)) << archive << " written into";
        }
    }
}

// A second name the operator gave the working file or its log (ln in the
// profiles folder) after a crash that left the tests in the log looks on the
// disk like a rename a kill cut short, but the program recorded none: the
// start leaves both names as they are and offers the tests as after any
// crash, keeping nothing aside and archiving nothing.
TEST_F(RenameWithoutFlagsTest, ASecondNameTheOperatorGaveIsLeftAlone)
{
    const struct {
        const char* name;
        const char* linked;
        const char* link;
    } cases[] = {
        {"the working file", "KOLM_tmp.db", "copy1.db"},
        {"its log", "KOLM_tmp.db-wal", "backup.db-wal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lay({});
        ASSERT_TRUE(LeaveTestsInTheLog(Profiles(), 4));
        ASSERT_EQ(0, ::link((Profiles() + c.linked).c_str(), (Profiles() + c.link).c_str()));
        struct stat linked {};
        ASSERT_EQ(0, ::stat((Profiles() + c.link).c_str(), &linked));

        const StartResult started = Start();
        ASSERT_TRUE(started);
        EXPECT_EQ(std::vector<int>{4}, asked);
        EXPECT_EQ(SerialRange(1, 4), ListedSerials(db));
        EXPECT_FALSE(started.archived.done);
        EXPECT_TRUE(started.kept.empty());
        struct stat still {};
        EXPECT_EQ(0, ::stat((Profiles() + c.link).c_str(), &still)) << "the operator's name removed";
        EXPECT_EQ(linked.st_ino, still.st_ino);
        std::vector<std::string> archives = Archives();
        std::erase(archives, Profiles() + c.link);
        EXPECT_TRUE(archives.empty()) << "archived";
        for (const auto& entry : fs::directory_iterator(folder.Root() / "profiles"))
            EXPECT_FALSE(entry.path().filename().string().starts_with("KOLM_tmp_unreadable_")) << entry.path();
        EXPECT_TRUE(StoreSerials(db, 5, 5));
        EXPECT_EQ(SerialRange(1, 5), ListedSerials(db));
    }
}

// An archive's rename the program recorded and a kill cut short, the working
// file also under the archive's name, but beside it a log with frames (which
// the exit never leaves: it makes the file one file first): the log is the
// file's, so the rename is undone, its second name removed, and the file
// with its log is judged as any other; the log is not dropped.
TEST_F(RenameWithoutFlagsTest, AnArchiveCutShortBesideALogWithFramesIsUndone)
{
    Lay({});
    ASSERT_TRUE(LeaveTestsInTheLog(Profiles(), 4));
    const std::string archive = Profiles() + "20261216100001.db";
    ASSERT_TRUE(RenameRecord(Profiles()).Begin(Working(), archive, SystemReplaceFileCalls()));
    ASSERT_EQ(0, ::link(Working().c_str(), archive.c_str()));

    const StartResult started = Start();
    ASSERT_TRUE(started);
    EXPECT_FALSE(started.archived.done);
    EXPECT_TRUE(started.kept.empty());
    EXPECT_EQ(std::vector<int>{4}, asked);
    EXPECT_EQ(SerialRange(1, 4), ListedSerials(db));
    EXPECT_TRUE(Archives().empty());
    EXPECT_FALSE(fs::exists(RenameRecord(Profiles()).Path()));
}

// A file recorded as taking the working name (Open Database's new file,
// where the file system can neither swap two names nor give the working file
// a second name) and cut short under both names has it: its other name goes.
TEST_F(RenameWithoutFlagsTest, AFileRecordedAsTakingTheWorkingNameHasIt)
{
    Lay({});
    ASSERT_TRUE(WorkingFileWithSerials(Profiles(), 7, 8));
    const std::string made = Profiles() + "20261216100001.db";
    ASSERT_EQ(0, ::rename(Working().c_str(), made.c_str()));
    ASSERT_TRUE(RenameRecord(Profiles()).Begin(made, Working(), SystemReplaceFileCalls()));
    ASSERT_EQ(0, ::link(made.c_str(), Working().c_str()));

    const StartResult started = Start();
    ASSERT_TRUE(started);
    EXPECT_FALSE(started.archived.done);
    EXPECT_EQ(std::vector<int>{2}, asked);
    EXPECT_EQ((std::vector<int>{7, 8}), ListedSerials(db));
    EXPECT_FALSE(fs::exists(made));
    struct stat working {};
    ASSERT_EQ(0, ::stat(Working().c_str(), &working));
    EXPECT_EQ(1u, working.st_nlink);
    EXPECT_FALSE(fs::exists(RenameRecord(Profiles()).Path()));
}

// A working file SQLite cannot read, its start killed at every step of
// keeping it aside: the next start names one set, which holds the file's
// very bytes, and goes on with a new file.
TEST_F(RenameWithoutFlagsTest, ADamagedFileKeptAsideWhenKilledAtAnyStepIsKeptOnce)
{
    const std::string damaged(8192, 'x');
    const std::map<std::string, std::string> files{{"KOLM_tmp.db", damaged}};
    Lay(files);
    int steps = 0;
    {
        DyingFileCalls counted(1 << 30, NoRenameFlags());
        TestDatabase whole(folder.Folder() + CString(u"profiles/"));
        whole.SetFileCalls(counted.calls);
        ASSERT_TRUE(whole.OpenTempDatabase());
        ASSERT_EQ(1u, whole.StartDamages().size());
        steps = counted.Made();
    }
    ASSERT_GT(steps, 2);
    for (int kill = 0; kill < steps; ++kill) {
        SCOPED_TRACE("killed after step " + std::to_string(kill));
        Lay(files);
        ASSERT_TRUE(StartKilledAfter(folder.Folder() + CString(u"profiles/"), Record(), kill, NoRenameFlags()));
        RemoveRecordedTemporaries(Record());
        ASSERT_TRUE(Start());
        EXPECT_TRUE(asked.empty());
        std::vector<std::string> kept;
        for (const auto& entry : fs::directory_iterator(folder.Root() / "profiles"))
            if (entry.path().filename().string().starts_with("KOLM_tmp_unreadable_")) {
                kept.push_back(entry.path().filename().string());
                EXPECT_TRUE(damaged == ReadBytes(entry.path()));
            }
        EXPECT_EQ(1u, kept.size()) << "kept once";
        EXPECT_FALSE(fs::exists(RenameRecord(Profiles()).Path())) << "the record of renames left";
        EXPECT_TRUE(StoreSerials(db, 1, 1));
    }
}

// A line of the record of renames naming what no rename of the program's
// names, checksum right and both names on the working file where they can
// be (written by hand, by another program), is never acted on: the start
// moves, removes and counts nothing for it, and offers the tests as they are.
TEST_F(RenameWithoutFlagsTest, ALineNoRenameOfTheProgramsWritesIsIgnored)
{
    const struct {
        const char* name;
        std::string from;
        std::string to;
    } cases[] = {
        {"the working file as its own new name", "KOLM_tmp.db", "KOLM_tmp.db"},
        {"an archive's name as its own new name", "20261216100001.db", "20261216100001.db"},
        {"a name outside the folder", "KOLM_tmp.db", "../outside/x.db"},
        {"a name in a folder of the folder", "KOLM_tmp.db", "sub/x.db"},
        {"the folder itself", "KOLM_tmp.db", "."},
        {"the folder above", "KOLM_tmp.db", ".."},
        {"the record", "KOLM_tmp.db", "renames-begun.lst"},
        {"the lock", "KOLM_tmp.db", "kolm.lock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lay({});
        fs::remove_all(folder.Root() / "outside");
        fs::create_directories(folder.Root() / "outside");
        fs::create_directories(folder.Root() / "profiles" / "sub");
        ASSERT_TRUE(WorkingFileWithTests(Profiles(), 3));
        if (c.from != "KOLM_tmp.db") {
            ASSERT_EQ(0, ::link(Working().c_str(), (Profiles() + c.from).c_str()));
        }
        ::link(Working().c_str(), (Profiles() + c.to).c_str());
        WriteRenameLine(Working(), c.from, c.to);
        // Every name as it is: which file it holds.
        std::map<std::string, ino_t> names;
        for (const fs::path& in :
             {folder.Root() / "profiles", folder.Root() / "profiles" / "sub", folder.Root() / "outside"})
            for (const auto& entry : fs::directory_iterator(in))
                if (entry.is_regular_file() && entry.path().filename() != "renames-begun.lst") {
                    struct stat st {};
                    ASSERT_EQ(0, ::stat(entry.path().c_str(), &st));
                    names[entry.path().string()] = st.st_ino;
                }

        const StartResult started = Start();
        ASSERT_TRUE(started);
        EXPECT_EQ(std::vector<int>{3}, asked);
        EXPECT_EQ(SerialRange(1, 3), ListedSerials(db));
        EXPECT_FALSE(started.archived.done) << "archived";
        EXPECT_TRUE(started.kept.empty());
        for (const auto& [name, inode] : names) {
            struct stat st {};
            EXPECT_EQ(0, ::stat(name.c_str(), &st)) << name << " removed";
            EXPECT_EQ(inode, st.st_ino) << name << " holds another file";
        }
        EXPECT_TRUE(StoreSerials(db, 4, 4));
        EXPECT_EQ(SerialRange(1, 4), ListedSerials(db));
    }
}

// Two lines moving the working file to an archive's name and back, both
// second names there: the first is finished (the archive told), and then the
// second no longer finds the working file under its new name, so the
// archive told stays with every test.
TEST_F(RenameWithoutFlagsTest, AFileRecordedAsMovedAwayAndBackIsArchivedOnce)
{
    Lay({});
    ASSERT_TRUE(WorkingFileWithTests(Profiles(), 3));
    const std::string archive = Profiles() + "20261216100001.db";
    ASSERT_EQ(0, ::link(Working().c_str(), archive.c_str()));
    const RenameRecord record(Profiles());
    ASSERT_TRUE(record.Begin(Working(), archive, SystemReplaceFileCalls()));
    ASSERT_TRUE(record.Begin(archive, Working(), SystemReplaceFileCalls()));

    const StartResult started = Start();
    ASSERT_TRUE(started);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(ListedSerials(db).empty());
    EXPECT_TRUE(started.archived.done);
    EXPECT_EQ(3, started.archived.tests);
    EXPECT_EQ(CString(archive), started.archived.archive);
    ASSERT_TRUE(fs::exists(archive)) << "the archive told was removed";
    std::vector<int> archived;
    for (const auto& row : RawSqlite(archive).Rows("select SN from kolm_test_data"))
        archived.push_back(std::stoi(row.at(0)));
    EXPECT_EQ(SerialRange(1, 3), archived);
    EXPECT_FALSE(fs::exists(record.Path()));
}

// The tests of an archive whose rename a kill cut short are counted as the
// file holds them: a file the operator keeps under the name of the
// archive's log, junk or another database's log, is neither applied to the
// archive nor removed, and the count is the archive's own.
TEST_F(RenameWithoutFlagsTest, AnArchiveIsCountedWithoutTakingWhatLiesBesideIt)
{
    Lay({});
    ASSERT_TRUE(LeaveTestsInTheLog(folder.File("other/"), 5));
    const std::string otherLog = ReadBytes(folder.File("other/KOLM_tmp.db-wal"));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"junk", std::string(5000, 'j')},
        {"another database's log", otherLog},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lay({});
        ASSERT_TRUE(WorkingFileWithTests(Profiles(), 3));
        const std::string archive = Profiles() + "20261216100001.db";
        ASSERT_TRUE(RenameRecord(Profiles()).Begin(Working(), archive, SystemReplaceFileCalls()));
        ASSERT_EQ(0, ::link(Working().c_str(), archive.c_str()));
        WriteBytes(archive + "-wal", c.bytes);
        const std::string archiveBytes = ReadBytes(archive);

        const StartResult started = Start();
        ASSERT_TRUE(started);
        EXPECT_TRUE(started.archived.done);
        EXPECT_EQ(3, started.archived.tests);
        EXPECT_EQ(CString(archive), started.archived.archive);
        ASSERT_TRUE(fs::exists(archive + "-wal")) << "the operator's file removed";
        EXPECT_TRUE(c.bytes == ReadBytes(archive + "-wal")) << "the operator's file changed";
        EXPECT_TRUE(archiveBytes == ReadBytes(archive)) << "the archive changed";
        EXPECT_FALSE(fs::exists(archive + "-shm"));
        EXPECT_FALSE(fs::exists(archive + "-journal"));
    }
}

}  // namespace
