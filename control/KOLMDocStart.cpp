// The document's start: the working database restored or made, what the
// start kept aside told, then the reference files read.
#include <algorithm>

#include "control/KOLMDoc.h"
#include "control/StartBoxTexts.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "platform/ModulePath.h"
#include "store/KeptFilesTold.h"

namespace {

// Whether two files of the profiles folder are kept under one name (a set by any of its files).
bool SameKeptName(const CString& one, const CString& other)
{
    const auto name = [](const CString& path) {
        const std::string file = path.Mid(path.ReverseFind(u'/') + 1).ToUtf8();
        return KeptSetBase(file).value_or(file);
    };
    return name(one) == name(other);
}

}  // namespace

CKOLMDoc::CKOLMDoc(TellDamage tellDamage, const ReplaceFileCalls& fileCalls)
    : m_database(GetProfilesFolder()), m_fileCalls(&fileCalls)
{
    m_database.SetFileCalls(fileCalls);
    // No other thread exists yet, so the boxes of the start are shown without the lock.
    bool told = false;
    // What the tries of this start did, told when one of them is refused.
    StartResult done;
    for (;;) {
        const StartResult started =
            m_database.OpenTempDatabase([this, &told, &tellDamage](int, const WorkingFileAside* notArchived) {
                // What was kept aside is told before the question that offers what could be read.
                if (!told) {
                    told = true;
                    if (!TellKeptFiles(tellDamage, true)) {
                        LeaveFilesAsTheyAre();
                        return true;
                    }
                }
                if (notArchived) {
                    KMessageBox(TestsNotArchivedAtTheQuestionText(*notArchived), g_english ? u"Warning" : u"警告",
                                MB_OK | MB_ICONWARNING);
                    if (Ending()) {
                        LeaveFilesAsTheyAre();
                        return true;
                    }
                }
                const CString text = g_english ? CString(u"Do you want to restore the last test data?")
                                               : CString(u"是否恢复上次测试的数据？");
                const bool keep = KMessageBox(text, u"VENK", MB_YESNO | MB_ICONINFORMATION) != IDNO;
                // Closed for the program's end, the question has no answer: the file
                // is kept as it is, neither archived now nor at the end.
                if (Ending()) {
                    LeaveFilesAsTheyAre();
                    return true;
                }
                return keep;
            });
        if (m_leaveFiles)
            return;
        // A set a later try names again is told as that try left it (what
        // took the working file's place by then, say).
        for (const WorkingDatabaseDamage& damage : started.kept) {
            const auto known =
                std::find_if(done.kept.begin(), done.kept.end(), [&damage](const WorkingDatabaseDamage& d) {
                    return SameKeptName(d.keptAs, damage.keptAs);
                });
            if (known == done.kept.end())
                done.kept.push_back(damage);
            else
                *known = damage;
        }
        if (started.archived.done)
            done.archived = started.archived;
        if (started)
            break;
        // The store refuses the file: the operator removes the cause and
        // tries again, or ends the program.
        done.refused = started.refused;
        const int answer = AfxMessageBox(StartRefusedText(done), MB_RETRYCANCEL | MB_ICONWARNING | MB_DEFBUTTON2);
        if (Ending() || answer != IDRETRY) {
            m_startRefused = !Ending();
            LeaveFilesAsTheyAre();
            return;
        }
    }
    m_startArchive = done.archived;
    if (!told && !TellKeptFiles(tellDamage, false)) {
        LeaveFilesAsTheyAre();
        return;
    }
    LoadReferenceFiles();
}

bool CKOLMDoc::TellKeptFiles(const TellDamage& tellDamage, bool offered)
{
    const CString profiles = m_database.GetProfilesFolder();
    std::vector<CString> untold = UntoldKeptFiles(profiles);
    for (const WorkingDatabaseDamage& damage : m_database.StartDamages()) {
        // Its own box names it.
        std::erase_if(untold, [&damage](const CString& file) { return SameKeptName(file, damage.keptAs); });
        if (!tellDamage)
            continue;
        if (Ending())
            return false;
        tellDamage(damage, offered);
        if (Ending())
            return false;
        NoteKeptFileTold(profiles, damage.keptAs);
    }
    if (untold.empty())
        return true;
    if (Ending())
        return false;
    AfxMessageBox(KeptFilesNotNamedText(untold), MB_OK | MB_ICONWARNING);
    if (Ending())
        return false;
    NoteKeptFilesTold(profiles, untold);
    return true;
}

std::vector<WorkingDatabaseDamage> CKOLMDoc::WorkingDatabaseStartDamages() const
{
    std::lock_guard lock(m_databaseMutex);
    return m_database.StartDamages();
}
