// The readings the working file did not take, written into a file of their
// own: refused for want of room wherever the disk has none for the file's
// name (no inode for the hidden file or for SQLite's journal beside it, no
// block for the folder entry of the name it is to take), the cause told as
// no room and nothing left behind; a name taken gives way to the next.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "store/SeparateTestFile.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/DiskWithoutInodes.h"
#include "tests/support/FailingFileCalls.h"
#include "tests/support/RawSqlite.h"
#include "tests/support/SerialReading.h"

namespace {

namespace fs = std::filesystem;

class SeparateTestFileTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(Profiles()); }

    fs::path Profiles() const { return folder.Root() / "profiles"; }
    CString Write(const ReplaceFileCalls& calls, RefusalCause* why)
    {
        return SeparateTestFile::Write({SerialReading(7), SerialReading(8)},
                                       CString::FromUtf8(Profiles().string() + "/"), u"20240517093005_pending", calls,
                                       why);
    }

    AppTestFolder folder;
};

// Each way the disk refuses the file a name: its hidden file, SQLite's
// journal beside it (the last inode gone to the hidden file: the process's
// working folder lies on another disk, with room), the folder entry of the
// name it takes (also on a file system whose renames take no flags), or of
// the next name where the first is taken.
TEST_F(SeparateTestFileTest, ADiskWithoutRoomForItsNameIsNoRoom)
{
    // The rename to the first name refused for want of room, or to the next
    // once the first is taken (`taken`).
    const auto renamingRefused = [](bool taken) {
        return FailingFileCalls([taken](FileCall call, const std::string& path) {
            if (call != FileCall::RenameNoReplace)
                return 0;
            if (path.ends_with("/20240517093005_pending.db"))
                return taken ? EEXIST : ENOSPC;
            return path.ends_with("/20240517093005_pending_1.db") ? ENOSPC : 0;
        });
    };
    ReplaceFileCalls withoutRenameFlags = SystemReplaceFileCalls();
    withoutRenameFlags.renameNoReplace = [](const std::string&, const std::string&) {
        errno = EINVAL;
        return false;
    };
    withoutRenameFlags.link = [](const std::string&, const std::string&) {
        errno = ENOSPC;
        return false;
    };
    const struct {
        const char* name;
        ReplaceFileCalls calls;
        bool noInode;  // the program folder's disk has no inode left
    } cases[] = {
        {"no inode for the hidden file", DiskWithoutInodes::Calls(), true},
        {"no inode for the journal beside it", SystemReplaceFileCalls(), true},
        {"no block for the name's entry", renamingRefused(false), false},
        {"no block for the next name's entry", renamingRefused(true), false},
        {"no block for the second name's entry", withoutRenameFlags, false},
    };
    const std::set<std::string> before = folder.NamesIn("profiles");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiskWithoutInodes disk(DiskWithoutInodes::Told::NoInodeFree, folder.Root().string());
        disk.SetInodes(!c.noInode);
        RefusalCause why;
        EXPECT_TRUE(Write(c.calls, &why).IsEmpty());
        disk.SetInodes(true);
        EXPECT_EQ(RefusalCause::NoRoom, why.kind) << why.error;
        EXPECT_EQ(before, folder.NamesIn("profiles")) << "nothing left behind";
    }
    EXPECT_TRUE(folder.LogContains("tests not written to a file of their own (no room on the disk): " +
                                   Profiles().string() + "/20240517093005_pending.db"));

    // With room, the name taken gives way to the next.
    fs::create_directories(Profiles() / "20240517093005_pending.db");
    RefusalCause why;
    const CString written = Write(SystemReplaceFileCalls(), &why);
    EXPECT_EQ(CString::FromUtf8(Profiles().string() + "/20240517093005_pending_1.db"), written);
    EXPECT_EQ(
        "7,8",
        RawSqlite(written.ToUtf8()).Value("select group_concat(SN) from (select SN from kolm_test_data order by ID)"));
}

}  // namespace
