/*
 * Words what the operator is told when tests or readings cannot be stored, archived, deleted or
 * shown, and carries out small commands on the rows of the list. The texts share one path: a
 * RefusalCause gives its reason through RefusalWhy and the step to take through RefusalRemedy,
 * which may be empty, and the sentence is built around them in the language g_english selects.
 * TellDeleteRefused and SelectTestRecord show their boxes themselves. The English and Chinese
 * branches tell the same thing, so a change to one belongs in the other too.
 */
#include "control/RecordCommands.h"

#include <algorithm>
#include <vector>

#include "control/RefusalCauseTexts.h"
#include "platform/Format.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "store/KeptFilesTold.h"

DeleteSelectedResult DeleteSelectedTests(CKOLMDoc& doc) { return doc.DeleteCheckedTests(); }

void TellDeleteRefused(const DeleteSelectedResult& refused)
{
    static constexpr const char16_t* kTryAgain[2] = {u"\n%s, then choose Delete Selected again.",
                                                     u"\n请%s后再次选择“删除选中”。"};
    // English needs three endings (none, one, several), Chinese only two, as it has no plural.
    // With readingsKept 3 the English text ends in "the 3 selected readings not stored yet"; with
    // 0 the readings are not mentioned.
    const int readings = refused.readingsKept;
    CString text = g_english ? CString(u"Can't delete the selected tests from the database!\n")
                             : CString(u"无法从数据库中删除选中的测试数据！\n");
    // The readings not stored yet among them went nowhere either.
    if (readings == 0)
        text += g_english ? u"They are kept." : u"数据已保留。";
    else if (!g_english)
        text += FormatText(u"未删除任何数据：选中的测试数据已保留，选中的%d条尚未保存的读数也已保留。", readings);
    else if (readings == 1)
        text += u"Nothing was deleted: the selected tests are kept, and so is the selected reading not stored yet.";
    else
        text += FormatText(u"Nothing was deleted: the selected tests are kept, and so are the %d selected readings not "
                           u"stored yet.",
                           readings);
    KMessageBox(TellRefusal(refused.why, text, kTryAgain), g_english ? u"Error" : u"错误", MB_ICONERROR);
}

bool HoldsTestsToArchive(CKOLMDoc& doc)
{
    if (doc.Pending().count > 0 || doc.Read([](const KOLMDocData& d) { return !d.m_checkList.empty(); }))
        return true;
    int rows = 0;
    // The database is counted only when no reading is pending and the list is empty. A count that
    // fails answers true, so tests that could not be counted do not pass for none.
    return !doc.CountTestRecords(rows) || rows > 0;
}

CString WorkingDatabaseInUseText() { return AsSentence(RefusalWhy(RefusalCause::InUse)); }

CString PutAsideText(int tests, const CString& archive)
{
    // The archive's name in the profiles folder, where every archive goes.
    const CString name = InProfilesFolder(archive);
    if (!g_english)
        return FormatText(u"%d条测试数据已归档为“%s”", tests, name);
    return FormatText(tests == 1 ? u"%d test archived as \"%s\"" : u"%d tests archived as \"%s\"", tests, name);
}

