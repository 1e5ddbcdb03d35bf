// The start of the working database, in its order (OpenTempDatabase):
//
// 1. Renames the program recorded as begun by a second name, and a kill cut
//    short with one file under both names, are finished (FinishCutRenames):
//    where the file system takes no flags for a rename, a rename is a second
//    name given, then the first removed. A second name it did not record
//    (the operator's) is left alone.
// 2. What lies beside the working file is judged on private copies, before
//    any connection opens it, and acted on (TakeSideFiles).
// 3. The file is read and checked (FindStartDamage): a damaged one is kept
//    aside under its set's name (KeepDamagedFile); one SQLite cannot write
//    (its header, its mode, its owner) is kept aside as it is and a new file
//    of the program's own, with the tests SQLite reads of it, takes its name
//    (ReplaceReadOnlyFile, through SwapInTakenFile, the step Open Database
//    puts its new file in place with too).
// 4. An archive by copying a crash interrupted is finished, the tests are
//    offered at the restore question, and those not restored archived.
// 5. A new, empty working file is made where there is none.
//
// Every step is safe to kill. Files are kept aside first (each copy flushed
// before its name appears), then a new or recovered file takes the working
// file's place, and only then do the old side files go. A start killed on
// the way finds the same files again, and with them the set it kept: that set
// is named again (completed when the kill came while it was made), never a
// second one made. A recovered file beside the old side files recovers to
// itself: the log's proven frames hold the same pages again. Other files
// are never taken for such a set: the set must hold the very bytes found
// now (its file, or the file SQLite makes of the set), so that a later
// damage with the same side files beside another file keeps a set of its own.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <set>
#include <string_view>
#include <vector>

#include "platform/DatabaseSideFiles.h"
#include "platform/Log.h"
#include "platform/ReplaceFile.h"
#include "store/DbConnection.h"
#include "store/FileIdentity.h"
#include "store/KeptFilesTold.h"
#include "store/PrivateRecovery.h"
#include "store/SideFileCheck.h"
#include "store/StoredTestReader.h"
#include "store/TakenTestFile.h"
#include "store/TestDatabase.h"
#include "store/TestTableColumns.h"
#include "store/UnjudgedWorkingFiles.h"
#include "store/WorkingConnection.h"
#include "store/WorkingFileCheck.h"

namespace {

// Runs of tests read while the restore question waits: enough for the list
// to be filled from memory for a while after Yes, without holding a large
// file's tests twice.
constexpr std::size_t kRunsReadAtTheQuestion = 32;

// The files kept aside, in the order they are kept: side files first, so
// that a set a kill left without its file is told by the side files it holds.
constexpr const char* kKeptSuffixes[] = {kJournalSuffix, kLogSuffix, ""};

// The files a working file is kept aside with under another name, in the
// order they get it: the file first, so that a kill in between leaves it
// still judged as the working file with its side files beside it.
constexpr const char* kMovedSuffixes[] = {"", kJournalSuffix, kLogSuffix};

// What SQLite proves of the copied files without what the judgment found
// unproven: the file with the log's proven frames when the log is the file's
// own, else the file alone (its journal rolled back when that applies);
// false when SQLite cannot make a database of them.
bool RecoverWithoutUnproven(PrivateRecovery& copy, const SideFileCheck& side)
{
    return RecoverJudged(copy, side, side.journal == JournalVerdict::Applies,
                         side.verdict == SideFileVerdict::LogInPart);
}

// Whether the name is a kept set's database ("KOLM_tmp_unreadable_<time>.db").
bool IsKeptSetFile(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    return KeptSetBase(name) == name;
}

// Whether a second name was refused as the file system or its rules refuse
// one for this file (no hard links there, or none across what it takes for
// two devices; another's file under protected links), not for the name.
bool LinkRefused(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK || error == EXDEV;
}

// Whether a byte-for-byte copy is to be kept where a second name failed so:
// for any cause but the name taken (the next name is tried) or no room.
bool CopyForSecondName(int error) { return error != EEXIST && RefusalOf(error) != RefusalCause::NoRoom; }

// Whether a log with frames (more than its 32-byte header) lies beside the
// database at `path`.
bool HasLogFrames(const std::string& path)
{
    struct stat st {};
    return ::stat((path + kLogSuffix).c_str(), &st) == 0 && st.st_size > 32;
}

// Whether the system refuses the program writing the file (its mode, its
// owner, a read-only disk), as SQLite's own file layer asks it: a file SQLite
// opens only to read that the system would let it write is so by its header.
bool SystemRefusesWriting(const CString& path)
{
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    int writable = 1;
    return vfs != nullptr &&
           vfs->xAccess(vfs, path.ToUtf8().c_str(), SQLITE_ACCESS_READWRITE, &writable) == SQLITE_OK && writable == 0;
}

}  // namespace

