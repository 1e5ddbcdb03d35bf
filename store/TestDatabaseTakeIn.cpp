// Open Database: the tests of a chosen database file taken in place of the
// working file's.
#include <cerrno>
#include <optional>

#include "platform/Log.h"
#include "store/DbConnection.h"
#include "store/FileIdentity.h"
#include "store/PrivateRecovery.h"
#include "store/SideFileCheck.h"
#include "store/StoredTestReader.h"
#include "store/TakenTestFile.h"
#include "store/TestDatabase.h"
#include "store/TestTableColumns.h"
#include "store/WorkingDatabaseFiles.h"

TestDatabase::TakeInResult TestDatabase::TakeIn(const CString& path, WorkingFileAside& aside, TakenIn& taken,
                                                bool partialJournalAccepted)
{
    aside = WorkingFileAside{};
    taken = TakenIn{};
    // Refused: the working file's tests stay where they are, and why.
    const auto refused = [&aside](TakeInResult result, const RefusalCause& why) {
        aside.why = why;
        return result;
    };
    // Not taken for want of room, or for another cause.
    const auto notTaken = [&refused](const RefusalCause& why) {
        return refused(why == RefusalCause::NoRoom ? TakeInResult::NoRoom : TakeInResult::CannotCopy, why);
    };
    // A file step's failure, told by its error.
    const auto stepFailed = [&](int error) { return notTaken(RefusalOf(error, m_profilesFolder.ToUtf8())); };
    if (Unjudged())
        return TakeInResult::CannotCopy;
    switch (FindWorkingDatabaseFile(path, GetDatabasePath())) {
    case WorkingDatabaseFile::Database:
        return TakeInResult::Reload;
    case WorkingDatabaseFile::SideFile:
        return TakeInResult::CannotOpen;
    case WorkingDatabaseFile::None:
        break;
    }
    // SQLite never sees a journal or log beside the chosen file: the files
    // are recovered on private copies, and the result is taken in.
    std::optional<PrivateRecovery> recovery;
    CString source = path;
    if (HasAppliedSideFile(path)) {
        recovery.emplace(m_profilesFolder, *m_fileCalls);
        switch (recovery->Copy(path)) {
        case PrivateRecovery::Copied::Nothing:
            return TakeInResult::CannotOpen;
        case PrivateRecovery::Copied::InUse:
            return TakeInResult::ChosenInUse;
        case PrivateRecovery::Copied::Failed:
            return stepFailed(errno);
        case PrivateRecovery::Copied::Yes:
            break;
        }
        const bool recovered = RecoverChosen(*recovery, partialJournalAccepted, taken);
        // No room for SQLite's recovery: nothing is proven of the set, nor
        // whether a question is due.
        if (recovery->NoRoom())
            return stepFailed(ENOSPC);
        if (!recovered)
            return TakeInResult::AskFirst;
        if (recovery->File().empty())
            return TakeInResult::CannotOpen;
        source = CString::FromUtf8(recovery->File());
    }

    std::optional<TakenTestFile> file;
    {
        // Another program holding the chosen file is waited for as briefly as
        // one holding the working file.
        DbConnection chosen(kOtherProgramWaitMs);
        switch (OpenChosenDatabase(source, chosen)) {
        case ChosenDatabase::NotOurs:
            return TakeInResult::CannotOpen;
        case ChosenDatabase::InUse:
            return TakeInResult::ChosenInUse;
        case ChosenDatabase::NoRoom:
            // SQLite makes what it needs to read the file beside it.
            return refused(TakeInResult::NoRoom, RefusalOf(ENOSPC, FolderOfPath(source.ToUtf8())));
        case ChosenDatabase::Ours:
            break;
        }
        file.emplace(GetDatabasePath(), *m_fileCalls);
        switch (file->Make(chosen)) {
        case TakenTestFile::Made::InUse:
            return TakeInResult::ChosenInUse;
        case TakenTestFile::Made::Failed:
            return stepFailed(errno);
        case TakenTestFile::Made::Yes:
            break;
        }
    }
    taken.tests = file->Tests();
    taken.leftOut = file->LeftOut();
    // Rows none of which is a test would only put the working file's tests
    // aside for nothing; an empty table opens as an empty database.
    if (taken.tests == 0 && taken.leftOut > 0)
        return TakeInResult::NothingToTake;
    m_startReader.reset();

    // The working file is held as one file from before its tests go aside
    // until the new file has its name, so that no other program opens it in
    // between.
    const CString working = GetDatabasePath();
    if (FileExists(working)) {
        if (!CountTestRecords(aside.tests))
            return notTaken(Failure());
        switch (Connection().SettleAsOneFile()) {
        case WorkingConnection::Settled::InUse:
            return refused(TakeInResult::InUse, RefusalCause::InUse);
        case WorkingConnection::Settled::No:
            return notTaken(Failure());
        case WorkingConnection::Settled::Yes:
            break;
        }
        // A file whose table reads empty is replaced, not archived, only when
        // SQLite finds it whole: a damaged one may hold tests it cannot count.
        if (aside.tests == 0 && !PassesQuickCheck(Connection().Db())) {
            Connection().Close();
            return TakeInResult::CannotCopy;
        }
    }
    const bool placed = aside.tests > 0 ? SwapInTakenFile(*file, ArchiveStem(), aside.archive, true) : file->Replace();
    const int error = errno;
    Connection().Close();
    aside.done = placed || !aside.archive.IsEmpty();
    if (!placed)
        aside.why = RefusalOf(error, m_profilesFolder.ToUtf8());
    return placed ? TakeInResult::Replaced : TakeInResult::CannotCopy;
}

