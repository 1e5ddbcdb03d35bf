#include "store/PrivateRecovery.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/DatabaseSideFiles.h"
#include "platform/Log.h"
#include "platform/PendingFile.h"
#include "platform/TemporaryRecord.h"
#include "platform/WriteAll.h"
#include "store/DatabaseCopy.h"
#include "store/DbConnection.h"
#include "store/FileIdentity.h"
#include "store/FileLook.h"
#include "store/SuperJournalRecord.h"

namespace {

// The files copied: the database and the side files SQLite applies to it.
constexpr const auto& kSuffixes = kDatabaseAndAppliedFiles;
constexpr const char* kCopy = "copy.db";
constexpr const char* kRecovered = "recovered.db";
// The recovered copy written anew by SQLite, where it opens the copy only to read it.
constexpr const char* kRewritten = "rewritten.db";
// Every file made in the private folder, SQLite's side files of them aside.
constexpr const char* kMadeFiles[] = {kCopy, kRecovered, kRewritten};

// How long files that keep changing are copied again before they are
// refused as in use, and the pause between two tries.
constexpr auto kChangingFilesWait = std::chrono::seconds(2);
constexpr auto kRetryPause = std::chrono::milliseconds(50);

// Whether the name leads to a file: a pipe or a folder under the name of a
// journal or log is none, and is left alone.
bool LeadsToAFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

PrivateRecovery::PrivateRecovery(const CString& profilesFolder, const ReplaceFileCalls& calls) : m_calls(calls)
{
    std::string folder = profilesFolder.ToUtf8();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryPathFor(folder + "recovery");
        // EEXIST: another process has the name; it is not recorded, so the
        // next start leaves that folder.
        if (!m_calls.makeFolder(name)) {
            if (errno == EEXIST)
                continue;
            break;
        }
        // The folder and the files to be made in it are recorded before any
        // is made: what a crash leaves of them goes at the next start.
        if (RecordMadeFolder(name, {std::begin(kMadeFiles), std::end(kMadeFiles)}, m_calls)) {
            m_folder = name + "/";
            return;
        }
        ::rmdir(name.c_str());
        break;
    }
    WriteLog(3, u"no private folder for a recovery in %s", profilesFolder);
}

PrivateRecovery::~PrivateRecovery()
{
    if (m_folder.empty())
        return;
    for (const char* file : kMadeFiles) {
        Remove(file, "");
        for (const char* side : kDatabaseSideFiles)
            Remove(file, side);
    }
    if (::rmdir(m_folder.c_str()) != 0)
        WriteLog(3, u"private folder not removed, it holds what the program did not make: %s",
                 CString::FromUtf8(m_folder));
}

void PrivateRecovery::Remove(const char* name, const char* suffix)
{
    const std::string path = m_folder + name + suffix;
    if (LookAt(path))
        m_calls.remove(path);
}

bool PrivateRecovery::MakeEmpty(const std::string& path)
{
    const int fd = m_calls.createFile(path, 0666);
    m_noRoom = m_noRoom || (fd < 0 && errno == ENOSPC);
    return fd >= 0 && m_calls.closeFile(fd);
}

