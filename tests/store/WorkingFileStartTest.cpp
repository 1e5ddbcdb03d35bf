// What the start-up does with what lies beside the working file, judged by
// what SQLite proves on private copies: the file's own log or journal is
// applied as SQLite applies it (a torn last transaction dropped); a log
// damaged before a later commit, or not the file's own, is kept aside with
// the file, byte for byte, and the file goes on with what SQLite proves
// without it; a journal SQLite cannot use whole is kept aside with the file
// and nothing of it is used. Each case is a small folder made the way a
// crash, a failing disk or a careless restore would leave it.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ReplaceFile.h"
#include "platform/TemporaryRecord.h"
#include "records/SpectDataInfo.h"
#include "store/PrivateRecovery.h"
#include "store/SideFileCheck.h"
#include "store/StoredTestReader.h"
#include "store/TestDatabase.h"
#include "store/TestTableColumns.h"
#include "store/WorkingFileCheck.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/CrashImages.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/DyingFileCalls.h"
#include "tests/support/FileOpenWatch.h"
#include "tests/support/LeftWorkingFiles.h"
#include "tests/support/RawSqlite.h"
#include "tests/support/SweepParts.h"

namespace {

namespace fs = std::filesystem;

CSpectDataInfo StartReading(int serial)
{
    CSpectDataInfo r;
    r.SysType = u"KOLM-630";
    r.SN = serial;
    r.Lx = float(serial);
    r.WaveStart = 380;
    r.WaveEnd = 780;
    r.HasData = 1;
    return r;
}

class WorkingFileStartTest : public ::testing::Test {
protected:
    // A working file of its own folder holding tests `first` to `last`, its
    // writer still running: its log holds every test, the file none yet.
    std::unique_ptr<TestDatabase> Running(const std::string& name, int first, int last)
    {
        auto db = std::make_unique<TestDatabase>(folder.Folder() + CString(name + "/"));
        EXPECT_TRUE(db->OpenTempDatabase());
        for (int serial = first; serial <= last; ++serial) {
            CSpectDataInfo r = StartReading(serial);
            EXPECT_EQ(0, db->InsertTestRecord(r));
        }
        EXPECT_TRUE(fs::exists(Working(name) + "-wal"));
        return db;
    }
    // The same, ended cleanly: every test in the file, nothing beside it.
    std::string Closed(const std::string& name, int first, int last)
    {
        Running(name, first, last).reset();
        EXPECT_FALSE(fs::exists(Working(name) + "-wal"));
        return ReadBytes(Working(name));
    }
    std::string Working(const std::string& name) const { return folder.File(name + "/KOLM_tmp.db"); }
    // The folder "start" anew, holding these files of the working database.
    void Lay(const std::string& file, const std::string& side, const std::string& sideBytes)
    {
        // The last start's reader goes first: it reads the file on a thread.
        db.TakeStartReader().reset();
        db.CloseConnection();
        fs::remove_all(folder.Root() / "start");
        if (!file.empty())
            WriteBytes(Working("start"), file);
        WriteBytes(Working("start") + side, sideBytes);
        asked.clear();
    }
    std::vector<int> Ids()
    {
        std::vector<int> ids;
        EXPECT_EQ(1, db.LoadTestIds(ids));
        return ids;
    }

    // The start in the folder "start", its restore question answered Yes.
    int Start()
    {
        db.SetClock([] { return StartTimeAt(7); });
        return db.OpenTempDatabase([this](int rows, const WorkingFileAside*) {
            asked.push_back(rows);
            return true;
        })
                   ? 1
                   : 0;
    }
    std::string Kept() const { return folder.File("start/KOLM_tmp_unreadable_20261216100007.db"); }

    // The start kept the folder's files aside as they were (noted as
    // `kind`), and went on with the tests `ids` (offered when there are any).
    void ExpectKeptAsTheyWere(WorkingDatabaseDamage::Kind kind, const std::string& file, const std::string& side,
                              const std::string& sideBytes, const std::string& keptAs, const std::vector<int>& ids = {})
    {
        if (ids.empty())
            EXPECT_TRUE(asked.empty()) << "nothing to restore was offered";
        else
            EXPECT_EQ(std::vector<int>{int(ids.size())}, asked);
        ASSERT_EQ(1u, db.StartDamages().size());
        EXPECT_EQ(kind, db.StartDamages()[0].kind);
        EXPECT_EQ(CString(keptAs), db.StartDamages()[0].keptAs);
        if (!file.empty()) {
            EXPECT_TRUE(file == ReadBytes(Kept())) << "the file kept as it was";
        }
        EXPECT_TRUE(sideBytes == ReadBytes(Kept() + side)) << "the side file kept as it was";
        std::vector<int> loaded;
        ASSERT_EQ(1, db.LoadTestIds(loaded));
        EXPECT_EQ(ids, loaded);
        EXPECT_FALSE(fs::exists(Working("start") + side));
        EXPECT_TRUE(folder.LogContains("not applied"));
    }
    // The names of the kept sets' files in the folder "start".
    std::vector<std::string> KeptNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Root() / "start"))
            if (entry.path().filename().string().starts_with("KOLM_tmp_unreadable_"))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    void SetUp() override { fs::create_directories(folder.Root() / "profiles"); }

    AppTestFolder folder;
    TestDatabase db{folder.Folder() + CString(u"start/")};
    std::vector<int> asked;
};

