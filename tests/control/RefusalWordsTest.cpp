// Every box that says why the working database or the profiles folder
// refused names the cause as the system told it, with what fits it, in the
// interface's language: a disk without an inode for a new file (its blocks
// free), a disk mounted read-only, a file system that gives no second name
// where a rename takes no flags. None of them is told as a full disk or as a
// folder the program may not write to.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "control/RecordCommands.h"
#include "control/StartBoxTexts.h"
#include "platform/Language.h"
#include "tests/support/DiskWithoutInodes.h"

namespace {

TEST(RefusalWordsTest, EveryBoxNamesTheCauseAsTheSystemToldIt)
{
    DiskWithoutInodes disk;
    disk.SetInodes(false);
    // Each without the word a box may capitalize.
    struct Words {
        const char16_t* why;
        const char16_t* remedy;
        const char16_t* notSaid;
    };
    const struct {
        const char* name;
        int error;
        Words english;
        Words chinese;
    } causes[] = {
        {"no inode",
         ENOSPC,
         {u"disk that holds the program folder has no room for new files (no inode is free, though the disk may "
          u"show free space)",
          u"files you no longer need from that disk (every file takes an inode, whatever its size)", u"is full"},
         {u"存放程序文件夹的磁盘已无法创建新文件（已没有可用的inode索引节点，即使磁盘显示仍有可用空间）",
          u"删除该磁盘上不再需要的文件（每个文件无论大小都占用一个inode索引节点）", u"已满"}},
        {"a read-only disk",
         EROFS,
         {u"disk that holds the program folder is read-only",
          u"that disk for writing, or use a program folder on a writable disk (the environment variable KOLM_HOME "
          u"names it)",
          u"may not write"},
         {u"存放程序文件夹的磁盘为只读",
          u"以可写方式挂载该磁盘，或使用可写磁盘上的程序文件夹（由环境变量KOLM_HOME指定）", u"无权写入"}},
        {"no second names",
         EOPNOTSUPP,
         {u"file system that holds the program folder gives no file a second name (a hard link), which the program "
          u"needs there to rename a file without replacing another",
          u"the program folder on a local disk (the environment variable KOLM_HOME names it)", u"may not write"},
         {u"存放程序文件夹的文件系统不支持为文件建立第二个名称（硬链接），而程序需要借此在不覆盖其它文件的情况下重命名"
          u"文件",
          u"将程序文件夹放在本地磁盘上（由环境变量KOLM_HOME指定）", u"无权写入"}},
    };
    const struct {
        const char* name;
        std::function<CString(const RefusalCause&)> text;
    } boxes[] = {
        {"the start",
         [](const RefusalCause& why) {
             StartResult start;
             start.refused = why;
             return StartRefusedText(start);
         }},
        {"the restore question's archive",
         [](const RefusalCause& why) {
             return TestsNotArchivedAtTheQuestionText({false, why, 3, {}});
         }},
        {"the exit's archive",
         [](const RefusalCause& why) {
             return TestsNotArchivedText({false, why, 3, {}}, true);
         }},
        {"another instrument's archive",
         [](const RefusalCause& why) {
             return TestsNotArchivedText({false, why, 3, {}}, false);
         }},
        {"the readings pending",
         [](const RefusalCause& why) {
             return PendingReadingsText({1, why});
         }},
        {"the status bar",
         [](const RefusalCause& why) {
             return PendingStatusText({2, why});
         }},
        {"the exit's question",
         [](const RefusalCause& why) {
             return PendingReadingsLostAtExitQuestion({1, why, why, false, false});
         }},
    };
    const int english = g_english.exchange(1);
    for (const auto& cause : causes) {
        const RefusalCause why = RefusalOf(cause.error, std::filesystem::temp_directory_path().string());
        for (const auto& box : boxes) {
            for (const int language : {1, 0}) {
                SCOPED_TRACE(std::string(cause.name) + ", " + box.name + (language ? ", English" : ", Chinese"));
                g_english = language;
                const Words& words = language ? cause.english : cause.chinese;
                const CString text = box.text(why);
                EXPECT_GE(text.Find(words.why), 0) << text.ToUtf8();
                EXPECT_GE(text.Find(words.remedy), 0) << text.ToUtf8();
                EXPECT_LT(text.Find(words.notSaid), 0) << text.ToUtf8();
            }
        }
    }
    g_english = english;
}

}  // namespace
