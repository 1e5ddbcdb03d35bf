// A working file SQLite opens only to read: one bit of its header's write
// version (2 to 3) makes SQLite take it for a file only a newer SQLite may
// write; a mode without write permission (a copy from a read-only medium)
// does the same for a user who is not root. Every read of it passes, and every test stored in it would fail. The
// start keeps it aside as it is and goes on with a new file of the program's
// own holding the tests SQLite reads of it, offered at the restore question;
// beside a damaged log it goes on with what SQLite proves, as for any file.
// Open Database gives back what SQLite reads of either set.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TemporaryRecord.h"
#include "records/SpectDataInfo.h"
#include "store/StoredTestReader.h"
#include "store/TestDatabase.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/CrashImages.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/DyingFileCalls.h"
#include "tests/support/FailingFileCalls.h"
#include "tests/support/LeftWorkingFiles.h"
#include "tests/support/ListedSerials.h"
#include "tests/support/NoRenameFlags.h"
#include "tests/support/RawSqlite.h"
#include "tests/support/ReadOnlyByModeVfs.h"
#include "tests/support/SerialReading.h"
#include "tests/support/SweepParts.h"

namespace {

namespace fs = std::filesystem;

using Kind = WorkingDatabaseDamage::Kind;

class ReadOnlyWorkingFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"profiles", "start"})
            fs::create_directories(folder.Root() / name);
    }

    // The file's header with its write version (byte 18) raised from 2 to 3.
    static std::string WriteVersionRaised(std::string file)
    {
        EXPECT_EQ(2, int(file[18]));
        file[18] = char(file[18] ^ 0x01);
        return file;
    }
    std::string File(const std::string& name) const { return folder.File(name + "/KOLM_tmp.db"); }
    static mode_t ModeOf(const std::string& path)
    {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    // The mode the program gives a file it makes: 0666 less the umask.
    static mode_t NewFileMode()
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }
    std::string Kept() const { return folder.File("start/KOLM_tmp_unreadable_20261216100007.db"); }

    // A working database of the folder `name` holding tests `first` to
    // `last` written by the program, its writer still running.
    std::unique_ptr<TestDatabase> Running(const std::string& name, int first, int last)
    {
        auto writer = WorkingFileWithSerials(folder.File(name + "/"), first, last);
        EXPECT_TRUE(writer);
        return writer;
    }

    // The bytes of a file whose tests 1 to 5 are in it and 6 and 7 in its
    // log (and of the log's index, when asked), as a crash leaves them.
    void CrashedFileAndLog(std::string& file, std::string& log, std::string* index = nullptr)
    {
        Running("crashed", 1, 5).reset();
        auto writer = Running("crashed", 6, 7);
        file = ReadBytes(File("crashed"));
        log = ReadBytes(File("crashed") + "-wal");
        if (index)
            *index = ReadBytes(File("crashed") + "-shm");
    }

    // The folder "start" anew, holding the file, its log and the log's index
    // (each none when empty), each of the mode given (0: as made).
    void Lay(const std::string& file, const std::string& log, const std::string& index = {}, mode_t mode = 0)
    {
        // The last start's reader goes first: it reads the file on a thread.
        db.TakeStartReader().reset();
        db.CloseConnection();
        fs::remove_all(folder.Root() / "start");
        for (const auto& [suffix, bytes] : {std::pair{"", &file}, {"-wal", &log}, {"-shm", &index}})
            if (!bytes->empty()) {
                WriteBytes(File("start") + suffix, *bytes);
                if (mode != 0) {
                    ASSERT_EQ(0, ::chmod((File("start") + suffix).c_str(), mode));
                }
            }
    }
    // The start in the folder "start", its restore question answered Yes.
    bool Start()
    {
        asked.clear();
        db.SetClock([] { return StartTimeAt(7); });
        return bool(db.OpenTempDatabase([this](int rows, const WorkingFileAside*) {
            asked.push_back(rows);
            return true;
        }));
    }

    AppTestFolder folder;
    TestDatabase db{folder.Folder() + CString(u"start/")};
    std::vector<int> asked;
};

