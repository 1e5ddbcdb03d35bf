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
#include "store/WorkingDatabaseFiles.h"

int TestDatabase::OpenDatabaseFile(const CString& path)
{
    DbConnection file;
    return OpenChosenDatabase(path, file) == ChosenDatabase::Ours ? 1 : 0;
}

TestDatabase::TakeInResult TestDatabase::TakeIn(const CString& path, WorkingFileAside& aside, TakenIn& taken)
{
    aside = WorkingFileAside{};
    taken = TakenIn{};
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
    m_startReader.reset();
    // SQLite never sees a journal or log beside the chosen file: the files
    // are recovered on private copies, and the result is taken in.
    std::optional<PrivateRecovery> recovery;
    CString source = path;
    if (FileExists(path + CString(u"-journal")) || FileExists(path + CString(u"-wal"))) {
        recovery.emplace(m_profilesFolder, *m_fileCalls);
        switch (recovery->Copy(path)) {
        case PrivateRecovery::Copied::Nothing:
            return TakeInResult::CannotOpen;
        case PrivateRecovery::Copied::InUse:
            return TakeInResult::ChosenInUse;
        case PrivateRecovery::Copied::Failed:
            return TakeInResult::CannotCopy;
        case PrivateRecovery::Copied::Yes:
            break;
        }
        taken.sideFiles = RecoverChosen(*recovery);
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
        case ChosenDatabase::Ours:
            break;
        }
        file.emplace(GetDatabasePath(), *m_fileCalls);
        switch (file->Make(chosen)) {
        case TakenTestFile::Made::InUse:
            return TakeInResult::ChosenInUse;
        case TakenTestFile::Made::Failed:
            return TakeInResult::CannotCopy;
        case TakenTestFile::Made::Yes:
            break;
        }
    }
    taken.tests = file->Tests();
    taken.leftOut = file->LeftOut();

    // The working file is held as one file from before its tests go aside
    // until the new file has its name, so that no other program opens it in
    // between.
    const CString working = GetDatabasePath();
    if (FileExists(working)) {
        if (!CountTestRecords(aside.tests))
            return TakeInResult::CannotCopy;
        switch (Connection().SettleAsOneFile()) {
        case WorkingConnection::Settled::InUse:
            return TakeInResult::InUse;
        case WorkingConnection::Settled::No:
            return TakeInResult::CannotCopy;
        case WorkingConnection::Settled::Yes:
            break;
        }
    }
    const bool placed = aside.tests > 0 ? SwapInTakenFile(*file, aside.archive) : file->Replace();
    Connection().Close();
    aside.done = placed || !aside.archive.IsEmpty();
    return placed ? TakeInResult::Replaced : TakeInResult::CannotCopy;
}

TakenIn::SideFiles TestDatabase::RecoverChosen(PrivateRecovery& copy)
{
    using Verdict = SideFileVerdict;
    const SideFileCheck side = JudgeSideFiles(copy, false);
    // The log as far as SQLite proves it, when it is the file's own; a
    // journal only when SQLite can use it whole.
    const bool withLog =
        side.verdict == Verdict::None || side.verdict == Verdict::Applies || side.verdict == Verdict::LogInPart;
    if ((!withLog || copy.File().empty()) && !copy.Recover(side.journalApplies, withLog))
        WriteLog(3, u"database chosen not recovered");
    switch (side.verdict) {
    case Verdict::None:
    case Verdict::Applies:
        return TakenIn::SideFiles::Applied;
    case Verdict::LogInPart:
        WriteLog(2, u"chosen database's log applied in part (%s)", CString::FromUtf8(side.reason));
        return TakenIn::SideFiles::PartApplied;
    case Verdict::LogNotOwn:
    case Verdict::NothingUsed:
        break;
    }
    WriteLog(2, u"chosen database's journal or log not applied (%s)", CString::FromUtf8(side.reason));
    return TakenIn::SideFiles::NotApplied;
}

bool TestDatabase::SwapInTakenFile(TakenTestFile& file, CString& archive)
{
    // The new file takes a free archive name, then swaps names with the
    // working file in one step: the working name never lacks a file, and a
    // crash leaves every test under one name.
    const CString working = GetDatabasePath();
    const CString stem = ArchiveStem();
    const CString made = FirstFreeName(stem, [&](const std::string& name) { return file.PlaceAsNew(name); });
    if (made.IsEmpty())
        return false;
    if (m_fileCalls->exchange(made.ToUtf8(), working.ToUtf8())) {
        SyncFolder(working);
        archive = made;
        return true;
    }
    bool placed = false;
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system that cannot swap names: the working file is renamed
        // aside, and its name is free until the new file takes it. Should
        // the new file not come, the working file goes back, or its tests
        // stay in the archive and the caller is told so.
        archive = RenameAside(stem, false);
        placed = !archive.IsEmpty() && m_fileCalls->renameNoReplace(made.ToUtf8(), working.ToUtf8());
        if (!placed && !archive.IsEmpty() && m_fileCalls->renameNoReplace(archive.ToUtf8(), working.ToUtf8()))
            archive.Empty();
    }
    if (!placed)
        m_fileCalls->remove(made.ToUtf8());
    SyncFolder(working);
    return placed;
}
