// Every database the program hands out or takes in goes through SQLite: the
// copy is one self-contained file with every test, whatever reads the source
// meanwhile, or the operation is refused and changes nothing. Open Database
// takes in tests, not a database: the rows of the chosen file's test table
// that the loader lists, with their ids and side values, in a new file of the
// program's own; whatever else the chosen file holds stays behind, and the
// working file is held until the new file has its name.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ReplaceFile.h"
#include "platform/TemporaryRecord.h"
#include "records/SpectDataInfo.h"
#include "store/StoredTestReader.h"
#include "store/TestDatabase.h"
#include "store/TestTableColumns.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/CrashImages.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/DyingFileCalls.h"
#include "tests/support/FolderFlushReplay.h"
#include "tests/support/RawSqlite.h"

namespace {

namespace fs = std::filesystem;

// A reading with a value of the side table, its own for each serial.
CSpectDataInfo Reading(int serial)
{
    CSpectDataInfo r;
    r.SysType = u"KOLM-630";
    r.SN = serial;
    r.WaveStart = 380;
    r.WaveEnd = 780;
    r.Lux3 = float(serial) + 0.5f;
    r.HasData = 1;
    return r;
}

// The first column of every row of the query.
std::vector<std::string> Column(const std::string& path, const std::string& sql)
{
    RawSqlite raw(path);
    std::vector<std::string> values;
    for (const auto& row : raw.Rows(sql))
        values.push_back(row[0]);
    return values;
}

std::vector<std::string> Serials(const std::string& path)
{
    return Column(path, "select SN from kolm_test_data order by ID");
}

// Device and inode of the file at the path; zeros when there is none.
std::pair<dev_t, ino_t> Identity(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {0, 0};
    return {st.st_dev, st.st_ino};
}

// Whether a connection of another program finds the file held: refused at
// once rather than read.
bool HeldByTheProgram(const std::string& path)
{
    sqlite3* probe = nullptr;
    sqlite3_open_v2(path.c_str(), &probe, SQLITE_OPEN_READONLY, nullptr);
    const int rc = sqlite3_exec(probe, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(probe);
    return rc == SQLITE_BUSY;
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

// The call, with `look` run before it and after it (errno kept from the call).
template <class R, class... A>
std::function<R(A...)> Watched(std::function<R(A...)> call, const std::function<void()>& look)
{
    return [call, look](A... args) {
        look();
        if constexpr (std::is_void_v<R>) {
            call(args...);
            const int error = errno;
            look();
            errno = error;
        } else {
            R result = call(args...);
            const int error = errno;
            look();
            errno = error;
            return result;
        }
    };
}

// Every call of `calls` with `look` run before and after it.
ReplaceFileCalls WatchedCalls(const ReplaceFileCalls& calls, const std::function<void()>& look)
{
    ReplaceFileCalls watched;
    watched.createFile = Watched(calls.createFile, look);
    watched.setMode = Watched(calls.setMode, look);
    watched.syncFile = Watched(calls.syncFile, look);
    watched.closeFile = Watched(calls.closeFile, look);
    watched.rename = Watched(calls.rename, look);
    watched.renameNoReplace = Watched(calls.renameNoReplace, look);
    watched.link = Watched(calls.link, look);
    watched.exchange = Watched(calls.exchange, look);
    watched.syncFolder = Watched(calls.syncFolder, look);
    watched.remove = Watched(calls.remove, look);
    watched.makeFolder = Watched(calls.makeFolder, look);
    return watched;
}

// The calls as they are where the profiles folder and the target's folder lie
// on two file systems: a rename from one folder to another fails.
void AcrossFileSystems(ReplaceFileCalls& calls)
{
    calls.rename = [rename = calls.rename](const std::string& from, const std::string& to) {
        if (FolderOfPath(from) != FolderOfPath(to)) {
            errno = EXDEV;
            return false;
        }
        return rename(from, to);
    };
}

// Files and folders of the form of the program's temporaries, which the
// program did not make: in the program folder, in its profiles folder and in
// another folder. What they hold: "theirs".
class LookAlikes {
public:
    LookAlikes(const fs::path& root, const fs::path& other)
        : m_root(root), m_other(other), m_paths{
                                            root / ".kolm.cfg.Ab12Cd.kolm-tmp",
                                            root / "profiles" / ".KOLM_tmp.db.Ab12Cd.kolm-tmp",
                                            root / "profiles" / ".KOLM_tmp.db.Ab12Cd.kolm-tmp-journal",
                                            root / "profiles" / ".recovery.Ab12Cd.kolm-tmp" / "copy.db",
                                            other / ".saved.db.Ab12Cd.kolm-tmp",
                                            other / ".saved.db.Ab12Cd.kolm-tmp-wal",
                                            other / ".recovery.Zz99zz.kolm-tmp" / "recovered.db",
                                        }
    {
        for (const fs::path& path : m_paths)
            WriteBytes(path, "theirs");
        m_names = NamesOfTheForm();
        EXPECT_EQ(7u, m_names.size());
    }

    // Each as it was, and no other name of the form in the three folders.
    void ExpectKept() const
    {
        EXPECT_EQ(m_names, NamesOfTheForm());
        for (const fs::path& path : m_paths)
            EXPECT_EQ("theirs", ReadBytes(path)) << path;
    }
    bool Has(const fs::path& path) const { return m_names.count(path.string()) != 0; }

private:
    std::set<std::string> NamesOfTheForm() const
    {
        static const std::regex form(R"(\..+\.[A-Za-z0-9]{6}\.kolm-tmp(-journal|-wal|-shm)?)");
        std::set<std::string> names;
        for (const fs::path& dir : {m_root, m_root / "profiles", m_other})
            for (const auto& entry : fs::directory_iterator(dir))
                if (std::regex_match(entry.path().filename().string(), form))
                    names.insert(entry.path().string());
        return names;
    }

    fs::path m_root;
    fs::path m_other;
    std::vector<fs::path> m_paths;
    std::set<std::string> m_names;
};

// Where the profiles folder and the target's folder lie.
struct FileSystems {
    const char* name;
    bool two;
    // The system's calls as they are there.
    ReplaceFileCalls Calls() const
    {
        ReplaceFileCalls calls = SystemReplaceFileCalls();
        if (two)
            AcrossFileSystems(calls);
        return calls;
    }
};
constexpr FileSystems kFileSystems[] = {{"one file system", false}, {"two file systems", true}};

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
        EXPECT_TRUE(db.OpenTempDatabase());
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

    // The record of the temporaries a run makes, in the program folder.
    CString Record() const { return folder.Path("temporaries.lst"); }
    // The next start after a killed run: every temporary the run recorded is
    // gone, and the look-alikes are as they were. What the run recorded.
    std::vector<Temporary> NextStart(const LookAlikes& theirs) const
    {
        const std::vector<Temporary> made = RecordedTemporaries(Record());
        RemoveRecordedTemporaries(Record());
        for (const Temporary& temporary : made)
            EXPECT_FALSE(fs::exists(temporary.path)) << temporary.path;
        theirs.ExpectKept();
        return made;
    }

    // Runs `step` on the working database in a child process that keeps a
    // record of its temporaries and is killed after `steps` file calls
    // (DyingFileCalls, given to `adjust` first when set), or after the
    // step's end, before its connection closed: 0 when the kill came within,
    // else 2 when the step returned true and 3 when false; -1 when the child
    // ended otherwise.
    int KilledAfter(int steps, const std::function<bool(TestDatabase&)>& step,
                    const std::function<void(ReplaceFileCalls&)>& adjust = {})
    {
        db.CloseConnection();
        const pid_t pid = fork();
        if (pid == 0) {
            KeepTemporaryRecord(Record());
            DyingFileCalls dying(steps);
            ReplaceFileCalls calls = dying.calls;
            if (adjust)
                adjust(calls);
            TestDatabase child(folder.Folder() + CString(u"profiles/"));
            child.SetFileCalls(calls);
            child.SetClock([] { return At(11); });
            _exit(step(child) ? 2 : 3);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    ASSERT_TRUE(other->OpenTempDatabase());
    CSpectDataInfo r = Reading(9);
    ASSERT_EQ(0, other->InsertTestRecord(r));
    fs::copy_file(folder.File("other/KOLM_tmp.db-wal"), target + "-wal");
    const std::string before = ReadBytes(target);
    const std::string log = ReadBytes(target + "-wal");
    EXPECT_EQ(TestDatabase::HandOutResult::TargetHasLog, db.HandOut(CString(target)));
    EXPECT_EQ(before, ReadBytes(target));
    EXPECT_EQ(log, ReadBytes(target + "-wal"));
}

// Save Database makes its copy in the profiles folder and only then brings it
// to the target: a kill at any step of it leaves nothing beside the target
// but the saved file, or, where the two folders lie on two file systems, only
// what the next start removes (recorded once it is made there, before
// anything is written into it: until then it is left empty).
TEST_F(DatabaseHandOutTest, ASaveKilledAtAnyStepLeavesNothingBesideTheTarget)
{
    Store(1, 3);
    const fs::path out = folder.Root() / "out";
    fs::create_directory(out);
    const std::string saved = (out / "saved.db").string();
    ASSERT_TRUE(KeepTemporaryRecord(Record()));
    const auto recorded = [&](const fs::path& path) {
        for (const Temporary& made : RecordedTemporaries(Record()))
            if (made.path == path.string())
                return true;
        return false;
    };
    for (const FileSystems& c : kFileSystems) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> found;
        int steps = 0;
        // What a kill at this moment would leave in the target's folder.
        const auto look = [&] {
            ++steps;
            for (const auto& entry : fs::directory_iterator(out)) {
                const std::string name = entry.path().filename().string();
                // On one file system the copy comes by one rename; from
                // another, its bytes come in a pending file of that folder.
                const bool pending = recorded(entry.path()) || fs::file_size(entry.path()) == 0;
                if (name != "saved.db" && !(c.two && pending))
                    found.push_back("step " + std::to_string(steps) + ": " + name);
            }
        };
        const ReplaceFileCalls watched = WatchedCalls(c.Calls(), look);
        db.SetFileCalls(watched);
        ASSERT_EQ(TestDatabase::HandOutResult::Saved, db.HandOut(CString(saved)));
        db.SetFileCalls(SystemReplaceFileCalls());
        EXPECT_EQ(std::vector<std::string>{}, found);
        EXPECT_GT(steps, 0);
        ExpectSelfContained(saved);
        EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), Serials(saved));
        EXPECT_EQ(std::vector<fs::path>{out / "saved.db"}, DatabaseFiles(out));
        for (const Temporary& made : RecordedTemporaries(Record()))
            EXPECT_FALSE(fs::exists(made.path)) << made.path;
    }
    EndTemporaryRecord();
    EXPECT_FALSE(fs::exists(Record().ToUtf8()));
}

// Save Database says it saved only once a power cut can no longer take the
// file from its name: the copy made in profiles is renamed into the target's
// folder, and both folders are flushed. A power cut at any moment of it
// leaves the target whole (the old file, or the copy flushed), and nothing
// the program made under another name than those it recorded before.
TEST_F(DatabaseHandOutTest, ASaveIsOnTheDiskInBothFoldersBeforeItIsReported)
{
    Store(1, 3);
    const fs::path out = folder.Root() / "out";
    fs::create_directory(out);
    const std::string saved = (out / "saved.db").string();
    for (const FileSystems& c : kFileSystems) {
        SCOPED_TRACE(c.name);
        WriteBytes(saved, "the old file");
        ASSERT_TRUE(KeepTemporaryRecord(Record()));
        FolderFlushReplay replay(c.Calls());
        // The record as it stands after each step.
        std::vector<std::vector<Temporary>> recorded;
        const ReplaceFileCalls watched = WatchedCalls(replay.calls, [&] {
            recorded.resize(std::size_t(replay.Steps()) + 1);
            recorded.back() = RecordedTemporaries(Record());
        });
        db.SetFileCalls(watched);
        ASSERT_EQ(TestDatabase::HandOutResult::Saved, db.HandOut(CString(saved)));
        db.SetFileCalls(SystemReplaceFileCalls());
        const auto covered = [](const std::string& name, const std::vector<Temporary>& record) {
            for (const Temporary& made : record)
                for (const char* side : {"", "-journal", "-wal", "-shm"})
                    if (name == made.path + side)
                        return true;
            return false;
        };
        for (int step = 0; step <= replay.Steps(); ++step) {
            SCOPED_TRACE("a power cut after step " + std::to_string(step));
            const std::map<std::string, FolderFlushReplay::Held> kept = replay.After(step);
            for (const auto& [name, held] : kept) {
                if (name == saved) {
                    EXPECT_TRUE(!held.file.empty() && held.whole) << held.file;
                } else if (held.file.starts_with("made ")) {
                    EXPECT_TRUE(covered(name, recorded[std::size_t(step)])) << name;
                }
            }
        }
        const auto atTheEnd = replay.After(replay.Steps());
        ASSERT_EQ(1u, atTheEnd.count(saved)) << "reported saved, but a power cut keeps the old file";
        EXPECT_TRUE(atTheEnd.at(saved).file.starts_with("made ")) << atTheEnd.at(saved).file;
        EndTemporaryRecord();
        ExpectSelfContained(saved);
        EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), Serials(saved));
    }
}

