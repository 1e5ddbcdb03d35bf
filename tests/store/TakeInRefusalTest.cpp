// Open Database taking nothing the operator did not agree to, and nothing it
// did not judge: a journal SQLite could play only in part is played only where
// it may hold the file's state, and never offered otherwise; nothing is taken
// without room on the disk for its recovery or for the new file, and the full
// disk is told, also where it has blocks but no inode left; a working file
// whose tests cannot be counted is never
// replaced without an archive.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "records/SpectDataInfo.h"
#include "store/TestDatabase.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/CrashImages.h"
#include "tests/support/DiskWithoutInodes.h"
#include "tests/support/FailingFileCalls.h"
#include "tests/support/FullDiskVfs.h"
#include "tests/support/LeftWorkingFiles.h"
#include "tests/support/ListedSerials.h"
#include "tests/support/RawSqlite.h"
#include "tests/support/SerialReading.h"

namespace {

namespace fs = std::filesystem;

using SideFile = TakenIn::SideFile;

class TakeInRefusalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder.Root() / "profiles");
        db.SetFileCalls(calls);
    }

    // A working database of the folder `name` holding tests `first` to
    // `last`, its writer still running: its log holds them.
    std::unique_ptr<TestDatabase> Running(const std::string& name, int first, int last)
    {
        auto writer = WorkingFileWithSerials(folder.File(name + "/"), first, last);
        EXPECT_TRUE(writer && writer->StartDamages().empty());
        return writer;
    }
    std::string File(const std::string& name) const { return folder.File(name + "/KOLM_tmp.db"); }

    // Files to choose in "chosen/": the set of the running "crashed" (tests
    // 1 to 5 in its log); a file on the log with nothing beside it, whose
    // reading makes the log and its index; and one on the rollback journal,
    // which SQLite reads as it is (tests 1 to 3 each). The working file then
    // holds tests 21 and 22.
    struct ChosenFiles {
        std::string set, logged, plain;
    };
    ChosenFiles ChooseBesideTwoTests()
    {
        const ChosenFiles chosen{folder.File("chosen/set.db"), folder.File("chosen/logged.db"),
                                 folder.File("chosen/plain.db")};
        WriteBytes(chosen.set, ReadBytes(File("crashed")));
        WriteBytes(chosen.set + "-wal", ReadBytes(File("crashed") + "-wal"));
        Running("logged", 1, 3).reset();
        WriteBytes(chosen.logged, ReadBytes(File("logged")));
        WriteBytes(chosen.plain, ReadBytes(File("logged")));
        RawSqlite(chosen.plain).Exec("pragma journal_mode=delete");
        EXPECT_TRUE(db.OpenTempDatabase());
        EXPECT_TRUE(StoreSerials(db, 21, 22));
        db.CloseConnection();
        return chosen;
    }

    AppTestFolder folder;
    ReplaceFileCalls calls = SystemReplaceFileCalls();
    TestDatabase db{folder.Folder() + CString(u"profiles/")};
};

// The journal with a byte its checksum reads damaged in its second record:
// SQLite would play the first record (the header page) and stop there.
std::string DamagedPastItsHeaderPage(std::string journal)
{
    // The sector size at byte 20, the count of records at byte 8; each record
    // a page number, the page and a checksum.
    const std::size_t sector = std::size_t(std::uint8_t(journal[22])) << 8 | std::uint8_t(journal[23]);
    const std::size_t record = 4 + 4096 + 4;
    EXPECT_EQ(std::string("\0\0\0\1", 4), journal.substr(sector, 4)) << "the header page first";
    EXPECT_GE(std::uint8_t(journal[11]), 2);
    journal[sector + record + 4 + 4096 - 200] ^= 0x01;
    return journal;
}

