// The start-up's judgment of what lies beside the working file, acted on.
//
// Every step is safe to kill. Files are kept aside first (each copy flushed
// before its name appears), then a recovered file takes the working file's
// place, and only then do the old side files go. A start killed on the way
// finds the same side files again, and with them the set it kept: that set
// is named again (completed when the kill came while it was made), never a
// second one made. A recovered file beside the old side files recovers to
// itself: the log's proven frames hold the same pages again. Other files
// are never taken for such a set: the set must hold the very bytes found
// now (its file, or the file SQLite makes of the set), so that a later
// damage with the same side files beside another file keeps a set of its own.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <set>
#include <vector>

#include "platform/DatabaseSideFiles.h"
#include "platform/Log.h"
#include "store/FileIdentity.h"
#include "store/KeptFilesTold.h"
#include "store/PrivateRecovery.h"
#include "store/SideFileCheck.h"
#include "store/TakenTestFile.h"
#include "store/TestDatabase.h"
#include "store/WorkingConnection.h"
#include "store/WorkingFileCheck.h"

namespace {

// The files kept aside, in the order they are kept: side files first, so
// that a set a kill left without its file is told by the side files it holds.
constexpr const char* kKeptSuffixes[] = {kJournalSuffix, kLogSuffix, ""};

// What SQLite proves of the copied files without what the judgment found
// unproven: the file with the log's proven frames when the log is the file's
// own, else the file alone (its journal rolled back when that applies);
// false when SQLite cannot make a database of them.
bool RecoverWithoutUnproven(PrivateRecovery& copy, const SideFileCheck& side)
{
    return RecoverJudged(copy, side, side.journal == JournalVerdict::Applies,
                         side.verdict == SideFileVerdict::LogInPart);
}

}  // namespace

bool TestDatabase::KeptBefore(const std::string& base, PrivateRecovery& copy)
{
    bool inSet[std::size(kKeptSuffixes)] = {};
    for (std::size_t i = 0; i < std::size(kKeptSuffixes); ++i)
        inSet[i] = FileExists(CString::FromUtf8(base + kKeptSuffixes[i]));
    // A kill cuts a set short after the files kept first; the start that
    // kept it may have removed files of the working database since. So each
    // copied file is in the set with the same bytes, or missing from it with
    // everything kept after it; a file of the set the copies lack is one the
    // start removed.
    bool sideShared = false;
    for (std::size_t i = 0; i < std::size(kKeptSuffixes); ++i) {
        const std::string copied = copy.Original(kKeptSuffixes[i]);
        if (copied.empty())
            continue;
        if (!inSet[i]) {
            if (std::any_of(inSet + i + 1, std::end(inSet), [](bool kept) { return kept; }))
                return false;
            continue;
        }
        const std::string kept = base + kKeptSuffixes[i];
        const bool file = *kKeptSuffixes[i] == '\0';
        if (SameFileBytes(copied, kept)) {
            sideShared = sideShared || !file;
            continue;
        }
        if (!file)
            return false;
        // A kill after the recovered file took the working file's place
        // leaves it beside the old side files: the set's own file is then
        // what SQLite makes of the set, byte for byte.
        PrivateRecovery set(m_profilesFolder, *m_fileCalls);
        if (set.Copy(CString::FromUtf8(base)) != PrivateRecovery::Copied::Yes)
            return false;
        const SideFileCheck side = JudgeSideFiles(set, true);
        if ((side.verdict != SideFileVerdict::LogInPart && side.verdict != SideFileVerdict::LogNotOwn) ||
            !RecoverWithoutUnproven(set, side) || !SameFileBytes(set.File(), copied))
            return false;
    }
    return sideShared;
}

CString TestDatabase::KeepCopies(PrivateRecovery& copy, const CString& stem)
{
    const auto keepInto = [&](const CString& base, bool completing) {
        std::vector<const char*> made;
        for (const char* suffix : kKeptSuffixes) {
            const std::string copied = copy.Original(suffix);
            if (copied.empty() || (completing && FileExists(base + CString(suffix))))
                continue;
            if (!CopyFileAsNew(base + CString(suffix), CString::FromUtf8(copied), *m_fileCalls)) {
                const int error = errno;
                for (const char* undo : made)
                    m_fileCalls->remove((base + CString(undo)).ToUtf8());
                errno = error;
                return false;
            }
            made.push_back(suffix);
        }
        return true;
    };

    std::set<std::string> looked;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_profilesFolder.ToUtf8(), ec)) {
        const std::optional<std::string> name = KeptSetBase(entry.path().filename().string());
        if (!name || !looked.insert(*name).second)
            continue;
        const std::string base = (entry.path().parent_path() / *name).string();
        if (KeptBefore(base, copy)) {
            const CString kept = CString::FromUtf8(base);
            WriteLog(3, u"working database's side files kept before as %s", kept);
            return keepInto(kept, true) ? KeptSetName(kept) : CString();
        }
    }
    const CString base =
        FirstFreeName(stem, [&](const std::string& path) { return keepInto(CString::FromUtf8(path), false); });
    return base.IsEmpty() ? base : KeptSetName(base);
}