// A save killed at any step, and the next start: what the program made for
// it and recorded is gone, and every file and folder that only has the form
// of the program's temporaries (in the target's folder, in the program
// folder, in profiles) stays as it was.
TEST_F(DatabaseHandOutTest, ASaveKilledAtAnyStepLeavesOnlyWhatTheNextStartRemoves)
{
    Store(1, 3);
    const fs::path out = folder.Root() / "out";
    const LookAlikes theirs(folder.Root(), out);

    const CString saved = CString((out / "saved.db").string());
    for (const FileSystems& c : kFileSystems) {
        int steps = 0;
        for (int kill = 0;; ++kill) {
            SCOPED_TRACE(std::string(c.name) + ", killed after step " + std::to_string(kill));
            const int ended = KilledAfter(
                kill, [&](TestDatabase& child) { return child.HandOut(saved) == TestDatabase::HandOutResult::Saved; },
                c.two ? AcrossFileSystems : std::function<void(ReplaceFileCalls&)>());
            ASSERT_NE(-1, ended);
            NextStart(theirs);
            if (ended != 0) {
                EXPECT_EQ(2, ended);
                EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), Serials(saved.ToUtf8()));
                steps = kill;
                break;
            }
        }
        EXPECT_GT(steps, 5);
    }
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

// A log or journal left under an archive's name (by another program, or of
// a file gone since) would be applied to a new file of that name: the
// archive takes the next name, renamed or copied, and leaves those alone.
TEST_F(DatabaseHandOutTest, AnArchiveNeverTakesANameWithSideFiles)
{
    const struct {
        const char* name;
        bool reader;  // another program has the working file open: the tests are copied
    } ways[] = {{"renamed", false}, {"copied", true}};
    const std::string stray = "not a log of the archive's";
    for (const char* side : {"-wal", "-journal"})
        for (const auto& c : ways) {
            SCOPED_TRACE(std::string(c.name) + " beside " + side);
            for (const std::string& name : ProfileNames())
                if (name != "KOLM_tmp.db")
                    fs::remove(folder.Root() / "profiles" / name);
            WriteBytes(Archive() + side, stray);
            ASSERT_TRUE(db.OpenTempDatabase());
            Store(1, 2);
            std::optional<RawSqlite> reader;
            if (c.reader) {
                reader.emplace(Working());
                reader->Value("select count(*) from kolm_test_data");
            }
            const WorkingFileAside aside = db.PutAside();
            ASSERT_TRUE(aside.done);
            EXPECT_EQ(CString(folder.File("profiles/20261216110000_1.db")), aside.archive);
            EXPECT_EQ(stray, ReadBytes(Archive() + side));
            EXPECT_FALSE(fs::exists(Archive()));
            EXPECT_EQ((std::vector<std::string>{"1", "2"}), Serials(aside.archive.ToUtf8()));
            fs::remove(Archive() + side);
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
    // No room for the new file is told as such.
    const struct {
        const char* failing;
        TestDatabase::TakeInResult result;
    } cases[] = {{"create", TestDatabase::TakeInResult::NoRoom},
                 {"sync", TestDatabase::TakeInResult::CannotCopy},
                 {"rename", TestDatabase::TakeInResult::CannotCopy},
                 {"link", TestDatabase::TakeInResult::CannotCopy}};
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
        calls.renameNoReplace = [&](const std::string& from, const std::string& to) {
            return failing != "rename" && system.renameNoReplace(from, to);
        };
        calls.link = [&](const std::string& from, const std::string& to) {
            if (failing == "link") {
                errno = EIO;
                return false;
            }
            return system.link(from, to);
        };
        db.SetFileCalls(calls);
        WorkingFileAside aside;
        TakenIn taken;
        EXPECT_EQ(c.result, db.TakeIn(CString(chosen), aside, taken));
        EXPECT_FALSE(aside.done);
        db.SetFileCalls(SystemReplaceFileCalls());
        EXPECT_EQ(names, ProfileNames());
        EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), Serials(Working()));
    }
    Store(4, 4);
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4"}), Serials(Working()));

    // And when it can: the working tests archived, the chosen file's in place.
    WorkingFileAside aside;
    TakenIn taken;
    ASSERT_EQ(TestDatabase::TakeInResult::Replaced, db.TakeIn(CString(chosen), aside, taken));
    EXPECT_TRUE(aside.done);
    EXPECT_EQ(4, aside.tests);
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4"}), Serials(Archive()));
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), Serials(Working()));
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
    TakenIn taken;
    ASSERT_EQ(TestDatabase::TakeInResult::Replaced, db.TakeIn(CString(plain), aside, taken));
    EXPECT_EQ(1, db.DeleteTestRecords({2}));
    EXPECT_EQ((std::vector<std::string>{"1", "3"}), Serials(Working()));
    EXPECT_EQ(1, db.DeleteTestRecords({1, 3}));
    EXPECT_TRUE(Serials(Working()).empty());
}

