// What a crash leaves of a pending file is found again by the next start,
// wherever the file was begun: in a folder the start cleans anyway, or in one
// the list names; and a pending file made in a folder of the program's own
// leaves nothing beside its place until it takes it.
#include "platform/PendingFileFolders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScratchFileTest.h"
#include "platform/PendingFile.h"
#include "platform/ReplaceFile.h"
#include "platform/WriteAll.h"

namespace {

namespace fs = std::filesystem;

class PendingFileFoldersTest : public ScratchFileTest {
protected:
    PendingFileFoldersTest() : ScratchFileTest("pending-folders.lst")
    {
        ::setenv("KOLM_HOME", m_dir.c_str(), 1);
        for (const char* sub : {"profiles", "out", "elsewhere"})
            fs::create_directories(m_dir / sub);
    }
    ~PendingFileFoldersTest() override
    {
        EndPendingFolderList();
        ::unsetenv("KOLM_HOME");
    }

    std::vector<std::string> Names(const fs::path& dir) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> folders;
        std::ifstream in(m_filePath);
        for (std::string line; std::getline(in, line);)
            folders.push_back(line);
        return folders;
    }
    CString Folder(const char* sub) const { return CString::FromUtf8((m_dir / sub).string() + "/"); }
};

// A folder goes into the list before the first pending file in it is made,
// once; the folders the start cleans anyway never do. The next start removes
// the leftovers in the listed folders, SQLite's side files of them included,
// and nothing else, and then the list.
TEST_F(PendingFileFoldersTest, AFolderIsListedBeforeItsFirstPendingFileAndCleanedAtTheNextStart)
{
    KeepPendingFolderList(m_path, {CString::FromUtf8(m_dir.string() + "/"), Folder("profiles")});
    {
        PendingFile inProfiles(Folder("profiles") + CString(u"a.db"), 0644);
        ASSERT_TRUE(inProfiles.IsOpen());
        EXPECT_FALSE(fs::exists(m_filePath));
    }
    std::vector<std::string> seen;
    ReplaceFileCalls calls = SystemReplaceFileCalls();
    calls.createFile = [&](const std::string& path, mode_t mode) {
        seen = Listed();
        return SystemReplaceFileCalls().createFile(path, mode);
    };
    {
        PendingFile first(Folder("out") + CString(u"saved.db"), 0644, calls);
        ASSERT_TRUE(first.IsOpen());
        PendingFile second(Folder("out") + CString(u"other.csv"), 0644, calls);
        ASSERT_TRUE(second.IsOpen());
    }
    EXPECT_EQ(std::vector<std::string>{(m_dir / "out").string()}, seen);
    EXPECT_EQ(std::vector<std::string>{(m_dir / "out").string()}, Listed());

    // What a crash left in the listed folder, beside files of others.
    const std::vector<std::string> foreign = {"keep.db", "keep.db-journal", ".keep.db.Ab12Cd.kolm-tmp~journal"};
    for (const char* name : {".saved.db.Ab12Cd.kolm-tmp", ".saved.db.Ab12Cd.kolm-tmp-journal",
                             ".saved.db.Zz99zz.kolm-tmp-wal", ".saved.db.Zz99zz.kolm-tmp-shm"})
        std::ofstream(m_dir / "out" / name) << "half";
    for (const std::string& name : foreign)
        std::ofstream(m_dir / "out" / name) << "theirs";
    std::ofstream(m_dir / "elsewhere" / ".x.db.Ab12Cd.kolm-tmp") << "not listed";
    EndPendingFolderList();
    std::ofstream(m_filePath) << (m_dir / "out").string() << "\n";

    EXPECT_EQ(4, RemoveLeftoversOfListedFolders(m_path));
    std::vector<std::string> kept = foreign;
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, Names(m_dir / "out"));
    EXPECT_EQ(std::vector<std::string>{".x.db.Ab12Cd.kolm-tmp"}, Names(m_dir / "elsewhere"));
    EXPECT_FALSE(fs::exists(m_filePath));
}

// Made in the program's own folder, the file appears beside its place only
// when it takes it; from another file system its bytes come over in a pending
// file of the place's folder. A replaced file keeps its permissions.
TEST_F(PendingFileFoldersTest, AFileMadeElsewhereIsBroughtToItsPlace)
{
    for (const bool twoFileSystems : {false, true}) {
        SCOPED_TRACE(twoFileSystems ? "two file systems" : "one file system");
        const fs::path place = m_dir / "out" / "saved.db";
        std::ofstream(place) << "old";
        ::chmod(place.c_str(), 0640);
        std::vector<std::string> beside;
        ReplaceFileCalls calls = SystemReplaceFileCalls();
        calls.rename = [&](const std::string& from, const std::string& to) {
            beside = Names(m_dir / "out");
            if (twoFileSystems && FolderOfPath(from) != FolderOfPath(to)) {
                errno = EXDEV;
                return false;
            }
            return SystemReplaceFileCalls().rename(from, to);
        };
        PendingFile file(CString::FromUtf8(place.string()), 0644, calls, Folder("profiles"));
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(m_dir / "profiles", fs::path(file.TempPath()).parent_path());
        ASSERT_TRUE(WriteAll(file.Fd(), "new", 3));
        EXPECT_EQ(std::vector<std::string>{"saved.db"}, Names(m_dir / "out"));
        ASSERT_TRUE(file.Replace());
        if (!twoFileSystems) {
            EXPECT_EQ(std::vector<std::string>{"saved.db"}, beside);
        }
        EXPECT_EQ(std::vector<std::string>{"saved.db"}, Names(m_dir / "out"));
        EXPECT_TRUE(Names(m_dir / "profiles").empty());
        std::ifstream in(place);
        EXPECT_EQ("new", std::string(std::istreambuf_iterator<char>(in), {}));
        struct stat st {};
        ::stat(place.c_str(), &st);
        EXPECT_EQ(0640u, st.st_mode & 07777);
    }
}

}  // namespace
