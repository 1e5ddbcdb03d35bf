#include "TemporaryRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include "DatabaseSideFiles.h"
#include "Log.h"
#include "RecordLine.h"

namespace {

// A line's body: the kind, for a file or a folder what tells it from another
// of its name (FileOrigin), and the path.
struct Entry {
    Temporary temporary;
    FileOrigin origin;  // zeros for a file in a recorded folder
};

struct Record {
    std::mutex mutex;
    int fd = -1;
    std::string path;
    // The folders this run's temporaries were made in.
    std::set<std::string> folders;
};

Record& State()
{
    static Record record;
    return record;
}

std::string Line(Temporary::Kind kind, const FileOrigin* origin, const std::string& path)
{
    std::string body(1, char(kind));
    body += ' ';
    if (origin)
        AppendOrigin(body, *origin);
    AppendEscaped(body, path);
    return CheckedLine(body);
}

// The entry of a line's body; none for one of no known form.
std::optional<Entry> EntryOf(std::string_view body)
{
    if (body.size() < 2 || body[1] != ' ')
        return std::nullopt;
    Entry entry{{Temporary::Kind(body[0]), {}}, {}};
    body.remove_prefix(2);
    switch (entry.temporary.kind) {
    case Temporary::Kind::File:
    case Temporary::Kind::Folder:
        if (!TakeOrigin(body, entry.origin))
            return std::nullopt;
        break;
    case Temporary::Kind::InFolder:
        break;
    default:
        return std::nullopt;
    }
    std::optional<std::string> path = Unescaped(body);
    // Only whole paths are recorded: a relative one would name another file.
    if (!path || !path->starts_with('/'))
        return std::nullopt;
    entry.temporary.path = std::move(*path);
    return entry;
}

std::vector<Entry> Entries(const CString& recordFile)
{
    std::vector<Entry> entries;
    for (const std::string& body : CheckedBodies(recordFile.ToUtf8()))
        if (std::optional<Entry> entry = EntryOf(body))
            entries.push_back(std::move(*entry));
    return entries;
}

// The path as it is reached from the root, so that it names the same file
// whatever the working folder of the next start.
std::string WholePath(const std::string& path)
{
    if (path.starts_with('/'))
        return path;
    char here[PATH_MAX];
    if (::getcwd(here, sizeof here) == nullptr)
        return path;
    return std::string(here) + "/" + path;
}

bool IsKind(const std::string& path, mode_t kind)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

// Records what was made at `path` (of `type`), open as `fd` when that is not
// -1, with the lines that follow it.
bool RecordMade(Temporary::Kind kind, int fd, const std::string& path, mode_t type, const std::string& following,
                const ReplaceFileCalls& calls)
{
    Record& record = State();
    std::lock_guard lock(record.mutex);
    if (record.fd < 0)
        return true;
    const std::string whole = WholePath(path);
    const std::optional<FileOrigin> origin = OriginOf(fd, fd < 0 ? whole : std::string(), type);
    if (origin && AppendLines(record.fd, record.path, Line(kind, &*origin, whole) + following, calls)) {
        record.folders.insert(FolderOfPath(whole));
        return true;
    }
    const int error = errno;
    WriteLog(3, u"temporary not used, it could not be recorded: %s", CString::FromUtf8(whole));
    errno = error;
    return false;
}

}  // namespace

std::vector<Temporary> RecordedTemporaries(const CString& recordFile)
{
    std::vector<Temporary> recorded;
    for (Entry& entry : Entries(recordFile))
        recorded.push_back(std::move(entry.temporary));
    return recorded;
}

int RemoveRecordedTemporaries(const CString& recordFile, const ReplaceFileCalls& calls)
{
    const std::vector<Entry> entries = Entries(recordFile);
    // The recorded folders that are still those made, by path.
    std::set<std::string, std::less<>> ourFolders;
    for (const Entry& entry : entries)
        if (entry.temporary.kind == Temporary::Kind::Folder && IsStill(entry.temporary.path, entry.origin, S_IFDIR))
            ourFolders.insert(entry.temporary.path);
    int removed = 0;
    std::set<std::string> changed;
    std::string name;
    for (const Entry& entry : entries) {
        const std::string& path = entry.temporary.path;
        const bool ours = entry.temporary.kind == Temporary::Kind::File
                              ? IsStill(path, entry.origin, S_IFREG)
                              : entry.temporary.kind == Temporary::Kind::InFolder &&
                                    ourFolders.contains(std::string_view(path).substr(0, path.rfind('/')));
        if (!ours)
            continue;
        // The file and SQLite's side files of its name.
        for (const char* side : kDatabaseAndSideFiles) {
            name.assign(path).append(side);
            if (IsKind(name, S_IFREG)) {
                calls.remove(name);
                changed.insert(FolderOfPath(name));
                ++removed;
            }
        }
    }
    // Folders last, once the files recorded in them are gone; one that holds
    // anything else stays.
    for (const Entry& entry : entries) {
        const std::string& path = entry.temporary.path;
        if (entry.temporary.kind == Temporary::Kind::Folder && ourFolders.erase(path) != 0 &&
            ::rmdir(path.c_str()) == 0) {
            changed.erase(path);
            changed.insert(FolderOfPath(path));
            ++removed;
        }
    }
    for (const std::string& folder : changed)
        if (!calls.syncFolder(folder))
            WriteLog(2, u"leftovers removed, but the folder could not be flushed to the disk: %s",
                     CString::FromUtf8(folder));
    if (IsKind(recordFile.ToUtf8(), S_IFREG))
        calls.remove(recordFile.ToUtf8());
    return removed;
}

bool KeepTemporaryRecord(const CString& recordFile)
{
    Record& record = State();
    std::lock_guard lock(record.mutex);
    if (record.fd >= 0)
        ::close(record.fd);
    record.folders.clear();
    record.path = WholePath(recordFile.ToUtf8());
    record.fd = ::open(record.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (record.fd < 0) {
        WriteLog(3, u"no record of temporaries: %s", recordFile);
        return false;
    }
    // Its name on the disk before any entry counts on it.
    if (::fsync(record.fd) != 0 || !SystemReplaceFileCalls().syncFolder(FolderOfPath(record.path)))
        WriteLog(2, u"record of temporaries made, but not flushed to the disk: %s", recordFile);
    return true;
}

void EndTemporaryRecord()
{
    Record& record = State();
    std::lock_guard lock(record.mutex);
    if (record.fd < 0)
        return;
    // What this run removed is on the disk before the record of it goes.
    for (const std::string& folder : record.folders)
        if (IsKind(folder, S_IFDIR))
            SystemReplaceFileCalls().syncFolder(folder);
    ::close(record.fd);
    ::unlink(record.path.c_str());
    record.fd = -1;
    record.path.clear();
    record.folders.clear();
}

bool RecordMadeFile(int fd, const std::string& path, const ReplaceFileCalls& calls)
{
    return RecordMade(Temporary::Kind::File, fd, path, S_IFREG, {}, calls);
}

bool RecordMadeFolder(const std::string& folder, const std::vector<std::string>& files, const ReplaceFileCalls& calls)
{
    const std::string whole = WholePath(folder);
    std::string following;
    following.reserve(files.size() * (whole.size() + 48));
    std::string path = whole + '/';
    for (const std::string& file : files) {
        path.resize(whole.size() + 1);
        following += Line(Temporary::Kind::InFolder, nullptr, path += file);
    }
    return RecordMade(Temporary::Kind::Folder, -1, whole, S_IFDIR, following, calls);
}
