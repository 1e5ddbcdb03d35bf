/*
 * Turns a refusal cause into clauses in English or Chinese that say why a write or lock was
 * refused and what the operator can do. One table is searched by kind, detail and subject, so the
 * working database and the lock file can word the same kind differently. The reason and the remedy
 * are looked up separately, and either can fall back on its own: the reason to a system error or a
 * general failure, the remedy to nothing. The Tell functions then join reason, outcome and remedy
 * into the text of a box, while the folder lock has a layout of its own.
 */
#include "control/RefusalCauseTexts.h"

#include <cerrno>
#include <cstring>

#include "platform/Format.h"
#include "platform/Language.h"

namespace {

// Both pointers refer to string literals, so a pair can be copied and returned by value without
// any ownership.
struct Words {
    const char16_t* english;
    const char16_t* chinese;
};

// Whose refusal the words tell.
enum class Of {
    WorkingDatabase,  // the working database or a file of the profiles folder
    FolderLock,       // the lock file that keeps a second copy off the program folder
};

// Why and what to do, by cause (and what the disk told more of it).
struct CauseText {
    RefusalCause::Kind kind;
    Words why;
    Words remedy;
    // Rows that leave out the last two fields count as the plain wording for the working database.
    // A lock row has to spell out its detail, even Plain, because the subject comes after it.
    RefusalCause::Detail detail = RefusalCause::Plain;
    Of of = Of::WorkingDatabase;
};

constexpr Words kCloseThatProgram{u"close that program (a database viewer, say)", u"关闭该程序（例如数据库查看器）"};

// The texts are clauses without a full stop, and the English ones start in lower case, since the
// functions below add capitals, stops and brackets. Keep a Plain row for a kind that has detailed
// ones: it answers for details without a row of their own. Row order does not matter as long as
// kind, detail and subject together stay unique.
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
    {RefusalCause::NoRoom,
     {u"the disk that holds the program folder has no room for new files (no inode is free, though the disk may "
      u"show free space)",
      u"存放程序文件夹的磁盘已无法创建新文件（已没有可用的inode索引节点，即使磁盘显示仍有可用空间）"},
     {u"delete files you no longer need from that disk (every file takes an inode, whatever its size)",
      u"删除该磁盘上不再需要的文件（每个文件无论大小都占用一个inode索引节点）"},
     RefusalCause::NoInode},
    {RefusalCause::NotWritable,
     {u"the disk that holds the program folder is read-only", u"存放程序文件夹的磁盘为只读"},
     {u"mount that disk for writing, or use a program folder on a writable disk (the environment variable KOLM_HOME "
      u"names it)",
      u"以可写方式挂载该磁盘，或使用可写磁盘上的程序文件夹（由环境变量KOLM_HOME指定）"},
     RefusalCause::ReadOnlyDisk},
    {RefusalCause::NoSecondNames,
     {u"the file system that holds the program folder gives no file a second name (a hard link), which the program "
      u"needs there to rename a file without replacing another",
      u"存放程序文件夹的文件系统不支持为文件建立第二个名称（硬链接），而程序需要借此在不覆盖其它文件的情况下重命名文"
      u"件"},
     {u"keep the program folder on a local disk (the environment variable KOLM_HOME names it)",
      u"将程序文件夹放在本地磁盘上（由环境变量KOLM_HOME指定）"}},
    {RefusalCause::NotWritable,
     {u"it may neither make nor open the file \"kolm.lock\" there", u"程序无权在其中创建或打开文件“kolm.lock”"},
     {u"make the folder and that file readable and writable for your user (check their permissions and owner: a run "
      u"with sudo may have left them to another user)",
      u"使您的用户可以读写该文件夹及该文件（检查其权限和所有者：以sudo运行后可能归属其他用户）"},
     RefusalCause::Plain,
     Of::FolderLock},
    {RefusalCause::NotWritable,
     {u"it cannot make the file \"kolm.lock\" there: the disk that holds the folder is read-only",
      u"程序无法在其中创建文件“kolm.lock”：该文件夹所在的磁盘为只读"},
     {u"mount that disk for writing, or use a program folder on a writable disk (the environment variable KOLM_HOME "
      u"names it)",
      u"以可写方式挂载该磁盘，或使用可写磁盘上的程序文件夹（由环境变量KOLM_HOME指定）"},
     RefusalCause::ReadOnlyDisk,
     Of::FolderLock},
    {RefusalCause::NoRoom,
     {u"it cannot make the file \"kolm.lock\" there: the disk that holds the folder is full",
      u"程序无法在其中创建文件“kolm.lock”：该文件夹所在的磁盘已满"},
     {u"free some space on the disk", u"释放磁盘空间"},
     RefusalCause::Plain,
     Of::FolderLock},
    {RefusalCause::NoRoom,
     {u"it cannot make the file \"kolm.lock\" there: the disk that holds the folder has no room for new files (no "
      u"inode is free, though the disk may show free space)",
      u"程序无法在其中创建文件“kolm.lock”：该文件夹所在的磁盘已无法创建新文件（已没有可用的inode索引节点，即使磁盘"
      u"显示仍有可用空间）"},
     {u"delete files you no longer need from that disk (every file takes an inode, whatever its size)",
      u"删除该磁盘上不再需要的文件（每个文件无论大小都占用一个inode索引节点）"},
     RefusalCause::NoInode,
     Of::FolderLock},
    {RefusalCause::LinkLoop,
     {u"the file \"kolm.lock\" there is a symbolic link that leads round in a loop",
      u"其中的文件“kolm.lock”是一个循环指向自身的符号链接"},
     {u"remove that link or point it at a file (where there is none, the program makes \"kolm.lock\" itself)",
      u"删除该链接或使其指向一个文件（没有该文件时，程序会自行创建“kolm.lock”）"},
     RefusalCause::Plain,
     Of::FolderLock},
    {RefusalCause::DanglingLink,
     {u"the file \"kolm.lock\" there is a symbolic link to a file that does not exist, and the program makes no "
      u"file through a link",
      u"其中的文件“kolm.lock”是指向一个不存在的文件的符号链接，而程序不会通过链接创建文件"},
     {u"remove that link, or make the file it points to", u"删除该链接，或创建它所指向的文件"},
     RefusalCause::Plain,
     Of::FolderLock},
    {RefusalCause::NotAFile,
     {u"\"kolm.lock\" there is no plain file but a named pipe (FIFO), a device, a socket or a folder",
      u"其中的“kolm.lock”不是普通文件，而是命名管道（FIFO）、设备、套接字或文件夹"},
     {u"remove it or give it another name (the program then makes \"kolm.lock\" itself)",
      u"删除它或将其改名（程序随后会自行创建“kolm.lock”）"},
     RefusalCause::Plain,
     Of::FolderLock},
    {RefusalCause::NoLocks,
     {u"the file \"kolm.lock\" there cannot be locked: the file system that holds the folder gives no locks",
      u"无法锁定其中的文件“kolm.lock”：该文件夹所在的文件系统不提供文件锁"},
     {u"use a program folder on a local disk (the environment variable KOLM_HOME names it)",
      u"使用本地磁盘上的程序文件夹（由环境变量KOLM_HOME指定）"},
     RefusalCause::Plain,
     Of::FolderLock},
    {RefusalCause::Failed,
     {u"the file \"kolm.lock\" there can be neither made nor opened", u"无法创建或打开其中的文件“kolm.lock”"},
     {u"use another program folder (the environment variable KOLM_HOME names it)",
      u"使用其它程序文件夹（由环境变量KOLM_HOME指定）"},
     RefusalCause::Plain,
     Of::FolderLock},
};