// (a) A working file restored from a backup beside the log of another run
// that crashed: the log would put the other run's tests in place of its own.
TEST_F(WorkingFileStartTest, TheLogOfAnotherRunIsNotAppliedToARestoredFile)
{
    const std::string restored = Closed("backup", 1, 3);
    auto other = Running("other", 11, 12);
    const std::string otherLog = ReadBytes(Working("other") + "-wal");
    WriteBytes(Working("start"), restored);
    WriteBytes(Working("start") + "-wal", otherLog);

    ASSERT_EQ(1, Start());
    // The restored file's own three tests, read without the log, are offered.
    ExpectKeptAsTheyWere(WorkingDatabaseDamage::Kind::LogNotOwn, restored, "-wal", otherLog, Kept(), {1, 2, 3});
}

// (b) A hot journal of another database: rolled back into the working file
// it would write the other file's pages into it.
TEST_F(WorkingFileStartTest, AJournalOfAnotherDatabaseIsNotRolledBackIntoTheFile)
{
    const std::string restored = Closed("backup", 1, 3);
    const std::string other = folder.File("other.db");
    std::string journal;
    {
        RawSqlite raw(other);
        raw.Exec("create table t(x blob)");
        raw.Exec("with recursive n(i) as (select 1 union all select i+1 from n where i<60) "
                 "insert into t select randomblob(3000) from n");
        // A cache too small for the change: pages reach the file before the
        // commit, so the journal is hot while the transaction is open.
        raw.Exec("pragma cache_size=2");
        raw.Exec("begin");
        raw.Exec("update t set x=randomblob(3000)");
        journal = ReadBytes(other + "-journal");
        raw.Exec("rollback");
    }
    ASSERT_GT(journal.size(), 512u);
    ASSERT_EQ(0, std::memcmp(journal.data(), "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8));
    WriteBytes(Working("start"), restored);
    WriteBytes(Working("start") + "-journal", journal);

    ASSERT_EQ(1, Start());
    ExpectKeptAsTheyWere(WorkingDatabaseDamage::Kind::NothingUsed, restored, "-journal", journal, Kept());
}

// (c) A log damaged in its middle: SQLite would apply the tests before the
// damage and drop the committed ones after it. Kept aside, the tests before
// the damage offered.
TEST_F(WorkingFileStartTest, ALogDamagedInItsMiddleIsKeptAsideAndItsProvenTestsOffered)
{
    auto crashed = Running("crashed", 1, 5);
    const std::string file = ReadBytes(Working("crashed"));
    std::string log = ReadBytes(Working("crashed") + "-wal");
    const std::size_t frame = 24 + 4096;
    const std::size_t frames = (log.size() - 32) / frame;
    ASSERT_GE(frames, 10u);
    // The page of a frame halfway, well inside its data.
    log[32 + (frames / 2) * frame + 24 + 2000] ^= 0x5A;
    WriteBytes(Working("start"), file);
    WriteBytes(Working("start") + "-wal", log);

    ASSERT_EQ(1, Start());
    ExpectKeptAsTheyWere(WorkingDatabaseDamage::Kind::LogInPart, file, "-wal", log, Kept(), {1, 2});
}

// The same log undamaged is the file's own: applied, and all five offered.
TEST_F(WorkingFileStartTest, TheFilesOwnLogOfACrashIsAppliedWhole)
{
    auto crashed = Running("crashed", 1, 5);
    WriteBytes(Working("start"), ReadBytes(Working("crashed")));
    WriteBytes(Working("start") + "-wal", ReadBytes(Working("crashed") + "-wal"));

    ASSERT_EQ(1, Start());
    EXPECT_TRUE(db.StartDamages().empty());
    EXPECT_EQ(std::vector<int>{5}, asked);
    std::vector<int> ids;
    ASSERT_EQ(1, db.LoadTestIds(ids));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), ids);
}