class DatabaseTakeInTest : public DatabaseHandOutTest {
protected:
    DatabaseTakeInTest()
    {
        // The file to choose: three tests, as this program hands them out.
        TestDatabase source(folder.Folder() + CString(u"source/"));
        EXPECT_TRUE(source.OpenTempDatabase());
        for (int serial = 1; serial <= 3; ++serial) {
            CSpectDataInfo r = Reading(serial);
            EXPECT_EQ(0, source.InsertTestRecord(r));
        }
        EXPECT_EQ(TestDatabase::HandOutResult::Saved, source.HandOut(CString(Chosen())));
    }

    std::string Chosen() const { return folder.File("chosen.db"); }
    // Another program's database "other/KOLM_tmp.db" with these tests in its
    // log, each its own transaction, while that program has it open.
    std::unique_ptr<TestDatabase> OtherProgramWithLoggedTests(int first, int last) const
    {
        auto other = std::make_unique<TestDatabase>(folder.Folder() + CString(u"other/"));
        EXPECT_TRUE(other->OpenTempDatabase());
        for (int serial = first; serial <= last; ++serial) {
            CSpectDataInfo r = Reading(serial);
            EXPECT_EQ(0, other->InsertTestRecord(r));
        }
        return other;
    }
    // Every name in the profiles folder, side files and pending files included.
    std::set<std::string> AllProfileNames() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Root() / "profiles"))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Every test of the working file is listed, with its own side value.
    void ExpectEveryRowListed(const std::vector<int>& serials)
    {
        std::vector<int> ids;
        ASSERT_EQ(1, db.LoadTestIds(ids));
        ASSERT_EQ(serials.size(), ids.size());
        EXPECT_EQ(std::to_string(ids.size()), RawSqlite(Working()).Value("select count(*) from kolm_test_data"));
        for (std::size_t i = 0; i < ids.size(); ++i) {
            CSpectDataInfo loaded;
            ASSERT_EQ(1, db.LoadTestRecords(ids[i], loaded)) << ids[i];
            EXPECT_EQ(serials[i], loaded.SN) << ids[i];
            EXPECT_EQ(float(serials[i]) + 0.5f, loaded.Lux3) << ids[i];
        }
    }
};

