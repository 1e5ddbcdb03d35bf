// What the start-up does with what lies beside the working file, judged by
// what SQLite proves on private copies: the file's own log or journal is
// applied as SQLite applies it (a torn last transaction dropped); a log
// damaged before a later commit, or not the file's own, is kept aside with
// the file, byte for byte, and the file goes on with what SQLite proves
// without it; a journal SQLite cannot use whole is kept aside with the file
// and nothing of it is used. Each case is a small folder made the way a
// crash, a failing disk or a careless restore would leave it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "records/SpectDataInfo.h"
#include "store/SideFileCheck.h"
#include "store/StoredTestReader.h"
#include "store/TestDatabase.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/CrashImages.h"
#include "tests/support/RawSqlite.h"

namespace {

namespace fs = std::filesystem;

CSpectDataInfo Reading(int serial)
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

std::tm At(int second)
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 16;
    t.tm_hour = 10;
    t.tm_sec = second;
    return t;
}

class WorkingFileStartTest : public ::testing::Test {
protected:
    // A working file of its own folder holding tests `first` to `last`, its
    // writer still running: its log holds every test, the file none yet.
    std::unique_ptr<TestDatabase> Running(const std::string& name, int first, int last)
    {
        auto db = std::make_unique<TestDatabase>(folder.Folder() + CString(name + "/"));
        EXPECT_EQ(1, db->OpenTempDatabase());
        for (int serial = first; serial <= last; ++serial) {
            CSpectDataInfo r = Reading(serial);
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

    // The start in the folder "start", its restore question answered Yes.
    int Start()
    {
        db.SetClock([] { return At(7); });
        return db.OpenTempDatabase([this](int rows) {
            asked.push_back(rows);
            return true;
        });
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
        ASSERT_TRUE(db.StartDamage().has_value());
        EXPECT_EQ(kind, db.StartDamage()->kind);
        EXPECT_EQ(CString(keptAs), db.StartDamage()->keptAs);
        if (!file.empty()) {
            EXPECT_EQ(file, ReadBytes(Kept()));
        }
        EXPECT_EQ(sideBytes, ReadBytes(Kept() + side));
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
    ExpectKeptAsTheyWere(WorkingDatabaseDamage::Kind::UnprovenLog, restored, "-wal", otherLog, Kept(), {1, 2, 3});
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
    ExpectKeptAsTheyWere(WorkingDatabaseDamage::Kind::ForeignLog, restored, "-journal", journal, Kept());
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
    ASSERT_TRUE(db.StartDamage().has_value());
    ExpectKeptAsTheyWere(WorkingDatabaseDamage::Kind::UnprovenLog, file, "-wal", log, Kept(), {1, 2});
}

// The same log undamaged is the file's own: applied, and all five offered.
TEST_F(WorkingFileStartTest, TheFilesOwnLogOfACrashIsAppliedWhole)
{
    auto crashed = Running("crashed", 1, 5);
    WriteBytes(Working("start"), ReadBytes(Working("crashed")));
    WriteBytes(Working("start") + "-wal", ReadBytes(Working("crashed") + "-wal"));

    ASSERT_EQ(1, Start());
    EXPECT_FALSE(db.StartDamage().has_value());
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
    ExpectKeptAsTheyWere(WorkingDatabaseDamage::Kind::ForeignLog, "", "-wal", log, Kept() + "-wal");
    EXPECT_FALSE(fs::exists(Kept()));
}

// What SQLite would apply, told before it does: nothing, the file's own, or
// something that is not shown to be.
TEST_F(WorkingFileStartTest, SideFilesAreJudgedBeforeAnyConnection)
{
    auto crashed = Running("crashed", 1, 3);
    const std::string file = ReadBytes(Working("crashed"));
    const std::string log = ReadBytes(Working("crashed") + "-wal");
    const std::size_t frame = 24 + 4096;
    const struct {
        const char* name;
        std::string file;
        std::string log;
        bool markRequired;
        SideFileVerdict verdict;
    } cases[] = {
        {"nothing beside", file, "", true, SideFileVerdict::None},
        {"an empty log", file, std::string(), true, SideFileVerdict::None},
        {"the file's own log", file, log, true, SideFileVerdict::Applies},
        // A crash while the last frame was written: SQLite drops it, as it should.
        {"a torn last frame", file, log.substr(0, log.size() - 100), true, SideFileVerdict::Applies},
        {"only a log header", file, log.substr(0, 32), true, SideFileVerdict::None},
        {"a damaged log header", file, std::string(4, '\x55') + log.substr(4), true, SideFileVerdict::Unproven},
        {"beside no file", "", log, true, SideFileVerdict::Unproven},
        {"beside no file, not required", "", log, false, SideFileVerdict::Unproven},
        {"a file without the mark", "unmarked", log, true, SideFileVerdict::Unproven},
        {"a file without the mark, not required", "unmarked", log, false, SideFileVerdict::Applies},
    };
    std::string unmarked = file;
    std::memset(unmarked.data() + 60, 0, 4);
    std::memset(unmarked.data() + 68, 0, 4);
    ASSERT_GT(log.size(), 32 + frame);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = folder.Root() / "judged";
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string path = (dir / "x.db").string();
        if (!c.file.empty())
            WriteBytes(path, c.file == "unmarked" ? unmarked : c.file);
        if (std::string(c.name) != "nothing beside")
            WriteBytes(path + "-wal", c.log);
        EXPECT_EQ(c.verdict, CheckSideFiles(CString(path), c.markRequired).verdict);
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
            CSpectDataInfo r = Reading(serial);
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

}  // namespace
