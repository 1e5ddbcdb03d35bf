/*
 * Builds message-box texts, in English when g_english is set and otherwise in Chinese, and returns
 * them as finished strings without showing anything. The text of a refused start grows from the
 * inside out: the steps already taken become clauses of one sentence, that sentence follows the
 * cause, the remedy comes after it, and the whole fills the %s of an outer frame. The names of
 * kept and archived files pass through InProfilesFolder before they enter a text.
 */
#include "control/StartBoxTexts.h"

#include "control/RefusalCauseTexts.h"
#include "platform/Format.h"
#include "platform/Language.h"
#include "store/KeptFilesTold.h"

namespace {

// What the start had done before it was refused, in a sentence; empty when nothing.
CString StartDoneText(const StartResult& start)
{
    using Kind = WorkingDatabaseDamage::Kind;
    // Each entry is a clause without subject or full stop; the opening, the joins and the closing
    // added below turn them into a sentence.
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
    // An archive is mentioned only when it was made and holds at least one test. A count of 1
    // selects the English singular; the Chinese wording is the same for every count.
    if (start.archived.done && start.archived.tests > 0)
        done.push_back(g_english
                           ? FormatText(start.archived.tests == 1 ? u"archived the test not restored as \"%s\""
                                                                  : u"archived the tests not restored as \"%s\"",
                                        InProfilesFolder(start.archived.archive))
                           : FormatText(u"已将未恢复的测试数据归档为“%s”", InProfilesFolder(start.archived.archive)));
    // The empty string tells the caller that no step was taken; without this return the opening
    // and the closing would enclose nothing.
    if (done.empty())
        return CString();
    // With one set kept as A and two tests archived as B, the English result starts: Before that,
    // the start kept the working database's files aside as "A"; it archived the tests not restored
    // as "B".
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
    // A start that carries no cause counts as Failed, so with no step done either, the text makes
    // no claim about changes.
    const RefusalCause why = start.refused.value_or(RefusalCause::Failed);
    const CString done = StartDoneText(start);
    CString reason = RefusalWhy(why) + (g_english ? u"." : u"。");
    // A cause met while the start judged changed nothing; a failure of
    // another kind may have left a step half done (the log says where).
    if (!done.IsEmpty())
        reason += CString(u"\n") + done;
    else if (why.kind != RefusalCause::Failed)
        reason += g_english ? u" Nothing has been changed." : u"未做任何改动。";
    // An empty remedy leaves only the plain advice to retry. The English remedy opens its sentence
    // and is therefore capitalized, while the Chinese one follows a polite opening and goes in as
    // it is.
    const CString remedy = RefusalRemedy(why);
    if (remedy.IsEmpty())
        reason += g_english ? u"\nChoose Retry to try again." : u"\n请选择“重试”再试一次。";
    else
        reason += g_english ? FormatText(u"\n%s, then choose Retry.", Capitalized(remedy))
                            : FormatText(u"\n请%s，然后选择“重试”。", remedy);
    if (g_english)
        return FormatText(u"The working database \"profiles/KOLM_tmp.db\" cannot be opened now: %s\nCancel ends the "
                          u"program and leaves every file as it is.",
                          reason);
    return FormatText(u"现在无法打开工作数据库“profiles/KOLM_tmp.db”：%s\n选择“取消”将退出程序，所有文件保持原样。",
                      reason);
}

CString TestsNotArchivedAtTheQuestionText(const WorkingFileAside& aside)
{
    // English first, then Chinese. Each brings its own leading line break and has one %s.
    static constexpr const char16_t* kBeforeNo[2] = {u"\n%s before you answer No.", u"\n请先%s，再选择“否”。"};
    return TellRefusal(aside.why,
                       FormatText(g_english
                                      ? u"The tests not restored could not be archived.\nThey stay in \"%s\", "
                                        u"and the question comes again: Yes lists them, No tries again to "
                                        u"archive them."
                                      : u"未恢复的测试数据未能归档。\n数据保留在“%s”中，并将再次询问：选择“是”列出这"
                                        u"些数据，选择“否”再次尝试归档。",
                                  InProfilesFolder(u"KOLM_tmp.db")),
                       kBeforeNo);
}

CString KeptFilesNotNamedText(const std::vector<CString>& files)
{
    // Every name brings its own line break, because the list is inserted directly after the colon
    // of the frame; an empty vector leaves nothing there, but the rest of the text is still
    // returned.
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