StartResult TestDatabase::OpenTempDatabase(const RestoreQuestion& keep)
{
    m_startReader.reset();
    Connection().Close();
    m_startDamages.clear();
    // Until this start ends well nothing of the program opens the file but
    // the start's own steps.
    const CString path = GetDatabasePath();
    MarkUnjudged(path);
    Connection().SetStartSteps(true);
    StartResult result;
    result.refused = StartWorkingFile(keep, result.archived);
    Connection().SetStartSteps(false);
    result.kept = m_startDamages;
    if (result.refused) {
        m_startReader.reset();
        Connection().Close();
        MarkUnjudged(path);
        WriteLog(3, u"working database refused until a start ends well: %s", path);
        return result;
    }
    MarkJudged(path);
    return result;
}

std::optional<RefusalCause> TestDatabase::StartWorkingFile(const RestoreQuestion& keep, WorkingFileAside& archived)
{
    const CString path = GetDatabasePath();
    const CString unreadableStem = CString(u"KOLM_tmp_unreadable_") + ArchiveStem();
    FinishCutRenames(archived);
    if (const std::optional<RefusalCause> refused = TakeSideFiles(unreadableStem))
        return refused;
    if (FileExists(path)) {
        int rows = 0;
        std::optional<RefusalCause> unread;
        std::optional<WorkingDatabaseDamage::Kind> found = FindStartDamage(rows, unread);
        if (unread) {
            // Another program is writing it, or SQLite had no room for what
            // it makes to read it: nothing can be told of it now.
            WriteLog(3, u"working database not read%s: %s", RefusalLogText(*unread), path);
            return unread;
        }
        // A start cut short while it kept the file aside left it also under
        // its set's name: it goes on to a new file as that start did.
        if (!found && !KeptNameOfWorkingFile(false).IsEmpty())
            found = WorkingDatabaseDamage::Kind::ReadOnly;
        if (found == WorkingDatabaseDamage::Kind::ReadOnly) {
            // Every test stored would fail: its tests go on in a new file.
            if (const std::optional<RefusalCause> refused = ReplaceReadOnlyFile(unreadableStem, rows))
                return refused;
            found.reset();
        }
        if (found) {
            // Tests may still be in it: keep the file under another name.
            if (const std::optional<RefusalCause> refused = KeepDamagedFile(unreadableStem, *found))
                return refused;
        } else {
            if (!FinishPendingArchive(rows)) {
                WriteLog(3, u"working database's interrupted archive not finished%s: %s", RefusalLogText(Failure()),
                         path);
                return Failure();
            }
            if (rows > 0) {
                // Judged and ready: the tests are read while the operator
                // answers, and handed on only when kept.
                MarkJudged(path);
                m_startReader = std::make_unique<StoredTestReader>(m_profilesFolder, rows, kRunsReadAtTheQuestion);
                // Not kept, they are archived as the exit archives them;
                // while they cannot be, they stay and the question comes again.
                std::optional<WorkingFileAside> notArchived;
                for (;;) {
                    if (!keep || keep(rows, notArchived ? &*notArchived : nullptr))
                        return std::nullopt;
                    notArchived = PutAside();
                    if (notArchived->done)
                        break;
                }
                archived = *notArchived;
                WriteLog(3, u"working database's %d tests archived at the start as %s", archived.tests,
                         archived.archive);
            }
            // Empty, or emptied by the archive. A file another program has
            // open is not removed under it: it is used on.
            if (!RemoveWorkingFile())
                return std::nullopt;
        }
    }
    if (!FileExists(m_profilesFolder)) {
        // Flushed into the program folder before any test is stored in it: a
        // power cut must not take the folder's name, and the tests with it.
        MakeFolderDurably(m_profilesFolder, *m_fileCalls);
        const int error = errno;
        if (!FileExists(m_profilesFolder))
            return RefusalOf(error);
    }
    if (!CreateEmptyDatabase())
        return RefusalOf(errno);
    return std::nullopt;
}