// A journal SQLite could play only in part that may not hold the file's
// state: the file's own beside the file's own log (written after any journal
// of it: the log is applied, the journal not), and journals of other
// databases (another program's, another working file's), whose header page
// is not the file's. None is offered to be played in part: the file is taken
// without it, with consent or without, and the operator told so.
TEST_F(TakeInRefusalTest, AJournalThatMayNotHoldTheFilesStateIsNeverOfferedInPart)
{
    // Twenty tests changed in place by a writer killed before its commit;
    // then, rolled back, written on through the log with two more tests.
    Running("own", 1, 20).reset();
    const std::string ownJournal = JournalOfAKilledWriter(File("own"), "update kolm_test_data set Ri=randomblob(60)");
    const std::string ownFile = ReadBytes(File("own"));
    fs::create_directories(folder.Root() / "logged");
    WriteBytes(File("logged"), ownFile);
    WriteBytes(File("logged") + "-journal", ownJournal);
    const std::unique_ptr<TestDatabase> logged = Running("logged", 21, 22);
    const std::string ownLog = ReadBytes(File("logged") + "-wal");

    Running("restored", 1, 3).reset();
    const std::string restored = ReadBytes(File("restored"));
    Running("another", 11, 30).reset();
    const std::string anotherJournal =
        JournalOfAKilledWriter(File("another"), "update kolm_test_data set Ri=randomblob(60)");
    fs::create_directories(folder.Root() / "program");
    const std::string programJournal = ForeignJournalWithItsHeaderPage(folder.File("program/x.db"));

    const struct {
        const char* name;
        std::string file;
        std::vector<std::pair<std::string, std::string>> sides;
        SideFile log;
        std::vector<int> serials;
    } cases[] = {
        {"the file's own beside its own log",
         ownFile,
         {{"-journal", DamagedPastItsHeaderPage(ownJournal)}, {"-wal", ownLog}},
         SideFile::Applied,
         SerialRange(1, 22)},
        {"another working file's",
         restored,
         {{"-journal", DamagedPastItsHeaderPage(anotherJournal)}},
         SideFile::None,
         SerialRange(1, 3)},
        {"another program's",
         restored,
         {{"-journal", DamagedPastItsHeaderPage(programJournal)}},
         SideFile::None,
         SerialRange(1, 3)},
    };
    ASSERT_TRUE(db.OpenTempDatabase());
    for (const auto& c : cases) {
        for (const bool consent : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (consent ? ", with consent" : ", without consent"));
            const std::string chosen = folder.File("chosen/set.db");
            fs::remove_all(folder.Root() / "chosen");
            WriteBytes(chosen, c.file);
            for (const auto& [suffix, bytes] : c.sides)
                WriteBytes(chosen + suffix, bytes);

            WorkingFileAside aside;
            TakenIn taken;
            ASSERT_EQ(TestDatabase::TakeInResult::Replaced, db.TakeIn(CString(chosen), aside, taken, consent));
            EXPECT_EQ(SideFile::NotApplied, taken.journal);
            EXPECT_EQ(c.log, taken.log);
            EXPECT_EQ(c.serials, ListedSerials(db));
            EXPECT_TRUE(c.file == ReadBytes(chosen));
            for (const auto& [suffix, bytes] : c.sides)
                EXPECT_TRUE(bytes == ReadBytes(chosen + suffix)) << suffix << " as it was";
        }
    }
}

