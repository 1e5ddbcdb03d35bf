// Open Database gives back what the start kept aside, as far as SQLite
// proves it on private copies: a file whose header is damaged while its log
// or its journal carries the header page, and the file's own log beside a
// journal that cannot be used, each side file judged apart. A log of another
// database is still not applied; a journal SQLite can play only in part
// waits for the operator's consent. It takes in the rows the loader lists
// (ids stored as text among them), refuses a table none of whose rows is a
// test, and never replaces a working file it cannot count without archiving
// it.

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "records/SpectDataInfo.h"
#include "store/StoredTestReader.h"
#include "store/TestDatabase.h"
#include "store/TestTableColumns.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/CrashImages.h"
#include "tests/support/LeftWorkingFiles.h"
#include "tests/support/ListedSerials.h"
#include "tests/support/RawSqlite.h"
#include "tests/support/SerialReading.h"

namespace {

namespace fs = std::filesystem;

using SideFile = TakenIn::SideFile;
using Kind = WorkingDatabaseDamage::Kind;

class KeptSetTakeInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"profiles", "start", "chosen"})
            fs::create_directories(folder.Root() / name);
    }

    // A working database of the folder `name` holding tests `first` to
    // `last`, its writer still running: its log holds them, the file none.
    std::unique_ptr<TestDatabase> Running(const std::string& name, int first, int last)
    {
        auto writer = WorkingFileWithSerials(folder.File(name + "/"), first, last);
        EXPECT_TRUE(writer);
        return writer;
    }
    std::string File(const std::string& name) const { return folder.File(name + "/KOLM_tmp.db"); }

    // The start of the folder "start" with these files laid: the set it kept aside.
    std::string KeptByTheStart(const std::string& file, const std::vector<std::pair<std::string, std::string>>& sides,
                               Kind kind)
    {
        fs::remove_all(folder.Root() / "start");
        WriteBytes(File("start"), file);
        for (const auto& [suffix, bytes] : sides)
            WriteBytes(File("start") + suffix, bytes);
        TestDatabase start(folder.Folder() + CString(u"start/"));
        EXPECT_TRUE(start.OpenTempDatabase([](int, const WorkingFileAside*) { return true; }));
        EXPECT_EQ(1u, start.StartDamages().size());
        if (start.StartDamages().empty())
            return {};
        EXPECT_EQ(kind, start.StartDamages()[0].kind);
        start.TakeStartReader().reset();
        return start.StartDamages()[0].keptAs.ToUtf8();
    }

    // Open Database of the kept set gives back tests 1 to `tests`, the side
    // file of `suffix` (the log or the journal) applied, and leaves the set's
    // files as they were.
    void ExpectGivenBack(const std::string& kept, int tests, const std::string& file, const std::string& suffix,
                         const std::string& side)
    {
        WorkingFileAside aside;
        TakenIn taken;
        ASSERT_EQ(TestDatabase::TakeInResult::Replaced, db.TakeIn(CString(kept), aside, taken));
        EXPECT_EQ(tests, taken.tests);
        EXPECT_EQ(SideFile::Applied, suffix == "-wal" ? taken.log : taken.journal);
        EXPECT_EQ(SerialRange(1, tests), ListedSerials(db));
        EXPECT_TRUE(file == ReadBytes(kept));
        EXPECT_TRUE(side == ReadBytes(kept + suffix));
    }

    AppTestFolder folder;
    TestDatabase db{folder.Folder() + CString(u"profiles/")};
};