void TestDatabase::FinishCutRenames(WorkingFileAside& archived)
{
    const std::string working = GetDatabasePath().ToUtf8();
    const std::vector<BegunRename> renames = m_renames.Renames();
    // Each line is judged by what its names hold when it is acted on: an
    // earlier line may have moved one of them since the record was read.
    const auto now = [](BegunRename rename) {
        rename.LookAgain();
        return rename;
    };
    // Whether the working name no longer holds the file recorded as kept as `base`.
    const auto fileWentAs = [&](const std::string& base) {
        return std::any_of(renames.begin(), renames.end(), [&](const BegunRename& file) {
            return file.from == working && file.to == base && !now(file).fromStill;
        });
    };
    // A name told as holding tests is never removed by a later line.
    std::set<std::string> holdingTests;
    bool changed = false;
    const auto removeName = [&](const std::string& name) {
        if (holdingTests.contains(name)) {
            WriteLog(3, u"record of renames: %s holds the tests told of, it is not removed", CString::FromUtf8(name));
            return false;
        }
        m_fileCalls->remove(name);
        changed = true;
        return true;
    };
    for (const BegunRename& recorded : renames) {
        const BegunRename cut = now(recorded);
        if (!cut.CutShort())
            continue;
        if (!cut.copy && cut.from == working && !IsKeptSetFile(cut.to)) {
            if (HasLogFrames(working)) {
                // The log beside it is the file's: the file is judged with
                // it as any other, and the name given goes.
                if (removeName(cut.to))
                    WriteLog(3, u"working database's archive a kill cut short undone, a log beside it: %s",
                             CString::FromUtf8(cut.to));
                continue;
            }
            // The archive was made: its tests are not the working file's any
            // more. They are counted as the file holds them, SQLite taking
            // nothing that lies beside it under its name (another program's
            // files, a log of another database).
            const CString archive = CString::FromUtf8(cut.to);
            DbConnection counted;
            const int tests = counted.ConnectAsItIs(archive) ? std::max(CountTests(counted), 0) : 0;
            counted.Close();
            if (!removeName(working))
                continue;
            archived.tests = tests;
            archived.done = true;
            archived.archive = archive;
            holdingTests.insert(cut.to);
            WriteLog(3, u"working database's archive a kill cut short finished: %d tests are in %s", archived.tests,
                     archive);
        } else if (!cut.copy && cut.to == working) {
            // A file that was taking the working name has it.
            if (removeName(cut.from))
                WriteLog(3, u"working database's rename a kill cut short finished from %s",
                         CString::FromUtf8(cut.from));
        } else {
            // A side file of a file that went (a new one has the working
            // name, or none) was kept with it: it goes from the working name.
            for (const char* side : kDatabaseSideFiles) {
                const std::string_view suffix(side);
                if (cut.from == working + side && cut.to.ends_with(suffix) &&
                    fileWentAs(cut.to.substr(0, cut.to.size() - suffix.size()))) {
                    if (removeName(cut.from))
                        WriteLog(3, u"working database's side file a kill cut short finished as %s",
                                 CString::FromUtf8(cut.to));
                    break;
                }
            }
        }
    }
    if (changed)
        SyncFolder(GetDatabasePath());
    m_renames.EndWhenDone(*m_fileCalls);
}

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

std::optional<RefusalCause> TestDatabase::MoveOddSideFiles(const CString& unreadableStem)
{
    const std::string working = GetDatabasePath().ToUtf8();
    for (const char* side : kAppliedSideFiles) {
        // SQLite's own journal and log are plain files. A link there it
        // refuses to open, a pipe or a folder it cannot write: neither is
        // read, applied or removed; each is kept, as it is, in a set of its
        // own, and the name is free for the working file's own.
        struct stat st {};
        if (::lstat((working + side).c_str(), &st) != 0 || S_ISREG(st.st_mode))
            continue;
        const CString base = FirstFreeName(unreadableStem, [&](const std::string& name) {
            return m_fileCalls->renameNoReplace(working + side, name + side);
        });
        if (base.IsEmpty()) {
            const int error = errno;
            WriteLog(3, u"working database's %s is no file and could not be moved aside: %s", CString::FromUtf8(side),
                     GetDatabasePath());
            return RefusalOf(error);
        }
        SyncFolder(base);
        const CString keptAs = base + CString(side);
        WriteLog(3, u"working database's %s is no file, moved aside as it is to %s", CString::FromUtf8(side), keptAs);
        m_startDamages.push_back({WorkingDatabaseDamage::Kind::OddSideFile, keptAs, false,
                                  std::string_view(side) == kJournalSuffix, std::string_view(side) == kLogSuffix});
    }
    return std::nullopt;
}

