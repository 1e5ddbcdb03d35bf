#include "control/StartBoxTexts.h"

#include "platform/Format.h"
#include "platform/Language.h"
#include "store/KeptFilesTold.h"

namespace {

// Why, and what the operator can do about it, by refusal.
struct RefusalText {
    StartRefusal why;
    const char16_t* english;
    const char16_t* chinese;
};

constexpr RefusalText kRefusals[] = {
    {StartRefusal::NoRoom,
     u"the disk has no room for the copies its check needs. Nothing has been changed.\nFree some space on the disk, "
     u"then choose Retry.",
     u"磁盘空间不足，无法存放检查所需的副本。未做任何改动。\n请释放磁盘空间，然后选择“重试”。"},
    {StartRefusal::KeepsChanging,
     u"another program keeps changing it or the files beside it. Nothing has been changed.\nClose that program (a "
     u"database viewer, say), then choose Retry.",
     u"其它程序正在不断修改该文件或其旁边的文件。未做任何改动。\n请关闭该程序（例如数据库查看程序），然后选择“重试”。"},
    {StartRefusal::InUse,
     u"another program is writing to it. Nothing has been changed.\nClose that program (a database viewer, say), "
     u"then choose Retry.",
     u"其它程序正在写入该文件。未做任何改动。\n请关闭该程序（例如数据库查看程序），然后选择“重试”。"},
    {StartRefusal::Failed,
     u"it could not be read or written (the log file \"log.log\" tells why).\nChoose Retry to try "
     u"again.",
     u"无法读取或写入该文件（原因见日志文件“log.log”）。\n请选择“重试”再试一次。"},
};

}  // namespace

CString StartRefusedText(StartRefusal why)
{
    const RefusalText* text = &kRefusals[0];
    for (const RefusalText& t : kRefusals)
        if (t.why == why)
            text = &t;
    if (g_english)
        return FormatText(u"The working database \"profiles/KOLM_tmp.db\" cannot be opened now: %s\nCancel ends the "
                          u"program and leaves every file as it is.",
                          text->english);
    return FormatText(u"现在无法打开工作数据库“profiles/KOLM_tmp.db”：%s\n选择“取消”将退出程序，所有文件保持原样。",
                      text->chinese);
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