// What the system reported, for the failures an operator can make sense of.
struct ErrorText {
    int error;
    Words why;
};

// Serves two callers: RefusalWhy for causes without a row above, and SystemWords for the bracketed
// addition to the lock text. The words must therefore read well both as a reason and inside
// brackets.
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
// The path takes the place of %s, so the result fits into the clause where the program's own
// folder was named.
constexpr Words kOtherFolder{u"the folder \"%s\"", u"文件夹“%s”"};

constexpr Words kGeneralFailure{u"the working database could not be read or written", u"无法读取或写入工作数据库"};
constexpr Words kLogTellsMore{u" (the log file \"log.log\" tells more)", u"（详情见日志文件“log.log”）"};

// The language is read at each call, so a text built after a switch of language comes out in the
// new one.
CString InLanguage(const Words& words) { return g_english ? words.english : words.chinese; }

// The words of the cause as the disk told it, else of its kind.
const CauseText* Find(const RefusalCause& cause, Of of)
{
    // Remembers the general row while the search goes on for an exact one. NoRoom with NoInode
    // passes the plain "disk is full" row, keeps it here, and then returns the inode row; NoRoom
    // with a detail that has no row ends with the plain one.
    const CauseText* plain = nullptr;
    for (const CauseText& text : kCauses) {
        if (text.kind != cause.kind || text.of != of)
            continue;
        if (text.detail == cause.detail)
            return &text;
        if (text.detail == RefusalCause::Plain)
            plain = &text;
    }
    // Null when the kind has no row for this subject, as with LinkLoop for the working database;
    // callers must check for it.
    return plain;
}