// (d) A log beside no working file: making the new, empty file would have
// deleted it unread.
TEST_F(WorkingFileStartTest, ALogBesideNoFileIsKeptNotDeleted)
{
    auto crashed = Running("crashed", 1, 2);
    const std::string log = ReadBytes(Working("crashed") + "-wal");
    WriteBytes(Working("start") + "-wal", log);

    ASSERT_EQ(1, Start());
    ExpectKeptAsTheyWere(WorkingDatabaseDamage::Kind::NothingUsed, "", "-wal", log, Kept() + "-wal");
    EXPECT_FALSE(fs::exists(Kept()));
}

// A file SQLite cannot open (its header whole, its first page damaged, and
// without the program's mark) beside a log not shown to be its own: nothing
// of either can be used, so both are kept aside as they were, the start says
// so and goes on with a new, empty file.
TEST_F(WorkingFileStartTest, AFileSQLiteCannotRecoverIsKeptAsideAndANewFileMade)
{
    std::string file = Closed("backup", 1, 3);
    std::memset(file.data() + 60, 0, 4);
    std::memset(file.data() + 68, 0, 4);
    std::memset(file.data() + 100, 0xA5, 4096 - 100);
    auto other = Running("other", 11, 12);
    const std::string otherLog = ReadBytes(Working("other") + "-wal");
    Lay(file, "-wal", otherLog);

    ASSERT_EQ(1, Start());
    ExpectKeptAsTheyWere(WorkingDatabaseDamage::Kind::Unreadable, file, "-wal", otherLog, Kept());
    EXPECT_TRUE(db.StartDamages()[0].log);
    EXPECT_FALSE(fs::exists(Working("start") + "-wal"));
    EXPECT_EQ("0", RawSqlite(Working("start")).Value("select count(*) from kolm_test_data"));
}

// What SQLite would apply, told before it does: nothing, the file's own, or
// something that is not shown to be.
TEST_F(WorkingFileStartTest, SideFilesAreJudgedBeforeAnyConnection)
{
    auto crashed = Running("crashed", 1, 3);
    const std::string file = ReadBytes(Working("crashed"));
    const std::string log = ReadBytes(Working("crashed") + "-wal");
    // A database of another SQLite program, without the mark, and its log.
    fs::create_directories(folder.Root() / "plain");
    const CrashImage plain = CrashedWithLog(folder.File("plain/x.db"), 2);
    const std::size_t frame = 24 + 4096;
    std::string unmarked = file;
    std::memset(unmarked.data() + 60, 0, 4);
    std::memset(unmarked.data() + 68, 0, 4);
    const struct {
        const char* name;
        std::string file;
        std::string log;  // "none": no log at all
        bool markRequired;
        SideFileVerdict verdict;
    } cases[] = {
        {"nothing beside", file, "none", true, SideFileVerdict::None},
        {"an empty log", file, std::string(), true, SideFileVerdict::None},
        {"the file's own log", file, log, true, SideFileVerdict::Applies},
        // A crash while the last frame was written: SQLite drops it, as it should.
        {"a torn last frame", file, log.substr(0, log.size() - 100), true, SideFileVerdict::Applies},
        {"only a log header", file, log.substr(0, 32), true, SideFileVerdict::None},
        {"a damaged log header", file, std::string(4, '\x55') + log.substr(4), true, SideFileVerdict::LogInPart},
        {"beside no file", "", log, true, SideFileVerdict::NothingUsed},
        {"beside no file, not required", "", log, false, SideFileVerdict::NothingUsed},
        {"a file without the mark", unmarked, log, true, SideFileVerdict::LogNotOwn},
        // The log's header-page images carry the mark the file lacks.
        {"a file without the mark, not required", unmarked, log, false, SideFileVerdict::LogNotOwn},
        {"another program's file", plain.file, plain.side, true, SideFileVerdict::LogNotOwn},
        {"another program's file, not required", plain.file, plain.side, false, SideFileVerdict::Applies},
    };
    ASSERT_GT(log.size(), 32 + frame);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = folder.Root() / "judged";
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string path = (dir / "x.db").string();
        if (!c.file.empty())
            WriteBytes(path, c.file);
        if (c.log != "none")
            WriteBytes(path + "-wal", c.log);
        PrivateRecovery copy(folder.Folder() + CString(u"profiles/"));
        ASSERT_EQ(PrivateRecovery::Copied::Yes, copy.Copy(CString(path)));
        EXPECT_EQ(c.verdict, JudgeSideFiles(copy, c.markRequired).verdict);
    }
}

