// Every database the program hands out or takes in goes through SQLite: the
// copy is one self-contained file with every test, whatever reads the source
// meanwhile, or the operation is refused and changes nothing.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ReplaceFile.h"
#include "records/SpectDataInfo.h"
#include "store/TestDatabase.h"
#include "store/TestTableColumns.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/DyingFileCalls.h"
#include "tests/support/RawSqlite.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

CSpectDataInfo Reading(int serial)
{
    CSpectDataInfo r;
    r.SysType = u"KOLM-630";
    r.SN = serial;
    r.WaveStart = 380;
    r.WaveEnd = 780;
    r.HasData = 1;
    return r;
}

std::vector<std::string> Serials(const std::string& path)
{
    RawSqlite raw(path);
    std::vector<std::string> serials;
    for (const auto& row : raw.Rows("select SN from kolm_test_data order by ID"))
        serials.push_back(row[0]);
    return serials;
}

// Whether the file is one whole database of the rollback journal's format,
// with nothing beside it.
void ExpectSelfContained(const std::string& path)
{
    EXPECT_EQ(std::pair(1, 1), FileFormatBytes(path));
    for (const char* side : {"-journal", "-wal", "-shm"})
        EXPECT_FALSE(fs::exists(path + side)) << side;
    EXPECT_EQ("ok", RawSqlite(path).Value("pragma integrity_check"));
}

// 2026-12-16 at the hour, the archives' clock.
std::tm At(int hour)
{
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 16;
    t.tm_hour = hour;
    return t;
}

class DatabaseHandOutTest : public ::testing::Test {
protected:
    DatabaseHandOutTest()
    {
        EXPECT_EQ(1, db.OpenTempDatabase());
        db.SetClock([] { return At(11); });
    }

    void Store(int first, int last)
    {
        for (int serial = first; serial <= last; ++serial) {
            CSpectDataInfo r = Reading(serial);
            ASSERT_EQ(0, db.InsertTestRecord(r));
        }
    }
    std::string Working() const { return folder.File("profiles/KOLM_tmp.db"); }
    std::string Archive() const { return folder.File("profiles/20261216110000.db"); }
    // The database files of the profiles folder, without SQLite's side files.
    std::vector<std::string> ProfileNames() const
    {
        std::vector<std::string> names;
        for (const fs::path& file : DatabaseFiles(folder.Root() / "profiles"))
            names.push_back(file.filename().string());
        return names;
    }

    AppTestFolder folder;
    TestDatabase db{folder.Folder() + CString(u"profiles/")};
};

// Save Database writes a whole copy while a reader holds the working file,
// but never beside a log of the target's name: the next program to open the
// copy would apply that log to it.
TEST_F(DatabaseHandOutTest, SaveDatabaseWritesAWholeCopyAndNeverBesideALog)
{
    Store(1, 3);
    const std::string saved = folder.File("saved.db");
    {
        RawSqlite reader(Working());
        reader.Exec("begin");
        reader.Value("select count(*) from kolm_test_data");
        ASSERT_EQ(TestDatabase::HandOutResult::Saved, db.HandOut(CString(saved)));
        reader.Exec("commit");
    }
    ExpectSelfContained(saved);
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), Serials(saved));
    // A copy is a file of its own, not the working file's double.
    EXPECT_NE(RawSqlite(saved).Value("pragma user_version"), RawSqlite(Working()).Value("pragma user_version"));

    // Another database's log beside the target, as a crashed program left it.
    const std::string target = folder.File("target.db");
    fs::copy_file(saved, target);
    std::unique_ptr<TestDatabase> other = std::make_unique<TestDatabase>(folder.Folder() + CString(u"other/"));
    ASSERT_EQ(1, other->OpenTempDatabase());
    CSpectDataInfo r = Reading(9);
    ASSERT_EQ(0, other->InsertTestRecord(r));
    fs::copy_file(folder.File("other/KOLM_tmp.db-wal"), target + "-wal");
    const std::string before = ReadBytes(target);
    const std::string log = ReadBytes(target + "-wal");
    EXPECT_EQ(TestDatabase::HandOutResult::TargetHasLog, db.HandOut(CString(target)));
    EXPECT_EQ(before, ReadBytes(target));
    EXPECT_EQ(log, ReadBytes(target + "-wal"));
}

