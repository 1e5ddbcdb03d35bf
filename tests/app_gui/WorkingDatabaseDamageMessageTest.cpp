// The start-up's note on what it kept aside of the working database, in both
// languages: what was found (a journal called a journal, a log a log; a file
// refused writing by its header or by its permissions or owner), where it
// was kept as the other boxes name files, and what the list starts with:
// the tests that could be read only when the restore question follows.

#include <gtest/gtest.h>

#include "app/WorkingDatabaseDamageMessage.h"
#include "platform/gui/ResourceModule.h"
#include "resources/zh/ChineseResources.h"

TEST(WorkingDatabaseDamageMessage, TellsWhatWasFoundWhereItWasKeptAndWhatIsOffered)
{
    using Kind = WorkingDatabaseDamage::Kind;
    const CString set(u"/home/op/profiles/KOLM_tmp_unreadable_20250102030405.db");
    const struct {
        WorkingDatabaseDamage damage;
        bool offered;
        const char16_t* english[3];  // what was found, where it was kept, what the list starts with
        const char16_t* chinese[3];
    } cases[] = {
        {{Kind::Unreadable, set},
         false,
         {u"could not be read", u"kept as \"profiles/KOLM_tmp_unreadable_20250102030405.db\"; nothing",
          u"The test list starts empty."},
         {u"无法读取", u"该文件已保存为“profiles/KOLM_tmp_unreadable_20250102030405.db”", u"测试列表从空开始。"}},
        {{Kind::Damaged, set},
         false,
         {u"is damaged", u"kept as \"profiles/", u"starts empty"},
         {u"已损坏", u"已保存为“profiles/", u"测试列表从空开始。"}},
        {{Kind::OtherTable, set},
         false,
         {u"holds a test table of another layout", u"kept as \"profiles/", u"starts empty"},
         {u"中的测试数据表结构不同", u"已保存为“profiles/", u"测试列表从空开始。"}},
        // Kept as it was; the tests SQLite reads of it are in a new file.
        // Its header asked for a newer SQLite, or the system refused
        // writing it: the permissions and owner the operator can change.
        {{Kind::ReadOnly, set},
         true,
         {u"could be read but not written (its header asks for a newer version of SQLite to write it).",
          u"kept as \"profiles/KOLM_tmp_unreadable_20250102030405.db\"; nothing", u"offered for restoring"},
         {u"只能读取、无法写入（其文件头要求更新版本的SQLite才能写入）。",
          u"该文件已保存为“profiles/KOLM_tmp_unreadable_20250102030405.db”", u"可供恢复"}},
        {{Kind::ReadOnly, set, true, false, false, false, true, true},
         true,
         {u"could be read but not written: its permissions or its owner do not let the program write it",
          u"check the permissions and owners of the files in the \"profiles\" folder", u"offered for restoring"},
         {u"只能读取、无法写入：其权限或所有者不允许本程序写入", u"请检查profiles文件夹中文件的权限和所有者",
          u"可供恢复"}},
        // A file SQLite cannot open beside a log: kept with it, nothing offered.
        {{Kind::Unreadable, set, true, false, true},
         false,
         {u"could not be read", u"with the log beside it", u"starts empty"},
         {u"无法读取", u"连同旁边的预写日志文件保存为", u"测试列表从空开始。"}},
        {{Kind::LogInPart, set, true, false, true, true},
         true,
         {u"had its own log beside it, damaged (only the part of the log that SQLite proves whole was applied)",
          u"with the log beside it", u"offered for restoring"},
         {u"旁边属于它的预写日志文件已损坏（仅应用了SQLite能证明完整的部分）", u"连同旁边的预写日志文件保存为",
          u"可供恢复"}},
        // The part SQLite proves holds no test: no question follows.
        {{Kind::LogInPart, set, true, false, true, true},
         false,
         {u"had its own log beside it, damaged", u"with the log beside it", u"starts empty"},
         {u"旁边属于它的预写日志文件已损坏", u"预写日志文件保存为", u"测试列表从空开始。"}},
        // SQLite proves no part of the log: none of it was applied, the file's own tests are offered.
        {{Kind::LogInPart, set, true, false, true, false},
         true,
         {u"had its own log beside it, damaged (SQLite proves no part of the log whole, so none of it was applied)",
          u"with the log beside it", u"offered for restoring"},
         {u"旁边属于它的预写日志文件已损坏（SQLite不能证明其中任何部分完整，因此该日志未被应用）",
          u"连同旁边的预写日志文件保存为", u"可供恢复"}},
        {{Kind::LogNotOwn, set, true, true, true},
         true,
         {u"had a log beside it that is not shown to be its own", u"with the journal and the log beside it",
          u"offered for restoring"},
         {u"旁边的预写日志文件不能证明属于它", u"连同旁边的回滚日志文件和预写日志文件保存为", u"可供恢复"}},
        {{Kind::NothingUsed, set, true, true, false},
         false,
         {u"had a journal beside it that SQLite cannot use whole", u"with the journal beside it", u"starts empty"},
         {u"旁边的回滚日志文件SQLite无法完整使用", u"连同旁边的回滚日志文件保存为", u"测试列表从空开始。"}},
        {{Kind::NothingUsed, set + CString(u"-wal"), false, false, true},
         false,
         {u"was missing, and a log of it was left",
          u"kept as \"profiles/KOLM_tmp_unreadable_20250102030405.db-wal\"; nothing", u"starts empty"},
         {u"已不存在，只留下了它的预写日志文件", u"该文件已保存为“profiles/KOLM_tmp_unreadable_20250102030405.db-wal”",
          u"测试列表从空开始。"}},
        // Something that is no file under the log's name, moved aside as it
        // is: the file beside it is sound and its tests offered.
        {{Kind::OddSideFile, set + CString(u"-wal"), false, false, true},
         true,
         {u"had beside it, under the name of its journal or log, something that is not a file (a symbolic link, a "
          u"pipe or a folder)",
          u"kept as \"profiles/KOLM_tmp_unreadable_20250102030405.db-wal\"; nothing", u"offered for restoring"},
         {u"旁边占用其回滚日志或预写日志文件名的不是文件（而是符号链接、管道或文件夹）",
          u"该文件已保存为“profiles/KOLM_tmp_unreadable_20250102030405.db-wal”", u"可供恢复"}},
    };
    SetProgramResources(ChineseResourceTables());
    ASSERT_TRUE(LoadResourceLibrary(CString::FromUtf8(KOLM_PROGRAM_DIR "/libVENKEng.so")));
    for (const bool english : {true, false}) {
        if (!english)
            UseProgramResources();
        for (const auto& c : cases) {
            const CString text = WorkingDatabaseDamageMessage(c.damage, c.offered);
            SCOPED_TRACE(text.ToUtf8());
            const char16_t* const* parts = english ? c.english : c.chinese;
            const CString frame =
                english ? CString(u"The working database of the last session ") : CString(u"上次的工作数据库");
            EXPECT_EQ(0, text.Find(frame + parts[0]));
            EXPECT_NE(-1, text.Find(parts[1]));
            EXPECT_NE(-1, text.Find(parts[2]));
            EXPECT_EQ(-1, text.Find(u"/home/op")) << "named by its whole path";
            if (english) {
                EXPECT_EQ(c.damage.writeRefused, text.Find(u"permissions") != -1);
                EXPECT_EQ(c.damage.kind == Kind::ReadOnly && !c.damage.writeRefused,
                          text.Find(u"SQLite to write") != -1);
                const bool journalFound = CString(parts[0]).Find(u"journal") != -1;
                const bool journalKept = c.damage.journal && c.damage.fileKept;
                EXPECT_EQ(journalKept, text.Find(u"with the journal") != -1);
                EXPECT_EQ(journalFound || journalKept, text.Find(u"journal") != -1) << "a journal named where none was";
            }
        }
    }
}