// Nothing beside the file, or a damaged log beside it: the set is kept aside
// byte for byte, the tests SQLite reads are offered in a file the program
// writes, and Open Database gives them back from the kept set. Beside its
// own whole log SQLite reads the header page from the log, whose images of it
// it writes: nothing is wrong then.
TEST_F(ReadOnlyWorkingFileTest, TheStartGoesOnWithAFileItCanWriteAndKeepsTheOtherAside)
{
    std::string file;
    std::string log;
    CrashedFileAndLog(file, log);
    const std::string readOnly = WriteVersionRaised(file);
    // A byte of the first frame's page: SQLite proves no frame of the log.
    std::string damagedLog = log;
    damagedLog[32 + 24 + 1000] = char(damagedLog[32 + 24 + 1000] ^ 0x01);
    const struct {
        const char* name;
        std::string log;
        std::vector<int> serials;  // the tests offered, and given back by Open Database
        std::optional<Kind> kept;  // how the start kept the set aside, if it did
        TakenIn::SideFile takenLog;
    } cases[] = {
        {"nothing beside", "", SerialRange(1, 5), Kind::ReadOnly, TakenIn::SideFile::None},
        {"a damaged log beside", damagedLog, SerialRange(1, 5), Kind::LogInPart, TakenIn::SideFile::NotApplied},
        {"its own log beside", log, SerialRange(1, 7), std::nullopt, TakenIn::SideFile::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(readOnly, c.log);
        ASSERT_EQ(1, Start());
        EXPECT_EQ(std::vector<int>{int(c.serials.size())}, asked);
        EXPECT_EQ(c.serials, ListedSerials(db));
        EXPECT_TRUE(StoreSerials(db, 8, 8)) << "a test stored after the start";
        std::vector<int> afterwards = c.serials;
        afterwards.push_back(8);
        EXPECT_EQ(afterwards, ListedSerials(db));
        db.CloseConnection();
        if (!c.kept) {
            EXPECT_TRUE(db.StartDamages().empty());
            continue;
        }
        ASSERT_EQ(1u, db.StartDamages().size());
        const WorkingDatabaseDamage& damage = db.StartDamages()[0];
        EXPECT_EQ(*c.kept, damage.kind);
        EXPECT_EQ(CString(Kept()), damage.keptAs);
        EXPECT_EQ(!c.log.empty(), damage.log);
        EXPECT_FALSE(damage.writeRefused) << "the system lets the program write it: its header is the cause";
        EXPECT_TRUE(readOnly == ReadBytes(Kept())) << "the file kept as it was";
        EXPECT_EQ(c.log, ReadBytes(Kept() + "-wal"));
        EXPECT_EQ(c.log.empty(), !fs::exists(Kept() + "-wal"));
        EXPECT_FALSE(fs::exists(Kept() + "-shm"));
        EXPECT_FALSE(fs::exists(Kept() + "-journal"));

        // SQLite, on a copy of the set, is the referee of what it reads.
        fs::remove_all(folder.Root() / "referee");
        WriteBytes(folder.File("referee/x.db"), readOnly);
        if (!c.log.empty())
            WriteBytes(folder.File("referee/x.db-wal"), c.log);
        EXPECT_EQ(std::to_string(c.serials.size()),
                  RawSqlite(folder.File("referee/x.db")).Value("select count(*) from kolm_test_data"));

        TestDatabase other(folder.Folder() + CString(u"profiles/"));
        ASSERT_TRUE(other.OpenTempDatabase());
        WorkingFileAside aside;
        TakenIn taken;
        ASSERT_EQ(TestDatabase::TakeInResult::Replaced, other.TakeIn(CString(Kept()), aside, taken));
        EXPECT_EQ(int(c.serials.size()), taken.tests);
        EXPECT_EQ(c.takenLog, taken.log);
        EXPECT_EQ(c.serials, ListedSerials(other));
        EXPECT_TRUE(StoreSerials(other, 9, 9));
        EXPECT_TRUE(readOnly == ReadBytes(Kept())) << "the kept file unchanged by Open Database";
        EXPECT_EQ(c.log, ReadBytes(Kept() + "-wal"));
    }
}

// A working file whose mode refuses writing, alone or with its own log (a
// folder copied from a read-only medium keeps both so): it is kept aside as
// it is, with its log, told as refused by the system (not by its header),
// and a file of the program's own mode, which SQLite writes, takes its place
// with every test SQLite reads of them, offered at the restore question.
// The next start keeps nothing again.
TEST_F(ReadOnlyWorkingFileTest, AFileWhoseModeRefusesWritingIsReplacedByOneOfTheProgramsMode)
{
    std::string file;
    std::string log;
    CrashedFileAndLog(file, log);
    const ReadOnlyByModeVfs vfs;
    const struct {
        const char* name;
        std::string log;
        mode_t mode;
        std::vector<int> serials;
    } cases[] = {
        {"alone, 0444", "", 0444, SerialRange(1, 5)},
        {"alone, 0550", "", 0550, SerialRange(1, 5)},
        {"with its own log, 0444", log, 0444, SerialRange(1, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(file, c.log);
        for (const std::string& path : {File("start"), File("start") + "-wal"})
            if (fs::exists(path)) {
                ASSERT_EQ(0, ::chmod(path.c_str(), c.mode));
            }
        ASSERT_EQ(1, Start());
        EXPECT_EQ(std::vector<int>{int(c.serials.size())}, asked);
        EXPECT_EQ(c.serials, ListedSerials(db));
        EXPECT_TRUE(StoreSerials(db, 8, 8)) << "a test stored after the start";
        EXPECT_EQ(NewFileMode(), ModeOf(File("start")));
        ASSERT_EQ(1u, db.StartDamages().size());
        EXPECT_EQ(Kind::ReadOnly, db.StartDamages()[0].kind);
        EXPECT_TRUE(db.StartDamages()[0].writeRefused) << "its mode is the cause";
        EXPECT_EQ(CString(Kept()), db.StartDamages()[0].keptAs);
        EXPECT_EQ(!c.log.empty(), db.StartDamages()[0].log);
        db.CloseConnection();
        EXPECT_TRUE(file == ReadBytes(Kept())) << "the file kept as it was";
        EXPECT_EQ(c.mode, ModeOf(Kept()));
        EXPECT_EQ(c.log.empty(), !fs::exists(Kept() + "-wal"));
        EXPECT_TRUE(c.log == ReadBytes(Kept() + "-wal")) << "the log kept as it was";

        ASSERT_EQ(1, Start());
        EXPECT_TRUE(db.StartDamages().empty()) << "kept again";
        std::vector<int> afterwards = c.serials;
        afterwards.push_back(8);
        EXPECT_EQ(afterwards, ListedSerials(db));
    }
}

// The file calls of a file system that refuses a second name with `error`,
// and the making of a file of the kept set's name (its copy) with
// `copyError` (0: makes it).
ReplaceFileCalls SecondNameRefused(int error, int copyError = 0)
{
    ReplaceFileCalls calls = FailingFileCalls([copyError](FileCall call, const std::string& path) {
        return call == FileCall::Create && path.find("/.KOLM_tmp_unreadable_") != std::string::npos ? copyError : 0;
    });
    calls.link = [error](const std::string&, const std::string&) {
        errno = error;
        return false;
    };
    return calls;
}

// The working file cannot be kept aside (its second name refused for want
// of room, when no copy is tried; its second name and its copy refused; no
// room for its copy where a file system gives no second name), or the new
// file cannot take the working name: the start refuses and changes nothing
// (the working file under its name alone, nothing kept), and the retry goes
// on.
TEST_F(ReadOnlyWorkingFileTest, AReplacementThatFailsRefusesTheStartAndChangesNothing)
{
    Running("crashed", 1, 3).reset();
    const std::string readOnly = WriteVersionRaised(ReadBytes(File("crashed")));
    const auto noRoomForTheCopy = [] {
        ReplaceFileCalls calls = FailingFileCalls([](FileCall call, const std::string& path) {
            return call == FileCall::Create && path.find("/.KOLM_tmp_unreadable_") != std::string::npos ? ENOSPC : 0;
        });
        calls.link = NoSecondNamesNorSwaps().link;
        return calls;
    };
    const auto workingNameRefused = [this] {
        return FailingFileCalls([this](FileCall call, const std::string& path) {
            return call == FileCall::Rename && path == File("start") ? EIO : 0;
        });
    };
    const struct {
        const char* name;
        ReplaceFileCalls calls;
        RefusalCause why;
    } cases[] = {
        {"its second name refused for want of room", SecondNameRefused(ENOSPC), RefusalCause::NoRoom},
        {"its second name and its copy refused", SecondNameRefused(EIO, EIO), RefusalCause::Failed},
        {"no room for its copy", noRoomForTheCopy(), RefusalCause::NoRoom},
        {"the new file refused the working name", workingNameRefused(), RefusalCause::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(readOnly, "");
        db.SetFileCalls(c.calls);
        asked.clear();
        db.SetClock([] { return StartTimeAt(7); });
        const StartResult refused = db.OpenTempDatabase([this](int rows, const WorkingFileAside*) {
            asked.push_back(rows);
            return true;
        });
        db.SetFileCalls(SystemReplaceFileCalls());
        ASSERT_FALSE(refused);
        EXPECT_EQ(c.why, *refused.refused);
        EXPECT_TRUE(refused.kept.empty());
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ((std::map<std::string, std::string>{{"KOLM_tmp.db", readOnly}}),
                  FilesAsTheyAre(folder.Root() / "start"));
        struct stat working {};
        ASSERT_EQ(0, ::stat(File("start").c_str(), &working));
        EXPECT_EQ(1u, working.st_nlink) << "the working file under another name too";

        ASSERT_EQ(1, Start());
        EXPECT_EQ(std::vector<int>{3}, asked);
        ASSERT_EQ(1u, db.StartDamages().size());
        EXPECT_TRUE(readOnly == ReadBytes(Kept()));
    }
}

// A second name refused for any cause but room (the file system gives none,
// or none across what it takes for two devices, or none to another's file,
// or no more to this one, or fails at it) is made up for by a byte-for-byte
// copy: the start goes on with the new file, the set kept as it was.
TEST_F(ReadOnlyWorkingFileTest, ASecondNameRefusedForAnyCauseButRoomIsMadeUpForByACopy)
{
    Running("crashed", 1, 3).reset();
    const std::string readOnly = WriteVersionRaised(ReadBytes(File("crashed")));
    for (const int error : {EXDEV, EPERM, EOPNOTSUPP, EMLINK, ENOSYS, EIO}) {
        SCOPED_TRACE(std::strerror(error));
        Lay(readOnly, "");
        const ReplaceFileCalls calls = SecondNameRefused(error);
        db.SetFileCalls(calls);
        const bool started = Start();
        db.SetFileCalls(SystemReplaceFileCalls());
        ASSERT_TRUE(started);
        EXPECT_EQ(std::vector<int>{3}, asked);
        ASSERT_EQ(1u, db.StartDamages().size());
        EXPECT_EQ(Kind::ReadOnly, db.StartDamages()[0].kind);
        EXPECT_EQ(CString(Kept()), db.StartDamages()[0].keptAs);
        EXPECT_EQ(SerialRange(1, 3), ListedSerials(db));
        db.CloseConnection();
        EXPECT_TRUE(readOnly == ReadBytes(Kept())) << "the file kept as it was";
    }
}

// Killed at any step, the start loses nothing, on a file system that gives a
// file a second name and on one that gives none (the file then kept as a
// copy); the first takes no rename flags, which this start's steps would not
// use where a file system takes them. The file, whose mode refuses writing,
// lies with its log, which holds tests, and the log's index, as a crash
// leaves them: the working name holds that file with its log (judged again
// at the next start) or the new file with every test, never neither; the
// file and its log are kept aside as they were, once, and no kept set's name
// ever holds the program's own new file.
class KilledReadOnlyStartTest : public ReadOnlyWorkingFileTest, public ::testing::WithParamInterface<SweepPartOf> {};

TEST_P(KilledReadOnlyStartTest, AStartKilledAtAnyStepLosesNothing)
{
    std::string file;
    std::string log;
    std::string index;
    CrashedFileAndLog(file, log, &index);
    ASSERT_FALSE(log.empty());
    ASSERT_FALSE(index.empty());
    const ReadOnlyByModeVfs vfs;
    const CString profiles = folder.Folder() + CString(u"start/");
    const std::vector<std::string> keptNames = {fs::path(Kept()).filename().string(),
                                                fs::path(Kept() + "-wal").filename().string()};
    const struct {
        const char* name;
        const ReplaceFileCalls& calls;
    } systems[] = {
        {"second names", NoRenameFlags()},
        {"no second names nor swaps", NoSecondNamesNorSwaps()},
    };
    for (const auto& system : SweepPart(systems, GetParam())) {
        SCOPED_TRACE(system.name);
        int steps = 0;
        {
            Lay(file, log, index, 0444);
            DyingFileCalls counted(1 << 30, system.calls);
            TestDatabase whole(profiles);
            whole.SetFileCalls(counted.calls);
            ASSERT_TRUE(whole.OpenTempDatabase([](int, const WorkingFileAside*) { return true; }));
            ASSERT_EQ(1u, whole.StartDamages().size());
            steps = counted.Made();
        }
        ASSERT_GT(steps, 2);
        for (int kill = 0; kill < steps; ++kill) {
            SCOPED_TRACE("killed after step " + std::to_string(kill));
            Lay(file, log, index, 0444);
            ASSERT_TRUE(StartKilledAfter(profiles, folder.Path("temporaries.lst"), kill, system.calls));
            RemoveRecordedTemporaries(folder.Path("temporaries.lst"));
            db.SetFileCalls(system.calls);
            ASSERT_EQ(1, Start());
            db.SetFileCalls(SystemReplaceFileCalls());
            EXPECT_EQ(std::vector<int>{7}, asked);
            EXPECT_EQ(SerialRange(1, 7), ListedSerials(db));
            EXPECT_TRUE(StoreSerials(db, 8, 8));
            db.CloseConnection();
            std::vector<std::string> kept;
            for (const auto& entry : fs::directory_iterator(folder.Root() / "start"))
                if (entry.path().filename().string().starts_with("KOLM_tmp_unreadable_"))
                    kept.push_back(entry.path().filename().string());
            std::sort(kept.begin(), kept.end());
            EXPECT_EQ(keptNames, kept) << "kept once, the file with its log";
            EXPECT_TRUE(ReadBytes(Kept()) == file) << "the file kept as it was";
            EXPECT_TRUE(ReadBytes(Kept() + "-wal") == log) << "the log kept as it was";
            EXPECT_FALSE(fs::exists(folder.File("start/renames-begun.lst"))) << "the record of renames left";
        }
    }
}

KOLM_SWEEP_IN_PARTS(KilledReadOnlyStartTest);

}  // namespace
