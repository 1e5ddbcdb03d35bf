// The record of the renames the program begins by a second name (or a copy)
// tells a rename a kill cut short (both names holding the very file recorded)
// from every other state of the same names: the second name not made yet,
// the rename complete, another file under either name, a second name nobody
// recorded, a line a power cut tore. Its line is on the disk before the
// second name is made, and it goes once nothing in it is cut short.
#include "platform/RenameRecord.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ScratchFileTest.h"
#include "platform/RecordLine.h"
#include "platform/ReplaceFile.h"
#include "tests/support/DyingFileCalls.h"
#include "tests/support/NoRenameFlags.h"

namespace {

namespace fs = std::filesystem;

// The renames of the record cut short, as the names they were recorded by.
std::vector<std::pair<std::string, std::string>> CutShortOf(const RenameRecord& record)
{
    std::vector<std::pair<std::string, std::string>> cut;
    for (const BegunRename& rename : record.Renames())
        if (rename.CutShort())
            cut.emplace_back(fs::path(rename.from).filename(), fs::path(rename.to).filename());
    return cut;
}

class RenameRecordTest : public ScratchFileTest {
protected:
    RenameRecordTest() : ScratchFileTest("renames-begun.lst") {}

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    void Make(const char* name, const char* bytes) const { std::ofstream(Path(name)) << bytes; }
    const RenameRecord record{m_dir.string() + "/"};
};

// Each state the names of a rename can be in, after the rename was recorded
// as begun: only both names on the very file recorded is a rename cut short;
// for a copy, the old name on that file and the copy there.
TEST_F(RenameRecordTest, OnlyBothNamesOnTheRecordedFileAreARenameCutShort)
{
    using Way = RenameRecord::Way;
    const auto link = [this](const char* from, const char* to) { ::link(Path(from).c_str(), Path(to).c_str()); };
    const struct {
        const char* name;
        Way way;
        std::function<void()> after;  // what became of the names once the rename was recorded
        bool cut;
    } cases[] = {
        {"the second name not made yet", Way::SecondName, [] {}, false},
        {"both names", Way::SecondName, [&] { link("a.db", "b.db"); }, true},
        {"the rename complete", Way::SecondName, [&] { ::rename(Path("a.db").c_str(), Path("b.db").c_str()); }, false},
        {"another file under the new name", Way::SecondName, [&] { Make("b.db", "theirs"); }, false},
        {"the old name given to another file", Way::SecondName,
         [&] {
             link("a.db", "b.db");
             fs::remove(Path("a.db"));
             Make("a.db", "new");
         },
         false},
        {"a second name nobody recorded", Way::SecondName, [&] { link("a.db", "c.db"); }, false},
        {"the file made again under both names", Way::SecondName,
         [&] {
             fs::remove(Path("a.db"));
             Make("a.db", "again");
             link("a.db", "b.db");
         },
         false},
        {"no copy yet", Way::Copy, [] {}, false},
        {"the copy made", Way::Copy, [&] { Make("b.db", "file"); }, true},
        {"the copy made, the old name given to another file", Way::Copy,
         [&] {
             Make("b.db", "file");
             fs::remove(Path("a.db"));
             Make("a.db", "new");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        Make("a.db", "file");
        ASSERT_TRUE(record.Begin(Path("a.db"), Path("b.db"), SystemReplaceFileCalls(), c.way));
        ASSERT_TRUE(fs::exists(m_filePath));
        c.after();
        using Cut = std::vector<std::pair<std::string, std::string>>;
        EXPECT_EQ((c.cut ? Cut{{"a.db", "b.db"}} : Cut{}), CutShortOf(record));
        record.EndWhenDone(SystemReplaceFileCalls());
        EXPECT_EQ(c.cut, fs::exists(m_filePath)) << "the record kept while a rename is cut short, only then";
    }
}

// A line a power cut tore (no line feed) or damaged is never read as a
// rename; the lines beside it are.
TEST_F(RenameRecordTest, ATornOrDamagedLineIsNeverARename)
{
    for (const char* name : {"a.db", "c.db", "e.db"})
        Make(name, name);
    ASSERT_TRUE(record.Begin(Path("a.db"), Path("b.db"), SystemReplaceFileCalls()));
    ASSERT_TRUE(record.Begin(Path("c.db"), Path("d.db"), SystemReplaceFileCalls()));
    ASSERT_TRUE(record.Begin(Path("e.db"), Path("f.db"), SystemReplaceFileCalls()));
    for (const auto& [from, to] : {std::pair{"a.db", "b.db"}, {"c.db", "d.db"}, {"e.db", "f.db"}})
        ASSERT_EQ(0, ::link(Path(from).c_str(), Path(to).c_str()));
    std::string text = Bytes();
    const std::size_t second = text.find('\n') + 1;
    const std::size_t third = text.find('\n', second) + 1;
    // The second line's new name "d.db" damaged to "e.db"; the last line torn.
    text[third - 5] = 'e';
    text.resize(text.size() - 1);
    Put(text);
    using Cut = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ((Cut{{"a.db", "b.db"}}), CutShortOf(record));
}

// The rename by a second name, on a file system whose renames take no flags,
// killed at every step: whenever the file is under both names the record
// names the rename, and the next start's reading of the record with the
// names left finishes it (the old name removed) or finds nothing to finish.
// Where the file system takes flags, nothing is recorded.
TEST_F(RenameRecordTest, ARenameKilledAtEveryStepIsRecordedBeforeItsSecondName)
{
    int steps = 0;
    {
        Make("a.db", "file");
        DyingFileCalls counted(1 << 30, NoRenameFlags());
        ASSERT_TRUE(RenameNoReplace(Path("a.db"), Path("b.db"), counted.calls, &record));
        steps = counted.Made();
    }
    ASSERT_GE(steps, 4) << "a rename, the record flushed, a second name, a removal";
    for (int kill = 0; kill <= steps; ++kill) {
        SCOPED_TRACE("killed after step " + std::to_string(kill));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        Make("a.db", "file");
        const pid_t pid = fork();
        if (pid == 0) {
            DyingFileCalls dying(kill, NoRenameFlags());
            _exit(RenameNoReplace(Path("a.db"), Path("b.db"), dying.calls, &record) ? 2 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(1, WEXITSTATUS(status)) << "the rename failed";
        const bool bothNames = fs::exists(Path("a.db")) && fs::exists(Path("b.db"));
        const std::vector<std::pair<std::string, std::string>> cut = CutShortOf(record);
        EXPECT_EQ(bothNames, !cut.empty());
        for (const auto& [from, to] : cut)
            fs::remove(m_dir / from);
        record.EndWhenDone(SystemReplaceFileCalls());
        EXPECT_FALSE(fs::exists(m_filePath));
        EXPECT_NE(fs::exists(Path("a.db")), fs::exists(Path("b.db"))) << "the file under one name";
    }

    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    Make("a.db", "file");
    ASSERT_TRUE(RenameNoReplace(Path("a.db"), Path("b.db"), SystemReplaceFileCalls(), &record));
    EXPECT_FALSE(fs::exists(m_filePath)) << "recorded where the rename takes flags";
}

// A rename whose record cannot be written makes no second name; one whose
// names are not both in the record's folder is refused as such.
TEST_F(RenameRecordTest, NoSecondNameIsMadeWithoutItsRecord)
{
    Make("a.db", "file");
    ReplaceFileCalls calls = NoRenameFlags();
    calls.syncFile = [](int) {
        errno = EIO;
        return false;
    };
    errno = 0;
    EXPECT_FALSE(RenameNoReplace(Path("a.db"), Path("b.db"), calls, &record));
    EXPECT_EQ(EIO, errno);
    EXPECT_TRUE(fs::exists(Path("a.db")));
    EXPECT_FALSE(fs::exists(Path("b.db")));
    EXPECT_TRUE(CutShortOf(record).empty());

    fs::create_directories(m_dir / "sub");
    errno = 0;
    EXPECT_FALSE(record.Begin(Path("a.db"), Path("sub/b.db"), SystemReplaceFileCalls()));
    EXPECT_EQ(EINVAL, errno);
}

// A rename names two different plain names of the record's folder, neither
// the record nor the program folder's lock: no other pair is written, and a
// line of another pair (by hand, by another program), checksum right and
// both names on the very file, is never read as a rename.
TEST_F(RenameRecordTest, ALineOfNamesNoRenameOfTheProgramsGivesIsNeitherWrittenNorRead)
{
    // The record of a folder "profiles", beside a folder "outside".
    const fs::path profiles = m_dir / "profiles";
    const RenameRecord inProfiles(profiles.string() + "/");
    const auto in = [&](const std::string& name) { return (profiles / name).string(); };
    const struct {
        const char* name;
        std::string from;
        std::string to;
    } cases[] = {
        {"the working file as its own new name", "KOLM_tmp.db", "KOLM_tmp.db"},
        {"equal names", "a.db", "a.db"},
        {"a name outside the folder", "a.db", "../outside/x.db"},
        {"a name in a folder of the folder", "a.db", "sub/x.db"},
        {"the folder itself", "a.db", "."},
        {"the folder above", "a.db", ".."},
        {"the folder as the old name", ".", "a.db"},
        {"the record", "a.db", "renames-begun.lst"},
        {"the record as the old name", "renames-begun.lst", "a.db"},
        {"the lock", "a.db", "kolm.lock"},
        {"no new name", "a.db", ""},
        {"a name cut short by a NUL", "a.db", std::string("a.db\0x", 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir);
        fs::create_directories(profiles / "sub");
        fs::create_directories(m_dir / "outside");
        std::ofstream(in("a.db")) << "file";
        std::ofstream(in("KOLM_tmp.db")) << "working";
        errno = 0;
        EXPECT_FALSE(inProfiles.Begin(in(c.from), in(c.to), SystemReplaceFileCalls()));
        EXPECT_EQ(EINVAL, errno);
        EXPECT_FALSE(fs::exists(inProfiles.Path())) << "recorded";

        // Written by hand, checksum right, both names on the very file.
        const std::string file = in(c.from == "KOLM_tmp.db" ? c.from : "a.db");
        ::link(file.c_str(), in(c.to).c_str());
        const std::optional<FileOrigin> origin = OriginOf(-1, file, S_IFREG);
        ASSERT_TRUE(origin);
        std::string body = "N ";
        AppendOrigin(body, *origin);
        AppendEscaped(body, c.from);
        body += '/';
        AppendEscaped(body, c.to);
        std::ofstream(inProfiles.Path(), std::ios::binary) << CheckedLine(body);
        EXPECT_TRUE(inProfiles.Renames().empty());
        inProfiles.EndWhenDone(SystemReplaceFileCalls());
        EXPECT_FALSE(fs::exists(inProfiles.Path()));
    }
}

// A record made anew is in its folder on the disk before the second name it
// records is made: after a power cut the second name, and the file under
// both names with it, must come with the line that names it.
TEST_F(RenameRecordTest, ANewRecordIsOnTheDiskInItsFolderBeforeTheSecondName)
{
    Make("a.db", "file");
    bool folderFlushedWithRecord = false;
    int secondNames = 0;
    ReplaceFileCalls calls = NoRenameFlags();
    calls.syncFolder = [&](const std::string& folder) {
        folderFlushedWithRecord = folderFlushedWithRecord || (fs::equivalent(folder, m_dir) && fs::exists(m_filePath));
        return SystemReplaceFileCalls().syncFolder(folder);
    };
    calls.link = [&](const std::string& from, const std::string& to) {
        ++secondNames;
        EXPECT_TRUE(folderFlushedWithRecord) << "a second name made before the record's name was on the disk";
        return SystemReplaceFileCalls().link(from, to);
    };
    ASSERT_TRUE(RenameNoReplace(Path("a.db"), Path("b.db"), calls, &record));
    EXPECT_EQ(1, secondNames);
    EXPECT_TRUE(fs::exists(Path("b.db")));
}

}  // namespace