// The working file cannot be renamed while another program reads it: the
// tests are copied into the archive, checked there, and only then taken out
// of the working file; the wait for the reader is short.
TEST_F(DatabaseHandOutTest, AnArchiveBesideAnotherReaderIsAWholeCopyMadeWithoutALongWait)
{
    const struct {
        const char* name;
        bool transaction;  // the reader is within a read, or only has the file open
    } readers[] = {{"reading", true}, {"open", false}};
    for (const auto& c : readers) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : ProfileNames())
            if (name != "KOLM_tmp.db")
                fs::remove(folder.Root() / "profiles" / name);
        Store(1, 4);
        RawSqlite reader(Working());
        if (c.transaction)
            reader.Exec("begin");
        reader.Value("select count(*) from kolm_test_data");

        const auto start = std::chrono::steady_clock::now();
        const WorkingFileAside aside = db.PutAside();
        const auto waited = std::chrono::steady_clock::now() - start;
        // A loose ceiling: the wait that froze the program was 30 s.
        EXPECT_LT(waited, std::chrono::seconds(15));
        ASSERT_TRUE(aside.done);
        EXPECT_EQ(4, aside.tests);
        EXPECT_EQ(CString(Archive()), aside.archive);
        ExpectSelfContained(Archive());
        EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4"}), Serials(Archive()));
        if (c.transaction)
            reader.Exec("commit");
        // The working file stays, emptied in one step: no test is kept twice.
        EXPECT_EQ("0", reader.Value("select count(*) from kolm_test_data"));
        std::vector<int> ids;
        ASSERT_EQ(1, db.LoadTestIds(ids));
        EXPECT_TRUE(ids.empty());
    }
}

// Open Database copies the chosen file before anything else changes; when
// the copy cannot be made or put in place, the working database stays as it
// was, with every test.
TEST_F(DatabaseHandOutTest, OpenDatabaseWhoseCopyFailsChangesNothing)
{
    Store(1, 2);
    const std::string chosen = folder.File("chosen.db");
    ASSERT_EQ(TestDatabase::HandOutResult::Saved, db.HandOut(CString(chosen)));
    Store(3, 3);
    const std::vector<std::string> names = ProfileNames();
    const struct {
        const char* failing;
    } cases[] = {{"create"}, {"sync"}, {"rename"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        const std::string failing = c.failing;
        ReplaceFileCalls calls = SystemReplaceFileCalls();
        const ReplaceFileCalls& system = SystemReplaceFileCalls();
        calls.createFile = [&](const std::string& path, mode_t mode) {
            if (failing == "create") {
                errno = ENOSPC;
                return -1;
            }
            return system.createFile(path, mode);
        };
        calls.syncFile = [&](int fd) { return failing != "sync" && system.syncFile(fd); };
        calls.rename = [&](const std::string& from, const std::string& to) {
            return failing != "rename" && system.rename(from, to);
        };
        db.SetFileCalls(calls);
        WorkingFileAside aside;
        EXPECT_EQ(TestDatabase::TakeInResult::CannotCopy, db.TakeIn(CString(chosen), aside));
        EXPECT_FALSE(aside.done);
        db.SetFileCalls(SystemReplaceFileCalls());
        EXPECT_EQ(names, ProfileNames());
        EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), Serials(Working()));
    }
    Store(4, 4);
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4"}), Serials(Working()));

    // And when it can: the working tests archived, the chosen file's in place.
    WorkingFileAside aside;
    ASSERT_EQ(TestDatabase::TakeInResult::Replaced, db.TakeIn(CString(chosen), aside));
    EXPECT_TRUE(aside.done);
    EXPECT_EQ(4, aside.tests);
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4"}), Serials(Archive()));
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), Serials(Working()));
}

// A database to open whose log cannot be shown whole is refused; one whose
// own log holds its newest tests comes with them.
TEST_F(DatabaseHandOutTest, OpenDatabaseTakesAFilesOwnLogAndRefusesADamagedOne)
{
    Store(1, 1);
    auto other = std::make_unique<TestDatabase>(folder.Folder() + CString(u"other/"));
    ASSERT_EQ(1, other->OpenTempDatabase());
    for (int serial : {7, 8}) {
        CSpectDataInfo r = Reading(serial);
        ASSERT_EQ(0, other->InsertTestRecord(r));
    }
    const std::string live = folder.File("other/KOLM_tmp.db");
    WorkingFileAside aside;
    ASSERT_EQ(TestDatabase::TakeInResult::Replaced, db.TakeIn(CString(live), aside));
    EXPECT_EQ((std::vector<std::string>{"7", "8"}), Serials(Working()));
    ExpectSelfContained(Working());

    const std::string damaged = folder.File("damaged.db");
    fs::copy_file(live, damaged);
    std::string log = ReadBytes(live + "-wal");
    std::memset(log.data(), 0x55, 4);
    std::ofstream(damaged + "-wal", std::ios::binary) << log;
    const std::vector<std::string> names = ProfileNames();
    EXPECT_EQ(TestDatabase::TakeInResult::LogBeside, db.TakeIn(CString(damaged), aside));
    EXPECT_EQ(names, ProfileNames());
    EXPECT_EQ((std::vector<std::string>{"7", "8"}), Serials(Working()));
}