namespace {

// What to do before the next try, as the cause names it.
constexpr const char16_t* kFirst[2] = {u"\n%s first.", u"\n请先%s。"};

// For the English texts only; the Chinese ones format the number themselves.
CString Readings(int count) { return count == 1 ? CString(u"1 reading") : FormatText(u"%d readings", count); }

// The words that follow the count, for one reading or for several.
CString ForCount(int count, const char16_t* one, const char16_t* several)
{
    // 0 takes the words for several, like every count but 1.
    return CString(count == 1 ? one : several);
}

// Every cause named once, joined, with what to do for each.
struct NamedCauses {
    // The callers of Name unpack this by position, the reason and then the remedy. Both are
    // CString, so swapping the members would still compile and would exchange the two texts.
    CString why;
    CString remedy;
};
NamedCauses Name(const std::vector<RefusalCause>& causes)
{
    NamedCauses named;
    for (size_t i = 0; i < causes.size(); ++i) {
        // Searches only the causes before place i, so the first of two equal causes is kept and
        // the second skipped: one cause behind both refusals is named once.
        if (std::find(causes.begin(), causes.begin() + std::ptrdiff_t(i), causes[i]) !=
            causes.begin() + std::ptrdiff_t(i))
            continue;
        named.why +=
            (named.why.IsEmpty() ? CString() : CString(g_english ? u", and " : u"，且")) + RefusalWhy(causes[i]);
        // Different causes may share a remedy. The comparison is with the whole remedy built so
        // far, which is enough for the at most two causes passed here: A and A give "A", A and B
        // give "A and B".
        const CString more = RefusalRemedy(causes[i]);
        if (!more.IsEmpty() && more != named.remedy)
            named.remedy += (named.remedy.IsEmpty() ? CString() : CString(g_english ? u" and " : u"并")) + more;
    }
    return named;
}

// The first line of the exit's question asked again after a Retry: what
// it stored, and how many readings are still not stored.
CString TriedAgain(const PendingAtExit& pending)
{
    // No value means that no Retry was made, and the question starts without this line; a value of
    // 0 means a Retry that stored nothing.
    if (!pending.retried)
        return CString();
    const int stored = *pending.retried;
    const int count = pending.count;
    if (!g_english)
        return stored == 0 ? CString(u"已重试：读数仍未保存。\n")
                           : FormatText(u"已重试：%d条读数已保存，%d条读数仍未保存。\n", stored, count);
    if (stored == 0)
        return ForCount(count, u"Tried again: the reading is still not stored.\n",
                        u"Tried again: the readings are still not stored.\n");
    // Each number chooses its own verb: stored 2 and count 1 give "Tried again: 2 readings were
    // stored; 1 reading is still not stored."
    return u"Tried again: " + Readings(stored) + ForCount(stored, u" was stored; ", u" were stored; ") +
           Readings(count) + ForCount(count, u" is still not stored.\n", u" are still not stored.\n");
}

}  // namespace

CString PendingReadingsText(const CKOLMDoc::PendingReadings& pending)
{
    // Why and what to do, then what becomes of them: a pending reading
    // lives only in memory, and the box says what loses it. A full disk
    // refuses it a file of its own at the exit too.
    const CString remedy = RefusalRemedy(pending.why);
    const bool full = pending.why == RefusalCause::NoRoom;
    // Without a remedy the first sentence closes right after the cause, so neither a colon nor a
    // request is left hanging.
    if (g_english)
        return Capitalized(RefusalWhy(pending.why)) + (remedy.IsEmpty() ? CString() : u": " + remedy) +
               u". The readings are kept, marked \"not stored\" in the data list, and stored as soon as the working "
               u"database takes them; until then they are only in the program's memory, and a crash, a kill or a "
               u"power cut before then loses them" +
               (full ? u", as does the exit while the disk stays full (it asks first)." : u".");
    return RefusalWhy(pending.why) + (remedy.IsEmpty() ? CString() : u"：请" + remedy) +
           u"。读数已保留，在数据列表中标记为“未保存”，工作数据库可以写入后即保存；在此之前读数只在程序的内存中，"
           u"程序崩溃、被终止或断电都会使其丢失" +
           (full ? u"；磁盘仍满时退出程序（会先询问）也会使其丢失。" : u"。");
}

CString PendingReadingsLostAtExitQuestion(const PendingAtExit& pending)
{
    const int count = pending.count;
    // The working file's refusal, then their own file's where it tells
    // another cause; a failure of no named cause is the log's to tell.
    std::vector<RefusalCause> causes{pending.why};
    if (pending.fileWhy.kind != RefusalCause::Failed)
        causes.push_back(pending.fileWhy);
    const auto [why, remedy] = Name(causes);
    // TriedAgain is empty the first time, so the question then opens with the cause. The text
    // names Retry, Exit and Cancel; the box that shows it must offer the choices under these
    // names.
    if (!g_english)
        return TriedAgain(pending) + why + u"：" +
               FormatText(u"%d条尚未保存的读数既无法保存到工作数据库，也无法另存为文件，退出将使其丢失。\n", count) +
               (remedy.IsEmpty() ? CString(u"选择“重试”再次尝试保存；")
                                 : u"请" + remedy + u"后选择“重试”以保存读数；") +
               u"选择“退出”将结束程序并丢失这些读数；选择“取消”则继续运行，读数仍待保存" +
               (pending.testStopped ? u"（退出时停止的测试不会重新开始）。" : u"。");
    // The part on Retry is left open for its pronoun. With a remedy R it runs "R, then choose
    // Retry to store", without one "Choose Retry to try again to store", and ForCount goes on with
    // "it" or "them".
    return TriedAgain(pending) + Capitalized(why) + u": " + Readings(count) +
           ForCount(count,
                    u" not stored yet can be kept neither in the working database nor in a file of its own, and "
                    u"would be lost.\n",
                    u" not stored yet can be kept neither in the working database nor in a file of their own, and "
                    u"would be lost.\n") +
           (remedy.IsEmpty() ? CString(u"Choose Retry to try again to store ")
                             : Capitalized(remedy) + u", then choose Retry to store ") +
           ForCount(count,
                    u"it; choose Exit to end the program and lose it; or choose Cancel to go on, the reading "
                    u"still pending",
                    u"them; choose Exit to end the program and lose them; or choose Cancel to go on, the readings "
                    u"still pending") +
           (pending.testStopped ? u" (the test the exit stopped stays stopped)." : u".");
}