std::optional<RefusalCause> TestDatabase::TakeSideFiles(const CString& unreadableStem)
{
    const CString path = GetDatabasePath();
    if (const std::optional<RefusalCause> refused = MoveOddSideFiles(unreadableStem))
        return refused;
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
    using Verdict = SideFileVerdict;
    const SideFileCheck side = JudgeSideFiles(copy, true);
    if (copy.NoRoom()) {
        // Its recovery found no room: nothing is known of the files yet.
        WriteLog(3, u"working database's side files not judged, no room on the disk: %s", path);
        return RefusalCause::NoRoom;
    }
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
    // Named from here on, also by a refusal that comes before the working
    // file's place is taken: the set is there.
    m_startDamages.push_back({side.verdict == Verdict::LogInPart   ? WorkingDatabaseDamage::Kind::LogInPart
                              : side.verdict == Verdict::LogNotOwn ? WorkingDatabaseDamage::Kind::LogNotOwn
                                                                   : WorkingDatabaseDamage::Kind::NothingUsed,
                              keptAs, !copy.Original("").empty(), !copy.Original(kJournalSuffix).empty(),
                              !copy.Original(kLogSuffix).empty()});
    m_startDamages.back().replaced = false;
    const auto useNothing = [&](WorkingDatabaseDamage::Kind kind) {
        // The file goes before its side files, so that a kill in between
        // leaves side files beside no file, which are never applied.
        m_fileCalls->remove(path.ToUtf8());
        RemoveSideFiles();
        SyncFolder(path);
        m_startDamages.back().kind = kind;
        m_startDamages.back().replaced = true;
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
    m_startDamages.back().replaced = true;
    m_startDamages.back().logApplied = side.verdict == Verdict::LogInPart && copy.ProvenFrames() > 0;
    return std::nullopt;
}

std::optional<WorkingDatabaseDamage::Kind> TestDatabase::FindStartDamage(int& rows, std::optional<RefusalCause>& unread)
{
    using Kind = WorkingDatabaseDamage::Kind;
    // The whole file is read on a worker (begun when the program started,
    // where it was) while the tables are read here.
    std::future<FileCheck> checked = TakeWorkingFileCheck(GetDatabasePath());
    // Rows count, not only the ids that can be listed: a row is a test. The
    // count walks every leaf of the table; the largest id must fit a record.
    rows = 0;
    int maxId = 0;
    std::optional<Kind> found;
    if (!CountTestRecords(rows) || !GetMaxTestId(maxId))
        found = Kind::Unreadable;
    else if (!CheckWorkingTable())
        found = Kind::OtherTable;
    // Known from the reads above: a header that asks for a newer SQLite to
    // write the file, or a file the system does not let SQLite write (its
    // mode, its owner).
    const bool readOnly = !found && Connection().Db().ReadOnly();
    // Tables that could not be read because another program held the file
    // past the wait, or because the disk had no room, or the folder no
    // leave, for what SQLite makes to read it (the log and its index of a
    // file in the log's format), say nothing of the file.
    if (found == Kind::Unreadable)
        unread = Connection().Db().CauseOutsideTheFile();
    const FileCheck check = checked.get();
    if (!found && check.unread)
        unread = check.unread;
    else if (!found && check.damaged)
        found = Kind::Damaged;
    else if (!found && readOnly)
        found = Kind::ReadOnly;
    Connection().Close();
    return found;
}

CString TestDatabase::KeptNameOfWorkingFile(bool sameBytes)
{
    const std::string folder = m_profilesFolder.ToUtf8();
    const std::string working = GetDatabasePath().ToUtf8();
    for (const BegunRename& cut : m_renames.Renames())
        if (cut.CutShort() && !cut.copy && cut.from == working && IsKeptSetFile(cut.to))
            return CString::FromUtf8(cut.to);
    if (!sameBytes)
        return CString();
    // A set copied of it: its file with the very bytes, each side file the
    // same or not made yet.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string base = entry.path().string();
        if (!IsKeptSetFile(base) || !SameFileBytes(base, working))
            continue;
        const bool sidesKept =
            std::all_of(std::begin(kAppliedSideFiles), std::end(kAppliedSideFiles), [&](const char* side) {
                return !FileExists(CString::FromUtf8(base + side)) || SameFileBytes(base + side, working + side);
            });
        if (sidesKept)
            return CString::FromUtf8(base);
    }
    return CString();
}

