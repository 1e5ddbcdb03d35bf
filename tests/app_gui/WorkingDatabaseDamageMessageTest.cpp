// The start-up's note on a damaged working database, in both languages: what
// was found, where the file was kept, and whether the list starts empty or
// the tests that could be read are offered.

#include <gtest/gtest.h>

#include "app/WorkingDatabaseDamageMessage.h"
#include "platform/gui/ResourceModule.h"
#include "resources/zh/ChineseResources.h"

TEST(WorkingDatabaseDamageMessage, TellsWhatWasFoundAndWhereTheFileWasKept)
{
    using Kind = WorkingDatabaseDamage::Kind;
    const CString kept(u"/home/op/profiles/KOLM_tmp_unreadable_20250102030405.db");
    const struct {
        Kind kind;
        const char16_t* english;
        const char16_t* chinese;
        bool offered;
    } cases[] = {
        {Kind::Unreadable, u"could not be read", u"无法读取", false},
        {Kind::OtherTable, u"holds a test table of another layout", u"中的测试数据表结构不同", false},
        {Kind::Damaged, u"is damaged", u"已损坏", false},
        {Kind::NothingUsed, u"had a log beside it that is not its own", u"旁边的日志文件不属于它", false},
        {Kind::LogInPart, u"had a log beside it that is damaged or not its own", u"旁边的日志文件已损坏或不属于它",
         true},
        {Kind::LogNotOwn, u"had a log beside it that is damaged or not its own", u"旁边的日志文件已损坏或不属于它",
         true},
    };
    SetProgramResources(ChineseResourceTables());
    ASSERT_TRUE(LoadResourceLibrary(CString::FromUtf8(KOLM_PROGRAM_DIR "/libVENKEng.so")));
    for (const auto& c : cases) {
        const CString english = WorkingDatabaseDamageMessage({c.kind, kept});
        EXPECT_EQ(0, english.Find(CString(u"The working database of the last session ") + c.english))
            << english.ToUtf8();
        EXPECT_NE(-1, english.Find(CString(u"kept as \"") + kept + CString(u"\"")));
        EXPECT_NE(-1, english.Find(u"nothing was deleted."));
        EXPECT_EQ(!c.offered, english.Find(u"The test list starts empty.") != -1);
        EXPECT_EQ(c.offered, english.Find(u"The tests that could be read from it are offered for restoring.") != -1);
    }
    UseProgramResources();
    for (const auto& c : cases) {
        const CString chinese = WorkingDatabaseDamageMessage({c.kind, kept});
        EXPECT_EQ(0, chinese.Find(CString(u"上次的工作数据库") + c.chinese)) << chinese.ToUtf8();
        EXPECT_NE(-1, chinese.Find(CString(u"保存为“") + kept + CString(u"”")));
        EXPECT_EQ(!c.offered, chinese.Find(u"测试列表从空开始。") != -1);
        EXPECT_EQ(c.offered, chinese.Find(u"其中能够读取的测试数据可供恢复。") != -1);
    }
}