// A header of the file damaged in one bit while every test is still in its
// log: SQLite reads the header page from the log, whose images of it carry
// the right header. The start keeps the set aside; Open Database gives back
// every test.
TEST_F(KeptSetTakeInTest, AFileWhoseHeaderIsDamagedIsGivenBackWithItsLog)
{
    auto crashed = Running("crashed", 1, 5);
    const std::string file = ReadBytes(File("crashed"));
    const std::string log = ReadBytes(File("crashed") + "-wal");
    ASSERT_TRUE(db.OpenTempDatabase());
    ASSERT_TRUE(StoreSerials(db, 21, 22));
    const struct {
        const char* name;
        std::size_t at;  // the header's byte (its identity at 60-63, its page size at 16-17)
        unsigned char bit;
        Kind kind;  // as the start keeps it
    } cases[] = {
        {"its identity", 62, 0x04, Kind::LogNotOwn},
        {"its page size", 16, 0x20, Kind::NothingUsed},
        {"its page size's low byte", 17, 0x01, Kind::NothingUsed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = file;
        damaged[c.at] = char(damaged[c.at] ^ c.bit);
        const std::string kept = KeptByTheStart(damaged, {{"-wal", log}}, c.kind);
        ASSERT_FALSE(kept.empty());
        const std::string keptFile = kept.substr(0, kept.size() - (kept.ends_with("-wal") ? 4 : 0));
        ExpectGivenBack(keptFile, 5, damaged, "-wal", log);
    }
}

// The same beside the hot journal of a writer killed in the middle of a
// change: SQLite writes the header page back from the journal, whose image
// of it carries the right header, and rolls the change back. The start keeps
// the set aside and uses nothing of it; Open Database gives back the tests
// as they were before the change, as SQLite does on a copy of the set.
TEST_F(KeptSetTakeInTest, AFileWhoseHeaderIsDamagedIsGivenBackWithItsJournal)
{
    Running("crashed", 1, 20).reset();
    const std::string journal = JournalOfAKilledWriter(File("crashed"), "update kolm_test_data set SN=SN+100");
    ASSERT_FALSE(journal.empty());
    const std::string file = ReadBytes(File("crashed"));
    // The serials SQLite reads of a copy of the file with the side files laid beside it.
    const auto readBySQLite = [this](const std::string& name, const std::string& file, const std::string& journal) {
        const std::string copy = folder.File("referee/" + name + ".db");
        WriteBytes(copy, file);
        if (!journal.empty())
            WriteBytes(copy + "-journal", journal);
        return RawSqlite(copy).Value("select group_concat(SN) from (select SN from kolm_test_data order by ID)");
    };
    const std::string before = readBySQLite("before", file, journal);
    ASSERT_EQ("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20", before);
    ASSERT_NE(before, readBySQLite("alone", file, {})) << "the file alone is in the middle of the change";
    ASSERT_TRUE(db.OpenTempDatabase());
    ASSERT_TRUE(StoreSerials(db, 21, 22));
    const struct {
        const char* name;
        std::size_t at;  // the header's byte (its identity at 60-63, its page size at 16-17)
        unsigned char bit;
    } cases[] = {
        {"identity", 62, 0x04},
        {"page size", 16, 0x20},
        {"page size's low byte", 17, 0x01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = file;
        damaged[c.at] = char(damaged[c.at] ^ c.bit);
        ASSERT_EQ(before, readBySQLite(c.name, damaged, journal));

        const std::string kept = KeptByTheStart(damaged, {{"-journal", journal}}, Kind::NothingUsed);
        ASSERT_FALSE(kept.empty());
        ExpectGivenBack(kept, 20, damaged, "-journal", journal);
    }
}

// The file's own log beside a journal that cannot be used (another
// database's, or one whose header is damaged): the start keeps the set and
// uses nothing; Open Database applies the log and not the journal, and says so.
TEST_F(KeptSetTakeInTest, TheFilesOwnLogIsGivenBackBesideAJournalThatCannotBeUsed)
{
    auto crashed = Running("crashed", 1, 4);
    const std::string file = ReadBytes(File("crashed"));
    const std::string log = ReadBytes(File("crashed") + "-wal");
    fs::create_directories(folder.Root() / "other");
    const std::string foreign = ForeignJournalWithItsHeaderPage(folder.File("other/x.db"));
    ASSERT_GT(foreign.size(), 4096u);
    // Its first record (after the header's sector, its size at byte 20) is page 1.
    const std::size_t sector = std::size_t(std::uint8_t(foreign[22])) << 8 | std::uint8_t(foreign[23]);
    ASSERT_EQ(std::string("\0\0\0\1", 4), foreign.substr(sector, 4));
    std::string damaged = foreign;
    damaged[0] = char(damaged[0] ^ 0x01);
    ASSERT_TRUE(db.OpenTempDatabase());
    const struct {
        const char* name;
        std::string journal;
    } cases[] = {{"another database's journal", foreign}, {"a journal whose header is damaged", damaged}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string kept = KeptByTheStart(file, {{"-journal", c.journal}, {"-wal", log}}, Kind::NothingUsed);
        ASSERT_FALSE(kept.empty());
        WorkingFileAside aside;
        TakenIn taken;
        ASSERT_EQ(TestDatabase::TakeInResult::Replaced, db.TakeIn(CString(kept), aside, taken));
        EXPECT_EQ(SideFile::NotApplied, taken.journal);
        EXPECT_EQ(SideFile::Applied, taken.log);
        EXPECT_EQ(SerialRange(1, 4), ListedSerials(db));
        EXPECT_TRUE(c.journal == ReadBytes(kept + "-journal"));
    }
}

// A log of another database is not applied: the other run's log beside a
// file restored from a backup (another identity), and a log of the program
// beside a file without its mark (one another program made). The file alone
// is taken, and the operator told.
TEST_F(KeptSetTakeInTest, ALogOfAnotherDatabaseIsNotApplied)
{
    Running("backup", 1, 3).reset();
    const std::string restored = ReadBytes(File("backup"));
    std::string unmarked = restored;
    std::memset(unmarked.data() + 60, 0, 4);
    std::memset(unmarked.data() + 68, 0, 4);
    auto other = Running("other", 11, 12);
    const std::string otherLog = ReadBytes(File("other") + "-wal");
    ASSERT_TRUE(db.OpenTempDatabase());
    const struct {
        const char* name;
        std::string file;
    } cases[] = {{"a restored file", restored}, {"a file without the mark", unmarked}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string chosen = folder.File("chosen/restored.db");
        WriteBytes(chosen, c.file);
        WriteBytes(chosen + "-wal", otherLog);
        WorkingFileAside aside;
        TakenIn taken;
        ASSERT_EQ(TestDatabase::TakeInResult::Replaced, db.TakeIn(CString(chosen), aside, taken));
        EXPECT_EQ(SideFile::NotApplied, taken.log);
        EXPECT_EQ(SerialRange(1, 3), ListedSerials(db));
        EXPECT_TRUE(otherLog == ReadBytes(chosen + "-wal"));
    }
}

// The file's own journal damaged past its header page's image: SQLite can
// roll the file back only up to the damage. Open Database asks first and
// changes nothing without consent; with it, what SQLite plays is taken and
// the operator told so.
TEST_F(KeptSetTakeInTest, AJournalPlayedInPartIsTakenOnlyWithConsent)
{
    Running("own", 1, 20).reset();
    // Every test changed in place (values of the same size), so that what
    // SQLite rolls back in part still reads.
    const std::string journal = JournalOfAKilledWriter(File("own"), "update kolm_test_data set Ri=randomblob(60)");
    const std::string file = ReadBytes(File("own"));
    // The journal's layout: the sector size at byte 20, then records of a
    // page number, the page and a checksum; the first record is the header
    // page, its count of records at byte 8. A byte of the checksum's sum in
    // its second record damaged.
    const std::uint32_t sector = std::uint32_t(std::uint8_t(journal[22])) << 8 | std::uint8_t(journal[23]);
    const std::size_t record = 4 + 4096 + 4;
    ASSERT_EQ(std::string("\0\0\0\1", 4), journal.substr(sector, 4));
    ASSERT_GE(std::uint8_t(journal[11]), 2);
    std::string damaged = journal;
    damaged[sector + record + 4 + 4096 - 200] ^= 0x01;
    const std::string chosen = folder.File("chosen/own.db");
    WriteBytes(chosen, file);
    WriteBytes(chosen + "-journal", damaged);
    ASSERT_TRUE(db.OpenTempDatabase());
    ASSERT_TRUE(StoreSerials(db, 31, 32));
    const std::set<std::string> names = folder.NamesIn("profiles");
    const std::string working = ReadBytes(File("profiles"));

    WorkingFileAside aside;
    TakenIn taken;
    EXPECT_EQ(TestDatabase::TakeInResult::AskFirst, db.TakeIn(CString(chosen), aside, taken));
    EXPECT_FALSE(aside.done);
    EXPECT_EQ(names, folder.NamesIn("profiles"));
    EXPECT_EQ(SerialRange(31, 32), ListedSerials(db));

    ASSERT_EQ(TestDatabase::TakeInResult::Replaced, db.TakeIn(CString(chosen), aside, taken, true));
    EXPECT_EQ(SideFile::PartApplied, taken.journal);
    EXPECT_EQ(20, taken.tests);
    EXPECT_EQ(SerialRange(1, 20), ListedSerials(db));
    EXPECT_EQ(2, aside.tests);
    EXPECT_TRUE(damaged == ReadBytes(chosen + "-journal"));
    EXPECT_TRUE(file == ReadBytes(chosen));
}

// A file whose test table holds its ids as text, as a table of other column
// types may: the loader reads them as the whole numbers they spell, and
// Open Database takes those rows in; one that spells no whole number is
// left out.
TEST_F(KeptSetTakeInTest, IdsStoredAsTextAreTakenInAsTheLoaderListsThem)
{
    const std::string chosen = folder.File("chosen/text_ids.db");
    {
        RawSqlite raw(chosen);
        std::string schema = CreateTestTableStatement().ToUtf8();
        const std::string id = "ID integer primary key AUTOINCREMENT";
        ASSERT_NE(std::string::npos, schema.find(id));
        schema.replace(schema.find(id), id.size(), "ID varchar");
        raw.Exec(schema);
        raw.Exec("insert into kolm_test_data(ID,SN,WaveStart,WaveEnd) values('1',1,380,780),('2',2,380,780),"
                 "('3',3,380,780),('4x',4,380,780)");
        ASSERT_EQ("text", raw.Value("select typeof(ID) from kolm_test_data limit 1"));
    }
    ASSERT_TRUE(db.OpenTempDatabase());
    ASSERT_TRUE(StoreSerials(db, 21, 22));
    WorkingFileAside aside;
    TakenIn taken;
    ASSERT_EQ(TestDatabase::TakeInResult::Replaced, db.TakeIn(CString(chosen), aside, taken));
    EXPECT_EQ(3, taken.tests);
    EXPECT_EQ(1, taken.leftOut);
    EXPECT_EQ(SerialRange(1, 3), ListedSerials(db));
    std::vector<int> ids;
    ASSERT_EQ(1, db.LoadTestIds(ids));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), ids);
    EXPECT_EQ(2, aside.tests);
}