std::optional<RefusalCause> TestDatabase::KeepDamagedFile(const CString& unreadableStem,
                                                          WorkingDatabaseDamage::Kind kind)
{
    const CString path = GetDatabasePath();
    CString keptAs = KeptNameOfWorkingFile(false);
    if (keptAs.IsEmpty()) {
        keptAs = RenameAside(unreadableStem, true);
    } else {
        // The rename a kill cut short is finished: the working name goes,
        // then its side files follow the file.
        m_fileCalls->remove(path.ToUtf8());
        for (const char* side : kDatabaseSideFiles)
            if (FileExists(path + CString(side)))
                RenameNoReplace((path + CString(side)).ToUtf8(), (keptAs + CString(side)).ToUtf8(), *m_fileCalls,
                                &m_renames);
        SyncFolder(keptAs);
        m_renames.EndWhenDone(*m_fileCalls);
    }
    if (keptAs.IsEmpty()) {
        const RefusalCause why = RefusalOf(errno);
        WriteLog(3, u"working database unreadable and could not be renamed%s: %s", RefusalLogText(why), path);
        return why;
    }
    WriteLog(3, u"working database unreadable, kept as %s", keptAs);
    m_startDamages.push_back(
        {kind, keptAs, true, FileExists(keptAs + CString(kJournalSuffix)), FileExists(keptAs + CString(kLogSuffix))});
    return std::nullopt;
}

std::optional<RefusalCause> TestDatabase::ReplaceReadOnlyFile(const CString& unreadableStem, int& rows)
{
    const CString path = GetDatabasePath();
    const bool writeRefused = SystemRefusesWriting(path);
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
    // A start cut short may have kept it aside already, by a second name or
    // a copy: that set is completed, not a second one made.
    CString keptAs = KeptNameOfWorkingFile(true);
    if (!keptAs.IsEmpty())
        WriteLog(3, u"working database opened only to read kept before as %s", keptAs);
    if (!SwapInTakenFile(file, unreadableStem, keptAs, false)) {
        error = errno;
        WriteLog(3, u"working database opened only to read not replaced%s: %s",
                 keptAs.IsEmpty() ? CString() : u" (kept as " + keptAs + u")", path);
        return RefusalOf(error);
    }
    WriteLog(3, u"working database opened only to read kept as %s, its %d tests in a new file", keptAs, file.Tests());
    m_startDamages.push_back({WorkingDatabaseDamage::Kind::ReadOnly, keptAs, true,
                              FileExists(keptAs + CString(kJournalSuffix)), FileExists(keptAs + CString(kLogSuffix))});
    m_startDamages.back().writeRefused = writeRefused;
    rows = file.Tests();
    return std::nullopt;
}

bool TestDatabase::KeepWorkingFileAs(const std::string& base, bool byCopy, bool completing, bool sideFiles)
{
    const std::string working = GetDatabasePath().ToUtf8();
    std::vector<std::string> made;
    for (const char* suffix : kMovedSuffixes) {
        if (!sideFiles && *suffix != '\0')
            break;
        const std::string from = working + suffix;
        const std::string to = base + suffix;
        // Not there, or kept already by the start cut short that is
        // completed; an empty journal or log (SQLite's reads leave one
        // beside a file they cannot write) holds nothing.
        struct stat st {};
        if (::stat(from.c_str(), &st) != 0 || (*suffix != '\0' && st.st_size == 0) ||
            (completing && FileExists(CString::FromUtf8(to))))
            continue;
        // Recorded before it is made: the next start then knows the second
        // name, or the copy, for the program's own.
        const bool kept = byCopy ? m_renames.Begin(from, to, *m_fileCalls, RenameRecord::Way::Copy) &&
                                       CopyFileAsNew(CString::FromUtf8(to), CString::FromUtf8(from), *m_fileCalls)
                                 : m_renames.Begin(from, to, *m_fileCalls) && m_fileCalls->link(from, to);
        if (!kept) {
            const int error = errno;
            for (const std::string& undo : made)
                m_fileCalls->remove(undo);
            errno = error;
            return false;
        }
        made.push_back(to);
    }
    return true;
}

