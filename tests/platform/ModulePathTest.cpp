/*
 * Checks how the program finds its own executable, its program and profiles folders, and the files
 * shipped with it. The expected paths come from /proc/self/exe, and KOLM_HOME is set and unset
 * between calls, so the folder functions must follow the variable as it changes. Each test unsets
 * the variable at its end, since it would otherwise carry over to later tests in the same process.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ModulePath.h"

TEST(ModulePathTest, FolderOfAPath)
{
    EXPECT_EQ(FolderOf(u"D:/tools/app.exe"), CString(u"D:/tools/"));
    EXPECT_EQ(FolderOf(u"/opt/kolm/KOLM-630X"), CString(u"/opt/kolm/"));
    // The last slash stays in the result, so the root is its own folder; a name without a slash
    // gives an empty folder.
    EXPECT_EQ(FolderOf(u"/"), CString(u"/"));
    EXPECT_EQ(FolderOf(u"app"), CString());
    EXPECT_EQ(FolderOf(u""), CString());
}

TEST(ModulePathTest, ProgramFolderIsTheExecutablesUnlessKolmHome)
{
    unsetenv("KOLM_HOME");
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(GetModulePath().ToUtf8(), exe.string());
    // With the cache dropped, the next call has to find the same path again.
    DestroyModulePathCache();
    EXPECT_EQ(GetModulePath().ToUtf8(), exe.string());
    EXPECT_EQ(GetProgramFolder().ToUtf8(), exe.parent_path().string() + "/");
    EXPECT_EQ(GetProfilesFolder().ToUtf8(), exe.parent_path().string() + "/profiles/");

    setenv("KOLM_HOME", "/srv/kolm", 1);
    EXPECT_EQ(GetProgramFolder(), CString(u"/srv/kolm/"));
    EXPECT_EQ(GetProfilesFolder(), CString(u"/srv/kolm/profiles/"));
    // A slash already at the end is not doubled.
    setenv("KOLM_HOME", "/srv/光谱/", 1);
    EXPECT_EQ(GetProgramFolder(), CString(u"/srv/光谱/"));
    // An empty variable counts as unset.
    setenv("KOLM_HOME", "", 1);
    EXPECT_EQ(GetProgramFolder().ToUtf8(), exe.parent_path().string() + "/");
    unsetenv("KOLM_HOME");
}

TEST(ModulePathTest, ShippedFilesComeFromTheProgramFolderThenBesideTheExecutable)
{
    const std::filesystem::path exeFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    // mkdtemp writes the final name over the X's, so the pattern must be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "kolm-shipped-XXXXXX").string();
    const std::filesystem::path home = mkdtemp(pattern.data());
    setenv("KOLM_HOME", home.c_str(), 1);

    const std::vector<CString> folders = GetShippedFileFolders();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].ToUtf8(), home.string() + "/");
    EXPECT_EQ(folders[1].ToUtf8(), exeFolder.string() + "/");
    EXPECT_EQ(JoinFolders(folders).ToUtf8(), home.string() + "/, " + exeFolder.string() + "/");

    // The test program stands in for a shipped file found beside the executable.
    const CString self = CString::FromUtf8(std::filesystem::read_symlink("/proc/self/exe").filename().string());
    // The home folder is still empty here, so the search falls through to the second folder; once
    // the copy exists, the first folder wins.
    EXPECT_EQ(FindShippedFile(self).ToUtf8(), (exeFolder / self.ToUtf8()).string());
    std::ofstream(home / self.ToUtf8()) << "copy";
    EXPECT_EQ(FindShippedFile(self).ToUtf8(), (home / self.ToUtf8()).string());
    EXPECT_TRUE(FindShippedFile(u"no-such-file.std").IsEmpty());
    std::filesystem::create_directory(home / "folder.std");
    EXPECT_TRUE(FindShippedFile(u"folder.std").IsEmpty()) << "a folder is not a file";

    // Both places are now the same folder, which must be listed once.
    setenv("KOLM_HOME", (exeFolder.string() + "/").c_str(), 1);
    EXPECT_EQ(GetShippedFileFolders().size(), 1u);
    unsetenv("KOLM_HOME");
    std::filesystem::remove_all(home);
}