// Nothing of the chosen file but its tests comes along: its triggers cannot
// delete or rewrite tests stored later, its indexes cannot refuse them, its
// views and other tables stay behind.
TEST_F(DatabaseTakeInTest, OnlyTheRowsOfTheChosenFileComeAlong)
{
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"a trigger deleting earlier tests", "create trigger wipe after insert on kolm_test_data begin delete from "
                                             "kolm_test_data where ID<new.ID; end"},
        {"a trigger rewriting them",
         "create trigger rewrite after insert on kolm_test_data begin update kolm_test_data set SN=0; end"},
        {"a trigger emptying the side table",
         "create trigger wipeSide after insert on kolm_test_extra begin delete from kolm_test_extra; end"},
        {"a unique index", "create unique index oneSerial on kolm_test_data(SN)"},
        {"a view and another table", "create table notes(t); insert into notes values('x'); create view recent as "
                                     "select ID from kolm_test_data"},
    };
    Store(7, 8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string chosen = folder.File("chosen_case.db");
        fs::remove(chosen);
        fs::copy_file(Chosen(), chosen);
        RawSqlite(chosen).Exec(c.sql);
        const std::string schema = RawSqlite(chosen).Value("select group_concat(sql) from sqlite_master");

        WorkingFileAside aside;
        TakenIn taken;
        ASSERT_EQ(TestDatabase::TakeInResult::Replaced, db.TakeIn(CString(chosen), aside, taken));
        EXPECT_EQ(3, taken.tests);
        EXPECT_EQ(0, taken.leftOut);
        EXPECT_EQ((std::vector<std::string>{"kolm_test_data", "kolm_test_extra", "sqlite_autoindex_kolm_test_extra_1",
                                            "sqlite_sequence"}),
                  Column(Working(), "select name from sqlite_master order by name"));
        // Tests stored after it, with serials it already holds.
        Store(1, 2);
        ExpectEveryRowListed({1, 2, 3, 1, 2});
        // The chosen file is as it was.
        EXPECT_EQ(schema, RawSqlite(chosen).Value("select group_concat(sql) from sqlite_master"));
        EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), Serials(chosen));
        for (const std::string& name : AllProfileNames())
            if (name != "KOLM_tmp.db" && !IsDatabaseSideFile(name))
                fs::remove(folder.Root() / "profiles" / name);
    }
}

