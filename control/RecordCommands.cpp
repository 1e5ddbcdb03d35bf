#include "control/RecordCommands.h"

#include <algorithm>
#include <vector>

#include "platform/Format.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "store/KeptFilesTold.h"

DeleteSelectedResult DeleteSelectedTests(CKOLMDoc& doc) { return doc.DeleteCheckedTests(); }

void TellDeleteRefused()
{
    const CString text = g_english ? CString(u"Can't delete the selected tests from the database!\nThey are kept.")
                                   : CString(u"无法从数据库中删除选中的测试数据！\n数据已保留。");
    KMessageBox(text, g_english ? u"Error" : u"错误", MB_ICONERROR);
}

CString WorkingDatabaseInUseText()
{
    return g_english ? CString(u"The working database is in use by another program.")
                     : CString(u"工作数据库正被其它程序使用。");
}

CString PutAsideText(int tests, const CString& archive)
{
    // The archive's name in the profiles folder, where every archive goes.
    const CString name = InProfilesFolder(archive);
    if (!g_english)
        return FormatText(u"%d条测试数据已归档为“%s”", tests, name);
    return FormatText(tests == 1 ? u"%d test archived as \"%s\"" : u"%d tests archived as \"%s\"", tests, name);
}

namespace {

CString Readings(int count) { return count == 1 ? CString(u"1 reading") : FormatText(u"%d readings", count); }

// The words that follow the count, for one reading or for several.
CString ForCount(int count, const char16_t* one, const char16_t* several)
{
    return CString(count == 1 ? one : several);
}

}  // namespace

CString PendingReadingsText(const CKOLMDoc::PendingReadings& pending)
{
    // Why, what to do, and when they are stored, by cause.
    struct Cause {
        const char16_t* english[2];
        const char16_t* chinese[2];
    };
    static constexpr Cause kInUse{
        {u"Another program holds the working database: close it. ", u"it lets go of the file"},
        {u"其它程序占用着工作数据库：请关闭该程序。", u"该程序释放文件后即保存"}};
    static constexpr Cause kDiskFull{
        {u"The disk that holds the program folder is full: free some space on it. ", u"there is room"},
        {u"存放程序文件夹的磁盘已满：请释放磁盘空间。", u"磁盘有空间后即保存"}};
    static constexpr Cause kOther{{u"", u"the working database takes them"}, {u"", u"工作数据库可以写入后即保存"}};
    const Cause& cause = pending.inUse ? kInUse : pending.diskFull ? kDiskFull : kOther;
    // A pending reading lives only in memory: the box says what loses it. A
    // full disk refuses it a file of its own at the exit too.
    if (g_english)
        return CString(cause.english[0]) +
               u"The readings are kept, marked \"not stored\" in the data list, and stored as soon as " +
               cause.english[1] +
               u"; until then they are only in the program's memory, and a crash, a kill or a power cut before then "
               u"loses them" +
               (pending.diskFull ? u", as does the exit while the disk stays full (it asks first)." : u".");
    return CString(cause.chinese[0]) + u"读数已保留，在数据列表中标记为“未保存”，" + cause.chinese[1] +
           u"；在此之前读数只在程序的内存中，程序崩溃、被终止或断电都会使其丢失" +
           (pending.diskFull ? u"；磁盘仍满时退出程序（会先询问）也会使其丢失。" : u"。");
}

CString PendingReadingsLostAtExitQuestion(int count, bool diskFull)
{
    if (!g_english)
        return (diskFull ? CString(u"存放程序文件夹的磁盘已满：") : CString()) +
               FormatText(u"%d条尚未保存的读数既无法保存到工作数据库，也无法另存为文件，退出将使其丢失。\n", count) +
               (diskFull ? u"请释放磁盘空间后选择“重试”以保存读数；" : u"选择“重试”再次尝试保存；") +
               u"选择“退出”将结束程序并丢失这些读数；选择“取消”则继续运行，读数仍待保存。";
    return (diskFull ? CString(u"The disk that holds the program folder is full: ") : CString()) + Readings(count) +
           ForCount(count,
                    u" not stored yet can be kept neither in the working database nor in a file of its own, and "
                    u"would be lost.\n",
                    u" not stored yet can be kept neither in the working database nor in a file of their own, and "
                    u"would be lost.\n") +
           (diskFull ? u"Free some space on it and choose Retry to store " : u"Choose Retry to try again to store ") +
           ForCount(count,
                    u"it; choose Exit to end the program and lose it; or choose Cancel to go on, the reading "
                    u"still pending.",
                    u"them; choose Exit to end the program and lose them; or choose Cancel to go on, the readings "
                    u"still pending.");
}

CString PendingStatusText(const CKOLMDoc::PendingReadings& pending)
{
    const int count = pending.count;
    if (count == 0)
        return g_english ? CString(u"The readings not stored before are stored now.")
                         : CString(u"先前未保存的读数现已保存。");
    if (pending.inUse)
        return g_english ? Readings(count) +
                               CString(u" not stored yet: another program holds the working database; close it.")
                         : FormatText(u"%d条读数尚未保存：其它程序占用着工作数据库，请关闭该程序。", count);
    if (pending.diskFull)
        return g_english
                   ? Readings(count) + CString(u" not stored yet: the disk that holds the program folder is full; "
                                               u"free some space on it.")
                   : FormatText(u"%d条读数尚未保存：存放程序文件夹的磁盘已满，请释放磁盘空间。", count);
    return g_english ? Readings(count) + ForCount(count, u" not stored yet: the working database does not take it.",
                                                  u" not stored yet: the working database does not take them.")
                     : FormatText(u"%d条读数尚未保存：工作数据库无法写入。", count);
}

