// Open Database: the tests of a chosen database file taken in place of the
// working file's.
#include <optional>

#include "store/DbConnection.h"
#include "store/FileIdentity.h"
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
    switch (FindWorkingDatabaseFile(path, GetDatabasePath())) {
    case WorkingDatabaseFile::Database:
        return TakeInResult::Reload;
    case WorkingDatabaseFile::SideFile:
        return TakeInResult::CannotOpen;
    case WorkingDatabaseFile::None:
        break;
    }
    m_startReader.reset();
    if (CheckSideFiles(path, false).verdict == SideFileVerdict::Unproven)
        return TakeInResult::LogBeside;

    std::optional<TakenTestFile> file;
    {
        // Another program holding the chosen file is waited for as briefly as
        // one holding the working file.
        DbConnection chosen(kOtherProgramWaitMs);
        switch (OpenChosenDatabase(path, chosen)) {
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
    // between; its tests first get the archive's name as a second one, so
    // that the working name never lacks a file.
    const CString working = GetDatabasePath();
    CString& archive = aside.archive;
    bool linked = false;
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
        if (aside.tests > 0) {
            const CString stem = ArchiveStem();
            archive =
                FirstFreeName(stem, [&](const std::string& name) { return m_fileCalls->link(working.ToUtf8(), name); });
            linked = !archive.IsEmpty();
            // A file system of one name per file: the file is renamed aside,
            // and the name is free until the new file takes it.
            if (!linked)
                archive = RenameAside(stem, false);
            if (archive.IsEmpty()) {
                Connection().Close();
                return TakeInResult::CannotCopy;
            }
        }
    }
    if (!file->Replace()) {
        // The working file keeps its name, or gets it back; should even that
        // fail, its tests are in the archive and the caller is told so.
        if (!archive.IsEmpty() && (linked || m_fileCalls->renameNoReplace(archive.ToUtf8(), working.ToUtf8()))) {
            if (linked)
                m_fileCalls->remove(archive.ToUtf8());
            archive.Empty();
            SyncFolder(working);
        }
        Connection().Close();
        aside.done = !archive.IsEmpty();
        return TakeInResult::CannotCopy;
    }
    Connection().Close();
    aside.done = true;
    return TakeInResult::Replaced;
}