// A chosen kolm_test_data that is a view, and a file whose index does not
// match its table (quick_check finds nothing, integrity_check does), are
// refused before anything changes.
TEST_F(DatabaseTakeInTest, AViewOrADamagedIndexIsRefused)
{
    const struct {
        const char* name;
        std::vector<std::string> sql;
    } cases[] = {
        {"a view",
         {"alter table kolm_test_data rename to stored", "create view kolm_test_data as select * from stored"}},
        {"an index not matching its table",
         {"create index byLx on kolm_test_data(SN)", "pragma writable_schema=ON",
          "update sqlite_master set sql='CREATE INDEX byLx on kolm_test_data(Lx)' where name='byLx'"}},
    };
    Store(7, 8);
    const std::set<std::string> names = AllProfileNames();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string chosen = folder.File(std::string(c.name) + ".db");
        fs::copy_file(Chosen(), chosen);
        {
            RawSqlite raw(chosen);
            for (const std::string& sql : c.sql)
                raw.Exec(sql);
        }
        ASSERT_EQ("ok", RawSqlite(chosen).Value("pragma quick_check"));
        WorkingFileAside aside;
        TakenIn taken;
        EXPECT_EQ(TestDatabase::TakeInResult::CannotOpen, db.TakeIn(CString(chosen), aside, taken));
        EXPECT_FALSE(aside.done);
        EXPECT_EQ(names, AllProfileNames());
        EXPECT_EQ((std::vector<std::string>{"7", "8"}), Serials(Working()));
    }
}

// Rows the loader does not list are left out and counted: ids of 0 and
// below, an impossible wavelength range, a value over the size limit,
// type-25 options that are no options. Every row taken in is listed.
TEST_F(DatabaseTakeInTest, RowsTheLoaderRefusesAreLeftOutAndCounted)
{
    {
        RawSqlite raw(Chosen());
        const std::string columns = "insert into kolm_test_data(ID,SN,WaveStart,WaveEnd,SysType,Remark) values";
        raw.Exec(columns + "(0,90,380,780,'KOLM-630','')");
        raw.Exec(columns + "(-3,91,380,780,'KOLM-630','')");
        raw.Exec(columns + "(10,92,380,5000,'KOLM-630','')");
        raw.Exec(columns + "(11,93,380,780,'KOLM-630',randomblob(1572864))");
        raw.Exec(columns + "(12,94,380,780,'KOLM-630','')");
        raw.Exec("insert into kolm_test_extra values(12,'TransmittanceOption',2)");
    }
    Store(7, 7);
    WorkingFileAside aside;
    TakenIn taken;
    ASSERT_EQ(TestDatabase::TakeInResult::Replaced, db.TakeIn(CString(Chosen()), aside, taken));
    EXPECT_EQ(3, taken.tests);
    EXPECT_EQ(5, taken.leftOut);
    ExpectEveryRowListed({1, 2, 3});
    EXPECT_EQ("0", RawSqlite(Working()).Value("select count(*) from kolm_test_extra where ID>3"));
    EXPECT_EQ("ok", RawSqlite(Working()).Value("pragma integrity_check"));
    // The tests of the run went to the archive.
    EXPECT_EQ(1, aside.tests);
    EXPECT_EQ((std::vector<std::string>{"7"}), Serials(Archive()));
}

