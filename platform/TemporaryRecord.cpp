#include "TemporaryRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include "DatabaseSideFiles.h"
#include "Log.h"
#include "WriteAll.h"

namespace {

// A line: 16 hexadecimal digits of the checksum of what follows the space, a
// space, the kind, for a file or a folder what tells it from another of its
// name ("<device> <inode> <birth> ", the birth "-" where the file system
// keeps none), the path with '%' and line feeds escaped, and a line feed.
constexpr std::size_t kChecksumDigits = 16;
constexpr char kNoBirth = '-';

// What tells a file or folder the program made from another one later given
// its name: an inode is only reused once the file is gone, and then its time
// of birth is another.
struct Origin {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool born = false;  // whether the file system keeps a time of birth
    std::int64_t bornSeconds = 0;
    std::uint32_t bornNanoseconds = 0;
};

struct Entry {
    Temporary temporary;
    Origin origin;  // zeros for a file in a recorded folder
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

// Of the file open as `fd` (`path` empty) or at `path`, a link not followed;
// none when it is not of that type.
std::optional<Origin> OriginOf(int fd, const std::string& path, mode_t type)
{
    struct statx st {};
    const int flags = path.empty() ? AT_EMPTY_PATH : AT_SYMLINK_NOFOLLOW;
    if (::statx(path.empty() ? fd : AT_FDCWD, path.c_str(), flags, STATX_TYPE | STATX_INO | STATX_BTIME, &st) != 0 ||
        (st.stx_mode & S_IFMT) != type)
        return std::nullopt;
    Origin origin{makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino};
    if ((st.stx_mask & STATX_BTIME) != 0)
        origin = {origin.device, origin.inode, true, st.stx_btime.tv_sec, st.stx_btime.tv_nsec};
    return origin;
}

// Whether `path` is still the file or folder recorded.
bool IsStill(const Entry& entry, mode_t type)
{
    const std::optional<Origin> now = OriginOf(-1, entry.temporary.path, type);
    const Origin& made = entry.origin;
    return now && now->device == made.device && now->inode == made.inode &&
           (!made.born ||
            (now->born && now->bornSeconds == made.bornSeconds && now->bornNanoseconds == made.bornNanoseconds));
}

// FNV-1a, 64 bits.
std::uint64_t Checksum(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Appends the path with '%' and line feeds as "%25" and "%0A".
void AppendEscaped(std::string& text, std::string_view path)
{
    for (std::size_t at = 0, next; at < path.size(); at = next + 1) {
        next = path.find_first_of("%\n", at);
        text.append(path.substr(at, next - at));
        if (next == std::string_view::npos)
            break;
        text += path[next] == '%' ? "%25" : "%0A";
    }
}

std::optional<std::string> Unescaped(std::string_view text)
{
    std::string path;
    path.reserve(text.size());
    for (std::size_t at = 0, next; at < text.size(); at = next + 3) {
        next = text.find('%', at);
        path.append(text.substr(at, next - at));
        if (next == std::string_view::npos)
            break;
        const std::string_view code = text.substr(next + 1, 2);
        if (code == "25")
            path += '%';
        else if (code == "0A")
            path += '\n';
        else
            return std::nullopt;
    }
    return path;
}

std::string Line(Temporary::Kind kind, const Origin* origin, const std::string& path)
{
    char fields[96];
    int n = std::snprintf(fields, sizeof fields, "%c ", char(kind));
    if (origin && origin->born)
        n += std::snprintf(fields + n, sizeof fields - std::size_t(n),
                           "%" PRIu64 " %" PRIu64 " %" PRId64 ".%" PRIu32 " ", origin->device, origin->inode,
                           origin->bornSeconds, origin->bornNanoseconds);
    else if (origin)
        n += std::snprintf(fields + n, sizeof fields - std::size_t(n), "%" PRIu64 " %" PRIu64 " %c ", origin->device,
                           origin->inode, kNoBirth);
    std::string line;
    line.reserve(kChecksumDigits + 2 + std::size_t(n) + path.size());
    line.append(kChecksumDigits + 1, ' ').append(fields, std::size_t(n));
    AppendEscaped(line, path);
    char sum[kChecksumDigits + 1];
    std::snprintf(sum, sizeof sum, "%016" PRIx64, Checksum(std::string_view(line).substr(kChecksumDigits + 1)));
    line.replace(0, kChecksumDigits, sum, kChecksumDigits);
    return line += '\n';
}

// The number at the start of `text`, followed by `end`; what follows it is left in `text`.
template <typename Number>
bool TakeNumber(std::string_view& text, Number& number, char end)
{
    const auto [past, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || past == text.data() + text.size() || *past != end)
        return false;
    text.remove_prefix(std::size_t(past - text.data()) + 1);
    return true;
}

bool TakeOrigin(std::string_view& text, Origin& origin)
{
    if (!TakeNumber(text, origin.device, ' ') || !TakeNumber(text, origin.inode, ' '))
        return false;
    if (text.size() > 1 && text[0] == kNoBirth && text[1] == ' ') {
        text.remove_prefix(2);
        return true;
    }
    origin.born = true;
    return TakeNumber(text, origin.bornSeconds, '.') && TakeNumber(text, origin.bornNanoseconds, ' ');
}

// The entry of a whole line whose checksum holds; none for a torn or damaged one.
std::optional<Entry> EntryOf(std::string_view line)
{
    if (line.size() < kChecksumDigits + 3 || line[kChecksumDigits] != ' ')
        return std::nullopt;
    std::string_view body = line.substr(kChecksumDigits + 1);
    char sum[kChecksumDigits + 1];
    std::snprintf(sum, sizeof sum, "%016" PRIx64, Checksum(body));
    if (line.substr(0, kChecksumDigits) != sum || body[1] != ' ')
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
    std::string text;
    {
        std::ifstream in(recordFile.ToUtf8(), std::ios::binary | std::ios::ate);
        text.resize(in ? std::size_t(std::max<std::streamoff>(in.tellg(), 0)) : 0);
        in.seekg(0);
        in.read(text.data(), std::streamsize(text.size()));
        text.resize(std::size_t(std::max<std::streamsize>(in.gcount(), 0)));
    }
    // What follows the last line feed was cut short.
    std::vector<Entry> entries;
    entries.reserve(std::size_t(std::count(text.begin(), text.end(), '\n')));
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        if (std::optional<Entry> entry = EntryOf(std::string_view(text).substr(start, end - start)))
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

// Appends the lines to the kept record and flushes them; a part of a failed
// append is cut off, so that it cannot join the next line.
bool Append(Record& record, const std::string& lines, const ReplaceFileCalls& calls)
{
    struct stat st {};
    const bool sized = ::fstat(record.fd, &st) == 0;
    if (WriteAll(record.fd, lines.data(), lines.size()) && calls.syncFile(record.fd))
        return true;
    if (sized && ::ftruncate(record.fd, st.st_size) != 0)
        WriteLog(3, u"temporary record not restored after a failed write: %s", CString::FromUtf8(record.path));
    return false;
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
    const std::optional<Origin> origin = OriginOf(fd, fd < 0 ? whole : std::string(), type);
    if (origin && Append(record, Line(kind, &*origin, whole) + following, calls)) {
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
        if (entry.temporary.kind == Temporary::Kind::Folder && IsStill(entry, S_IFDIR))
            ourFolders.insert(entry.temporary.path);
    int removed = 0;
    std::set<std::string> changed;
    std::string name;
    for (const Entry& entry : entries) {
        const std::string& path = entry.temporary.path;
        const bool ours = entry.temporary.kind == Temporary::Kind::File
                              ? IsStill(entry, S_IFREG)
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
    following.reserve(files.size() * (kChecksumDigits + whole.size() + 32));
    std::string path = whole + '/';
    for (const std::string& file : files) {
        path.resize(whole.size() + 1);
        following += Line(Temporary::Kind::InFolder, nullptr, path += file);
    }
    return RecordMade(Temporary::Kind::Folder, -1, whole, S_IFDIR, following, calls);
}
