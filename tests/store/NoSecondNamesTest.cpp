// A file system that neither takes flags for a rename, nor gives a file a
// second name, nor swaps two names: no file can be given a new name there
// without the risk of replacing another. Archiving the working file's tests
// (the exit, the restore question's No) and Open Database are refused,
// change nothing, and name that cause, not a folder the program may not
// write to.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "store/TestDatabase.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/CrashImages.h"
#include "tests/support/LeftWorkingFiles.h"
#include "tests/support/ListedSerials.h"
#include "tests/support/NoRenameFlags.h"
#include "tests/support/RawSqlite.h"

namespace {

namespace fs = std::filesystem;

class NoSecondNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder.Root() / "profiles");
        ASSERT_TRUE(db.OpenTempDatabase());
        ASSERT_TRUE(StoreSerials(db, 1, 3));
        db.CloseConnection();
        db.SetFileCalls(NoRenameFlagsNorSecondNames());
    }
    void TearDown() override
    {
        db.CloseConnection();
        db.SetFileCalls(SystemReplaceFileCalls());
    }
    AppTestFolder folder;
    TestDatabase db{folder.Folder() + CString(u"profiles/")};
};

TEST_F(NoSecondNamesTest, TheTestsAreNotArchivedAndTheCauseIsNamed)
{
    const std::set<std::string> before = folder.NamesIn("profiles");
    const WorkingFileAside aside = db.PutAside();
    EXPECT_FALSE(aside.done);
    EXPECT_EQ(RefusalCause::NoSecondNames, aside.why);
    EXPECT_TRUE(aside.archive.IsEmpty());
    db.CloseConnection();
    EXPECT_EQ(before, folder.NamesIn("profiles"));
    EXPECT_EQ(SerialRange(1, 3), ListedSerials(db));
}

TEST_F(NoSecondNamesTest, OpenDatabaseTakesNothingAndNamesTheCause)
{
    const std::string chosen = folder.File("chosen/chosen.db");
    {
        auto source = WorkingFileWithSerials(folder.File("source/"), 11, 12);
        ASSERT_TRUE(source);
    }
    fs::create_directories(folder.Root() / "chosen");
    WriteBytes(chosen, ReadBytes(folder.File("source/KOLM_tmp.db")));
    RawSqlite(chosen).Exec("pragma journal_mode=delete");
    const std::set<std::string> before = folder.NamesIn("profiles");
    WorkingFileAside aside;
    TakenIn taken;
    EXPECT_EQ(TestDatabase::TakeInResult::CannotCopy, db.TakeIn(CString(chosen), aside, taken));
    EXPECT_FALSE(aside.done);
    EXPECT_EQ(RefusalCause::NoSecondNames, aside.why);
    db.CloseConnection();
    EXPECT_EQ(before, folder.NamesIn("profiles"));
    EXPECT_EQ(SerialRange(1, 3), ListedSerials(db));
}

}  // namespace