// Another program writing the chosen file is waited for briefly, as one
// holding the working file is, and then the file is refused as in use.
TEST_F(DatabaseTakeInTest, AChosenFileAnotherProgramHoldsIsRefusedAsInUse)
{
    Store(7, 7);
    const std::set<std::string> names = AllProfileNames();
    {
        RawSqlite writer(Chosen());
        writer.Exec("begin exclusive");
        WorkingFileAside aside;
        TakenIn taken;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(TestDatabase::TakeInResult::ChosenInUse, db.TakeIn(CString(Chosen()), aside, taken));
        // A loose ceiling: the wait was 30 s.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
        EXPECT_EQ(names, AllProfileNames());
        writer.Exec("commit");
    }
    WorkingFileAside aside;
    TakenIn taken;
    EXPECT_EQ(TestDatabase::TakeInResult::Replaced, db.TakeIn(CString(Chosen()), aside, taken));
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), Serials(Working()));
}

// The working file is held, as one file no other program can open, until the
// new file has taken its name: at every rename the name holds either that
// held file or the new one, never an unheld file and never nothing. With
// another program having it open it is not taken at all.
TEST_F(DatabaseTakeInTest, TheWorkingFileIsHeldUntilTheNewFileHasItsName)
{
    const struct {
        const char* name;
        int tests;       // in the working file before
        bool linkWorks;  // whether the file system gives a file a second name
        bool swapWorks;  // whether it swaps two names in one step
    } cases[] = {{"with tests", 2, true, true},
                 {"empty", 0, true, true},
                 {"no second names", 2, false, true},
                 {"names neither linked nor swapped", 2, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : AllProfileNames())
            fs::remove(folder.Root() / "profiles" / name);
        ASSERT_TRUE(db.OpenTempDatabase());
        Store(7, 6 + c.tests);
        const std::pair<dev_t, ino_t> old = Identity(Working());
        std::vector<std::string> found;
        const auto look = [&](const std::string& when) {
            const std::pair<dev_t, ino_t> now = Identity(Working());
            if (now == std::pair<dev_t, ino_t>{0, 0})
                found.push_back(when + ": no file under the name");
            else if (now == old && !HeldByTheProgram(Working()))
                found.push_back(when + ": the old file not held");
        };
        const ReplaceFileCalls& system = SystemReplaceFileCalls();
        ReplaceFileCalls calls = system;
        const auto watched = [&](const char* what, auto call) {
            return [&, what, call](const std::string& from, const std::string& to) {
                look(std::string("before ") + what);
                const bool done = call(from, to);
                const int error = errno;
                look(std::string("after ") + what);
                errno = error;
                return done;
            };
        };
        calls.rename = watched("rename", system.rename);
        calls.renameNoReplace = watched("renameNoReplace", system.renameNoReplace);
        calls.link = watched("link", [&](const std::string& from, const std::string& to) {
            if (c.linkWorks)
                return system.link(from, to);
            errno = EPERM;
            return false;
        });
        calls.exchange = watched("exchange", [&](const std::string& one, const std::string& other) {
            if (c.swapWorks)
                return system.exchange(one, other);
            errno = EINVAL;
            return false;
        });
        db.SetFileCalls(calls);
        WorkingFileAside aside;
        TakenIn taken;
        EXPECT_EQ(TestDatabase::TakeInResult::Replaced, db.TakeIn(CString(Chosen()), aside, taken));
        db.SetFileCalls(system);
        // Where the file system can neither link nor swap two names, the
        // name is free for a moment, but never holds the old file unheld.
        if (!c.linkWorks && !c.swapWorks)
            std::erase_if(found, [](const std::string& f) { return f.ends_with("no file under the name"); });
        EXPECT_EQ(std::vector<std::string>{}, found);
        EXPECT_TRUE(aside.done);
        EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), Serials(Working()));
        std::set<std::string> expected{"KOLM_tmp.db"};
        if (c.tests > 0) {
            EXPECT_EQ((std::vector<std::string>{"7", "8"}), Serials(aside.archive.ToUtf8()));
            expected.insert(fs::path(aside.archive.ToUtf8()).filename().string());
        }
        EXPECT_EQ(expected, AllProfileNames());
    }

    // Another program reading the working file: nothing is taken, nothing lost.
    Store(9, 9);
    RawSqlite reader(Working());
    reader.Value("select count(*) from kolm_test_data");
    const std::set<std::string> names = AllProfileNames();
    WorkingFileAside aside;
    TakenIn taken;
    EXPECT_EQ(TestDatabase::TakeInResult::InUse, db.TakeIn(CString(Chosen()), aside, taken));
    EXPECT_FALSE(aside.done);
    EXPECT_EQ(names, AllProfileNames());
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "9"}), Serials(Working()));
}