CString PendingReadingsKeptText(int count, const CString& file, bool diskFull)
{
    if (file.IsEmpty() && g_english)
        return Readings(count) +
               ForCount(count, u" could not be stored in the working database nor in a file of its own: it is lost.",
                        u" could not be stored in the working database nor in a file of their own: they are lost.") +
               (diskFull ? u"\nThe disk that holds the program folder is full: free some space on it before the next "
                           u"test."
                         : u"");
    if (file.IsEmpty())
        return FormatText(u"%d条读数未能保存到工作数据库，也未能另存为文件，已丢失。", count) +
               (diskFull ? u"\n存放程序文件夹的磁盘已满：请在下次测试前释放磁盘空间。" : u"");
    return g_english ? Readings(count) +
                           ForCount(count, u" could not be stored in the working database and was saved in ",
                                    u" could not be stored in the working database and were saved in ") +
                           FormatText(u"\"%s\" instead (Open Database opens it).", InProfilesFolder(file))
                     : FormatText(u"%d条读数未能保存到工作数据库，已另存为“%s”（可用“打开数据库”打开）。", count,
                                  InProfilesFolder(file));
}

CString ReadingsPendingRefusalText(const CString& command, const CKOLMDoc::PendingReadings& pending)
{
    const int count = pending.count;
    if (!g_english)
        return FormatText(u"%d条读数尚未保存到工作数据库，须先保存；在此之前“%s”不做任何改动。\n", count, command) +
               (pending.inUse
                    ? FormatText(u"其它程序占用着工作数据库：请关闭该程序（例如数据库查看器）后再次选择“%s”。", command)
                : pending.diskFull
                    ? FormatText(u"存放程序文件夹的磁盘已满：请释放磁盘空间，状态栏显示读数已保存后再次选择“%s”。",
                                 command)
                    : FormatText(u"工作数据库目前无法写入；状态栏显示读数已保存后，请再次选择“%s”。", command));
    return Readings(count) + (count == 1 ? CString(u" is") : CString(u" are")) +
           FormatText(u" not stored in the working database yet and must be stored first: %s changes nothing until "
                      u"then.\n",
                      command) +
           (pending.inUse
                ? FormatText(u"Another program holds the working database: close it (a database viewer, say), then "
                             u"choose %s again.",
                             command)
            : pending.diskFull
                ? FormatText(u"The disk that holds the program folder is full: free some space on it, then choose %s "
                             u"again once the status bar says they are stored.",
                             command)
                : FormatText(u"The working database does not take them now: choose %s again once the status bar "
                             u"says they are stored.",
                             command));
}

CString TestsNotArchivedText(const WorkingFileAside& aside, bool atExit)
{
    // Each pair: for another instrument's tests, then at the exit.
    struct Words {
        const char16_t* inUse;
        const char16_t* full;
        const char16_t* tests[2];
        const char16_t* where[2];  // said when no cause is named
        const char16_t* stay[2];
        const char16_t* close[2];
        const char16_t* free[2];
    };
    static const Words english{
        u"The working database is in use by another program.\n",
        u"The disk that holds the program folder is full.\n",
        {u"The tests held could not be archived", u"The tests of this run could not be archived"},
        {u" in the \"profiles\" folder.\n", u".\n"},
        {u"They stay in \"%s\" and in the list; the next test asks again.",
         u"They stay in \"%s\" and are offered at the next start."},
        {u"\nClose that program (a database viewer, say) first.",
         u"\nClose that program (a database viewer, say) before you start this program again."},
        {u"\nFree some space on it first.", u"\nFree some space on it before you start this program again."}};
    static const Words chinese{
        u"工作数据库正被其它程序使用：",
        u"存放程序文件夹的磁盘已满：",
        {u"当前数据未能归档", u"本次测试数据未能归档"},
        {u"到profiles文件夹。\n", u"。\n"},
        {u"数据保留在“%s”及数据列表中；下次测试时将再次询问。", u"数据保留在“%s”中，下次启动时会提示恢复。"},
        {u"\n请先关闭该程序（例如数据库查看器）。", u"\n请在再次启动本程序前关闭该程序（例如数据库查看器）。"},
        {u"\n请先释放磁盘空间。", u"\n请在再次启动本程序前释放磁盘空间。"}};
    const Words& words = g_english ? english : chinese;
    const int when = atExit ? 1 : 0;
    const bool named = aside.inUse || aside.diskFull;
    CString text = aside.inUse ? CString(words.inUse) : aside.diskFull ? CString(words.full) : CString();
    text += words.tests[when];
    text += words.where[named ? 1 : 0];
    text += FormatText(words.stay[when], InProfilesFolder(u"KOLM_tmp.db"));
    if (named)
        text += aside.inUse ? words.close[when] : words.free[when];
    return text;
}

bool SelectTestRecord(CKOLMDoc& doc, int row)
{
    const int index = row - 1;
    const int id = doc.Read([index](const KOLMDocData& d) {
        return index >= 0 && std::size_t(index) < d.m_checkList.size() ? d.m_checkList[std::size_t(index)].first : 0;
    });
    return id != 0 && doc.MakeStoredTestCurrent(id);
}

bool CheckTestRecord(CKOLMDoc& doc, int row, int checked)
{
    return doc.Edit([&](KOLMDocData& d) {
        if (row < 0 || std::size_t(row) >= d.m_checkList.size() || std::size_t(row) >= d.m_spectDataList.size())
            return false;
        d.m_checkList[std::size_t(row)].second = checked;
        d.m_spectDataList[std::size_t(row)].Checked = checked;
        return true;
    });
}
