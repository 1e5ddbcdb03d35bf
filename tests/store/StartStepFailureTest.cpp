// The start's own steps failing once it has judged what lies beside the
// working file: the names of the set it keeps aside, the room for the file
// SQLite recovers, that file's rename into the working name, and a power cut
// between the move out of the private folder and the old side files' removal.
// A step that fails refuses the start; the working file and what lies beside
// it stay as they were, never given up before their set is kept whole, and the
// start once the cause is gone names that set (none kept twice) and offers what
// SQLite proves. Each failure comes from the store's file calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ReplaceFile.h"
#include "store/StoredTestReader.h"
#include "store/TestDatabase.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/CrashImages.h"
#include "tests/support/FailingFileCalls.h"
#include "tests/support/FolderFlushReplay.h"
#include "tests/support/LeftWorkingFiles.h"

namespace {

namespace fs = std::filesystem;

using Kind = WorkingDatabaseDamage::Kind;

// The working file and one side file of it as a crash or a careless restore
// leaves them, what the start keeps them as, and the tests it then offers.
struct CrashLayout {
    const char* name;
    std::string file;
    std::string side;  // "-wal" or "-journal"
    std::string sideBytes;
    Kind kind;
    std::vector<int> ids;
};

struct CrashLayouts {
    CrashLayout damagedLog;
    CrashLayout otherRunsLog;
    CrashLayout foreignJournal;
};

std::uint32_t BigEndianWord(const std::string& bytes, std::size_t at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint8_t(bytes[at + 3]);
}

const CrashLayouts& TheCrashLayouts()
{
    static const CrashLayouts made = [] {
        AppTestFolder scratch;
        const auto profiles = [&scratch](const std::string& name) { return scratch.File(name + "/"); };
        const auto working = [&scratch](const std::string& name) { return scratch.File(name + "/KOLM_tmp.db"); };
        for (const char* name : {"crashed", "backup", "other", "journal"})
            fs::create_directories(scratch.Root() / name);
        CrashLayouts layouts;

        // Five tests, each in a transaction of its own, in the log of a
        // killed program; a page of the third transaction damaged. The log
        // (a 32-byte header, then frames of a 24-byte header and a page; a
        // frame whose bytes 4-7 are not 0 commits) proves the first two.
        const std::unique_ptr<TestDatabase> crashed = WorkingFileWithTests(profiles("crashed"), 5);
        EXPECT_TRUE(crashed);
        std::string log = ReadBytes(working("crashed") + "-wal");
        const std::size_t frame = 24 + BigEndianWord(log, 8);
        std::vector<std::size_t> commits;
        for (std::size_t at = 32; at + frame <= log.size(); at += frame)
            if (BigEndianWord(log, at + 4) != 0)
                commits.push_back(at);
        EXPECT_EQ(5u, commits.size());
        log[commits.at(1) + frame + 24 + 1000] ^= 0x01;
        layouts.damagedLog = {
            "a log damaged before later commits", ReadBytes(working("crashed")), "-wal", log, Kind::LogInPart, {1, 2}};

        // A file restored from a backup, every test in it, beside the log of
        // another run.
        EXPECT_TRUE(WorkingFileWithTests(profiles("backup"), 3));
        const std::string restored = ReadBytes(working("backup"));
        const std::unique_ptr<TestDatabase> other = WorkingFileWithTests(profiles("other"), 2);
        EXPECT_TRUE(other);
        const std::string otherLog = ReadBytes(working("other") + "-wal");
        layouts.otherRunsLog = {
            "another run's log beside a restored file", restored, "-wal", otherLog, Kind::LogNotOwn, {1, 2, 3}};

        const std::string journal = CrashedWithJournal(scratch.File("journal/x.db")).side;
        layouts.foreignJournal = {"another database's journal beside a file with tests",
                                  restored,
                                  "-journal",
                                  journal,
                                  Kind::NothingUsed,
                                  {}};
        return layouts;
    }();
    return made;
}

class StartStepFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.SetFileCalls(calls);
        db.SetClock([] { return StartTimeAt(7); });
    }

    std::string Working() const { return folder.File("profiles/KOLM_tmp.db"); }
    static std::string Stem() { return "KOLM_tmp_unreadable_20261216100007"; }
    std::string Kept() const { return folder.File("profiles/" + Stem() + ".db"); }
    std::map<std::string, std::string> Files() const { return FilesAsTheyAre(folder.Root() / "profiles"); }

    void Lay(const CrashLayout& layout)
    {
        db.TakeStartReader().reset();
        db.CloseConnection();
        fs::remove_all(folder.Root() / "profiles");
        WriteBytes(Working(), layout.file);
        WriteBytes(Working() + layout.side, layout.sideBytes);
    }
    // The start, its restore question answered Yes.
    bool Start()
    {
        asked.clear();
        started = db.OpenTempDatabase([this](int rows, const WorkingFileAside*) {
            asked.push_back(rows);
            return true;
        });
        return bool(started);
    }

    // Refused as `why`, nothing offered nor told kept.
    void ExpectRefused(RefusalCause why)
    {
        ASSERT_TRUE(started.refused.has_value());
        EXPECT_EQ(why, *started.refused);
        EXPECT_TRUE(asked.empty()) << "nothing was offered";
        EXPECT_TRUE(started.kept.empty());
    }
    // Refused as `why` once the layout's set was kept: the refusal names the
    // set, and says that nothing took the working file's place yet.
    void ExpectRefusedWithTheSetKept(RefusalCause why, const CrashLayout& layout)
    {
        ASSERT_TRUE(started.refused.has_value());
        EXPECT_EQ(why, *started.refused);
        EXPECT_TRUE(asked.empty()) << "nothing was offered";
        ASSERT_EQ(1u, started.kept.size());
        EXPECT_EQ(layout.kind, started.kept[0].kind);
        EXPECT_EQ(CString(Kept()), started.kept[0].keptAs);
        EXPECT_FALSE(started.kept[0].replaced);
    }

    // The layout's files kept aside once, under the first name, byte for
    // byte, told, and the tests SQLite proves of them offered.
    void ExpectKeptOnceAndOffered(const CrashLayout& layout)
    {
        std::vector<std::string> kept;
        for (const auto& entry : fs::directory_iterator(folder.Root() / "profiles"))
            if (entry.path().filename().string().starts_with("KOLM_tmp_unreadable_"))
                kept.push_back(entry.path().filename().string());
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ((std::vector<std::string>{Stem() + ".db", Stem() + ".db" + layout.side}), kept);
        EXPECT_TRUE(layout.file == ReadBytes(Kept())) << "the file kept as it was";
        EXPECT_TRUE(layout.sideBytes == ReadBytes(Kept() + layout.side)) << "the side file kept as it was";
        ASSERT_EQ(1u, db.StartDamages().size());
        EXPECT_EQ(layout.kind, db.StartDamages()[0].kind);
        EXPECT_EQ(CString(Kept()), db.StartDamages()[0].keptAs);
        EXPECT_FALSE(fs::exists(Working() + layout.side));
        std::vector<int> ids;
        EXPECT_EQ(1, db.LoadTestIds(ids));
        EXPECT_EQ(layout.ids, ids);
        EXPECT_EQ(layout.ids.empty() ? std::vector<int>{} : std::vector<int>{int(layout.ids.size())}, asked);
    }

    AppTestFolder folder;
    ReplaceFileCalls calls = SystemReplaceFileCalls();
    TestDatabase db{folder.Folder() + CString(u"profiles/")};
    std::vector<int> asked;
    StartResult started;
};

