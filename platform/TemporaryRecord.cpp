#include "TemporaryRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include "Log.h"
#include "WriteAll.h"

namespace {

// A line: 16 hexadecimal digits of the checksum of what follows the space,
// a space, the kind ('F', 'D', or 'X' for a struck path), the path with '%'
// and line feeds escaped, and a line feed.
constexpr char kStruck = 'X';
constexpr std::size_t kChecksumDigits = 16;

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

std::string Escaped(std::string_view path)
{
    std::string text;
    for (const char c : path) {
        if (c == '%')
            text += "%25";
        else if (c == '\n')
            text += "%0A";
        else
            text += c;
    }
    return text;
}

std::optional<std::string> Unescaped(std::string_view text)
{
    std::string path;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            path += text[i];
            continue;
        }
        const std::string_view code = text.substr(i + 1, 2);
        if (code == "25")
            path += '%';
        else if (code == "0A")
            path += '\n';
        else
            return std::nullopt;
        i += 2;
    }
    return path;
}

std::string Line(char kind, const std::string& path)
{
    const std::string body = kind + Escaped(path);
    char sum[kChecksumDigits + 1];
    std::snprintf(sum, sizeof sum, "%016" PRIx64, Checksum(body));
    return std::string(sum) + ' ' + body + '\n';
}

// The entry of a whole line whose checksum holds; none for a torn or damaged one.
std::optional<std::pair<char, std::string>> Entry(std::string_view line)
{
    if (line.size() < kChecksumDigits + 2 || line[kChecksumDigits] != ' ')
        return std::nullopt;
    const std::string_view body = line.substr(kChecksumDigits + 1);
    char sum[kChecksumDigits + 1];
    std::snprintf(sum, sizeof sum, "%016" PRIx64, Checksum(body));
    if (line.substr(0, kChecksumDigits) != sum)
        return std::nullopt;
    const char kind = body[0];
    if (kind != char(Temporary::Kind::File) && kind != char(Temporary::Kind::Folder) && kind != kStruck)
        return std::nullopt;
    std::optional<std::string> path = Unescaped(body.substr(1));
    // Only whole paths are recorded: a relative one would name another file.
    if (!path || !path->starts_with('/'))
        return std::nullopt;
    return std::pair(kind, std::move(*path));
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

// Appends the lines and flushes them; a part of a failed append is cut off,
// so that it cannot join the next line.
bool Append(const Record& record, const std::string& lines, const ReplaceFileCalls& calls)
{
    struct stat st {};
    const bool sized = ::fstat(record.fd, &st) == 0;
    if (WriteAll(record.fd, lines.data(), lines.size()) && calls.syncFile(record.fd))
        return true;
    if (sized && ::ftruncate(record.fd, st.st_size) != 0)
        WriteLog(3, u"temporary record not restored after a failed write: %s", CString::FromUtf8(record.path));
    return false;
}

bool IsKind(struct stat& st, const std::string& path, mode_t kind)
{
    return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

bool FileExistsAt(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::vector<Temporary> RecordedTemporaries(const CString& recordFile)
{
    std::string text;
    {
        std::ifstream in(recordFile.ToUtf8(), std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // What follows the last line feed was cut short.
    std::vector<Temporary> recorded;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::optional<std::pair<char, std::string>> entry = Entry(std::string_view(text).substr(start, end - start));
        if (!entry)
            continue;
        if (entry->first == kStruck)
            std::erase_if(recorded, [&](const Temporary& made) { return made.path == entry->second; });
        else
            recorded.push_back({Temporary::Kind(entry->first), std::move(entry->second)});
    }
    return recorded;
}

int RemoveRecordedTemporaries(const CString& recordFile, const ReplaceFileCalls& calls)
{
    const std::vector<Temporary> recorded = RecordedTemporaries(recordFile);
    int removed = 0;
    std::set<std::string> changed;
    struct stat st {};
    for (const Temporary& made : recorded) {
        if (made.kind != Temporary::Kind::File)
            continue;
        std::vector<std::string> names{made.path};
        for (const char* side : kDatabaseSideFiles)
            names.push_back(made.path + side);
        for (const std::string& name : names)
            if (IsKind(st, name, S_IFREG)) {
                calls.remove(name);
                changed.insert(FolderOfPath(name));
                ++removed;
            }
    }
    // Folders last, once the files recorded in them are gone; one that holds
    // anything else stays.
    for (const Temporary& made : recorded)
        if (made.kind == Temporary::Kind::Folder && IsKind(st, made.path, S_IFDIR) && ::rmdir(made.path.c_str()) == 0) {
            changed.erase(made.path);
            changed.insert(FolderOfPath(made.path));
            ++removed;
        }
    for (const std::string& folder : changed)
        if (!calls.syncFolder(folder))
            WriteLog(2, u"leftovers removed, but the folder could not be flushed to the disk: %s",
                     CString::FromUtf8(folder));
    if (FileExistsAt(recordFile.ToUtf8()))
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
    struct stat st {};
    for (const std::string& folder : record.folders)
        if (IsKind(st, folder, S_IFDIR))
            SystemReplaceFileCalls().syncFolder(folder);
    ::close(record.fd);
    ::unlink(record.path.c_str());
    record.fd = -1;
    record.path.clear();
    record.folders.clear();
}

bool RecordTemporaries(const std::vector<Temporary>& made, const ReplaceFileCalls& calls)
{
    Record& record = State();
    std::lock_guard lock(record.mutex);
    if (record.fd < 0)
        return true;
    std::string lines;
    for (const Temporary& temporary : made) {
        const std::string path = WholePath(temporary.path);
        lines += Line(char(temporary.kind), path);
        record.folders.insert(FolderOfPath(path));
    }
    if (Append(record, lines, calls))
        return true;
    WriteLog(3, u"temporary file not made, it could not be recorded first: %s",
             CString::FromUtf8(made.empty() ? std::string() : made.front().path));
    return false;
}

void StrikeTemporaries(const std::vector<Temporary>& notMade, const ReplaceFileCalls& calls)
{
    Record& record = State();
    std::lock_guard lock(record.mutex);
    if (record.fd < 0)
        return;
    std::string lines;
    for (const Temporary& temporary : notMade)
        lines += Line(kStruck, WholePath(temporary.path));
    if (Append(record, lines, calls))
        return;
    // The next start must not take another's file for ours: it rather
    // leaves what this run has made so far.
    WriteLog(3, u"temporary name not struck, the record of temporaries is emptied: %s", CString::FromUtf8(record.path));
    if (::ftruncate(record.fd, 0) != 0 || ::fsync(record.fd) != 0)
        WriteLog(3, u"record of temporaries not emptied: %s", CString::FromUtf8(record.path));
}