// A table made without AUTOINCREMENT (some other program's file with our
// columns) has no number to reset: its tests are deleted all the same.
TEST_F(DatabaseHandOutTest, DeleteWorksInATableWithoutAutoincrement)
{
    const std::string plain = folder.File("plain.db");
    {
        RawSqlite raw(plain);
        std::string schema = CreateTestTableStatement().ToUtf8();
        const std::size_t at = schema.find(" AUTOINCREMENT");
        ASSERT_NE(std::string::npos, at);
        schema.erase(at, std::strlen(" AUTOINCREMENT"));
        raw.Exec(schema);
        raw.Exec("insert into kolm_test_data(ID, SN, WaveStart, WaveEnd) values(1, 1, 380, 780), (2, 2, 380, 780), "
                 "(3, 3, 380, 780)");
        ASSERT_EQ("0", raw.Value("select count(*) from sqlite_master where name='sqlite_sequence'"));
    }
    WorkingFileAside aside;
    ASSERT_EQ(TestDatabase::TakeInResult::Replaced, db.TakeIn(CString(plain), aside));
    EXPECT_EQ(1, db.DeleteTestRecords({2}));
    EXPECT_EQ((std::vector<std::string>{"1", "3"}), Serials(Working()));
    EXPECT_EQ(1, db.DeleteTestRecords({1, 3}));
    EXPECT_TRUE(Serials(Working()).empty());
}

// The serials of the tests in every archive of the profiles folder, and
// how many archives hold them.
std::vector<std::string> ArchivedSerials(const fs::path& profiles, int& archives)
{
    std::vector<std::string> serials;
    archives = 0;
    for (const fs::path& file : DatabaseFiles(profiles)) {
        if (file.filename() == "KOLM_tmp.db" || file.extension() != ".db")
            continue;
        ++archives;
        for (const std::string& serial : Serials(file.string()))
            serials.push_back(serial);
    }
    std::sort(serials.begin(), serials.end());
    return serials;
}

// At the exit the working file is held as one file from its settling to its
// rename: another program trying it in between is refused, and leaves
// nothing beside the working file's name for a later file to take.
TEST_F(DatabaseHandOutTest, AReaderBetweenTheSettlingAndTheRenameIsRefused)
{
    Store(1, 2);
    ReplaceFileCalls calls = SystemReplaceFileCalls();
    bool tried = false;
    calls.renameNoReplace = [&](const std::string& from, const std::string& to) {
        if (from == Working()) {
            RawSqlite late(Working());
            sqlite3_busy_timeout(late.Handle(), 0);
            EXPECT_THROW(late.Value("select count(*) from kolm_test_data"), std::runtime_error);
            tried = true;
        }
        return SystemReplaceFileCalls().renameNoReplace(from, to);
    };
    db.SetFileCalls(calls);
    ASSERT_TRUE(db.PutAside().done);
    db.SetFileCalls(SystemReplaceFileCalls());
    ASSERT_TRUE(tried);
    for (const char* side : {"-journal", "-wal", "-shm"})
        EXPECT_FALSE(fs::exists(Working() + side)) << side;
    ExpectSelfContained(Archive());
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), Serials(Archive()));
}

// An empty working file that another program has open at the exit stays
// (it is not removed under the other program), and the next start takes it
// as it is: nothing offered, nothing kept aside.
TEST_F(DatabaseHandOutTest, AnEmptyWorkingFileHeldAtTheExitStaysAndIsUsedOn)
{
    Store(1, 1);
    ASSERT_EQ(1, db.DeleteTestRecords({1}));
    {
        RawSqlite reader(Working());
        reader.Value("select count(*) from kolm_test_data");
        const WorkingFileAside aside = db.PutAside();
        EXPECT_TRUE(aside.done);
        EXPECT_EQ(0, aside.tests);
        EXPECT_TRUE(fs::exists(Working()));
    }
    EXPECT_EQ(std::vector<std::string>{"KOLM_tmp.db"}, ProfileNames());
    std::vector<int> offered;
    ASSERT_EQ(1, db.OpenTempDatabase([&offered](int rows) {
        offered.push_back(rows);
        return true;
    }));
    EXPECT_TRUE(offered.empty());
    EXPECT_FALSE(db.StartDamage().has_value());
    Store(2, 2);
    EXPECT_EQ(std::vector<std::string>{"2"}, Serials(Working()));
}

