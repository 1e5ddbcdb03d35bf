#include "store/TestDatabase.h"

#include <algorithm>
#include <cerrno>
#include <future>
#include <iterator>

#include "platform/CodePage.h"
#include "platform/DatabaseSideFiles.h"
#include "platform/Log.h"
#include "platform/PendingFile.h"
#include "store/DatabaseCopy.h"
#include "store/DatabaseMark.h"
#include "store/DbReader.h"
#include "store/FileIdentity.h"
#include "store/SideFileCheck.h"
#include "store/StoredTestReader.h"
#include "store/TestTableColumns.h"
#include "store/UnjudgedWorkingFiles.h"
#include "store/WorkingDatabaseFiles.h"
#include "store/WorkingFileCheck.h"

namespace {

constexpr int kMaxNameSuffix = 1000;

std::tm LocalNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

CString TimeStamp(const std::tm& t)
{
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &t);
    return CString(text);
}

}  // namespace

TestDatabase::TestDatabase(const CString& profilesFolder)
    : TestRows(WorkingFile(profilesFolder)), m_profilesFolder(profilesFolder), m_clock(LocalNow),
      m_renames(profilesFolder.ToUtf8())
{
    Connection().SetBeforeTaking([this] { m_startReader.reset(); });
}

TestDatabase::~TestDatabase() { m_startReader.reset(); }

CString TestDatabase::WorkingFile(const CString& profilesFolder) { return profilesFolder + CString(u"KOLM_tmp.db"); }

std::unique_ptr<StoredTestReader> TestDatabase::TakeStartReader() { return std::move(m_startReader); }

void TestDatabase::SyncFolder(const CString& path)
{
    if (!SyncFolderOf(path, *m_fileCalls))
        WriteLog(3, u"folder not flushed to the disk: %s", path);
}

void TestDatabase::RemoveSideFiles()
{
    for (const char* side : kDatabaseSideFiles)
        m_fileCalls->remove((GetDatabasePath() + CString(side)).ToUtf8());
}

int TestDatabase::RemoveWorkingFile()
{
    m_startReader.reset();
    if (FileExists(GetDatabasePath())) {
        if (Connection().SettleAsOneFile() != WorkingConnection::Settled::Yes)
            return 0;
        m_fileCalls->remove(GetDatabasePath().ToUtf8());
    }
    Connection().Close();
    RemoveSideFiles();
    SyncFolder(GetDatabasePath());
    return 1;
}

int TestDatabase::CreateEmptyDatabase()
{
    int error = 0;
    {
        // Made whole under a temporary name and renamed into place: the working
        // name never holds a half-made file, nor a journal of its making.
        PendingFile file(GetDatabasePath(), 0666, *m_fileCalls);
        DbConnection db;
        const bool made = file.IsOpen() && db.Connect(CString::FromUtf8(file.TempPath()), CString(), false) &&
                          db.ExecuteSql(u"pragma journal_mode=OFF") && db.ExecuteSql(CreateTestTableStatement()) &&
                          MarkDatabase(db) != 0;
        if (db.Close() && made && file.PlaceAsNew(file.Place()))
            return 1;
        error = errno;
    }
    // Told as the failing step left it (ENOSPC: no room), not as the clean-up did.
    errno = error;
    return 0;
}

int TestDatabase::EnsureWorkingFile()
{
    return !Unjudged() && (FileExists(GetDatabasePath()) || CreateEmptyDatabase());
}

bool TestDatabase::Unjudged() const { return IsUnjudged(GetDatabasePath()); }

CString TestDatabase::FirstFreeName(const CString& stem, const std::function<bool(const std::string& path)>& place)
{
    const CString base = m_profilesFolder + stem;
    for (int n = 0; n < kMaxNameSuffix; ++n) {
        CString target = base;
        if (n > 0)
            target.AppendFormat(u"_%d", n);
        target += u".db";
        // A name with a side file is taken: a set kept without its file
        // has only those, and a file placed beside them would take them.
        const bool taken = std::any_of(std::begin(kDatabaseAndSideFiles), std::end(kDatabaseAndSideFiles),
                                       [&target](const char* side) { return FileExists(target + CString(side)); });
        if (taken)
            errno = EEXIST;
        else if (place(target.ToUtf8()))
            return target;
        if (errno != EEXIST)
            break;
    }
    return CString();
}