// A row SQLite cannot hand over (a value beyond the size a test can have, in
// a damaged file) is left out of the restore like any unreadable row; the
// tests after it are listed.
TEST_F(WorkingFileStartTest, ARowTooLargeToReadIsLeftOutAndTheRestRestored)
{
    Closed("start", 1, 2);
    {
        RawSqlite raw(Working("start"));
        raw.Exec("insert into kolm_test_data(ID, WaveStart, WaveEnd, Spect1nmData) "
                 "values(3, 380, 780, zeroblob(2*1024*1024))");
    }
    {
        TestDatabase writer(folder.Folder() + CString(u"start/"));
        for (int serial : {4, 5}) {
            CSpectDataInfo r = StartReading(serial);
            ASSERT_EQ(0, writer.InsertTestRecord(r));
        }
    }
    ASSERT_EQ(1, Start());
    EXPECT_EQ(std::vector<int>{5}, asked);
    std::vector<CSpectDataInfo> records;
    int lastId = 0;
    ASSERT_EQ(1, db.LoadTestRecordRange(0, 100, records, lastId));
    EXPECT_EQ(5, lastId);
    std::vector<int> serials;
    for (const CSpectDataInfo& r : records)
        serials.push_back(r.SN);
    EXPECT_EQ((std::vector<int>{1, 2, 4, 5}), serials);

    std::unique_ptr<StoredTestReader> reader = db.TakeStartReader();
    ASSERT_TRUE(reader);
    std::size_t read = 0;
    for (;;) {
        StoredTestReader::Run run = reader->Next();
        read += run.records.size();
        if (run.last)
            break;
    }
    EXPECT_EQ(4u, read);
}

// The frames of a write-ahead log, read by its layout: a 32-byte header
// (the page size at byte 8), then frames of a 24-byte header (the database's
// size at byte 4 on a frame that commits, 0 on others; the salts at 8 and 12;
// the checksum at 16 and 20) and a page.
struct LogFrames {
    explicit LogFrames(const std::string& log)
    {
        const auto big32 = [&log](std::size_t at) {
            return std::uint32_t(std::uint8_t(log[at])) << 24 | std::uint32_t(std::uint8_t(log[at + 1])) << 16 |
                   std::uint32_t(std::uint8_t(log[at + 2])) << 8 | std::uint8_t(log[at + 3]);
        };
        frameSize = 24 + big32(8);
        for (std::size_t i = 0; 32 + (i + 1) * frameSize <= log.size(); ++i)
            if (big32(At(i) + 4) != 0)
                commits.push_back(i);
    }
    std::size_t At(std::size_t frame) const { return 32 + frame * frameSize; }
    std::size_t frameSize = 0;
    std::vector<std::size_t> commits;  // the frames that commit, in order
};

std::string Flipped(std::string bytes, std::size_t at)
{
    bytes[at] = char(bytes[at] ^ 0x01);
    return bytes;
}