bool TestDatabase::RecoverChosen(PrivateRecovery& copy, bool partialJournalAccepted, TakenIn& taken)
{
    using SideFile = TakenIn::SideFile;
    const SideFileCheck side = JudgeSideFiles(copy, false);
    const bool ownLog = side.log == LogVerdict::Applies || side.log == LogVerdict::InPart;
    // The log as far as SQLite proves it, when it is the file's own.
    const bool withLog = side.log == LogVerdict::None || ownLog;
    // A journal SQLite can play only in part leaves the file as it was at no
    // time, so it is played only with consent; and not beside a log of the
    // file's own, which was written after any journal of it.
    const bool journalInPart = side.journal == JournalVerdict::InPart && !ownLog;
    if (journalInPart && !partialJournalAccepted)
        return false;
    const bool withJournal = side.journal == JournalVerdict::Applies || journalInPart;
    if (!RecoverJudged(copy, side, withJournal, withLog))
        WriteLog(3, u"database chosen not recovered");
    if (!side.reason.empty())
        WriteLog(2, u"chosen database's side files: %s", CString::FromUtf8(side.reason));
    if (side.headerDamaged && (withJournal || ownLog))
        WriteLog(2, u"chosen database's header damaged: the images of it beside it were used");
    switch (side.journal) {
    case JournalVerdict::None:
        taken.journal = SideFile::None;
        break;
    case JournalVerdict::Applies:
        taken.journal = SideFile::Applied;
        break;
    case JournalVerdict::InPart:
        taken.journal = journalInPart ? SideFile::PartApplied : SideFile::NotApplied;
        break;
    case JournalVerdict::Refused:
        taken.journal = SideFile::NotApplied;
        break;
    }
    switch (side.log) {
    case LogVerdict::None:
        taken.log = SideFile::None;
        break;
    case LogVerdict::Applies:
        taken.log = SideFile::Applied;
        break;
    case LogVerdict::InPart:
        // A log of which SQLite proves no part is not applied at all.
        taken.log = copy.ProvenFrames() > 0 ? SideFile::PartApplied : SideFile::NotApplied;
        break;
    case LogVerdict::NotOwn:
    case LogVerdict::Unusable:
        taken.log = SideFile::NotApplied;
        break;
    }
    return true;
}