bool TestDatabase::SwapInTakenFile(TakenTestFile& file, const CString& stem, CString& aside, bool held)
{
    // The working file, with the journal and log beside it (at the start: a
    // held file's are its connection's), is kept under a free name of the
    // stem (or the one `aside` names, given by a start cut short) as a
    // second name of the same files, costing no room; then the
    // new file takes the working name in one rename: the working name never
    // lacks a file, and a crash leaves every test under a name. Each second
    // name is recorded before it is made, so that a start cut short in
    // between finds the working file under both names and goes on
    // (FinishCutRenames, KeptNameOfWorkingFile). Where a second name is
    // refused (no hard links, none across devices, another's file: any cause
    // but the name taken or no room), the start, which holds no connection to
    // the file, keeps a byte-for-byte copy instead; Open Database, which holds
    // the file, swaps the names in one step where the file system refuses
    // second names, or failing that renames them one after the other.
    const CString working = GetDatabasePath();
    const bool keptBefore = !aside.IsEmpty();
    // The record of the second names goes once none is cut short any more.
    const auto ended = [this](bool swapped) {
        m_renames.EndWhenDone(*m_fileCalls);
        return swapped;
    };
    const auto copyInstead = [held](int error) { return !held && CopyForSecondName(error); };
    if (keptBefore && !KeepWorkingFileAs(aside.ToUtf8(), false, true, !held) &&
        (!copyInstead(errno) || !KeepWorkingFileAs(aside.ToUtf8(), true, true, !held)))
        return ended(false);
    if (!keptBefore) {
        aside =
            FirstFreeName(stem, [&](const std::string& name) { return KeepWorkingFileAs(name, false, false, !held); });
        if (aside.IsEmpty() && copyInstead(errno))
            aside = FirstFreeName(stem,
                                  [&](const std::string& name) { return KeepWorkingFileAs(name, true, false, !held); });
    }
    if (!aside.IsEmpty()) {
        // The second name on the disk before the working name changes.
        SyncFolder(aside);
        if (file.Replace()) {
            // The old file's journal and log went with it, and its log's
            // index is SQLite's own; those of the held file go as its
            // connection closes.
            if (!held) {
                RemoveSideFiles();
                SyncFolder(working);
            }
            return ended(true);
        }
        const int error = errno;
        if (!keptBefore) {
            for (const char* suffix : kMovedSuffixes)
                m_fileCalls->remove((aside + CString(suffix)).ToUtf8());
            SyncFolder(aside);
            aside.Empty();
        }
        errno = error;
        return ended(false);
    }
    if (!held || !LinkRefused(errno))
        return ended(false);
    const CString made = FirstFreeName(stem, [&](const std::string& name) { return file.PlaceAsNew(name); });
    if (made.IsEmpty())
        return ended(false);
    if (m_fileCalls->exchange(made.ToUtf8(), working.ToUtf8())) {
        SyncFolder(working);
        aside = made;
        return ended(true);
    }
    bool placed = false;
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system that cannot swap names: the working file is renamed
        // aside, and its name is free until the new file takes it. Should
        // the new file not come, the working file goes back, or its tests
        // stay under the name aside and the caller is told so.
        aside = RenameAside(stem, false);
        placed = !aside.IsEmpty() && RenameNoReplace(made.ToUtf8(), working.ToUtf8(), *m_fileCalls, &m_renames);
        if (!placed && !aside.IsEmpty() && RenameNoReplace(aside.ToUtf8(), working.ToUtf8(), *m_fileCalls, &m_renames))
            aside.Empty();
    }
    // Told as the failing step left it (ENOSPC: no room), not as the clean-up did.
    const int error = errno;
    if (!placed)
        m_fileCalls->remove(made.ToUtf8());
    SyncFolder(working);
    errno = error;
    return ended(placed);
}
