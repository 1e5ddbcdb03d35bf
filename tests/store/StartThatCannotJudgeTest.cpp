// A start that cannot judge the working file (no room for the private copies,
// for SQLite's recovery of them or for its log on a disk without inodes, files
// another program keeps changing, an
// interrupted archive's note that another program's write lock keeps
// unfinished) changes nothing of the file and what lies beside it, says why,
// and leaves the file refused by the store itself: no read, reader thread,
// insert, archive or copy lets SQLite open it, until a start (a retry, once
// the cause is gone) ends well. And what the start keeps aside is kept once
// per damage: a second damage, or a later one beside the same side files,
// gets a set of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ReplaceFile.h"
#include "records/SpectDataInfo.h"
#include "store/PrivateRecovery.h"
#include "store/RefusalCause.h"
#include "store/StoredTestReader.h"
#include "store/TestDatabase.h"
#include "store/TestRows.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/CrashImages.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/DiskWithoutInodes.h"
#include "tests/support/FullDiskVfs.h"
#include "tests/support/LeftWorkingFiles.h"
#include "tests/support/OtherProgramWrites.h"
#include "tests/support/RawSqlite.h"
#include "tests/support/UnwritableFilesVfs.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> SerialsIn(const std::string& path)
{
    std::vector<std::string> serials;
    for (const auto& row : RawSqlite(path).Rows("select SN from kolm_test_data order by ID"))
        serials.push_back(row[0]);
    return serials;
}

class StartThatCannotJudgeTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(folder.Root() / "profiles"); }
    std::string Profiles() const { return folder.File("profiles/"); }
    std::string Working() const { return folder.File("profiles/KOLM_tmp.db"); }
    void LeaveTestsInTheLog() { ASSERT_TRUE(::LeaveTestsInTheLog(Profiles(), 3)); }
    StartResult Start()
    {
        db.SetClock([] { return StartTimeAt(7); });
        return db.OpenTempDatabase([this](int rows, const WorkingFileAside*) {
            asked.push_back(rows);
            return true;
        });
    }

    // Every way into the working file is refused and changes nothing.
    void ExpectEveryOperationRefused()
    {
        std::vector<int> ids;
        EXPECT_EQ(0, db.LoadTestIds(ids));
        EXPECT_TRUE(ids.empty());
        int count = -1;
        EXPECT_EQ(0, db.CountTestRecords(count));
        CSpectDataInfo record;
        EXPECT_EQ(0, db.LoadTestRecords(1, record));
        CSpectDataInfo reading = SerialReading(9);
        EXPECT_NE(TestDatabase::kInsertStored, db.InsertTestRecord(reading));
        EXPECT_FALSE(db.PutAside().done);
        EXPECT_EQ(0, db.EnsureWorkingFile());
        EXPECT_NE(TestDatabase::HandOutResult::Saved, db.HandOut(CString::FromUtf8(folder.File("copy.db"))));
        WorkingFileAside aside;
        TakenIn taken;
        EXPECT_NE(TestDatabase::TakeInResult::Replaced,
                  db.TakeIn(CString::FromUtf8(folder.File("chosen.db")), aside, taken));
        // Any other object of the store on the file, a reader thread's included.
        TestRows other(TestDatabase::WorkingFile(CString::FromUtf8(Profiles())));
        EXPECT_EQ(0, other.LoadTestIds(ids));
        StoredTestReader reader(CString::FromUtf8(Profiles()), -1, 2);
        const StoredTestReader::Run run = reader.Next();
        EXPECT_TRUE(run.last);
        EXPECT_TRUE(run.records.empty());
    }

    AppTestFolder folder;
    TestDatabase db{folder.Folder() + CString(u"profiles/")};
    std::vector<int> asked;
};