// What the system reported, where an operator can make sense of it, else
// its error number and words.
CString SystemWords(int error)
{
    for (const ErrorText& text : kErrors)
        if (text.error == error)
            return InLanguage(text.why);
    // The words come from the returned pointer, not from the buffer: this form of strerror_r may
    // return a fixed string and leave the buffer unused.
    char words[128];
    return FormatText(g_english ? u"error %d: %s" : u"错误%d：%s", error,
                      CString::FromUtf8(strerror_r(error, words, sizeof words)));
}

}  // namespace

CString RefusalWhy(const RefusalCause& cause)
{
    // A named cause is told by its row alone; its error number and the hint at the log are left
    // out.
    if (const CauseText* text = Find(cause, Of::WorkingDatabase))
        return InLanguage(text->why);
    Words why = kGeneralFailure;
    // An error that is not listed, or zero, keeps the general words. EIO gives "the disk reported
    // an input/output error", followed by the hint at the log.
    for (const ErrorText& text : kErrors)
        if (text.error == cause.error)
            why = text.why;
    return InLanguage(why) + InLanguage(kLogTellsMore);
}

CString RefusalRemedy(const RefusalCause& cause)
{
    const CauseText* text = Find(cause, Of::WorkingDatabase);
    // Causes without a row give an empty text, which Tell takes as the sign to leave out the
    // remedy sentence.
    return text != nullptr ? InLanguage(text->remedy) : CString();
}

CString FolderNotLockableText(const CString& folder, const RefusalCause& cause)
{
    const CauseText* text = Find(cause, Of::FolderLock);
    // Kinds without a lock row, such as InUse, take the words of Failed. The pointer is used
    // unchecked below, so the Failed row for the folder lock must stay in the table.
    if (text == nullptr)
        text = Find(RefusalCause::Failed, Of::FolderLock);
    CString why = InLanguage(text->why);
    // Added before the clause becomes a sentence, so that the full stop follows the bracket. On
    // Linux, error 13 is not in kErrors and adds " (error 13: Permission denied)" in the C locale;
    // zero means there is nothing to add.
    if (cause.error != 0)
        why += FormatText(g_english ? u" (%s)" : u"（%s）", SystemWords(cause.error));
    const CString remedy = InLanguage(text->remedy);
    if (g_english)
        return FormatText(u"The program cannot keep a second copy of itself off this folder: %s\n%s\n%s, then start "
                          u"the program again.",
                          folder, AsSentence(why), Capitalized(remedy));
    // The Chinese format brings its own full stop after the reason, so AsSentence is not used
    // here; it would double the stop.
    return FormatText(u"程序无法阻止另一个程序副本同时使用此文件夹：%s\n%s。\n请%s，然后重新启动程序。", folder, why,
                      remedy);
}

CString Capitalized(const CString& clause)
{
    CString text = clause;
    // Only a to z are changed: "free some space" becomes "Free some space", while a clause that
    // starts with a quotation mark or a Chinese character stays as it is. The test for empty comes
    // first, so no character of an empty text is read.
    if (!text.IsEmpty() && text[0] >= u'a' && text[0] <= u'z')
        text.SetAt(0, char16_t(text[0] - u'a' + u'A'));
    return text;
}

CString AsSentence(const CString& clause) { return Capitalized(clause) + (g_english ? u"." : u"。"); }

namespace {

// The reason comes ready-made, because TellRefusalIn rewrites it first; the cause is still needed
// to look up the remedy.
CString Tell(const CString& why, const RefusalCause& cause, const CString& told, const char16_t* const remedyFormat[2])
{
    const CString remedy = RefusalRemedy(cause);
    // English puts the reason on a line of its own as a sentence; Chinese lets it lead into the
    // outcome with a colon, which is why the clause must not end in a stop.
    CString text = g_english ? AsSentence(why) + u"\n" : why + u"：";
    // Joined as it is and not passed through a format, so a percent sign in a file name within it
    // stays literal.
    text += told;
    // Index 0 is the English format and 1 the Chinese. Each takes the remedy as its one string;
    // the English one receives it with a capital, so it should stand at the start of a sentence.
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
    // This matches the exact phrases in the table's reasons, so rewording a row without keeping
    // "the program folder" or "the \"profiles\" folder" would leave it unreplaced. A plain
    // NotWritable for /mnt/usb becomes "the program may not write to the folder \"/mnt/usb\" or to
    // a file in it".
    for (const Words& place : kProgramPlaces)
        why.Replace(InLanguage(place), FormatText(InLanguage(kOtherFolder), folder));
    // Tell fetches the remedy from the table again, so the folder replaced above appears in the
    // reason but not in the remedy.
    return Tell(why, cause, told, remedyFormat);
}
