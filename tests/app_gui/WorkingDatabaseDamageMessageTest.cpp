// The start-up's note on a damaged working database, in both languages: what
// was found, where the file was kept, and that the list starts empty.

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
    } cases[] = {
        {Kind::Unreadable, u"could not be read", u"无法读取"},
        {Kind::OtherTable, u"holds a test table of another layout", u"中的测试数据表结构不同"},
        {Kind::Damaged, u"is damaged", u"已损坏"},
    };
    SetProgramResources(ChineseResourceTables());
    ASSERT_TRUE(LoadResourceLibrary(CString::FromUtf8(KOLM_PROGRAM_DIR "/libVENKEng.so")));
    for (const auto& c : cases) {
        const CString english = WorkingDatabaseDamageMessage({c.kind, kept});
        EXPECT_EQ(0, english.Find(CString(u"The working database of the last session ") + c.english))
            << english.ToUtf8();
        EXPECT_NE(-1, english.Find(CString(u"kept as \"") + kept + CString(u"\"; nothing was deleted.")));
        EXPECT_NE(-1, english.Find(u"The test list starts empty."));
    }
    UseProgramResources();
    for (const auto& c : cases) {
        const CString chinese = WorkingDatabaseDamageMessage({c.kind, kept});
        EXPECT_EQ(0, chinese.Find(CString(u"上次的工作数据库") + c.chinese)) << chinese.ToUtf8();
        EXPECT_NE(-1, chinese.Find(CString(u"该文件已保存为“") + kept + CString(u"”")));
        EXPECT_NE(-1, chinese.Find(u"测试列表从空开始。"));
    }
}