bool PrivateRecovery::CopyInto(const std::string& source, const std::string& target)
{
    // Only a file is copied: a pipe would never end (nor its open return).
    const int in = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (in >= 0 && (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(in);
        errno = EINVAL;
        return false;
    }
    if (in < 0)
        return false;
    const int out = m_calls.createFile(target, 0666);
    const bool copied = out >= 0 && CopyAll(in, out);
    ::close(in);
    return out >= 0 && m_calls.closeFile(out) && copied;
}

PrivateRecovery::Copied PrivateRecovery::Copy(const CString& path)
{
    if (m_folder.empty())
        return Copied::Failed;
    const std::string source = path.ToUtf8();
    std::fill(std::begin(m_copied), std::end(m_copied), false);
    m_noRoom = false;
    const auto giveUp = std::chrono::steady_clock::now() + kChangingFilesWait;
    for (;;) {
        std::optional<FileLook> before[std::size(kSuffixes)];
        bool any = false;
        for (std::size_t i = 0; i < std::size(kSuffixes); ++i) {
            before[i] = i == 0 || LeadsToAFile(source + kSuffixes[i]) ? LookAt(source + kSuffixes[i]) : std::nullopt;
            any = any || before[i];
        }
        if (!any)
            return Copied::Nothing;
        bool copied = true;
        int error = 0;
        for (std::size_t i = 0; i < std::size(kSuffixes); ++i) {
            Remove(kCopy, kSuffixes[i]);
            m_copied[i] = before[i] && CopyInto(source + kSuffixes[i], m_folder + kCopy + kSuffixes[i]);
            if (m_copied[i] != before[i].has_value() && copied) {
                copied = false;
                error = errno;
            }
        }
        bool same = true;
        for (std::size_t i = 0; i < std::size(kSuffixes); ++i)
            same = same && (i == 0 || LeadsToAFile(source + kSuffixes[i]) ? LookAt(source + kSuffixes[i])
                                                                          : std::nullopt) == before[i];
        if (same && !copied) {
            errno = error;
            return Copied::Failed;
        }
        // A write within one tick of the clock may leave size, time of
        // modification and inode as they were: the copies count only when the
        // files, read again once all were copied, still hold their bytes.
        for (std::size_t i = 0; same && i < std::size(kSuffixes); ++i)
            same = !m_copied[i] || SameFileBytes(source + kSuffixes[i], m_folder + kCopy + kSuffixes[i]);
        if (same)
            return Copied::Yes;
        if (std::chrono::steady_clock::now() >= giveUp) {
            WriteLog(3, u"database not copied, it kept changing (in use by another program): %s", path);
            return Copied::InUse;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
}

std::string PrivateRecovery::Original(const char* suffix) const
{
    for (std::size_t i = 0; i < std::size(kSuffixes); ++i)
        if (std::string_view(suffix) == kSuffixes[i] && m_copied[i])
            return m_folder + kCopy + kSuffixes[i];
    return std::string();
}

bool PrivateRecovery::Recover(bool withJournal, bool withLog)
{
    m_file.clear();
    m_provenFrames = 0;
    for (const char* made : {kRecovered, kRewritten}) {
        Remove(made, "");
        for (const char* side : kDatabaseSideFiles)
            Remove(made, side);
    }
    const std::string recovered = m_folder + kRecovered;
    const bool taken[] = {true, withJournal, withLog};
    for (std::size_t i = 0; i < std::size(kSuffixes); ++i)
        if (taken[i] && m_copied[i] && !CopyInto(Original(kSuffixes[i]), recovered + kSuffixes[i])) {
            m_noRoom = m_noRoom || errno == ENOSPC;
            return false;
        }
    // SQLite would follow a super-journal record (and delete the file it
    // names): such a journal is never played.
    if (!m_copied[0] || HasSuperJournalRecord(recovered + kJournalSuffix))
        return false;

    // Opening the copy recovers it: the journal is rolled back, and the log's
    // frames are read up to the last commit SQLite can prove. A passive
    // checkpoint then tells how many frames that is.
    DbConnection db;
    if (!db.Connect(CString::FromUtf8(recovered), CString(), false)) {
        m_noRoom = m_noRoom || db.Full();
        return false;
    }
    int logFrames = 0;
    int moved = 0;
    bool settled =
        sqlite3_wal_checkpoint_v2(db.Handle(), "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &moved) == SQLITE_OK;
    m_provenFrames = logFrames > 0 ? logFrames : 0;
    // The log is moved into the copy, which then takes the rollback journal's
    // format. SQLite opens a copy only to read it where its header asks for a
    // newer SQLite to write it (or where the log's header-page image it reads
    // does): it cannot change the format, so it writes what it reads into a
    // new file of its own.
    const bool readOnly = db.ReadOnly();
    const std::string file = readOnly ? m_folder + kRewritten : recovered;
    settled =
        settled &&
        sqlite3_wal_checkpoint_v2(db.Handle(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK &&
        (readOnly ? MakeEmpty(file) && VacuumInto(db, file) : db.ExecuteSql(u"pragma journal_mode=DELETE") != 0);
    // SQLite's own full disk (the log's pages moved into the copy, the file
    // written anew) is no room, as the copies' is.
    m_noRoom = m_noRoom || (!settled && db.Full());
    const bool closed = db.Close();
    // A journal SQLite found nothing to roll back in stays: it is no part of the file.
    Remove(kRecovered, kJournalSuffix);
    if (!closed || !settled || LookAt(recovered + kLogSuffix)) {
        WriteLog(3, u"database copy not recovered: %s", CString::FromUtf8(recovered));
        return false;
    }
    if (readOnly)
        WriteLog(2, u"database copy opened only to read, written anew: %s", CString::FromUtf8(file));
    // Flushed, so that it may take a file's place.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && m_calls.syncFile(fd);
    m_noRoom = m_noRoom || (!synced && errno == ENOSPC);
    if (fd >= 0)
        m_calls.closeFile(fd);
    if (synced)
        m_file = file;
    return synced;
}