// No room on the disk for SQLite's recovery of a chosen set (to make or to
// flush the file it recovers, or SQLite's own full disk as it recovers it) or
// for the new file a chosen file's tests go into: nothing is proven of the
// set, so its log is not taken for a damaged one; Open Database says the disk
// is full and changes nothing. With room, the set's own log is applied whole.
TEST_F(TakeInRefusalTest, WithoutRoomOnTheDiskNothingIsTaken)
{
    FullDiskVfs disk;
    const std::unique_ptr<TestDatabase> crashed = Running("crashed", 1, 5);
    const auto [set, logged, plain] = ChooseBesideTwoTests();
    const std::set<std::string> names = folder.NamesIn("profiles");
    const auto failingOn = [](FileCall failing) {
        return FailingFileCalls([failing](FileCall call, const std::string& path) {
            return call == failing && path.ends_with("/recovered.db") ? ENOSPC : 0;
        });
    };
    const struct {
        const char* name;
        std::string chosen;
        ReplaceFileCalls calls;
        bool sqliteFull;
    } cases[] = {
        {"no room to make the recovered file", set, failingOn(FileCall::Create), false},
        {"no room to flush it", set, failingOn(FileCall::Sync), false},
        {"SQLite's full disk as it recovers the set", set, SystemReplaceFileCalls(), true},
        {"SQLite's full disk as it reads a file on the log", logged, SystemReplaceFileCalls(), true},
        {"SQLite's full disk as it writes the new file", plain, SystemReplaceFileCalls(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls = c.calls;
        disk.SetFull(c.sqliteFull);
        WorkingFileAside aside;
        TakenIn taken;
        EXPECT_EQ(TestDatabase::TakeInResult::NoRoom, db.TakeIn(CString(c.chosen), aside, taken));
        disk.SetFull(false);
        EXPECT_FALSE(aside.done);
        EXPECT_EQ(SerialRange(21, 22), ListedSerials(db));
        db.CloseConnection();
        EXPECT_EQ(names, folder.NamesIn("profiles"));
    }
    calls = SystemReplaceFileCalls();
    WorkingFileAside aside;
    TakenIn taken;
    ASSERT_EQ(TestDatabase::TakeInResult::Replaced, db.TakeIn(CString(set), aside, taken));
    EXPECT_EQ(SideFile::Applied, taken.log);
    EXPECT_EQ(SerialRange(1, 5), ListedSerials(db));
}

// A disk with blocks free but no inode left is as full as one without blocks,
// though SQLite says only that it could not open a file (the log of a file
// in the log's format, which it must make to read it): Open Database says
// the disk has no room for a new file and changes nothing, neither the
// working file nor the chosen one, whichever file could not be made: also
// where the last inodes went to the new file, and the working file's log,
// which its count needs, is the first refused.
TEST_F(TakeInRefusalTest, OnADiskWithoutInodesNothingIsTaken)
{
    DiskWithoutInodes disk;
    const std::unique_ptr<TestDatabase> crashed = Running("crashed", 1, 5);
    const auto [set, logged, plain] = ChooseBesideTwoTests();
    const auto files = [&] {
        std::map<std::string, std::string> all = FilesAsTheyAre(folder.Root() / "profiles");
        for (const auto& [name, bytes] : FilesAsTheyAre(folder.Root() / "chosen"))
            all["chosen/" + name] = bytes;
        return all;
    };
    const std::map<std::string, std::string> before = files();
    const struct {
        const char* name;
        std::string chosen;
        ReplaceFileCalls calls;
        std::string spared;
    } cases[] = {
        {"the log of a chosen file on the log", logged, DiskWithoutInodes::Calls(), ""},
        {"the private copies of a chosen set", set, DiskWithoutInodes::Calls(), ""},
        {"the new file the tests go into", plain, DiskWithoutInodes::Calls(), ""},
        {"the new file's journal", plain, SystemReplaceFileCalls(), ""},
        // The new file and its journal made as the last inodes went: the
        // working file, on the log, cannot be counted for its tests to be
        // put aside.
        {"the working file's log", plain, SystemReplaceFileCalls(), ".kolm-tmp-journal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls = c.calls;
        disk.SpareFilesEndingIn(c.spared);
        disk.SetInodes(false);
        WorkingFileAside aside;
        TakenIn taken;
        EXPECT_EQ(TestDatabase::TakeInResult::NoRoom, db.TakeIn(CString(c.chosen), aside, taken));
        db.CloseConnection();
        disk.SetInodes(true);
        EXPECT_EQ(RefusalCause::NoRoom, aside.why);
        EXPECT_EQ(RefusalCause::NoInode, aside.why.detail);
        EXPECT_FALSE(aside.done);
        const std::map<std::string, std::string> after = files();
        for (const auto& [name, bytes] : after)
            EXPECT_TRUE(before.count(name) && before.at(name) == bytes) << name << " made or changed";
        for (const auto& [name, bytes] : before)
            EXPECT_TRUE(after.count(name)) << name << " gone";
        EXPECT_EQ(SerialRange(21, 22), ListedSerials(db));
        db.CloseConnection();
    }
}

// A working file whose tests cannot be counted (its test table renamed by
// another program, which SQLite's check of the file does not mind) is never
// replaced without an archive: Open Database says it cannot copy and changes
// nothing.
TEST_F(TakeInRefusalTest, AWorkingFileWhoseTestsCannotBeCountedIsNeverReplaced)
{
    Running("source", 1, 2).reset();
    ASSERT_TRUE(db.OpenTempDatabase());
    ASSERT_TRUE(StoreSerials(db, 21, 22));
    db.CloseConnection();
    RawSqlite(File("profiles")).Exec("alter table kolm_test_data rename to kolm_test_data_kept");
    ASSERT_EQ("ok", RawSqlite(File("profiles")).Value("pragma quick_check"));
    const std::set<std::string> names = folder.NamesIn("profiles");

    WorkingFileAside aside;
    TakenIn taken;
    EXPECT_EQ(TestDatabase::TakeInResult::CannotCopy, db.TakeIn(CString(File("source")), aside, taken));
    db.CloseConnection();
    EXPECT_FALSE(aside.done);
    EXPECT_TRUE(aside.archive.IsEmpty());
    EXPECT_EQ(names, folder.NamesIn("profiles"));
    EXPECT_EQ("2", RawSqlite(File("profiles")).Value("select count(*) from kolm_test_data_kept"));
}

}  // namespace