CString TestDatabase::RenameAside(const CString& stem, bool sideFiles)
{
    const CString path = GetDatabasePath();
    const CString target = FirstFreeName(
        stem, [&](const std::string& name) { return RenameNoReplace(path.ToUtf8(), name, *m_fileCalls, &m_renames); });
    if (target.IsEmpty()) {
        m_renames.EndWhenDone(*m_fileCalls);
        return target;
    }
    // A journal or log goes with its file: it may hold tests.
    for (const char* side : kDatabaseSideFiles)
        if (sideFiles && FileExists(path + CString(side)))
            RenameNoReplace((path + CString(side)).ToUtf8(), (target + CString(side)).ToUtf8(), *m_fileCalls,
                            &m_renames);
    // Renamed either way; after a power cut without this flush the file may
    // be back under the working name.
    SyncFolder(target);
    m_renames.EndWhenDone(*m_fileCalls);
    return target;
}

WorkingFileAside TestDatabase::PutAside()
{
    WorkingFileAside aside;
    m_startReader.reset();
    if (Unjudged())
        return aside;
    if (!FileExists(GetDatabasePath())) {
        aside.done = true;
        return aside;
    }
    // Whether tests are kept depends on the file, not on the lists: a file
    // with tests is archived; only an empty one is removed.
    int count = 0;
    if (CountTestRecords(count) && count == 0) {
        // Held by another program, it stays, as empty as it is.
        RemoveWorkingFile();
        aside.done = true;
        return aside;
    }
    aside.tests = count;
    const CString stem = TimeStamp(m_clock());
    switch (Connection().SettleAsOneFile()) {
    case WorkingConnection::Settled::Yes:
        // Renamed while held; the connection's closing then removes what
        // it left under the working name.
        aside.archive = RenameAside(stem, false);
        if (aside.archive.IsEmpty())
            aside.why = RefusalOf(errno);
        Connection().Close();
        break;
    case WorkingConnection::Settled::InUse:
    case WorkingConnection::Settled::No: {
        // Read beside another program, written through SQLite: the tests
        // can be copied out even while the file itself cannot be moved.
        const RefusalCause settling = Connection().Failure();
        aside.archive = ArchiveByCopy(stem, aside.why);
        // The copy's cause where it names one (what stops the copy stops
        // the archive now), else what kept the file from being moved.
        if (aside.why.kind == RefusalCause::Failed && settling.kind != RefusalCause::Failed)
            aside.why = settling;
        break;
    }
    }
    aside.done = !aside.archive.IsEmpty();
    if (!aside.done)
        WriteLog(3, u"working database not archived%s: %s", RefusalLogText(aside.why), GetDatabasePath());
    return aside;
}

TestDatabase::HandOutResult TestDatabase::HandOut(const CString& path)
{
    if (Unjudged())
        return HandOutResult::CannotCopy;
    if (!FileExists(GetDatabasePath()))
        return HandOutResult::NoDatabase;
    // Replacing the working file or a file beside it by a copy would pull
    // it from under its connection, or make a journal SQLite applies to it.
    if (FindWorkingDatabaseFile(path, GetDatabasePath()) != WorkingDatabaseFile::None)
        return HandOutResult::SameFile;
    // Made in the profiles folder: a crash leaves nothing beside the target.
    DatabaseCopy copy(path, *m_fileCalls, m_profilesFolder);
    // A program opening the copy would apply a journal or log of its name.
    for (const char* side : kDatabaseSideFiles)
        if (FileExists(path + CString(side)) || FileExists(CString::FromUtf8(copy.Place()) + CString(side)))
            return HandOutResult::TargetHasLog;
    if (!Connection().Open())
        return HandOutResult::CannotCopy;
    const bool saved = copy.Make(Connection().Db()) && copy.Replace();
    Connection().EndOperation();
    return saved ? HandOutResult::Saved : HandOutResult::CannotCopy;
}

CString TestDatabase::ArchiveStem() const { return TimeStamp(m_clock()); }
