#include <gtest/gtest.h>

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