// The causes, each: refused, told why, nothing changed on the disk and
// every operation of the store refused in between; the start again once the
// cause is gone ends well and the file is what it should be.
TEST_F(StartThatCannotJudgeTest, AStartThatCannotJudgeChangesNothingUntilItCan)
{
    {
        // A database another program may take in while the file is refused.
        RawSqlite chosen(folder.File("chosen.db"));
        chosen.Exec("create table x(y)");
    }
    FullDiskVfs disk;
    UnwritableFilesVfs logRefused("-wal");
    DiskWithoutInodes inodes;
    const ReplaceFileCalls withoutInodes = DiskWithoutInodes::Calls();
    ReplaceFileCalls calls = withoutInodes;
    std::function<void(const std::string& path)> whenCopied;
    bool full = false;
    calls.createFile = [&](const std::string& path, mode_t mode) {
        const bool privateCopy = path.find("/.recovery.") != std::string::npos;
        if (privateCopy && full) {
            errno = ENOSPC;
            return -1;
        }
        if (privateCopy && whenCopied)
            whenCopied(path);
        return withoutInodes.createFile(path, mode);
    };
    db.SetFileCalls(calls);
    std::unique_ptr<OtherProgramWrites> lock;
    std::unique_ptr<RawSqlite> writer;
    char original = 0;
    const auto lastByte = [&] { return ReadBytes(Working()).back(); };
    const auto writeLastByte = [&](char byte) {
        ASSERT_TRUE(WriteWithinOneTick(Working(), off_t(fs::file_size(Working()) - 1), byte));
    };

    const struct {
        const char* name;
        RefusalCause why;
        std::function<void()> cause;
        // What the other program itself did undone, before the files are compared.
        std::function<void()> settle;
        std::function<void()> gone;
        std::vector<int> offered;  // at the start once the cause is gone
        std::vector<int> ids;
    } cases[] = {
        {"no room for the private copies",
         RefusalCause::NoRoom,
         [&] {
             LeaveTestsInTheLog();
             full = true;
         },
         [] {},
         [&] { full = false; },
         {3},
         {1, 2, 3}},
        // The copies made, SQLite meets a full disk as it recovers them: its
        // log is not taken for one it cannot recover.
        {"no room for SQLite's recovery of the copies",
         RefusalCause::NoRoom,
         [&] {
             LeaveTestsInTheLog();
             disk.SetFull(true);
         },
         [] {},
         [&] { disk.SetFull(false); },
         {3},
         {1, 2, 3}},
        // A file in the log's format with nothing beside it: SQLite must
        // make the log's index to read it, which a full disk refuses. That
        // says nothing of the file. SQLite's own empty log and index, which
        // it makes before it meets the full disk, are all that is new.
        {"no room for SQLite's index of the log",
         RefusalCause::NoRoom,
         [&] {
             ASSERT_TRUE(WorkingFileWithTests(Profiles(), 3));
             disk.SetFull(true);
         },
         [&] {
             EXPECT_EQ(0u, fs::file_size(Working() + "-wal"));
             fs::remove(Working() + "-wal");
             fs::remove(Working() + "-shm");
         },
         [&] { disk.SetFull(false); },
         {3},
         {1, 2, 3}},
        // The same file on a disk with blocks free but no inode left: SQLite
        // cannot make the log and says only that it could not open a file
        // (the error of its retry to open the log only to read, ENOENT).
        // The disk itself tells that it has no room for a new file; nothing
        // is made.
        {"no inode for SQLite's log",
         RefusalCause(RefusalCause::NoRoom, RefusalCause::NoInode),
         [&] {
             ASSERT_TRUE(WorkingFileWithTests(Profiles(), 3));
             inodes.SetInodes(false);
         },
         [] {},
         [&] { inodes.SetInodes(true); },
         {3},
         {1, 2, 3}},
        // The same file where the folder gives SQLite no leave to make its log.
        {"no leave for SQLite's log",
         RefusalCause::NotWritable,
         [&] {
             ASSERT_TRUE(WorkingFileWithTests(Profiles(), 3));
             logRefused.SetRefusing(true);
         },
         [] {},
         [&] { logRefused.SetRefusing(false); },
         {3},
         {1, 2, 3}},
        // While its log is copied another program writes the file again,
        // within one tick of the clock, at every try.
        {"files that keep changing",
         RefusalCause::KeepsChanging,
         [&] {
             LeaveTestsInTheLog();
             original = lastByte();
             whenCopied = [&](const std::string& path) {
                 if (path.ends_with("-wal"))
                     writeLastByte(char(~lastByte()));
             };
         },
         [&] {
             whenCopied = nullptr;
             if (lastByte() != original)
                 writeLastByte(original);
         },
         [] {},
         {3},
         {1, 2, 3}},
        // The exit's archive by copying killed once the archive had its
        // name: finishing it takes the tests out of the working file, which
        // another program's write lock refuses.
        {"a note another program's write lock keeps unfinished",
         RefusalCause::InUse,
         [&] {
             ASSERT_TRUE(LeaveInterruptedArchive(Profiles(), 3));
             lock = std::make_unique<OtherProgramWrites>(Working());
         },
         [] {},
         [&] { lock.reset(); },
         {},
         {}},
        // Another program in the middle of writing the file on the rollback
        // journal holds all of it (its exclusive lock): the tables cannot be
        // read, which says nothing of the file.
        {"a file another program is writing",
         RefusalCause::InUse,
         [&] {
             ASSERT_TRUE(WorkingFileWithTests(Profiles(), 3));
             writer = std::make_unique<RawSqlite>(Working());
             writer->Exec("pragma journal_mode=delete");
             writer->Exec("begin exclusive");
         },
         [] {},
         [&] { writer.reset(); },
         {3},
         {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.TakeStartReader().reset();
        db.CloseConnection();
        fs::remove_all(folder.Root() / "profiles");
        fs::create_directories(folder.Root() / "profiles");
        asked.clear();
        c.cause();
        const std::map<std::string, std::string> before = FilesAsTheyAre(folder.Root() / "profiles");
        const std::size_t logged = folder.Log().size();

        const StartResult refused = Start();
        ASSERT_TRUE(refused.refused.has_value());
        EXPECT_EQ(c.why, *refused.refused);
        EXPECT_EQ(c.why.detail, refused.refused->detail);
        // The whole-file check, run beside the start, says the start's cause
        // where it could not read the file: nothing was found damaged.
        const std::string lines = folder.Log().substr(logged);
        EXPECT_EQ(std::string::npos, lines.find("damaged")) << lines;
        EXPECT_EQ(lines.find("not checked"), lines.find("not checked" + RefusalLogText(c.why).ToUtf8())) << lines;
        EXPECT_TRUE(refused.kept.empty());
        EXPECT_FALSE(refused.archived.done);
        EXPECT_TRUE(asked.empty()) << "nothing was offered";
        EXPECT_TRUE(db.StartDamages().empty());
        ExpectEveryOperationRefused();
        c.settle();
        const std::map<std::string, std::string> after = FilesAsTheyAre(folder.Root() / "profiles");
        for (const auto& [name, bytes] : after)
            EXPECT_TRUE(before.count(name) && before.at(name) == bytes) << name << " made or changed";
        for (const auto& [name, bytes] : before)
            EXPECT_TRUE(after.count(name)) << name << " gone";
        c.gone();

        ASSERT_TRUE(Start());
        EXPECT_EQ(c.offered, asked);
        std::vector<int> ids;
        ASSERT_EQ(1, db.LoadTestIds(ids));
        EXPECT_EQ(c.ids, ids);
        // The exit puts aside what the file holds, and only that: each test
        // in one archive.
        db.SetClock([] { return StartTimeAt(30); });
        ASSERT_TRUE(db.PutAside().done);
        std::vector<std::string> archived;
        int archives = 0;
        for (const fs::path& file : DatabaseFiles(folder.Root() / "profiles"))
            if (file.extension() == ".db" && file.filename() != "KOLM_tmp.db") {
                ++archives;
                for (const std::string& serial : SerialsIn(file.string()))
                    archived.push_back(serial);
            }
        std::sort(archived.begin(), archived.end());
        EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), archived);
        EXPECT_EQ(1, archives);
    }
    db.SetFileCalls(SystemReplaceFileCalls());
}

