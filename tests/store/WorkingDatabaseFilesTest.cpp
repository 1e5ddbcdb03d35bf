// The working database's files are told by stat and by name, never by opening
// them: the file itself, its side files existing or not, other names and links
// of them; and nothing else.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "store/WorkingDatabaseFiles.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/FileOpenWatch.h"

namespace {

TEST(WorkingDatabaseFiles, TheFileAndItsSideFilesByIdentityOrNameAndNothingElse)
{
    AppTestFolder folder;
    const std::filesystem::path root = folder.Root();
    const std::filesystem::path profiles = root / "profiles";
    std::filesystem::create_directories(profiles);
    std::filesystem::create_directories(root / "elsewhere");
    for (const char* name : {"profiles/KOLM_tmp.db", "profiles/KOLM_tmp.db-wal", "profiles/KOLM_tmp.db-shm",
                             "profiles/20240102030405.db", "elsewhere/KOLM_tmp.db", "elsewhere/KOLM_tmp.db-wal"})
        std::ofstream(root / name, std::ios::binary) << name;
    std::filesystem::create_symlink(profiles / "KOLM_tmp.db", root / "a.venk");
    std::filesystem::create_symlink("profiles/KOLM_tmp.db-journal", root / "journal.csv");
    std::filesystem::create_symlink(profiles, root / "linked");
    std::filesystem::create_hard_link(profiles / "KOLM_tmp.db-wal", root / "hard.venk");
    const CString working = CString::FromUtf8((profiles / "KOLM_tmp.db").string());

    using W = WorkingDatabaseFile;
    const struct {
        const char* path;
        WorkingDatabaseFile which;
    } cases[] = {
        {"profiles/KOLM_tmp.db", W::Database},
        {"profiles/KOLM_tmp.db-wal", W::SideFile},
        {"profiles/KOLM_tmp.db-shm", W::SideFile},
        // Not there yet: SQLite would take a file made under this name for a hot journal.
        {"profiles/KOLM_tmp.db-journal", W::SideFile},
        {"profiles/./KOLM_tmp.db-journal", W::SideFile},
        {"elsewhere/../profiles/KOLM_tmp.db", W::Database},
        {"linked/KOLM_tmp.db-shm", W::SideFile},
        {"linked/KOLM_tmp.db-journal", W::SideFile},
        {"a.venk", W::Database},
        {"journal.csv", W::SideFile},
        {"hard.venk", W::SideFile},
        {"elsewhere/KOLM_tmp.db", W::None},
        {"elsewhere/KOLM_tmp.db-wal", W::None},
        {"elsewhere/KOLM_tmp.db-journal", W::None},
        {"missing/KOLM_tmp.db-journal", W::None},
        {"profiles/20240102030405.db", W::None},
        {"profiles/KOLM_tmp.db.venk", W::None},
        {"profiles/KOLM_tmp.db-wal.csv", W::None},
        {"profiles/kolm_tmp.db", W::None},
        {"profiles", W::None},
    };
    FileOpenWatch watch(profiles);
    for (const auto& c : cases)
        EXPECT_EQ(FindWorkingDatabaseFile(CString::FromUtf8((root / c.path).string()), working), c.which) << c.path;

    // A name without a folder is one of the current folder.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(profiles);
    EXPECT_EQ(FindWorkingDatabaseFile(u"KOLM_tmp.db-journal", working), W::SideFile);
    EXPECT_EQ(FindWorkingDatabaseFile(u"other.db", working), W::None);
    std::filesystem::current_path(before);

    // The program's own working file is the one of the profiles folder.
    EXPECT_EQ(FindWorkingDatabaseFile(CString::FromUtf8((root / "a.venk").string())), W::Database);
    EXPECT_TRUE(watch.Opened().empty()) << *watch.Opened().begin();
}

}  // namespace