// The set cannot be kept (no name free, a name refused, the file's name
// refused after its side file took one, no room for it, no room for the
// recovery that judges the log): the start refuses and changes nothing, so
// the files are never given up without their copies.
TEST_F(StartStepFailureTest, ASetThatCannotBeKeptRefusesTheStartAndChangesNothing)
{
    const CrashLayouts& layouts = TheCrashLayouts();
    const auto named = [](const std::string& path, const std::string& start) {
        return fs::path(path).filename().string().starts_with(start);
    };
    const auto fileNameRefused = [](FileCall call, const std::string& path) {
        return call == FileCall::RenameNoReplace && path.ends_with(Stem() + ".db") ? EIO : 0;
    };
    const struct {
        const char* name;
        const CrashLayout& layout;
        int namesTaken;  // the names stem.db, stem_1.db, ... laid as taken
        FileCallFailure failure;
        RefusalCause why;
    } cases[] = {
        {"every name taken", layouts.foreignJournal, 1000, nullptr, RefusalCause::Failed},
        {"a name refused", layouts.damagedLog, 0,
         [&](FileCall call, const std::string& path) {
             return call == FileCall::RenameNoReplace && named(path, Stem()) ? EIO : 0;
         },
         RefusalCause::Failed},
        {"the file's name refused after its journal took one", layouts.foreignJournal, 0, fileNameRefused,
         RefusalCause::Failed},
        {"the file's name refused after its log took one", layouts.damagedLog, 0, fileNameRefused,
         RefusalCause::Failed},
        {"no room for the set", layouts.damagedLog, 0,
         [&](FileCall call, const std::string& path) {
             return call == FileCall::Create && named(path, "." + Stem()) ? ENOSPC : 0;
         },
         RefusalCause::NoRoom},
        // Room for the copies, none for the file SQLite recovers of them.
        {"no room for the recovery that judges the log", layouts.damagedLog, 0,
         [&](FileCall call, const std::string& path) {
             return call == FileCall::Create && path.ends_with("/recovered.db") ? ENOSPC : 0;
         },
         RefusalCause::NoRoom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.layout.name);
        Lay(c.layout);
        std::vector<std::string> taken;
        for (int n = 0; n < c.namesTaken; ++n)
            taken.push_back(folder.File("profiles/" + Stem() + (n > 0 ? "_" + std::to_string(n) : "") + ".db"));
        for (const std::string& name : taken)
            WriteBytes(name, "");
        const std::map<std::string, std::string> before = Files();
        calls = FailingFileCalls(c.failure);

        ASSERT_EQ(0, Start());
        ExpectRefused(c.why);
        EXPECT_TRUE(before == Files()) << "a file of the folder changed";

        calls = SystemReplaceFileCalls();
        for (const std::string& name : taken)
            fs::remove(name);
        ASSERT_EQ(1, Start());
        ExpectKeptOnceAndOffered(c.layout);
    }
}

