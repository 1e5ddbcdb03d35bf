#include "control/StartBoxTexts.h"

#include "platform/Format.h"
#include "platform/Language.h"
#include "store/KeptFilesTold.h"

namespace {

// Why, and what the operator can do about it, by refusal; whether the box
// says that nothing has been changed when the start had done nothing.
struct RefusalText {
    StartRefusal why;
    const char16_t* english[2];
    const char16_t* chinese[2];
    bool saysNothingChanged;
};

constexpr RefusalText kRefusals[] = {
    {StartRefusal::NoRoom,
     {u"the disk has no room for the copies its check needs or for the files it makes.",
      u"Free some space on the disk, then choose Retry."},
     {u"磁盘空间不足，无法存放检查所需的副本或启动时建立的文件。", u"请释放磁盘空间，然后选择“重试”。"},
     true},
    {StartRefusal::KeepsChanging,
     {u"another program keeps changing it or the files beside it.",
      u"Close that program (a database viewer, say), then choose Retry."},
     {u"其它程序正在不断修改该文件或其旁边的文件。", u"请关闭该程序（例如数据库查看程序），然后选择“重试”。"},
     true},
    {StartRefusal::InUse,
     {u"another program is writing to it.", u"Close that program (a database viewer, say), then choose Retry."},
     {u"其它程序正在写入该文件。", u"请关闭该程序（例如数据库查看程序），然后选择“重试”。"},
     true},
    {StartRefusal::Failed,
     {u"it could not be read or written (the log file \"log.log\" tells why).", u"Choose Retry to try again."},
     {u"无法读取或写入该文件（原因见日志文件“log.log”）。", u"请选择“重试”再试一次。"},
     false},
};

// What the start had done before it was refused, in a sentence; empty when nothing.
CString StartDoneText(const StartResult& start)
{
    using Kind = WorkingDatabaseDamage::Kind;
    std::vector<CString> done;
    for (const WorkingDatabaseDamage& set : start.kept) {
        // Told as it stands: a refusal may have come before the working
        // file's place was taken.
        const bool placed = set.replaced && (set.kind == Kind::LogInPart || set.kind == Kind::LogNotOwn);
        const CString name = InProfilesFolder(set.keptAs);
        if (g_english)
            done.push_back(FormatText(placed ? u"kept the working database's files aside as \"%s\" and put what "
                                               u"SQLite proves of them in its place"
                                             : u"kept the working database's files aside as \"%s\"",
                                      name));
        else
            done.push_back(
                FormatText(placed ? u"已将工作数据库的文件另行保存为“%s”，并以SQLite能证实的内容取代了工作数据库"
                                  : u"已将工作数据库的文件另行保存为“%s”",
                           name));
    }
    if (start.archived.done && start.archived.tests > 0)
        done.push_back(g_english
                           ? FormatText(start.archived.tests == 1 ? u"archived the test not restored as \"%s\""
                                                                  : u"archived the tests not restored as \"%s\"",
                                        InProfilesFolder(start.archived.archive))
                           : FormatText(u"已将未恢复的测试数据归档为“%s”", InProfilesFolder(start.archived.archive)));
    if (done.empty())
        return CString();
    CString text = g_english ? CString(u"Before that, the start ") : CString(u"在此之前，程序");
    for (std::size_t i = 0; i < done.size(); ++i) {
        if (i > 0)
            text += g_english ? u"; it " : u"；";
        text += done[i];
    }
    return text + (g_english ? CString(u". Nothing is lost: Retry gives everything back.")
                             : CString(u"。没有丢失任何数据：选择“重试”即可全部取回。"));
}

}  // namespace

CString StartRefusedText(const StartResult& start)
{
    const StartRefusal why = start.refused.value_or(StartRefusal::Failed);
    const RefusalText* text = &kRefusals[0];
    for (const RefusalText& t : kRefusals)
        if (t.why == why)
            text = &t;
    const CString done = StartDoneText(start);
    const char16_t* const* words = g_english ? text->english : text->chinese;
    CString reason = words[0];
    if (!done.IsEmpty())
        reason += CString(u"\n") + done;
    else if (text->saysNothingChanged)
        reason += g_english ? u" Nothing has been changed." : u"未做任何改动。";
    reason += CString(u"\n") + words[1];
    if (g_english)
        return FormatText(u"The working database \"profiles/KOLM_tmp.db\" cannot be opened now: %s\nCancel ends the "
                          u"program and leaves every file as it is.",
                          reason);
    return FormatText(u"现在无法打开工作数据库“profiles/KOLM_tmp.db”：%s\n选择“取消”将退出程序，所有文件保持原样。",
                      reason);
}

CString TestsNotArchivedAtTheQuestionText(const WorkingFileAside& aside)
{
    const bool inUse = aside.inUse;
    const bool full = !inUse && aside.diskFull;
    if (g_english)
        return CString(inUse  ? u"The working database is in use by another program.\n"
                       : full ? u"The disk that holds the program folder is full.\n"
                              : u"") +
               FormatText(u"The tests not restored could not be archived.\nThey stay in \"%s\", and the question "
                          u"comes again: Yes lists them, No tries again to archive them.",
                          InProfilesFolder(u"KOLM_tmp.db")) +
               (inUse  ? u"\nClose that program (a database viewer, say) before you answer No."
                : full ? u"\nFree some space on it before you answer No."
                       : u"");
    return CString(inUse  ? u"工作数据库正被其它程序使用："
                   : full ? u"存放程序文件夹的磁盘已满："
                          : u"") +
           FormatText(u"未恢复的测试数据未能归档。\n数据保留在“%s”中，并将再次询问：选择“是”列出这些数据，"
                      u"选择“否”再次尝试归档。",
                      InProfilesFolder(u"KOLM_tmp.db")) +
           (inUse  ? u"\n请先关闭该程序（例如数据库查看器），再选择“否”。"
            : full ? u"\n请先释放磁盘空间，再选择“否”。"
                   : u"");
}

CString KeptFilesNotNamedText(const std::vector<CString>& files)
{
    CString list;
    for (const CString& file : files)
        list += CString(u"\n") + InProfilesFolder(file);
    // A box that named them may have come and gone, closed by a signal rather
    // than by the operator: they are not confirmed, not unnamed.
    if (g_english)
        return FormatText(u"These files were kept aside earlier, and you have not confirmed them yet (no box naming "
                          u"them was closed with its button):%s\nNothing was deleted. Open Database opens a kept "
                          u"database with the files beside it.",
                          list);
    return FormatText(u"此前另行保存的以下文件尚未经您确认（提及它们的提示框未经您点击按钮关闭）：%s\n未删除任何数据。"
                      u"可用“打开数据库”打开保存的数据库及其旁边的文件。",
                      list);
}