std::optional<RefusalCause> TestDatabase::TakeSideFiles(const CString& unreadableStem)
{
    const CString path = GetDatabasePath();
    if (!HasAppliedSideFile(path)) {
        // A log's index beside no file is nothing: SQLite rebuilds it.
        if (!FileExists(path))
            RemoveSideFiles();
        return std::nullopt;
    }
    // A check begun on the file goes before anything is decided about it.
    EndWorkingFileCheck();
    PrivateRecovery copy(m_profilesFolder, *m_fileCalls);
    switch (copy.Copy(path)) {
    case PrivateRecovery::Copied::Nothing:
        return std::nullopt;
    case PrivateRecovery::Copied::InUse:
        WriteLog(3, u"working database's side files kept changing while they were copied to be judged: %s", path);
        return RefusalCause::KeepsChanging;
    case PrivateRecovery::Copied::Failed: {
        const int error = errno;
        WriteLog(3, u"working database's side files could not be copied to be judged: %s", path);
        return RefusalOf(error);
    }
    case PrivateRecovery::Copied::Yes:
        break;
    }
    const SideFileCheck side = JudgeSideFiles(copy, true);
    if (copy.NoRoom()) {
        // Its recovery found no room: nothing is known of the files yet.
        WriteLog(3, u"working database's side files not judged, no room on the disk: %s", path);
        return RefusalCause::NoRoom;
    }
    using Verdict = SideFileVerdict;
    if (side.verdict == Verdict::None || side.verdict == Verdict::Applies) {
        // Nothing in them, or SQLite applies them as the file opens; beside
        // no file they hold nothing (zeros, or no page counted).
        if (!FileExists(path))
            RemoveSideFiles();
        return std::nullopt;
    }
    WriteLog(3, u"working database's journal or log not applied (%s): %s", CString::FromUtf8(side.reason), path);
    const CString keptAs = KeepCopies(copy, unreadableStem);
    if (keptAs.IsEmpty()) {
        const int error = errno;
        WriteLog(3, u"working database and its side files could not be kept aside: %s", path);
        return RefusalOf(error);
    }
    WriteLog(3, u"working database and its side files kept as %s", keptAs);
    WorkingDatabaseDamage damage{WorkingDatabaseDamage::Kind::NothingUsed, keptAs, !copy.Original("").empty(),
                                 !copy.Original(kJournalSuffix).empty(), !copy.Original(kLogSuffix).empty()};
    const auto useNothing = [&](WorkingDatabaseDamage::Kind kind) {
        // The file goes before its side files, so that a kill in between
        // leaves side files beside no file, which are never applied.
        m_fileCalls->remove(path.ToUtf8());
        RemoveSideFiles();
        SyncFolder(path);
        damage.kind = kind;
        m_startDamages.push_back(damage);
        return std::nullopt;
    };
    if (side.verdict == Verdict::NothingUsed)
        return useNothing(WorkingDatabaseDamage::Kind::NothingUsed);
    // What SQLite proves without the unproven part takes the file's place:
    // the log's proven frames when it is the file's own, else the file alone.
    if (!RecoverWithoutUnproven(copy, side)) {
        if (copy.NoRoom())
            return RefusalCause::NoRoom;
        // SQLite makes no database of the file: it is kept, as it was, and a new file is made.
        WriteLog(3, u"working database could not be recovered without its log: %s", path);
        return useNothing(WorkingDatabaseDamage::Kind::Unreadable);
    }
    const std::string recovered = copy.File();
    if (!m_fileCalls->rename(recovered, path.ToUtf8()))
        return RefusalOf(errno);
    // Out of the private folder into profiles: both folders on the disk
    // before the old side files go.
    if (!SyncFoldersOfMove(recovered, path.ToUtf8(), *m_fileCalls))
        WriteLog(3, u"folders not flushed to the disk after a move to %s", path);
    RemoveSideFiles();
    SyncFolder(path);
    damage.kind = side.verdict == Verdict::LogInPart ? WorkingDatabaseDamage::Kind::LogInPart
                                                     : WorkingDatabaseDamage::Kind::LogNotOwn;
    damage.logApplied = side.verdict == Verdict::LogInPart && copy.ProvenFrames() > 0;
    m_startDamages.push_back(damage);
    return std::nullopt;
}

std::optional<RefusalCause> TestDatabase::ReplaceReadOnlyFile(const CString& unreadableStem, int& rows)
{
    const CString path = GetDatabasePath();
    // Its tests are taken as Open Database takes a file's, through SQLite,
    // which writes nothing to it, into a new file of the program's own.
    TakenTestFile file(path, *m_fileCalls);
    TakenTestFile::Made made = TakenTestFile::Made::Failed;
    int error = 0;
    {
        DbConnection source(kOtherProgramWaitMs);
        if (source.Connect(path, CString(), false))
            made = file.Make(source);
        else if (source.Busy())
            made = TakenTestFile::Made::InUse;
        error = errno;
    }
    switch (made) {
    case TakenTestFile::Made::InUse:
        WriteLog(3, u"working database not read, in use by another program: %s", path);
        return RefusalCause::InUse;
    case TakenTestFile::Made::Failed:
        WriteLog(3, u"working database opened only to read, its tests not taken into a new file: %s", path);
        return RefusalOf(error);
    case TakenTestFile::Made::Yes:
        break;
    }
    CString keptAs;
    if (!SwapInTakenFile(file, unreadableStem, keptAs)) {
        error = errno;
        WriteLog(3, u"working database opened only to read not replaced%s: %s",
                 keptAs.IsEmpty() ? CString() : u" (kept as " + keptAs + u")", path);
        return RefusalOf(error);
    }
    WriteLog(3, u"working database opened only to read kept as %s, its %d tests in a new file", keptAs, file.Tests());
    m_startDamages.push_back({WorkingDatabaseDamage::Kind::ReadOnly, keptAs});
    rows = file.Tests();
    return std::nullopt;
}