CString PendingStatusText(const CKOLMDoc::PendingReadings& pending)
{
    const int count = pending.count;
    // With none left there is no refusal to name, so this returns before the cause is used. The
    // text must go on saying that the readings are stored: ReadingsPendingRefusalText tells the
    // operator to wait until the status bar says so.
    if (count == 0)
        return g_english ? CString(u"The readings not stored before are stored now.")
                         : CString(u"先前未保存的读数现已保存。");
    const CString remedy = RefusalRemedy(pending.why);
    if (g_english)
        return Readings(count) + u" not stored yet: " + RefusalWhy(pending.why) +
               (remedy.IsEmpty() ? CString() : u"; " + remedy) + u".";
    return FormatText(u"%d条读数尚未保存：", count) + RefusalWhy(pending.why) +
           (remedy.IsEmpty() ? CString() : u"，请" + remedy) + u"。";
}

CString PendingReadingsKeptText(int count, const CString& file, const RefusalCause& why, const RefusalCause& fileWhy)
{
    // A refusal for the disk or the folder, of the working file or of the
    // file of their own, will refuse the next test too: named with its remedy.
    std::vector<RefusalCause> folderCauses;
    for (const RefusalCause& cause : {why, fileWhy})
        if (cause.kind == RefusalCause::NoRoom || cause.kind == RefusalCause::NotWritable)
            folderCauses.push_back(cause);
    // Both are empty when neither refusal was of these two kinds, hence the tests of folderCauses
    // below. Only the texts for lost readings use them; the text for saved readings names no
    // cause.
    const auto [folderWhy, folderRemedy] = Name(folderCauses);
    // An empty file name means that the file of their own failed as well, so the readings are
    // lost; otherwise it names the file that took them.
    if (file.IsEmpty() && g_english)
        return Readings(count) +
               ForCount(count, u" could not be stored in the working database nor in a file of its own: it is lost.",
                        u" could not be stored in the working database nor in a file of their own: they are lost.") +
               (folderCauses.empty()
                    ? CString()
                    : FormatText(u"\n%s: %s before the next test.", Capitalized(folderWhy), folderRemedy));
    if (file.IsEmpty())
        return FormatText(u"%d条读数未能保存到工作数据库，也未能另存为文件，已丢失。", count) +
               (folderCauses.empty() ? CString() : FormatText(u"\n%s：请在下次测试前%s。", folderWhy, folderRemedy));
    return g_english ? Readings(count) +
                           ForCount(count, u" could not be stored in the working database and was saved in ",
                                    u" could not be stored in the working database and were saved in ") +
                           FormatText(u"\"%s\" instead (Open Database opens it).", InProfilesFolder(file))
                     : FormatText(u"%d条读数未能保存到工作数据库，已另存为“%s”（可用“打开数据库”打开）。", count,
                                  InProfilesFolder(file));
}

CString ReadingsPendingRefusalText(const CString& command, const CKOLMDoc::PendingReadings& pending)
{
    // The command's name is put in twice as it comes, so the caller must pass it in the language
    // shown and as the operator knows it.
    const int count = pending.count;
    const CString remedy = RefusalRemedy(pending.why);
    if (!g_english)
        return FormatText(u"%d条读数尚未保存到工作数据库，须先保存；在此之前“%s”不做任何改动。\n", count, command) +
               RefusalWhy(pending.why) + u"：" + (remedy.IsEmpty() ? CString() : u"请" + remedy + u"，") +
               FormatText(u"状态栏显示读数已保存后再次选择“%s”。", command);
    // With a remedy R the second line runs from the cause to "R, then choose"; without one
    // "choose" follows the colon directly.
    return Readings(count) + (count == 1 ? CString(u" is") : CString(u" are")) +
           FormatText(u" not stored in the working database yet and must be stored first: %s changes nothing until "
                      u"then.\n",
                      command) +
           Capitalized(RefusalWhy(pending.why)) + u": " + (remedy.IsEmpty() ? CString() : remedy + u", then ") +
           FormatText(u"choose %s again once the status bar says they are stored.", command);
}

