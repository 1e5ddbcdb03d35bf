#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "AppTestSupport.h"
#include "app/RecentFileList.h"

namespace {

TEST(RecentFileListTest, NewestFirstAtMostTheMaximumAndKeptInTheFile)
{
    ProgramFolder folder({});
    const CString file = CString::FromUtf8((folder.Path() / "recent.lst").string());
    CRecentFileList list(file, 3);
    list.Add(u"/data/a.venk");
    list.Add(u"/data/b.venk");
    list.Add(u"/data/测试.venk");
    list.Add(u"/data/a.venk");
    list.Add(u"/data/c.venk");
    list.Add(u"/data/bad\nname.venk");
    list.Add(CString());
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list[0], CString(u"/data/c.venk"));
    EXPECT_EQ(list[1], CString(u"/data/a.venk"));
    EXPECT_EQ(list[2], CString(u"/data/测试.venk"));
    list.WriteList();

    CRecentFileList again(file, 3);
    again.ReadList();
    ASSERT_EQ(again.GetSize(), 3);
    EXPECT_EQ(again[2], CString(u"/data/测试.venk"));
    again.Remove(0);
    EXPECT_EQ(again[0], CString(u"/data/a.venk"));
}

}  // namespace

namespace {

// Only lines that can name a file become entries: valid UTF-8, no zero byte,
// shorter than the longest path.
TEST(RecentFileListTest, DamagedLinesAreDropped)
{
    ProgramFolder folder({});
    const std::filesystem::path file = folder.Path() / "recent.lst";
    std::string content = "/data/a.venk\n";
    content += "/data/\xC3\x28.venk\n";              // a lead byte without its continuation
    content += "/data/\xE6\xB5.venk\n";              // cut short
    content += "/data/\xC0\xAF.venk\n";              // overlong '/'
    content += "/data/\xED\xA0\x80.venk\n";          // a surrogate
    content += std::string("/data/\0x.venk\n", 14);  // a zero byte
    content += "/" + std::string(4100, 'a') + "\n";  // longer than a path
    content += "/data/\xE6\xB5\x8B\xE8\xAF\x95.venk\r\n";
    std::ofstream(file, std::ios::binary) << content;

    CRecentFileList list(CString::FromUtf8(file.string()), 10);
    list.ReadList();
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list[0], CString(u"/data/a.venk"));
    EXPECT_EQ(list[1], CString(u"/data/测试.venk"));

    // 2000 random bytes give no entry at all.
    std::mt19937 random(18);
    std::string noise(2000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random() & 0xFF);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << noise;
    list.ReadList();
    EXPECT_EQ(list.GetSize(), 0);
}

}  // namespace
