// The names of the files kept aside, as the program tells them: which names
// belong to a kept set (a database and one side file of it at most), and how
// a file is named to the operator (of the profiles folder as
// "profiles/<name>", however its path was written; any other by its whole path).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "store/KeptFilesTold.h"
#include "tests/support/AppTestFolder.h"

namespace {

TEST(KeptFilesTold, AKeptSetIsADatabaseAndOneSideFileOfItAtMost)
{
    const struct {
        const char* name;
        std::optional<std::string> set;
    } cases[] = {
        {"KOLM_tmp_unreadable_20261216100000.db", "KOLM_tmp_unreadable_20261216100000.db"},
        {"KOLM_tmp_unreadable_20261216100000_1.db-wal", "KOLM_tmp_unreadable_20261216100000_1.db"},
        {"KOLM_tmp_unreadable_20261216100000.db-journal", "KOLM_tmp_unreadable_20261216100000.db"},
        {"KOLM_tmp_unreadable_20261216100000.db-wal-journal", std::nullopt},
        {"KOLM_tmp_unreadable_20261216100000.db-journal-wal", std::nullopt},
        {"KOLM_tmp_unreadable_20261216100000.db-shm", std::nullopt},
        {"KOLM_tmp.db-wal", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.set, KeptSetBase(c.name)) << c.name;
}

TEST(KeptFilesTold, AFileOfTheProfilesFolderIsNamedAsTheOperatorFindsIt)
{
    AppTestFolder folder;
    const std::filesystem::path profiles = folder.Root() / "profiles";
    std::filesystem::create_directories(profiles);
    std::filesystem::create_directories(folder.Root() / "elsewhere");
    std::filesystem::create_symlink(profiles, folder.Root() / "linked");
    const CString profilesFolder = CString::FromUtf8(profiles.string() + "/");
    const struct {
        std::string path;
        std::string named;  // empty: the whole path
    } cases[] = {
        {profiles.string() + "/KOLM_tmp_unreadable_20261216100000.db",
         "profiles/KOLM_tmp_unreadable_20261216100000.db"},
        {(folder.Root() / "elsewhere" / ".." / "profiles" / "a.db").string(), "profiles/a.db"},
        {(folder.Root() / "linked" / "a.db").string(), "profiles/a.db"},
        {(folder.Root() / "elsewhere" / "a.db").string(), ""},
        {(folder.Root() / "missing" / "a.db").string(), ""},
    };
    for (const auto& c : cases) {
        const CString path = CString::FromUtf8(c.path);
        EXPECT_EQ(c.named.empty() ? path : CString::FromUtf8(c.named), NamedForOperator(path, profilesFolder))
            << c.path;
    }
}

}  // namespace