// Copies taken while another program writes a file are not taken for the
// files as they were, though its size, time of modification and inode stay the
// same: the files are read again once all are copied, and copied again until
// they hold still, or refused as in use.
TEST_F(StartThatCannotJudgeTest, CopiesTakenWhileAnotherProgramWritesAreNotTakenForTheFiles)
{
    LeaveTestsInTheLog();
    const std::string file = ReadBytes(Working());
    const std::string log = ReadBytes(Working() + "-wal");
    const struct {
        const char* name;
        int writes;  // the copies of the log during which the file is written
        PrivateRecovery::Copied copied;
    } cases[] = {
        {"written once", 1, PrivateRecovery::Copied::Yes},
        {"written at every copy", 1 << 30, PrivateRecovery::Copied::InUse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Working(), file);
        int writes = c.writes;
        ReplaceFileCalls calls = SystemReplaceFileCalls();
        calls.createFile = [&](const std::string& path, mode_t mode) {
            // The file was copied just before its log.
            if (path.ends_with("-wal") && writes-- > 0) {
                EXPECT_TRUE(WriteWithinOneTick(Working(), 200, char(ReadBytes(Working())[200] ^ 0x5A)));
            }
            return SystemReplaceFileCalls().createFile(path, mode);
        };
        PrivateRecovery copy(CString::FromUtf8(Profiles()), calls);
        ASSERT_EQ(c.copied, copy.Copy(CString::FromUtf8(Working())));
        if (c.copied == PrivateRecovery::Copied::Yes) {
            EXPECT_TRUE(ReadBytes(copy.Original("")) == ReadBytes(Working())) << "the file copied as it is now";
            EXPECT_TRUE(ReadBytes(copy.Original("-wal")) == log);
        }
    }
}

