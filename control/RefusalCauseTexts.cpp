#include "control/RefusalCauseTexts.h"

#include <cerrno>

#include "platform/Format.h"
#include "platform/Language.h"

namespace {

struct Words {
    const char16_t* english;
    const char16_t* chinese;
};

// Why and what to do, by cause.
struct CauseText {
    RefusalCause::Kind kind;
    Words why;
    Words remedy;
};

constexpr Words kCloseThatProgram{u"close that program (a database viewer, say)", u"关闭该程序（例如数据库查看器）"};

constexpr CauseText kCauses[] = {
    {RefusalCause::NoRoom,
     {u"the disk that holds the program folder is full", u"存放程序文件夹的磁盘已满"},
     {u"free some space on the disk", u"释放磁盘空间"}},
    {RefusalCause::KeepsChanging,
     {u"another program keeps changing the working database or the files beside it",
      u"其它程序正在不断修改工作数据库或其旁边的文件"},
     kCloseThatProgram},
    {RefusalCause::InUse,
     {u"the working database is in use by another program", u"工作数据库正被其它程序使用"},
     kCloseThatProgram},
    {RefusalCause::NotWritable,
     {u"the program may not write to the \"profiles\" folder or to a file in it",
      u"本程序无权写入profiles文件夹或其中的文件"},
     {u"make the folder and its files writable for the program (check their permissions, and whether the disk "
      u"is read-only)",
      u"使本程序可以写入该文件夹及其中的文件（检查其权限，以及磁盘是否为只读）"}},
};

// What the system reported, for the failures an operator can make sense of.
struct ErrorText {
    int error;
    Words why;
};

constexpr ErrorText kErrors[] = {
    {EIO, {u"the disk reported an input/output error", u"磁盘报告了输入/输出错误"}},
    {ENOENT, {u"a file or folder the program needs is missing", u"程序所需的文件或文件夹不存在"}},
    {ENOTDIR, {u"a part of the program folder's path is not a folder", u"程序文件夹路径中的某一部分不是文件夹"}},
    {ENAMETOOLONG, {u"the path of the program folder is too long", u"程序文件夹的路径过长"}},
    {EMFILE, {u"the program has too many files open", u"本程序打开的文件过多"}},
    {ENFILE, {u"the system has too many files open", u"系统打开的文件过多"}},
    {ENOMEM, {u"the computer has too little free memory", u"计算机的可用内存不足"}},
    {EEXIST, {u"every name the program could give the file is taken", u"本程序可用的文件名均已被占用"}},
};

// Where the words of a cause name the program's own folders, and how they
// name another folder in their stead.
constexpr Words kProgramPlaces[] = {{u"the program folder", u"程序文件夹"},
                                    {u"the \"profiles\" folder", u"profiles文件夹"}};
constexpr Words kOtherFolder{u"the folder \"%s\"", u"文件夹“%s”"};

constexpr Words kGeneralFailure{u"the working database could not be read or written", u"无法读取或写入工作数据库"};
constexpr Words kLogTellsMore{u" (the log file \"log.log\" tells more)", u"（详情见日志文件“log.log”）"};

CString InLanguage(const Words& words) { return g_english ? words.english : words.chinese; }

const CauseText* Find(const RefusalCause& cause)
{
    for (const CauseText& text : kCauses)
        if (text.kind == cause.kind)
            return &text;
    return nullptr;
}

}  // namespace

CString RefusalWhy(const RefusalCause& cause)
{
    if (const CauseText* text = Find(cause))
        return InLanguage(text->why);
    Words why = kGeneralFailure;
    for (const ErrorText& text : kErrors)
        if (text.error == cause.error)
            why = text.why;
    return InLanguage(why) + InLanguage(kLogTellsMore);
}

CString RefusalRemedy(const RefusalCause& cause)
{
    const CauseText* text = Find(cause);
    return text != nullptr ? InLanguage(text->remedy) : CString();
}

CString Capitalized(const CString& clause)
{
    CString text = clause;
    if (!text.IsEmpty() && text[0] >= u'a' && text[0] <= u'z')
        text.SetAt(0, char16_t(text[0] - u'a' + u'A'));
    return text;
}

CString AsSentence(const CString& clause) { return Capitalized(clause) + (g_english ? u"." : u"。"); }

namespace {

CString Tell(const CString& why, const RefusalCause& cause, const CString& told, const char16_t* const remedyFormat[2])
{
    const CString remedy = RefusalRemedy(cause);
    CString text = g_english ? AsSentence(why) + u"\n" : why + u"：";
    text += told;
    if (!remedy.IsEmpty())
        text += FormatText(remedyFormat[g_english ? 0 : 1], g_english ? Capitalized(remedy) : remedy);
    return text;
}

}  // namespace

CString TellRefusal(const RefusalCause& cause, const CString& told, const char16_t* const remedyFormat[2])
{
    return Tell(RefusalWhy(cause), cause, told, remedyFormat);
}

CString TellRefusalIn(const CString& folder, const RefusalCause& cause, const CString& told,
                      const char16_t* const remedyFormat[2])
{
    CString why = RefusalWhy(cause);
    for (const Words& place : kProgramPlaces)
        why.Replace(InLanguage(place), FormatText(InLanguage(kOtherFolder), folder));
    return Tell(why, cause, told, remedyFormat);
}