// A test table with rows none of which can be taken is refused before
// anything is archived: the working file stays as it was. An empty table
// opens as an empty database.
TEST_F(KeptSetTakeInTest, ATableWithNoTestToTakeIsRefused)
{
    const std::string unreadable = folder.File("chosen/unreadable.db");
    const std::string empty = folder.File("chosen/empty.db");
    for (const std::string& path : {unreadable, empty})
        RawSqlite(path).Exec(CreateTestTableStatement().ToUtf8());
    RawSqlite(unreadable)
        .Exec("insert into kolm_test_data(ID,SN,WaveStart,WaveEnd) values(0,1,380,780),(5,2,380,5000)");
    ASSERT_TRUE(db.OpenTempDatabase());
    ASSERT_TRUE(StoreSerials(db, 21, 22));
    db.CloseConnection();
    const std::set<std::string> names = folder.NamesIn("profiles");
    const std::string working = ReadBytes(File("profiles"));

    WorkingFileAside aside;
    TakenIn taken;
    EXPECT_EQ(TestDatabase::TakeInResult::NothingToTake, db.TakeIn(CString(unreadable), aside, taken));
    EXPECT_EQ(0, taken.tests);
    EXPECT_EQ(2, taken.leftOut);
    EXPECT_FALSE(aside.done);
    EXPECT_EQ(names, folder.NamesIn("profiles"));
    EXPECT_TRUE(working == ReadBytes(File("profiles")));

    ASSERT_EQ(TestDatabase::TakeInResult::Replaced, db.TakeIn(CString(empty), aside, taken));
    EXPECT_EQ(0, taken.tests);
    EXPECT_TRUE(ListedSerials(db).empty());
    EXPECT_EQ(2, aside.tests);
}