// An archive made by copying whose tests cannot be taken out of the working
// file (another program takes the write lock once the archive is placed) is
// removed again: the tests stay in the working file alone, offered once at
// the next start and archived once at the next exit.
TEST_F(DatabaseHandOutTest, AnArchiveByCopyingWhoseDeleteIsRefusedGoesAgain)
{
    Store(1, 3);
    RawSqlite reader(Working());
    reader.Value("select count(*) from kolm_test_data");
    ReplaceFileCalls calls = SystemReplaceFileCalls();
    bool locked = false;
    calls.renameNoReplace = [&](const std::string& from, const std::string& to) {
        const bool placed = SystemReplaceFileCalls().renameNoReplace(from, to);
        if (placed && to == Archive()) {
            reader.Exec("begin immediate");
            locked = true;
        }
        return placed;
    };
    db.SetFileCalls(calls);
    const WorkingFileAside aside = db.PutAside();
    db.SetFileCalls(SystemReplaceFileCalls());
    ASSERT_TRUE(locked);
    EXPECT_FALSE(aside.done);
    EXPECT_TRUE(aside.inUse);
    EXPECT_FALSE(fs::exists(Archive()));
    reader.Exec("commit");
    EXPECT_EQ("3", reader.Value("select count(*) from kolm_test_data"));

    std::vector<int> offered;
    ASSERT_EQ(1, db.OpenTempDatabase([&offered](int rows) {
        offered.push_back(rows);
        return true;
    }));
    EXPECT_EQ(std::vector<int>{3}, offered);
    ASSERT_TRUE(db.PutAside().done);
    int archives = 0;
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), ArchivedSerials(folder.Root() / "profiles", archives));
    EXPECT_EQ(1, archives);
}

// An archive made by copying beside another program's reader, killed at any
// step (in a child process, through the file calls), or after its end
// before the connection closed: no test is offered again after it was
// archived, and none is archived twice by the next exit.
TEST_F(DatabaseHandOutTest, AnArchiveByCopyingKilledAtAnyStepKeepsEachTestOnce)
{
    const CString profiles = folder.Folder() + CString(u"profiles/");
    const auto putAsideKilledAfter = [&](int steps) {
        db.CloseConnection();
        const pid_t pid = fork();
        if (pid == 0) {
            DyingFileCalls dying(steps);
            TestDatabase child(profiles);
            child.SetFileCalls(dying.calls);
            child.SetClock([] { return At(11); });
            const bool copied = child.PutAside().done;
            // Killed after its end: the connection never closed.
            _exit(copied ? 2 : 3);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    int steps = 0;
    for (int kill = 0;; ++kill) {
        SCOPED_TRACE("killed after step " + std::to_string(kill));
        for (const std::string& name : ProfileNames())
            fs::remove(folder.Root() / "profiles" / name);
        for (const char* side : {"-wal", "-shm", "-journal"})
            fs::remove(Working() + side);
        db.CloseConnection();
        ASSERT_EQ(1, db.OpenTempDatabase());
        Store(1, 4);
        int ended = 0;
        {
            // Another program has the file open throughout.
            RawSqlite reader(Working());
            reader.Value("select count(*) from kolm_test_data");
            ended = putAsideKilledAfter(kill);
            ASSERT_NE(-1, ended);
        }
        RemoveLeftoverTemporaries(profiles);
        std::vector<int> offered;
        ASSERT_EQ(1, db.OpenTempDatabase([&offered](int rows) {
            offered.push_back(rows);
            return true;
        }));
        int archives = 0;
        std::vector<std::string> serials = ArchivedSerials(folder.Root() / "profiles", archives);
        for (const std::string& serial : Serials(Working()))
            serials.push_back(serial);
        std::sort(serials.begin(), serials.end());
        EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4"}), serials) << "each test once";
        EXPECT_LE(archives, 1);
        // The next exit archives what is left, and only that.
        db.SetClock([] { return At(12); });
        ASSERT_TRUE(db.PutAside().done);
        serials = ArchivedSerials(folder.Root() / "profiles", archives);
        EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4"}), serials) << "each test archived once";
        if (ended != 0) {
            steps = kill;
            break;
        }
    }
    EXPECT_GT(steps, 3);
}

}  // namespace