// A second damage never goes into a set kept before, and a set is taken for
// the files found now only when it holds their very bytes: in the same start
// (the file recovered without a log not its own is found damaged), at a later
// start with the same journal beside another file, and for a file renamed
// aside at the name of a set kept without its file.
TEST_F(StartThatCannotJudgeTest, ASecondDamageIsNeverFiledIntoAnEarlierKeptSet)
{
    using Kind = WorkingDatabaseDamage::Kind;
    const std::string profiles = folder.File("profiles");
    const auto closedWith = [&](const std::string& name, int first, int last) {
        TestDatabase made(CString::FromUtf8(folder.File(name + "/")));
        EXPECT_TRUE(made.OpenTempDatabase());
        for (int serial = first; serial <= last; ++serial) {
            CSpectDataInfo r = SerialReading(serial);
            EXPECT_EQ(0, made.InsertTestRecord(r));
        }
        made.CloseConnection();
        return ReadBytes(folder.File(name + "/KOLM_tmp.db"));
    };
    // A file restored from a backup, damaged where only a whole-file check
    // looks, beside the log of another run.
    std::string restored = closedWith("backup", 1, 3);
    WriteBytes(folder.File("broken.db"), restored);
    ASSERT_TRUE(BreakAnOverflowChain(folder.File("broken.db")));
    const std::string broken = ReadBytes(folder.File("broken.db"));
    auto other = std::make_unique<TestDatabase>(CString::FromUtf8(folder.File("other/")));
    ASSERT_TRUE(other->OpenTempDatabase());
    CSpectDataInfo r = SerialReading(11);
    ASSERT_EQ(0, other->InsertTestRecord(r));
    const std::string otherLog = ReadBytes(folder.File("other/KOLM_tmp.db-wal"));
    other.reset();
    fs::create_directories(folder.Root() / "journal");
    const std::string journal = CrashedWithJournal(folder.File("journal/x.db")).side;
    const std::string another = closedWith("another", 4, 6);
    const std::string garbage(8192, 'x');
    const std::string kept = profiles + "/KOLM_tmp_unreadable_20261216100007";

    const struct {
        const char* name;
        // Each start: the working file and a side file (name and bytes).
        struct Lay {
            std::string file;
            std::string side;
            std::string sideBytes;
        };
        std::vector<Lay> starts;
        std::vector<Kind> lastDamages;
        // The sets kept in the end: each file's name and bytes.
        std::map<std::string, std::string> sets;
    } cases[] = {
        {"the recovered file found damaged in the same start",
         {{broken, "-wal", otherLog}},
         {Kind::LogNotOwn, Kind::Damaged},
         {{".db", broken}, {".db-wal", otherLog}, {"_1.db", ""}}},
        {"the same journal beside another file at a later start",
         {{restored, "-journal", journal}, {another, "-journal", journal}},
         {Kind::NothingUsed},
         {{".db", restored}, {".db-journal", journal}, {"_1.db", another}, {"_1.db-journal", journal}}},
        {"an unreadable file at the name of a set kept without its file",
         {{"", "-wal", otherLog}, {garbage, "", ""}},
         {Kind::Unreadable},
         {{".db-wal", otherLog}, {"_1.db", garbage}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(profiles);
        for (const auto& lay : c.starts) {
            db.CloseConnection();
            if (!lay.file.empty())
                WriteBytes(Working(), lay.file);
            if (!lay.side.empty())
                WriteBytes(Working() + lay.side, lay.sideBytes);
            asked.clear();
            ASSERT_TRUE(Start());
        }
        std::vector<Kind> kinds;
        for (const WorkingDatabaseDamage& damage : db.StartDamages())
            kinds.push_back(damage.kind);
        EXPECT_EQ(c.lastDamages, kinds);
        EXPECT_TRUE(asked.empty());
        std::map<std::string, std::string> sets;
        for (const auto& entry : fs::directory_iterator(profiles)) {
            const std::string name = entry.path().string();
            if (name.starts_with(kept))
                sets[name.substr(kept.size())] = ReadBytes(entry.path());
        }
        ASSERT_EQ(c.sets.size(), sets.size());
        for (const auto& [suffix, bytes] : c.sets) {
            SCOPED_TRACE(suffix);
            ASSERT_EQ(1u, sets.count(suffix));
            if (!bytes.empty()) {
                EXPECT_TRUE(bytes == sets[suffix]) << "kept as it was";
            }
        }
        // Each damage names its own set.
        for (std::size_t i = 1; i < db.StartDamages().size(); ++i)
            EXPECT_NE(db.StartDamages()[i - 1].keptAs, db.StartDamages()[i].keptAs);
    }
}

}  // namespace