// A working file whose table reads empty but is damaged (tests SQLite can
// no longer count) is not replaced: it may hold tests, and would go without
// an archive.
TEST_F(KeptSetTakeInTest, AWorkingFileThatCannotBeCountedIsNeverReplacedWithoutAnArchive)
{
    Running("source", 1, 2).reset();
    const std::string chosen = File("source");
    ASSERT_TRUE(db.OpenTempDatabase());
    ASSERT_TRUE(StoreSerials(db, 21, 22));
    db.CloseConnection();
    ASSERT_FALSE(fs::exists(File("profiles") + "-wal"));
    // The table's root, a leaf, told it holds no cell: its rows' pages are
    // still in the file, out of SQLite's reach.
    const int root =
        std::stoi(RawSqlite(File("profiles")).Value("select rootpage from sqlite_master where name='kolm_test_data'"));
    std::string bytes = ReadBytes(File("profiles"));
    ASSERT_EQ(0x0D, bytes[std::size_t(root - 1) * 4096]) << "a table leaf";
    bytes[std::size_t(root - 1) * 4096 + 3] = 0;
    bytes[std::size_t(root - 1) * 4096 + 4] = 0;
    WriteBytes(File("profiles"), bytes);
    ASSERT_EQ("0", RawSqlite(File("profiles")).Value("select count(*) from kolm_test_data"));
    const std::set<std::string> names = folder.NamesIn("profiles");

    WorkingFileAside aside;
    TakenIn taken;
    EXPECT_EQ(TestDatabase::TakeInResult::CannotCopy, db.TakeIn(CString(chosen), aside, taken));
    db.CloseConnection();
    EXPECT_FALSE(aside.done);
    EXPECT_EQ(names, folder.NamesIn("profiles"));
    // Its pages as they were (its header may say it is no longer in the log's format).
    EXPECT_TRUE(bytes.substr(100) == ReadBytes(File("profiles")).substr(100));
    EXPECT_EQ("0", RawSqlite(File("profiles")).Value("select count(*) from kolm_test_data"));
}

}  // namespace