// A crash's log, each of its five tests committed in a transaction of its
// own, damaged in one place: only the transaction being flushed when the
// crash came can be torn, so damage there is applied as SQLite applies it
// (the test dropped, the others offered, nothing kept aside); damage before a
// later commit keeps the file and its log aside byte for byte, and the tests
// SQLite proves before it are offered.
TEST_F(WorkingFileStartTest, DamageInALogIsJudgedByWhetherACrashCanLeaveIt)
{
    auto crashed = Running("crashed", 1, 5);
    const std::string file = ReadBytes(Working("crashed"));
    const std::string log = ReadBytes(Working("crashed") + "-wal");
    const LogFrames frames(log);
    ASSERT_EQ(5u, frames.commits.size());
    // The first frames of the last transaction and of the third.
    const std::size_t last = frames.commits[3] + 1;
    const std::size_t third = frames.commits[1] + 1;
    ASSERT_LT(last, frames.commits[4]);
    const struct {
        const char* name;
        std::string log;
        bool keptAside;
        std::vector<int> ids;
    } cases[] = {
        {"the last transaction torn", Flipped(log, frames.At(last) + 24 + 1000), false, {1, 2, 3, 4}},
        {"the last transaction's salt torn", Flipped(log, frames.At(last) + 8), false, {1, 2, 3, 4}},
        {"a salt damaged before later commits", Flipped(log, frames.At(third) + 8), true, {1, 2}},
        {"a checksum damaged before later commits", Flipped(log, frames.At(third) + 16), true, {1, 2}},
        {"a page damaged before later commits", Flipped(log, frames.At(third) + 24 + 1000), true, {1, 2}},
        // The commit frame of the transaction before the last: a salt of its
        // own damaged hides that it commits, but the other salt shows it is
        // this log's frame, not an older log's.
        {"the first salt of the commit before the last damaged",
         Flipped(log, frames.At(frames.commits[3]) + 8),
         true,
         {1, 2, 3}},
        {"the second salt of the commit before the last damaged",
         Flipped(log, frames.At(frames.commits[3]) + 12),
         true,
         {1, 2, 3}},
        // The header's checkpoint number: SQLite takes no frame of the log.
        {"the header damaged past its magic number", Flipped(log, 12), true, {}},
    };
    // The writer's log index, which counts the damaged frames as written: a
    // stale index SQLite must rebuild from the log, as it does on the copy.
    const std::string staleIndex = ReadBytes(Working("crashed") + "-shm");
    ASSERT_FALSE(staleIndex.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(file, "-wal", c.log);
        WriteBytes(Working("start") + "-shm", staleIndex);
        ASSERT_EQ(1, Start());
        if (c.keptAside) {
            ExpectKeptAsTheyWere(WorkingDatabaseDamage::Kind::LogInPart, file, "-wal", c.log, Kept(), c.ids);
            // Every test is in the log: a part of it was applied exactly when a test came back.
            EXPECT_EQ(!c.ids.empty(), db.StartDamages()[0].logApplied);
        } else {
            EXPECT_TRUE(db.StartDamages().empty());
            EXPECT_TRUE(KeptNames().empty());
            EXPECT_EQ(std::vector<int>{int(c.ids.size())}, asked);
            EXPECT_EQ(c.ids, Ids());
        }
    }
}

// A log another SQLite program wrote into a copy of the file carries no
// header page with the file's identity: it is not shown to be the file's
// own, and is kept aside; the file's own tests are offered without it.
TEST_F(WorkingFileStartTest, ALogWithoutTheFilesHeaderPageIsNotItsOwn)
{
    const std::string restored = Closed("backup", 1, 3);
    WriteBytes(folder.File("copy/x.db"), restored);
    RawSqlite other(folder.File("copy/x.db"));
    other.Exec("pragma journal_mode=wal");
    other.Exec("create table theirs(x)");
    // A small row in a page of its own: no other page changes.
    other.Exec("insert into theirs values(1)");
    const std::string theirs = ReadBytes(folder.File("copy/x.db-wal"));
    // Its last transaction's frames (a frame's page number in its first 4 bytes).
    const LogFrames frames(theirs);
    ASSERT_EQ(2u, frames.commits.size());
    for (std::size_t i = frames.commits[0] + 1; i <= frames.commits[1]; ++i)
        ASSERT_NE(std::string("\0\0\0\1", 4), theirs.substr(frames.At(i), 4)) << "a frame of the header page";

    Lay(restored, "-wal", theirs);
    ASSERT_EQ(1, Start());
    ExpectKeptAsTheyWere(WorkingDatabaseDamage::Kind::LogNotOwn, restored, "-wal", theirs, Kept(), {1, 2, 3});
    EXPECT_EQ("0", RawSqlite(Working("start")).Value("select count(*) from kolm_test_data where Remark='theirs'"));
}