CString OtherKindNotTakenText(const RefusalCause& why, const CString& fileNotOpened)
{
    // A name here means that a file was being opened and is what was turned away. An empty one
    // means that new readings were, from another instrument type or option setting.
    if (!fileNotOpened.IsEmpty())
        return TellRefusal(why,
                           (g_english ? CString(u"The current tests could not be archived, so this file was not "
                                                u"opened:\n")
                                      : CString(u"无法归档当前数据，未打开该文件：\n")) +
                               fileNotOpened,
                           kFirst);
    return TellRefusal(why,
                       g_english ? CString(u"The tests held are of another instrument type or option setting "
                                           u"and could not be archived in the \"profiles\" folder!\nThe new "
                                           u"readings are neither stored nor shown; the tests held are kept.")
                                 : CString(u"当前数据属于其它仪器型号或选项设置，未能归档到profiles文件夹！\n"
                                           u"新读数既未保存也未显示，当前数据已保留。"),
                       kFirst);
}

CString TestsNotArchivedText(const WorkingFileAside& aside, bool atExit)
{
    // For another instrument's tests, then at the exit.
    struct Words {
        // This part is used as it stands, while the next goes through FormatText and needs its one
        // %s for the working file's name.
        const char16_t* tests;
        const char16_t* stay;
    };
    // The place in the array follows atExit: 0 for another instrument's tests, 1 for the exit.
    // kChinese must keep the same order, as one index serves both.
    static constexpr Words kEnglish[2] = {
        {u"The tests held could not be archived.\n", u"They stay in \"%s\" and in the list; the next test asks again."},
        {u"The tests of this run could not be archived.\n", u"They stay in \"%s\" and are offered at the next start."}};
    static constexpr Words kChinese[2] = {
        {u"当前数据未能归档。\n", u"数据保留在“%s”及数据列表中；下次测试时将再次询问。"},
        {u"本次测试数据未能归档。\n", u"数据保留在“%s”中，下次启动时会提示恢复。"}};
    // After the exit this run makes no further try, so the remedy is tied to the next start, where
    // kFirst only says "first".
    static constexpr const char16_t* kBeforeTheNextStart[2] = {u"\n%s before you start this program again.",
                                                               u"\n请在再次启动本程序前%s。"};
    const Words& words = (g_english ? kEnglish : kChinese)[atExit ? 1 : 0];
    return TellRefusal(aside.why, CString(words.tests) + FormatText(words.stay, InProfilesFolder(u"KOLM_tmp.db")),
                       atExit ? kBeforeTheNextStart : kFirst);
}

bool SelectTestRecord(CKOLMDoc& doc, int row)
{
    // Rows count from 1 here: row 1 is index 0 of the list, and 0 or less chooses nothing.
    // CheckTestRecord counts from 0.
    if (row < 1)
        return false;
    // With 5 tests listed, a failure for row 5 brings the box below, while row 6 lies beyond the
    // list and only returns false.
    if (doc.MakeRowCurrent(std::size_t(row - 1)))
        return true;
    // A listed test that cannot be read: without a word, the test left on
    // screen would pass for the one chosen (and be printed as it).
    if (std::size_t(row) <= doc.Read([](const KOLMDocData& d) { return d.m_checkList.size(); }))
        KMessageBox((g_english ? u"Can't show this test: " : u"无法显示该测试：") + RefusalWhy(RefusalCause()) +
                        (g_english ? u"!\nThe test shown before stays on screen." : u"！\n屏幕上仍显示原来的测试。"),
                    g_english ? u"Error" : u"错误", MB_ICONERROR);
    return false;
}

bool CheckTestRecord(CKOLMDoc& doc, int row, int checked)
{
    // The check mark is held twice, in m_checkList and in the record's Checked; both are set
    // within one Edit so that they agree.
    return doc.Edit([&](KOLMDocData& d) {
        // Both lists are measured before either is written, so a row missing from one of them
        // changes nothing and gives false.
        if (row < 0 || std::size_t(row) >= d.m_checkList.size() || std::size_t(row) >= d.m_spectDataList.size())
            return false;
        d.m_checkList[std::size_t(row)].second = checked;
        d.m_spectDataList[std::size_t(row)].Checked = checked;
        return true;
    });
}
