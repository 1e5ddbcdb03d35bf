// The questions asked before the tests held make way for others (Open
// Database, a test file of another instrument type, another instrument):
// each says, in both languages, that Yes archives the current tests in the
// "profiles" folder and deletes nothing, names what takes their place, and
// stays a Yes/No question with the warning's caption and icon. The question
// about another instrument, which opens nothing, says what No does too.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Language.h"
#include "platform/ScriptedMessageBox.h"
#include "records/ArchiveQuestion.h"

namespace {

// The occurrences of `part` in `text`.
int Occurrences(const std::string& text, const std::string& part)
{
    int found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

TEST(ArchiveQuestion, EachSaysThatYesArchivesTheTestsAndDeletesNothingInBothLanguages)
{
    const int savedEnglish = g_english;
    const struct {
        ArchiveQuestion question;
        int english;
        const char* subject;  // what takes the tests' place
        const char* caption;
        std::vector<const char*> ifNo;  // what No does, in parts
    } cases[] = {
        {ArchiveQuestion::OpenDatabase, 1, "the database you open", "Warning", {"open a database?"}},
        {ArchiveQuestion::OpenDatabase, 0, "所打开数据库", "警告", {"并打开数据库吗？"}},
        {ArchiveQuestion::FileOfAnotherType,
         1,
         "test file is of another instrument type",
         "Warning",
         {"open the file?"}},
        {ArchiveQuestion::FileOfAnotherType, 0, "测试文件属于其它类型的仪器", "警告", {"并打开该文件吗？"}},
        {ArchiveQuestion::OtherInstrument,
         1,
         "type or version of the instrument is different",
         "Warning",
         {"No keeps the current tests listed", "takes no test", "every test asks again"}},
        {ArchiveQuestion::OtherInstrument,
         0,
         "仪器型号或版本不同",
         "警告",
         {"“否”", "保留当前数据", "不进行测试", "每次测试都会再次询问"}},
    };
    for (const auto& c : cases) {
        g_english = c.english;
        const std::string text = ArchiveQuestionText(c.question).ToUtf8();
        SCOPED_TRACE(text);
        EXPECT_NE(std::string::npos, text.find(c.subject));
        for (const char* part : c.ifNo)
            EXPECT_NE(std::string::npos, text.find(part)) << part;
        if (c.english) {
            EXPECT_NE(std::string::npos, text.find("archived in the \"profiles\" folder (not deleted)"));
            EXPECT_EQ(1, Occurrences(text, "delet")) << "a deletion named beside \"not deleted\"";
            EXPECT_EQ(text.size() - 1, text.rfind('?')) << "no longer a question";
        } else {
            EXPECT_NE(std::string::npos, text.find("归档到profiles文件夹（不会删除）"));
            EXPECT_EQ(1, Occurrences(text, "删除")) << "a deletion named beside \"不会删除\"";
            EXPECT_EQ(text.size() - std::string("？").size(), text.rfind("？")) << "no longer a question";
        }
        for (const int answer : {IDYES, IDNO}) {
            ScriptedMessageBox boxes;
            boxes.Answer(answer);
            EXPECT_EQ(answer == IDYES, AskToArchive(c.question));
            ASSERT_EQ(1, boxes.Count());
            EXPECT_EQ(text, boxes.AskedBoxes()[0].text.ToUtf8());
            EXPECT_EQ(CString::FromUtf8(c.caption), boxes.AskedBoxes()[0].caption);
            EXPECT_EQ(UINT(MB_YESNO | MB_ICONWARNING), boxes.AskedBoxes()[0].type);
        }
    }
    g_english = savedEnglish;
}

}  // namespace