// The file's own log of a crash is applied whole, whatever its pages' size
// and whatever the file held before the run: every write of the program
// carries the file's header page with its identity.
TEST_F(WorkingFileStartTest, OwnLogsOfACrashAreAppliedWhole)
{
    // A working file of 64 KiB pages with one test, made by SQLite.
    {
        fs::create_directories(folder.Root() / "large");
        RawSqlite raw(Working("large"));
        raw.Exec("pragma page_size=65536");
        raw.Exec(CreateTestTableStatement().ToUtf8());
        raw.Exec("insert into kolm_test_data(WaveStart, WaveEnd) values(380, 780)");
        raw.Exec("pragma application_id=1263488077");
        raw.Exec("pragma user_version=12345");
    }
    auto large = Running("large", 2, 4);
    // A file that already has its side table, written again and killed after two tests.
    Closed("again", 1, 3);
    auto again = Running("again", 4, 5);
    const struct {
        const char* name;
        std::vector<int> ids;
    } cases[] = {{"large", {1, 2, 3, 4}}, {"again", {1, 2, 3, 4, 5}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(ReadBytes(Working(c.name)), "-wal", ReadBytes(Working(c.name) + "-wal"));
        ASSERT_EQ(1, Start());
        EXPECT_TRUE(db.StartDamages().empty());
        EXPECT_EQ(std::vector<int>{int(c.ids.size())}, asked);
        EXPECT_EQ(c.ids, Ids());
        if (std::string(c.name) == "large") {
            EXPECT_EQ("65536", RawSqlite(Working("start")).Value("pragma page_size"));
        }
    }
}

// An own hot journal of several parts, as SQLite writes one for a
// transaction larger than its cache, made by a writer ended before its
// commit.
std::string OwnJournalOfSeveralParts(const std::string& path)
{
    return JournalOfAKilledWriter(path, "update kolm_test_data set Remark='changed', Spect1nmData=randomblob(3604)");
}

// A rollback journal beside the working file leaves it in the middle of a
// transaction: rolled back only when SQLite can use it whole; otherwise it
// is kept aside with the file, byte for byte, and nothing of either is used.
TEST_F(WorkingFileStartTest, AJournalIsRolledBackOnlyWhenSQLiteCanUseItWhole)
{
    Closed("own", 1, 30);
    const std::string journal = OwnJournalOfSeveralParts(Working("own"));
    const std::string file = ReadBytes(Working("own"));
    ASSERT_GT(journal.size(), 4096u);
    // The journal's layout: the sector size at byte 20, the page size at 24;
    // a later part's header opens a sector with the magic number.
    const auto big32 = [&journal](std::size_t at) {
        return std::uint32_t(std::uint8_t(journal[at])) << 24 | std::uint32_t(std::uint8_t(journal[at + 1])) << 16 |
               std::uint32_t(std::uint8_t(journal[at + 2])) << 8 | std::uint8_t(journal[at + 3]);
    };
    const std::size_t sector = big32(20);
    ASSERT_EQ(4096u, big32(24));
    const std::string magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    std::size_t secondPart = 0;
    for (std::size_t at = sector; at + sector <= journal.size() && secondPart == 0; at += sector)
        if (journal.compare(at, 8, magic) == 0)
            secondPart = at;
    ASSERT_NE(0u, secondPart) << "a journal of one part";
    std::string zeroCount = journal;
    std::memset(zeroCount.data() + 8, 0, 4);
    const std::string named = folder.File("named.db");
    WriteBytes(named, "somebody's file");
    const std::size_t record = 4 + 4096 + 4;
    const struct {
        const char* name;
        std::string journal;
        bool rolledBack;
    } cases[] = {
        {"the file's own, of several parts", journal, true},
        {"its magic number damaged", Flipped(journal, 1), false},
        {"no page counted", zeroCount, false},
        {"cut short within its first page", journal.substr(0, sector + record / 2), false},
        // A byte SQLite's sum reads, in a page of the second part.
        {"a later part damaged", Flipped(journal, secondPart + sector + 4 + 4096 - 200), false},
        {"naming a super-journal", WithSuperJournalRecord(journal, named, 4096), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(file, "-journal", c.journal);
        ASSERT_EQ(1, Start());
        if (c.rolledBack) {
            EXPECT_TRUE(db.StartDamages().empty());
            EXPECT_EQ(std::vector<int>{30}, asked);
            EXPECT_EQ("0",
                      RawSqlite(Working("start")).Value("select count(*) from kolm_test_data where Remark='changed'"));
            EXPECT_EQ("ok", RawSqlite(Working("start")).Value("pragma integrity_check"));
        } else {
            ExpectKeptAsTheyWere(WorkingDatabaseDamage::Kind::NothingUsed, file, "-journal", c.journal, Kept());
        }
        EXPECT_EQ("somebody's file", ReadBytes(named));
    }
}

// An own journal beside a damaged own log: the journal is rolled back whole,
// as SQLite does first, and the log applied as far as SQLite proves it; the
// three files are kept aside as they were.
TEST_F(WorkingFileStartTest, AnOwnJournalIsRolledBackBesideADamagedLog)
{
    Closed("own", 1, 30);
    const std::string journal = OwnJournalOfSeveralParts(Working("own"));
    const std::string file = ReadBytes(Working("own"));
    // The same file rolled back and written on through its log: three tests,
    // the second transaction's salt then damaged.
    WriteBytes(Working("logged"), file);
    WriteBytes(Working("logged") + "-journal", journal);
    auto logged = Running("logged", 31, 33);
    const std::string log = ReadBytes(Working("logged") + "-wal");
    const LogFrames frames(log);
    ASSERT_EQ(3u, frames.commits.size());
    const std::string damaged = Flipped(log, frames.At(frames.commits[0] + 1) + 8);

    Lay(file, "-journal", journal);
    WriteBytes(Working("start") + "-wal", damaged);
    ASSERT_EQ(1, Start());
    std::vector<int> ids;
    for (int id = 1; id <= 31; ++id)
        ids.push_back(id);
    ExpectKeptAsTheyWere(WorkingDatabaseDamage::Kind::LogInPart, file, "-wal", damaged, Kept(), ids);
    EXPECT_TRUE(journal == ReadBytes(Kept() + "-journal"));
    EXPECT_EQ("0", RawSqlite(Working("start")).Value("select count(*) from kolm_test_data where Remark='changed'"));
}

// The whole-file check begun as the program starts reads a file left in the
// log's format as it is: it makes no log beside it (nor removes one), so
// what lies beside the file is still judged before any connection.
TEST_F(WorkingFileStartTest, TheCheckBegunAtTheStartMakesNothingBesideTheFile)
{
    Closed("start", 1, 3);
    ASSERT_EQ(2, FileFormatBytes(Working("start")).first);
    FileOpenWatch watch(folder.Root() / "start");
    BeginWorkingFileCheck(CString(Working("start")));
    const FileCheck check = TakeWorkingFileCheck(CString(Working("start"))).get();
    EXPECT_FALSE(check.damaged);
    EXPECT_FALSE(check.unread);
    EXPECT_EQ(std::set<std::string>{"KOLM_tmp.db"}, watch.Opened());
}

// A start killed at any step of keeping files aside loses nothing, and the
// next start keeps them aside no second time: it names the set kept before
// (completed when the kill came while it was made), and goes on with the
// same tests. Where nothing of the file is used, it goes before its side
// files: a kill between the removals leaves the journal beside no file,
// never the file alone, whose tests are in the middle of a change.
// Under the name of the working file's log, something the operator put
// there that is no file: a symbolic link (to a file of theirs, or to
// nothing), a pipe, a folder. SQLite opens no log through a link and can
// write none over a pipe or a folder, so the working file could not be used
// with it there: it is moved aside as it is, into a set of its own told as
// such, nothing of it read, applied or removed, and the sound file beside it
// offers every test and goes on storing.
TEST_F(WorkingFileStartTest, WhatIsNoFileUnderTheLogsNameIsMovedAsideAsItIs)
{
    const std::string theirs = folder.File("theirs.txt");
    const struct {
        const char* name;
        std::function<void(const std::string& at)> make;
    } cases[] = {
        {"a link to a file of the operator's",
         [&](const std::string& at) {
             WriteBytes(theirs, "the operator's");
             ASSERT_EQ(0, ::symlink(theirs.c_str(), at.c_str()));
         }},
        {"a link to nothing",
         [&](const std::string& at) { ASSERT_EQ(0, ::symlink(folder.File("nothing").c_str(), at.c_str())); }},
        {"a pipe", [](const std::string& at) { ASSERT_EQ(0, ::mkfifo(at.c_str(), 0644)); }},
        {"a folder",
         [](const std::string& at) {
             fs::create_directories(at);
             WriteBytes(at + "/inside", "kept");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.TakeStartReader().reset();
        db.CloseConnection();
        fs::remove_all(folder.Root() / "start");
        fs::remove(theirs);
        asked.clear();
        Closed("start", 1, 3);
        const std::string odd = Working("start") + "-wal";
        c.make(odd);
        struct stat before {};
        ASSERT_EQ(0, ::lstat(odd.c_str(), &before));
        const fs::path pointsTo = S_ISLNK(before.st_mode) ? fs::read_symlink(odd) : fs::path();

        ASSERT_EQ(1, Start());
        EXPECT_EQ(std::vector<int>{3}, asked);
        EXPECT_EQ((std::vector<int>{1, 2, 3}), Ids());
        ASSERT_EQ(1u, db.StartDamages().size());
        const WorkingDatabaseDamage& moved = db.StartDamages()[0];
        EXPECT_EQ(WorkingDatabaseDamage::Kind::OddSideFile, moved.kind);
        EXPECT_EQ(CString(Kept() + "-wal"), moved.keptAs);
        EXPECT_FALSE(moved.fileKept);
        EXPECT_TRUE(moved.log);
        EXPECT_FALSE(fs::exists(fs::symlink_status(Kept()))) << "a file kept beside it";
        struct stat after {};
        ASSERT_EQ(0, ::lstat((Kept() + "-wal").c_str(), &after));
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_mode, after.st_mode);
        if (S_ISLNK(before.st_mode)) {
            EXPECT_EQ(pointsTo, fs::read_symlink(Kept() + "-wal"));
        }
        if (fs::exists(theirs)) {
            EXPECT_EQ("the operator's", ReadBytes(theirs));
        }
        if (S_ISDIR(before.st_mode)) {
            EXPECT_EQ("kept", ReadBytes(Kept() + "-wal/inside"));
        }

        EXPECT_TRUE(StoreSerials(db, 4, 4));
        EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), Ids());
        struct stat log {};
        EXPECT_TRUE(::lstat(odd.c_str(), &log) != 0 || S_ISREG(log.st_mode));
    }
}

class KilledStartTest : public WorkingFileStartTest, public ::testing::WithParamInterface<SweepPartOf> {};

TEST_P(KilledStartTest, AStartKilledAtAnyStepKeepsTheFilesAsideOnce)
{
    auto crashed = Running("crashed", 1, 5);
    const std::string file = ReadBytes(Working("crashed"));
    const std::string log = ReadBytes(Working("crashed") + "-wal");
    const LogFrames frames(log);
    const std::string damaged = Flipped(log, frames.At(frames.commits[1] + 1) + 8);
    fs::create_directories(folder.Root() / "other");
    const std::string otherJournal = CrashedWithJournal(folder.File("other/x.db")).side;
    const std::string withTests = Closed("own", 1, 3);
    // A file SQLite opens only to read (its write version raised from 2 to 3)
    // beside its log, damaged in the first frame: SQLite proves no frame, and
    // writes what it reads of the file into a new one.
    Closed("readonly", 1, 3);
    auto readOnlyWriter = Running("readonly", 4, 5);
    const std::string readOnly = Flipped(ReadBytes(Working("readonly")), 18);
    const std::string readOnlyLog = Flipped(ReadBytes(Working("readonly") + "-wal"), 32 + 24 + 1000);
    const struct {
        const char* name;
        std::string file;
        std::string side;
        std::string sideBytes;
        WorkingDatabaseDamage::Kind kind;
        std::vector<int> ids;
    } cases[] = {
        {"a log damaged before later commits", file, "-wal", damaged, WorkingDatabaseDamage::Kind::LogInPart, {1, 2}},
        {"a journal of another database beside a file with tests",
         withTests,
         "-journal",
         otherJournal,
         WorkingDatabaseDamage::Kind::NothingUsed,
         {}},
        {"a file SQLite opens only to read beside its damaged log",
         readOnly,
         "-wal",
         readOnlyLog,
         WorkingDatabaseDamage::Kind::LogInPart,
         {1, 2, 3}},
    };
    const CString profiles = folder.Folder() + CString(u"start/");
    for (const auto& c : SweepPart(cases, GetParam())) {
        int steps = 0;
        {
            Lay(c.file, c.side, c.sideBytes);
            DyingFileCalls counted(1 << 30);
            TestDatabase whole(profiles);
            whole.SetFileCalls(counted.calls);
            ASSERT_TRUE(whole.OpenTempDatabase([](int, const WorkingFileAside*) { return true; }));
            steps = counted.Made();
        }
        ASSERT_GT(steps, 5);
        for (int kill = 0; kill < steps; ++kill) {
            SCOPED_TRACE(std::string(c.name) + ", killed after step " + std::to_string(kill));
            Lay(c.file, c.side, c.sideBytes);
            ASSERT_TRUE(StartKilledAfter(profiles, folder.Path("temporaries.lst"), kill));
            RemoveRecordedTemporaries(folder.Path("temporaries.lst"));
            ASSERT_EQ(1, Start());
            // One set, under the first name, whole.
            std::vector<std::string> expected = {fs::path(Kept()).filename().string(),
                                                 fs::path(Kept() + c.side).filename().string()};
            EXPECT_EQ(expected, KeptNames());
            EXPECT_TRUE(c.file == ReadBytes(Kept()));
            EXPECT_TRUE(c.sideBytes == ReadBytes(Kept() + c.side));
            EXPECT_LE(db.StartDamages().size(), 1u);
            for (const WorkingDatabaseDamage& damage : db.StartDamages()) {
                EXPECT_EQ(c.kind, damage.kind);
                EXPECT_EQ(CString(Kept()), damage.keptAs);
            }
            EXPECT_EQ(c.ids, Ids());
            if (c.ids.empty()) {
                EXPECT_TRUE(asked.empty()) << "nothing of the file is offered";
            }
            EXPECT_FALSE(fs::exists(Working("start") + c.side));
        }
    }
}

KOLM_SWEEP_IN_PARTS(KilledStartTest);

}  // namespace