// A step after the set was kept fails (no room to make or to flush the file
// SQLite recovers without the unproven part, that file refused the working
// name): the start refuses, naming the set; the working file and what lies
// beside it stay as they were, and the set whole.
TEST_F(StartStepFailureTest, AStepFailingAfterTheSetWasKeptRefusesTheStartAndTheRetryNamesTheSet)
{
    const CrashLayouts& layouts = TheCrashLayouts();
    const auto recoveredOnceKept = [this](FileCall failing, int error) -> FileCallFailure {
        return [this, failing, error](FileCall call, const std::string& path) {
            return call == failing && path.ends_with("/recovered.db") && fs::exists(Kept()) ? error : 0;
        };
    };
    const auto renameToWorking = [this](FileCall call, const std::string& path) {
        return call == FileCall::Rename && path == Working() ? EIO : 0;
    };
    const struct {
        const char* name;
        const CrashLayout& layout;
        FileCallFailure failure;
        RefusalCause why;
    } cases[] = {
        {"no room to make the recovered file", layouts.otherRunsLog, recoveredOnceKept(FileCall::Create, ENOSPC),
         RefusalCause::NoRoom},
        {"no room to flush the recovered file", layouts.otherRunsLog, recoveredOnceKept(FileCall::Sync, ENOSPC),
         RefusalCause::NoRoom},
        {"the recovered file refused the working name", layouts.otherRunsLog, renameToWorking, RefusalCause::Failed},
        {"the recovered file refused the working name", layouts.damagedLog, renameToWorking, RefusalCause::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.layout.name);
        Lay(c.layout);
        const std::map<std::string, std::string> before = Files();
        calls = FailingFileCalls(c.failure);

        ASSERT_EQ(0, Start());
        ExpectRefusedWithTheSetKept(c.why, c.layout);
        std::map<std::string, std::string> after = Files();
        EXPECT_TRUE(c.layout.file == after[Stem() + ".db"]) << "the set's file whole";
        EXPECT_TRUE(c.layout.sideBytes == after[Stem() + ".db" + c.layout.side]) << "the set's side file whole";
        std::erase_if(after, [](const auto& file) { return file.first.starts_with(Stem()); });
        EXPECT_TRUE(before == after) << "the working file or what lies beside it changed";

        calls = SystemReplaceFileCalls();
        ASSERT_EQ(1, Start());
        ExpectKeptOnceAndOffered(c.layout);
    }
}

// A power cut at any step of a start that keeps files aside loses nothing:
// the working file or its side file is gone from the disk only once its set
// is whole there, and the side file only once the file SQLite recovered has
// the working name there (its move out of the private folder flushed in both
// folders).
TEST_F(StartStepFailureTest, APowerCutAtAnyStepOfKeepingFilesAsideLosesNothing)
{
    const CrashLayouts& layouts = TheCrashLayouts();
    for (const CrashLayout* layout : {&layouts.damagedLog, &layouts.otherRunsLog, &layouts.foreignJournal}) {
        SCOPED_TRACE(layout->name);
        Lay(*layout);
        FolderFlushReplay replay;
        db.SetFileCalls(replay.calls);
        ASSERT_EQ(1, Start());
        db.SetFileCalls(calls);
        ExpectKeptOnceAndOffered(*layout);

        const std::string side = Working() + layout->side;
        for (int step = 0; step <= replay.Steps(); ++step) {
            SCOPED_TRACE("power cut after step " + std::to_string(step));
            const std::map<std::string, FolderFlushReplay::Held> held = replay.After(step);
            const auto gone = [&held](const std::string& name) {
                const auto found = held.find(name);
                return found != held.end() && found->second.file != "was " + name;
            };
            const auto made = [&held](const std::string& name) {
                const auto found = held.find(name);
                return found != held.end() && found->second.file.starts_with("made ") && found->second.whole;
            };
            if (gone(Working()) || gone(side)) {
                EXPECT_TRUE(made(Kept()) && made(Kept() + layout->side)) << "the set not on the disk";
            }
            if (layout->kind != Kind::NothingUsed && gone(side)) {
                EXPECT_TRUE(made(Working())) << "the side file gone before the recovered file took the name";
            }
        }
    }
}

}  // namespace
