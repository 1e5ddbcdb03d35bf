#include "records/ArchiveQuestion.h"

#include "platform/Format.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"

namespace {

struct Words {
    const char16_t* english;
    const char16_t* chinese;
};

// What becomes of the current tests, the same in every question.
constexpr Words kArchived{u"which are archived in the \"profiles\" folder (not deleted)",
                          u"原数据将归档到profiles文件夹（不会删除）"};

// By question: what takes the tests' place (a %s for kArchived), then the question.
struct Question {
    ArchiveQuestion question;
    Words words;
};

constexpr Question kQuestions[] = {
    {ArchiveQuestion::OpenDatabase,
     {u"The tests of the database you open take the place of the current tests, %s.\nArchive the current tests and "
      u"open a database?",
      u"所打开数据库的数据将取代当前数据，%s。\n归档当前数据并打开数据库吗？"}},
    {ArchiveQuestion::FileOfAnotherType,
     {u"This test file is of another instrument type: it takes the place of the current tests, %s.\nArchive the "
      u"current tests and open the file?",
      u"该测试文件属于其它类型的仪器，将取代当前数据，%s。\n归档当前数据并打开该文件吗？"}},
    // The two above ask whether to open something, so No opens nothing; here
    // the question says what No does too.
    {ArchiveQuestion::OtherInstrument,
     {u"The type or version of the instrument is different from that of the current tests: its tests take the "
      u"place of the current tests, %s.\nNo keeps the current tests listed and takes no test: every test asks "
      u"again.\nArchive the current tests?",
      u"仪器型号或版本不同：该仪器的测试数据将取代当前数据，%s。\n"
      u"选“否”则保留当前数据且不进行测试，每次测试都会再次询问。\n归档当前数据吗？"}},
};

CString InLanguage(const Words& words) { return g_english ? words.english : words.chinese; }

}  // namespace

CString ArchiveQuestionText(ArchiveQuestion question)
{
    for (const Question& row : kQuestions)
        if (row.question == question)
            return FormatText(InLanguage(row.words), InLanguage(kArchived));
    return CString();
}

bool AskToArchive(ArchiveQuestion question)
{
    return KMessageBox(ArchiveQuestionText(question), g_english ? u"Warning" : u"警告", MB_YESNO | MB_ICONWARNING) ==
           IDYES;
}