// A database with a journal or log beside it (a set the start kept aside,
// say) is recovered on private copies and taken as SQLite proves it: with
// what lies beside it when that is whole, with the part of its own log SQLite
// proves, or alone. SQLite never opens the files themselves: they stay as they
// were, nothing is made beside them, and a super-journal record named in a
// journal is never followed.
TEST_F(DatabaseTakeInTest, ADatabaseWithALogOrJournalIsTakenAsSQLiteProvesIt)
{
    // Another program's database with four tests in its log, each its own
    // transaction, while that program has it open.
    const std::unique_ptr<TestDatabase> other = OtherProgramWithLoggedTests(7, 10);
    const std::string live = folder.File("other/KOLM_tmp.db");
    const std::string liveLog = ReadBytes(live + "-wal");
    // The log: a 32-byte header, then frames of a 24-byte header and a page;
    // a frame whose bytes 4-7 are not 0 commits a transaction.
    const std::size_t frame = 24 + 4096;
    std::vector<std::size_t> commits;
    for (std::size_t at = 32; at + frame <= liveLog.size(); at += frame)
        if (liveLog.compare(at + 4, 4, std::string(4, '\0')) != 0)
            commits.push_back(at);
    ASSERT_EQ(4u, commits.size());
    std::string damagedHeader = liveLog;
    damagedHeader[0] ^= 0x55;
    // A page of the second transaction damaged: its commit and the later
    // ones cannot be proven.
    std::string damagedEarly = liveLog;
    damagedEarly[commits[0] + frame + 24 + 100] ^= 0x55;

    // A hot journal (a transaction spilled into the file) whose end names
    // an existing file as its super-journal.
    const std::string victim = folder.File("victim.db");
    WriteBytes(victim, "another program's file");
    CrashImage spilled;
    {
        const std::string scratch = folder.File("scratch/chosen.db");
        fs::create_directories(folder.Root() / "scratch");
        fs::copy_file(Chosen(), scratch);
        RawSqlite raw(scratch);
        raw.Exec("pragma cache_size=2");
        raw.Exec("begin");
        raw.Exec("update kolm_test_data set Spect1nmData=randomblob(3604), FlickerData=randomblob(1600)");
        spilled = {ReadBytes(scratch), ReadBytes(scratch + "-journal")};
        raw.Exec("rollback");
    }
    ASSERT_FALSE(spilled.side.empty());

    const struct {
        const char* name;
        std::string file;  // empty: the live database of the other program
        std::string bytes;
        const char* suffix;
        std::string side;
        TakenIn::SideFile journal;
        TakenIn::SideFile log;
        std::vector<int> serials;
    } cases[] = {
        {"its own log, whole", "", "", "-wal", "", TakenIn::SideFile::None, TakenIn::SideFile::Applied, {7, 8, 9, 10}},
        // SQLite proves no part of it: it is told as not applied.
        {"a log whose header is damaged",
         "chosen/damaged_header.db",
         ReadBytes(live),
         "-wal",
         damagedHeader,
         TakenIn::SideFile::None,
         TakenIn::SideFile::NotApplied,
         {}},
        {"a set kept aside, its own log damaged before later commits",
         "profiles/KOLM_tmp_unreadable_20261216100000.db",
         ReadBytes(live),
         "-wal",
         damagedEarly,
         TakenIn::SideFile::None,
         TakenIn::SideFile::PartApplied,
         {7}},
        {"a hot journal naming an existing file as its super-journal",
         "chosen/spilled.db",
         spilled.file,
         "-journal",
         WithSuperJournalRecord(spilled.side, victim, 4096),
         TakenIn::SideFile::NotApplied,
         TakenIn::SideFile::None,
         {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string chosen = live;
        if (!c.file.empty()) {
            chosen = folder.File(c.file);
            WriteBytes(chosen, c.bytes);
            WriteBytes(chosen + c.suffix, c.side);
        }
        const std::string file = ReadBytes(chosen);
        const std::string side = ReadBytes(chosen + c.suffix);
        std::set<std::string> beside;
        for (const auto& entry : fs::directory_iterator(fs::path(chosen).parent_path()))
            beside.insert(entry.path().filename().string());

        WorkingFileAside aside;
        TakenIn taken;
        ASSERT_EQ(TestDatabase::TakeInResult::Replaced, db.TakeIn(CString(chosen), aside, taken));
        EXPECT_EQ(c.journal, taken.journal);
        EXPECT_EQ(c.log, taken.log);
        EXPECT_EQ(int(c.serials.size()), taken.tests);
        std::vector<std::string> serials;
        for (int serial : c.serials)
            serials.push_back(std::to_string(serial));
        EXPECT_EQ(serials, Serials(Working()));
        ExpectSelfContained(Working());
        EXPECT_EQ(file, ReadBytes(chosen));
        EXPECT_EQ(side, ReadBytes(chosen + c.suffix));
        std::set<std::string> after;
        for (const auto& entry : fs::directory_iterator(fs::path(chosen).parent_path()))
            after.insert(entry.path().filename().string());
        // The profiles folder gains the archive of the tests before.
        std::erase_if(after, [&](const std::string& name) {
            return !beside.contains(name) && fs::path(aside.archive.ToUtf8()).filename() == name;
        });
        EXPECT_EQ(beside, after);
        EXPECT_EQ("another program's file", ReadBytes(victim));
    }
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
    ASSERT_TRUE(db.OpenTempDatabase([&offered](int rows, const WorkingFileAside*) {
        offered.push_back(rows);
        return true;
    }));
    EXPECT_TRUE(offered.empty());
    EXPECT_TRUE(db.StartDamages().empty());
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
    EXPECT_EQ(RefusalCause::InUse, aside.why);
    EXPECT_FALSE(fs::exists(Archive()));
    reader.Exec("commit");
    EXPECT_EQ("3", reader.Value("select count(*) from kolm_test_data"));

    std::vector<int> offered;
    ASSERT_TRUE(db.OpenTempDatabase([&offered](int rows, const WorkingFileAside*) {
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
    int steps = 0;
    for (int kill = 0;; ++kill) {
        SCOPED_TRACE("killed after step " + std::to_string(kill));
        for (const std::string& name : ProfileNames())
            fs::remove(folder.Root() / "profiles" / name);
        for (const char* side : {"-wal", "-shm", "-journal"})
            fs::remove(Working() + side);
        db.CloseConnection();
        ASSERT_TRUE(db.OpenTempDatabase());
        Store(1, 4);
        int ended = 0;
        {
            // Another program has the file open throughout.
            RawSqlite reader(Working());
            reader.Value("select count(*) from kolm_test_data");
            ended = KilledAfter(kill, [](TestDatabase& child) { return child.PutAside().done; });
            ASSERT_NE(-1, ended);
        }
        RemoveRecordedTemporaries(Record());
        std::vector<int> offered;
        ASSERT_TRUE(db.OpenTempDatabase([&offered](int rows, const WorkingFileAside*) {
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

// Open Database of a file with a log, killed at any step, and the next start:
// the private folder in which SQLite recovered copies of the file is gone
// with all the program made in it, and so is every other temporary of it;
// files and folders of the same form that the program did not make stay.
TEST_F(DatabaseTakeInTest, AnOpenDatabaseWithALogKilledAtAnyStepLeavesOnlyWhatTheNextStartRemoves)
{
    // Another program's database, its tests still in its log.
    const std::unique_ptr<TestDatabase> other = OtherProgramWithLoggedTests(7, 8);
    const fs::path chosenFolder = folder.Root() / "chosen";
    const std::string chosen = (chosenFolder / "logged.db").string();
    WriteBytes(chosen, ReadBytes(folder.File("other/KOLM_tmp.db")));
    WriteBytes(chosen + "-wal", ReadBytes(folder.File("other/KOLM_tmp.db-wal")));
    const LookAlikes theirs(folder.Root(), chosenFolder);

    int steps = 0;
    bool recoveryRecorded = false;
    for (int kill = 0;; ++kill) {
        SCOPED_TRACE("killed after step " + std::to_string(kill));
        // A working file with tests of its own, nothing of the last round.
        db.CloseConnection();
        for (const std::string& name : AllProfileNames())
            if (!theirs.Has(folder.Root() / "profiles" / name))
                fs::remove_all(folder.Root() / "profiles" / name);
        ASSERT_TRUE(db.OpenTempDatabase());
        Store(1, 2);
        const int ended = KilledAfter(kill, [&](TestDatabase& child) {
            WorkingFileAside aside;
            TakenIn taken;
            return child.TakeIn(CString(chosen), aside, taken) == TestDatabase::TakeInResult::Replaced;
        });
        ASSERT_NE(-1, ended);
        for (const Temporary& temporary : NextStart(theirs))
            recoveryRecorded = recoveryRecorded || temporary.kind == Temporary::Kind::Folder;
        if (ended != 0) {
            EXPECT_EQ(2, ended);
            steps = kill;
            break;
        }
    }
    EXPECT_TRUE(recoveryRecorded);
    EXPECT_GT(steps, 5);
}

// Open Database killed at any file step, and the next start: every test of
// the working file is kept once, under one name, and so is every test of the
// chosen file that was taken in (the new file under an archive's name when
// the kill came before the names were swapped).
TEST_F(DatabaseTakeInTest, AnOpenDatabaseKilledAtAnyStepKeepsEachTestOnce)
{
    int steps = 0;
    for (int kill = 0;; ++kill) {
        SCOPED_TRACE("killed after step " + std::to_string(kill));
        // Nothing of the last round reads the files any more.
        db.TakeStartReader().reset();
        db.CloseConnection();
        for (const std::string& name : AllProfileNames())
            fs::remove_all(folder.Root() / "profiles" / name);
        ASSERT_TRUE(db.OpenTempDatabase());
        Store(7, 8);
        const int ended = KilledAfter(kill, [&](TestDatabase& child) {
            WorkingFileAside aside;
            TakenIn taken;
            return child.TakeIn(CString(Chosen()), aside, taken) == TestDatabase::TakeInResult::Replaced;
        });
        ASSERT_NE(-1, ended);
        RemoveRecordedTemporaries(Record());
        ASSERT_TRUE(db.OpenTempDatabase([](int, const WorkingFileAside*) { return true; }));
        int archives = 0;
        std::vector<std::string> serials = ArchivedSerials(folder.Root() / "profiles", archives);
        for (const std::string& serial : Serials(Working()))
            serials.push_back(serial);
        for (const char* serial : {"7", "8"})
            EXPECT_EQ(1, std::count(serials.begin(), serials.end(), serial)) << serial;
        for (const char* serial : {"1", "2", "3"})
            EXPECT_LE(std::count(serials.begin(), serials.end(), serial), 1) << serial;
        if (ended != 0) {
            EXPECT_EQ(2, ended);
            EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), Serials(Working()));
            steps = kill;
            break;
        }
    }
    EXPECT_GT(steps, 3);
}

}  // namespace
